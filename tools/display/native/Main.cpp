// trovia-display, the terminal twin: listens where the native plug-in connects (see
// zv::ipc::DisplayEndpointPath, or --socket PATH), prints the feedback line and the active
// layer's labels as they arrive, and waits for the plug-in again whenever it goes away.

#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "DisplayModel.h"
#include "ipc/ZVIPCFactory.h"

namespace {

// Written only by OnSignal and polled by the accept loop and the read loop.
volatile sig_atomic_t gStop = 0;
void OnSignal(int) { gStop = 1; }

int Usage() {
  std::fprintf(stderr, "usage: trovia-display [--socket PATH] [--once]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string path = zv::ipc::DisplayEndpointPath();
  bool once = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--socket" && i + 1 < argc) {
      path = argv[++i];
    } else if (arg == "--once") {
      once = true;
    } else {
      return Usage();
    }
  }
  // sa_flags stays zero, so without SA_RESTART a signal interrupts a blocked accept or read and
  // the loops get to see gStop.
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);

  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // sun_path must also hold the terminating NUL copied below.
  if (path.size() >= sizeof(address.sun_path)) {
    std::fprintf(stderr, "trovia-display: socket path too long: %s\n", path.c_str());
    return 1;
  }
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // Removes a socket file an earlier run may have left, so bind can take the path; its result is
  // not checked.
  unlink(path.c_str());
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      listen(listener, 1) != 0) {
    std::fprintf(stderr, "trovia-display: cannot listen on %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return 1;
  }
  std::printf("trovia-display: waiting for Trovia on %s\n", path.c_str());
  std::fflush(stdout);

  while (!gStop) {
    const int connection = accept(listener, nullptr, nullptr);
    // A failed or interrupted accept is simply retried; the loop condition ends it after a signal.
    if (connection < 0) continue;
    std::printf("-- Trovia connected\n");
    std::fflush(stdout);
    trovia_display::DisplayModel model;
    std::size_t shown = 0;
    char buffer[8192];
    // read returns 0 when the plug-in closes its end; EINTR retries and any other error ends this
    // connection.
    for (ssize_t got; !gStop && (got = read(connection, buffer, sizeof(buffer))) != 0;) {
      if (got < 0) {
        if (errno == EINTR) continue;
        break;
      }
      // Copies taken before Feed, so the lines below print only what changed.
      const std::string feedback = model.Feedback();
      const auto layer = model.Layer();
      model.Feed(std::string_view(buffer, static_cast<std::size_t>(got)));
      // Nothing prints until Feed has taken a further complete line.
      if (model.Lines() == shown) continue;
      shown = model.Lines();
      // The whole layer is printed again only when its tables differ from before.
      if (model.Layer() != layer) {
        std::printf("-- layer\n");
        for (const std::string& line : trovia_display::FormatTables(model.Layer())) {
          std::printf("   %s\n", line.c_str());
        }
      }
      if (model.Feedback() != feedback) std::printf("F: %s\n", model.Feedback().c_str());
      std::fflush(stdout);
    }
    model.ConnectionEnded();
    close(connection);
    std::printf("-- Trovia disconnected\n");
    std::fflush(stdout);
    if (once) break;
  }
  close(listener);
  // The socket file is removed on a normal exit as well.
  unlink(path.c_str());
  return 0;
}
