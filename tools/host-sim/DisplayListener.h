#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace hostsim {

// The display program's end of the plug-in's display channel, played by the simulator so that
// the transcript shows the lines the plug-in sends ("pipe: F..."). Natively a Unix-domain socket
// at the path the plug-in computes from the simulator's home; on Windows the named pipe (so a
// real trovia-display must not run at the same time).
// Threads: a reader thread of the platform part adds lines; the simulator's thread takes them.
class DisplayListener {
 public:
  virtual ~DisplayListener() = default;
  // Listens, or returns null with the reason in `message`.
  static std::unique_ptr<DisplayListener> Start(std::string& message);
  // The complete lines received since the last call, without their line feeds.
  std::vector<std::string> TakeLines();

 protected:
  // Bytes from the current connection; a connection that ends drops its unfinished line.
  void Received(std::string_view bytes);
  void ConnectionEnded();

 private:
  std::mutex mLock;
  std::string mPending;             // guarded by mLock
  std::vector<std::string> mLines;  // guarded by mLock
};

}  // namespace hostsim
