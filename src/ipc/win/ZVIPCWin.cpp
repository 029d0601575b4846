/*
 * Connects to the display program as the client end of a Windows named pipe, supplying the hooks
 * ZVIPCChannel calls. OpenEndpoint opens the pipe by name into mPipe, and WaitForEndpoint waits
 * for a free pipe instance when all are busy. WriteEndpoint issues overlapped writes and waits on
 * either mWriteEvent (completion) or mStopEvent, which InterruptEndpoint sets and clears from any
 * thread. Both manual-reset events are made in the constructor and closed in the destructor, after
 * Disconnect.
 */
#include "ipc/win/ZVIPCWin.h"

#include "ipc/ZVIPCFactory.h"
#include "support/Log.h"

ZVIPCWin::ZVIPCWin(std::string pipeName)
    : mPipeName(std::move(pipeName)),
      mStopEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      mWriteEvent(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  // If either event could not be made, WriteEndpoint fails every write, and without mStopEvent
  // InterruptEndpoint does nothing.
  if (!mStopEvent || !mWriteEvent) zv::Log("ZVIPC: CreateEvent failed (%lu)", GetLastError());
}

ZVIPCWin::~ZVIPCWin() {
  Disconnect();
  if (mStopEvent) CloseHandle(mStopEvent);
  if (mWriteEvent) CloseHandle(mWriteEvent);
}

ZVIPCChannel::OpenResult ZVIPCWin::OpenEndpoint() {
  const HANDLE pipe =
      CreateFileA(mPipeName.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OVERLAPPED | SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr);
  if (pipe != INVALID_HANDLE_VALUE) {
    mPipe = pipe;
    return OpenResult::kOpened;
  }
  // ERROR_PIPE_BUSY means every instance is taken, so the caller waits and retries. Any other
  // failure, such as no pipe by that name, is reported as absent.
  return GetLastError() == ERROR_PIPE_BUSY ? OpenResult::kBusy : OpenResult::kAbsent;
}

bool ZVIPCWin::WaitForEndpoint(int milliseconds) {
  // Only a time-out means "still busy": any other answer (an instance is free, the server went
  // away or recreated its instance meanwhile) is worth a new attempt to open the pipe.
  if (WaitNamedPipeA(mPipeName.c_str(), static_cast<DWORD>(milliseconds))) return true;
  return GetLastError() != ERROR_SEM_TIMEOUT;
}

bool ZVIPCWin::WriteEndpoint(const char* data, std::size_t length) {
  if (mPipe == INVALID_HANDLE_VALUE || !mWriteEvent || !mStopEvent) return false;
  while (length > 0) {
    // Each request is capped so its size fits the DWORD that WriteFile takes. For example,
    // 0x18000000 bytes go out as 0x10000000 and then 0x08000000.
    const DWORD chunk = length > 0x10000000 ? 0x10000000 : static_cast<DWORD>(length);
    OVERLAPPED overlapped{};
    overlapped.hEvent = mWriteEvent;
    // The event is manual-reset and may still be signalled from the previous chunk, so it must be
    // cleared before it can report this write.
    ResetEvent(mWriteEvent);
    DWORD written = 0;
    // An overlapped WriteFile can also finish at once and return TRUE. Either way, the byte count
    // is read from GetOverlappedResult below.
    if (!WriteFile(mPipe, data, chunk, nullptr, &overlapped)) {
      if (GetLastError() != ERROR_IO_PENDING) return false;
      const HANDLE waits[2] = {mWriteEvent, mStopEvent};
      // Any result other than the write event (the stop event, or a failed wait) cancels this
      // write. It then waits with bWait TRUE for the cancellation to complete, so the stack
      // OVERLAPPED and the caller's buffer are not touched after return.
      if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) != WAIT_OBJECT_0) {
        CancelIoEx(mPipe, &overlapped);
        GetOverlappedResult(mPipe, &overlapped, &written, TRUE);
        return false;
      }
    }
    // Zero bytes written counts as failure, which keeps the loop from spinning without progress.
    if (!GetOverlappedResult(mPipe, &overlapped, &written, TRUE) || written == 0) return false;
    data += written;
    length -= written;
  }
  return true;
}

void ZVIPCWin::CloseEndpoint() {
  if (mPipe != INVALID_HANDLE_VALUE) CloseHandle(mPipe);
  mPipe = INVALID_HANDLE_VALUE;
}

void ZVIPCWin::InterruptEndpoint(bool on) {
  if (!mStopEvent) return;
  if (on) {
    SetEvent(mStopEvent);
  } else {
    ResetEvent(mStopEvent);
  }
}

namespace zv::ipc {

// Windows has no socket path: the endpoint is the fixed pipe name, and the factory builds a
// channel with that default name.
std::string DisplayEndpointPath() { return ZVIPCWin::kPipeName; }

std::unique_ptr<ZVIPC> CreateDisplayChannel() { return std::make_unique<ZVIPCWin>(); }

}  // namespace zv::ipc
