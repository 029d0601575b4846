#pragma once

#include <string>

#include "ipc/ZVIPCChannel.h"

// The display channel of the native build: a Unix-domain stream socket that the display program
// (trovia-display, the host simulator) listens on, carrying the same lines as the Windows pipe.
// Threads: as ZVIPCChannel; the socket belongs to the worker, the interrupt pipe to any thread.
class ZVIPCSocket : public ZVIPCChannel {
 public:
  explicit ZVIPCSocket(std::string path);
  ~ZVIPCSocket() override;

  const std::string& Path() const { return mPath; }

 protected:
  OpenResult OpenEndpoint() override;
  bool WaitForEndpoint(int milliseconds) override;
  bool WriteEndpoint(const char* data, std::size_t length) override;
  void CloseEndpoint() override;
  void InterruptEndpoint(bool on) override;

 private:
  const std::string mPath;
  int mSocket = -1;
  // A pipe whose read end is readable while writes are to be interrupted.
  int mInterrupt[2] = {-1, -1};
};
