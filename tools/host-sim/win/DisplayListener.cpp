// The Windows display listener: the server end of the plug-in's named pipe.

#include <windows.h>

#include <atomic>
#include <thread>

#include "DisplayListener.h"
#include "ipc/win/ZVIPCWin.h"

namespace hostsim {

namespace {

// Threads: the reader thread; the destructor on the simulator's thread ends it through mWake.
class PipeDisplayListener : public DisplayListener {
 public:
  // Sets mStop and signals mWake so that a pending connect or read returns, joins the reader, then
  // closes both handles.
  ~PipeDisplayListener() override {
    mStop = true;
    if (mReader.joinable()) {
      SetEvent(mWake);
      mReader.join();
    }
    if (mPipe != INVALID_HANDLE_VALUE) CloseHandle(mPipe);
    if (mWake) CloseHandle(mWake);
  }
  bool Listen(std::string& message) {
    mWake = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // One instance only, and FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if the name is
    // already in use, hence the hint about a running display program; the inbound buffer is 65536
    // bytes.
    mPipe = CreateNamedPipeA(
        ZVIPCWin::kPipeName,
        PIPE_ACCESS_DUPLEX | FILE_FLAG_FIRST_PIPE_INSTANCE | FILE_FLAG_OVERLAPPED,
        PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 4096, 65536, 0, nullptr);
    if (mPipe == INVALID_HANDLE_VALUE || !mWake) {
      message = "display: cannot create the pipe (error " + std::to_string(GetLastError()) +
                "); is a display program running?";
      return false;
    }
    mReader = std::thread([this] { Read(); });
    message = "display: listening for the plug-in's lines";
    return true;
  }

 private:
  // One overlapped operation at a time, waited for together with the stop event.
  bool Complete(OVERLAPPED& overlapped, BOOL started, DWORD& bytes) {
    // A call that failed outright counts as success only for ERROR_PIPE_CONNECTED, a client that
    // connected before ConnectNamedPipe; one that completed at once has set its event, so the wait
    // below returns at once.
    if (!started && GetLastError() != ERROR_IO_PENDING) {
      return GetLastError() == ERROR_PIPE_CONNECTED;
    }
    const HANDLE waits[2] = {overlapped.hEvent, mWake};
    // On mWake or a failed wait the I/O is cancelled and awaited, so the OVERLAPPED on the
    // caller's stack is no longer in use when Read goes on.
    if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
      CancelIoEx(mPipe, &overlapped);
      GetOverlappedResult(mPipe, &overlapped, &bytes, TRUE);
      return false;
    }
    return GetOverlappedResult(mPipe, &overlapped, &bytes, FALSE) != FALSE;
  }

  void Read() {
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    char buffer[8192];
    while (!mStop) {
      OVERLAPPED overlapped{};
      overlapped.hEvent = event;
      // The event is manual-reset, so it is cleared before each operation.
      ResetEvent(event);
      DWORD bytes = 0;
      if (!Complete(overlapped, ConnectNamedPipe(mPipe, &overlapped), bytes)) {
        // Waits briefly between failed connects unless stopping.
        if (!mStop) Sleep(20);
        continue;
      }
      while (!mStop) {
        ResetEvent(event);
        overlapped = OVERLAPPED{};
        overlapped.hEvent = event;
        if (!Complete(overlapped, ReadFile(mPipe, buffer, sizeof(buffer), nullptr, &overlapped),
                      bytes) ||
            bytes == 0) {
          break;
        }
        Received(std::string_view(buffer, bytes));
      }
      ConnectionEnded();
      // Frees the single pipe instance for the next client.
      DisconnectNamedPipe(mPipe);
    }
    CloseHandle(event);
  }

  HANDLE mPipe = INVALID_HANDLE_VALUE;
  HANDLE mWake = nullptr;
  std::atomic<bool> mStop{false};
  std::thread mReader;
};

}  // namespace

std::unique_ptr<DisplayListener> DisplayListener::Start(std::string& message) {
  auto listener = std::make_unique<PipeDisplayListener>();
  if (!listener->Listen(message)) return nullptr;
  return listener;
}

}  // namespace hostsim
