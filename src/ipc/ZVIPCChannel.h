#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

#include "ipc/ZVIPC.h"

// The client end of the display channel, whatever carries it (a named pipe on Windows, a
// Unix-domain socket natively). One worker thread connects — retrying once a second while no
// display program listens, waiting up to 5 s while its one instance is busy — and then writes the
// queued lines, each whole, until the connection breaks ("ResetConnection", connect again) or
// Disconnect stops it.
//
// Senders never touch the connection: Write only queues. A display program that stops reading
// therefore never stalls the editor or a MIDI thread; once kMaxQueuedLines lines (or
// kMaxQueuedBytes bytes) wait, further lines are dropped and counted. A line is written with
// as many writes as the connection needs, never interleaved with another, so the reader sees it
// whole; only a connection that goes away can leave an unterminated tail, which readers drop.
//
// Threads: senders on any thread (Lock/Write/Unlock), the worker, and the owner's thread
// (Connect, Disconnect). mLock guards the queue, the state and the thread object; it is never
// held across I/O, a wait or the receiver's DidConnect.
class ZVIPCChannel : public ZVIPC {
 public:
  static constexpr std::size_t kMaxQueuedLines = 64;
  static constexpr std::size_t kMaxQueuedBytes = 256 * 1024;
  // How long the worker waits for a busy server before it tries again.
  static constexpr int kBusyWaitMilliseconds = 5000;
  // Waits are cut into slices of this length, so that Disconnect is answered promptly.
  static constexpr int kWaitSliceMilliseconds = 100;

  ZVIPCChannel() = default;
  ~ZVIPCChannel() override;
  ZVIPCChannel(const ZVIPCChannel&) = delete;
  ZVIPCChannel& operator=(const ZVIPCChannel&) = delete;

  // Starts the worker unless it runs.
  void Connect() override;
  // Stops the worker and waits for it (at most one wait slice plus one write's cancellation),
  // closes the connection and drops what was queued. Safe to call again.
  void Disconnect() override;
  // Waits until the process clock has moved that far, or less once Disconnect was asked for.
  void Wait(unsigned seconds) override;
  void Lock() override { mLock.lock(); }
  void Unlock() override { mLock.unlock(); }
  // Queues one line for the worker; dropped when nothing is connected or the queue is full.
  void Write(const void* data, std::size_t length) override;

  bool IsConnected();
  // Lines dropped because the display program fell behind (not those sent while unconnected).
  std::uint64_t DroppedLines() const { return mDropped; }
  std::uint64_t WrittenLines() const { return mWritten; }
  // Connections made, and attempts to open the endpoint, since construction.
  std::uint64_t Connections() const { return mConnections; }
  std::uint64_t Attempts() const { return mAttempts; }

 protected:
  enum class OpenResult { kOpened, kBusy, kAbsent };
  // The operations of the carrier. Except InterruptEndpoint, they run on the worker only.
  virtual OpenResult OpenEndpoint() = 0;
  // The server is busy: waits up to `milliseconds` for it; true when it may be free now.
  virtual bool WaitForEndpoint(int milliseconds) = 0;
  // Writes every byte; false when the connection broke or the write was interrupted.
  virtual bool WriteEndpoint(const char* data, std::size_t length) = 0;
  virtual void CloseEndpoint() = 0;
  // Any thread: `on` makes a write blocked now or later return false; `off` (before a new worker
  // starts) lets writes run again.
  virtual void InterruptEndpoint(bool on) = 0;

 private:
  void Run();
  // Writes queued lines until Disconnect (true) or a failed write (false).
  bool Pump();
  bool Stopping();

  std::recursive_mutex mLock;
  std::condition_variable_any mWake;
  std::deque<std::string> mQueue;  // guarded by mLock
  std::size_t mQueuedBytes = 0;    // guarded by mLock
  std::thread mConnectThread;      // guarded by mLock
  bool mConnected = false;         // guarded by mLock
  bool mStop = false;              // guarded by mLock
  bool mDropping = false;          // guarded by mLock; logged once per connection
  std::atomic<std::uint64_t> mDropped{0};
  std::atomic<std::uint64_t> mWritten{0};
  std::atomic<std::uint64_t> mConnections{0};
  std::atomic<std::uint64_t> mAttempts{0};
};
