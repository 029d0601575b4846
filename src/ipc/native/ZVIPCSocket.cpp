/*
 * Connects to the display program over a Unix-domain stream socket, supplying the open, wait,
 * write, close and interrupt steps that ZVIPCChannel calls. The constructor makes a non-blocking
 * pipe whose read end turns readable once InterruptEndpoint(true) writes a byte into it. Both the
 * wait between connection attempts and a write stalled on a full socket poll that read end, so
 * another thread can cut either short. OpenEndpoint keeps the connected descriptor in mSocket,
 * which WriteEndpoint and CloseEndpoint then use. DisplayEndpointPath chooses the socket path, and
 * CreateDisplayChannel builds an unconnected channel on it.
 */
#include "ipc/native/ZVIPCSocket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "ipc/ZVIPCFactory.h"
#include "support/KnownFolders.h"
#include "support/Log.h"
#include "support/Platform.h"
#include "support/native/NativePlatform.h"

ZVIPCSocket::ZVIPCSocket(std::string path) : mPath(std::move(path)) {
  // When pipe2 fails, both ends are set to -1. InterruptEndpoint then does nothing, and poll
  // ignores the negative descriptor, so the waits can no longer be interrupted.
  if (pipe2(mInterrupt, O_CLOEXEC | O_NONBLOCK) != 0) {
    zv::Log("ZVIPC: no interrupt pipe (%d)", errno);
    mInterrupt[0] = mInterrupt[1] = -1;
  }
}

// Disconnect runs while the interrupt pipe is still open. Only the ends that were actually created
// are closed.
ZVIPCSocket::~ZVIPCSocket() {
  Disconnect();
  for (int fd : mInterrupt) {
    if (fd >= 0) close(fd);
  }
}

ZVIPCChannel::OpenResult ZVIPCSocket::OpenEndpoint() {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // A path as long as sun_path is refused as well, because the memcpy below also copies the
  // terminating NUL, which needs one more byte. An unusable path reads as "no listener" and is
  // never truncated.
  if (mPath.empty() || mPath.size() >= sizeof(address.sun_path)) return OpenResult::kAbsent;
  std::memcpy(address.sun_path, mPath.c_str(), mPath.size() + 1);
  // The socket is non-blocking, so connect returns at once instead of waiting on a listener that
  // is slow to accept.
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return OpenResult::kAbsent;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
    mSocket = fd;
    return OpenResult::kOpened;
  }
  // errno is saved first because close may change it.
  const int error = errno;
  close(fd);
  // A full backlog: the display program has not taken the last connection yet.
  return error == EAGAIN ? OpenResult::kBusy : OpenResult::kAbsent;
}

// Returns true when the whole wait passed with no interrupt byte pending (poll returned 0), which
// tells the caller to try opening again. A pending interrupt or a poll error returns false.
bool ZVIPCSocket::WaitForEndpoint(int milliseconds) {
  pollfd interrupt{mInterrupt[0], POLLIN, 0};
  return poll(&interrupt, 1, milliseconds) == 0;
}

// Sends until every byte has gone, advancing past partial sends. MSG_NOSIGNAL turns a vanished
// reader into an error return instead of SIGPIPE. If the send buffer is full, it waits for room or
// for the interrupt; an interrupt returns false with part of the data possibly already sent. A
// send of zero bytes also ends in false.
bool ZVIPCSocket::WriteEndpoint(const char* data, std::size_t length) {
  while (length > 0) {
    const ssize_t sent = send(mSocket, data, length, MSG_NOSIGNAL);
    if (sent > 0) {
      data += sent;
      length -= static_cast<std::size_t>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd waits[2] = {{mSocket, POLLOUT, 0}, {mInterrupt[0], POLLIN, 0}};
      // The time-out is -1, so the wait lasts until room appears or an interrupt arrives. EINTR
      // just goes round to try the send again.
      if (poll(waits, 2, -1) < 0 && errno != EINTR) return false;
      if (waits[1].revents & POLLIN) return false;
      continue;
    }
    return false;
  }
  return true;
}

void ZVIPCSocket::CloseEndpoint() {
  if (mSocket >= 0) close(mSocket);
  mSocket = -1;
}

// Turning the interrupt on writes one byte. If the pipe is already full, the lost byte does not
// matter, since the read end is readable anyway. Turning it off drains every pending byte; the
// read end is non-blocking, so the loop ends on EAGAIN instead of blocking.
void ZVIPCSocket::InterruptEndpoint(bool on) {
  if (mInterrupt[0] < 0) return;
  if (on) {
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = write(mInterrupt[1], &byte, 1);
  } else {
    char drain[64];
    while (read(mInterrupt[0], drain, sizeof(drain)) > 0) {
    }
  }
}

namespace zv::ipc {

std::string DisplayEndpointPath() {
  static const char kName[] = "com.zelvane.trovia.IPC";
  if (const char* named = std::getenv("TROVIA_DISPLAY_SOCKET"); named && *named) return named;
  const std::u16string local = zv::ResolveKnownFolder(zv::platform::KnownFolder::LocalAppData);
  if (!local.empty()) {
    std::string folder = zv::platform::native::NativePathString(local) + "/com.zelvane.trovia";
    std::error_code ec;
    // Errors are kept in ec. A folder that cannot be created still yields this path, and the
    // failure shows up later when connecting.
    std::filesystem::create_directories(folder, ec);
    return folder + "/" + kName;
  }
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime) {
    return std::string(runtime) + "/" + kName;
  }
  // The user id keeps users apart in the shared /tmp: uid 1000 gives the name followed by ".1000".
  return std::string("/tmp/") + kName + "." + std::to_string(getuid());
}

std::unique_ptr<ZVIPC> CreateDisplayChannel() {
  return std::make_unique<ZVIPCSocket>(DisplayEndpointPath());
}

}  // namespace zv::ipc
