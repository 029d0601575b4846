/*
 * Plays the server end of a Unix-domain stream socket for tests: Listen binds and listens, Accept
 * takes one client, and ReadLines or ReadToEnd collect what it sends. mPending carries bytes read
 * past the last returned line into the next read call, and Stop closes everything and removes the
 * socket file.
 */
#include "FakeDisplayServer.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include <gtest/gtest.h>

namespace {
// Bounds every wait, so a client that never comes or goes silent fails the test after 5 s instead
// of hanging it.
constexpr int kPatienceMilliseconds = 5000;
}  // namespace

void FakeDisplayServer::Listen() {
  // A socket file left by an earlier run would make bind fail.
  unlink(mPath.c_str());
  mListener = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(mListener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The path and its terminating NUL must fit in sun_path, hence the strict less-than.
  ASSERT_LT(mPath.size(), sizeof(address.sun_path));
  std::memcpy(address.sun_path, mPath.c_str(), mPath.size() + 1);
  ASSERT_EQ(bind(mListener, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ASSERT_EQ(listen(mListener, 1), 0);
}

bool FakeDisplayServer::Accept() {
  pollfd wait{mListener, POLLIN, 0};
  if (poll(&wait, 1, kPatienceMilliseconds) != 1) return false;
  mConnection = accept4(mListener, nullptr, nullptr, SOCK_CLOEXEC);
  return mConnection >= 0;
}

std::vector<std::string> FakeDisplayServer::ReadLines(std::size_t count) {
  std::vector<std::string> lines;
  char buffer[4096];
  while (lines.size() < count) {
    // Lines already buffered are returned before any new read, and a partial line stays in
    // mPending.
    const auto end = mPending.find('\n');
    if (end != std::string::npos) {
      lines.push_back(mPending.substr(0, end));
      mPending.erase(0, end + 1);
      continue;
    }
    pollfd wait{mConnection, POLLIN, 0};
    // A timeout, end of stream or read error ends the loop early, so fewer than count lines may
    // come back.
    if (poll(&wait, 1, kPatienceMilliseconds) != 1) break;
    const ssize_t got = read(mConnection, buffer, sizeof(buffer));
    if (got <= 0) break;
    mPending.append(buffer, static_cast<std::size_t>(got));
  }
  return lines;
}

std::string FakeDisplayServer::ReadToEnd() {
  std::string all = std::move(mPending);
  mPending.clear();
  char buffer[65536];
  for (;;) {
    pollfd wait{mConnection, POLLIN, 0};
    if (poll(&wait, 1, kPatienceMilliseconds) != 1) break;
    const ssize_t got = read(mConnection, buffer, sizeof(buffer));
    if (got <= 0) break;
    all.append(buffer, static_cast<std::size_t>(got));
  }
  return all;
}

void FakeDisplayServer::Stop() {
  if (mConnection >= 0) close(mConnection);
  if (mListener >= 0) close(mListener);
  // The file is removed only when this object was listening, so a repeated Stop from the
  // destructor does nothing.
  if (mListener >= 0) unlink(mPath.c_str());
  mConnection = mListener = -1;
  mPending.clear();
}
