// The native display listener: a Unix-domain socket where the native plug-in connects.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <thread>

#include "DisplayListener.h"
#include "ipc/ZVIPCFactory.h"

namespace hostsim {

namespace {

// Threads: the reader thread; Stop from the simulator's thread.
class SocketDisplayListener : public DisplayListener {
 public:
  explicit SocketDisplayListener(std::string path) : mPath(std::move(path)) {}
  // Stops the reader first, which sees mStop within one 20 ms poll, then closes the listening
  // socket and removes its file.
  ~SocketDisplayListener() override {
    mStop = true;
    if (mReader.joinable()) mReader.join();
    if (mListener >= 0) close(mListener);
    unlink(mPath.c_str());
  }
  bool Listen(std::string& message) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, which the memcpy copies too.
    if (mPath.size() >= sizeof(address.sun_path)) {
      message = "display: the socket path is too long: " + mPath;
      return false;
    }
    std::memcpy(address.sun_path, mPath.c_str(), mPath.size() + 1);
    // A socket file left from an earlier run would make bind fail, so it is removed first.
    unlink(mPath.c_str());
    mListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (mListener < 0 ||
        bind(mListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0 ||
        listen(mListener, 1) != 0) {
      message = "display: cannot listen on " + mPath + ": " + std::strerror(errno);
      return false;
    }
    // The reader starts only once the socket is listening.
    mReader = std::thread([this] { Read(); });
    message = "display: listening for the plug-in's lines";
    return true;
  }

 private:
  // Polls in short steps so that the destructor's stop is seen.
  void Read() {
    int connection = -1;
    char buffer[8192];
    while (!mStop) {
      // While a connection is open only it is polled, so a second client waits in the backlog of
      // one until the first ends.
      pollfd wait{connection >= 0 ? connection : mListener, POLLIN, 0};
      if (poll(&wait, 1, 20) != 1) continue;
      if (connection < 0) {
        // A failed accept leaves connection at -1 and is retried on the next ready poll.
        connection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
        continue;
      }
      const ssize_t got = read(connection, buffer, sizeof(buffer));
      if (got > 0) {
        Received(std::string_view(buffer, static_cast<std::size_t>(got)));
      } else if (got == 0 || errno != EINTR) {
        close(connection);
        connection = -1;
        ConnectionEnded();
      }
    }
    if (connection >= 0) close(connection);
  }

  const std::string mPath;
  int mListener = -1;
  std::atomic<bool> mStop{false};
  std::thread mReader;
};

}  // namespace

std::unique_ptr<DisplayListener> DisplayListener::Start(std::string& message) {
  auto listener = std::make_unique<SocketDisplayListener>(zv::ipc::DisplayEndpointPath());
  if (!listener->Listen(message)) return nullptr;
  return listener;
}

}  // namespace hostsim
