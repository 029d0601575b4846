#pragma once

#include <windows.h>

#include <string>

#include "ipc/ZVIPCChannel.h"

// The display channel on Windows: the client end of the named pipe the display program creates.
// The pipe is opened for identification only (SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION),
// so a program that created the pipe first cannot act with the editor user's rights; and in
// overlapped mode, so that Disconnect can cancel a write the reader never takes.
// Threads: as ZVIPCChannel; mPipe belongs to the worker, mStopEvent to any thread.
class ZVIPCWin : public ZVIPCChannel {
 public:
  static constexpr char kPipeName[] = "\\\\.\\pipe\\com.zelvane.trovia.IPC";

  explicit ZVIPCWin(std::string pipeName = kPipeName);
  ~ZVIPCWin() override;

  const std::string& PipeName() const { return mPipeName; }

 protected:
  OpenResult OpenEndpoint() override;
  bool WaitForEndpoint(int milliseconds) override;
  bool WriteEndpoint(const char* data, std::size_t length) override;
  void CloseEndpoint() override;
  void InterruptEndpoint(bool on) override;

 private:
  const std::string mPipeName;
  HANDLE mPipe = INVALID_HANDLE_VALUE;
  // Set while writes are to be cancelled (manual reset).
  HANDLE mStopEvent = nullptr;
  // Signalled when an overlapped write completes (manual reset).
  HANDLE mWriteEvent = nullptr;
};
