#pragma once

#include <string>
#include <vector>

// The display program's end of the native channel, in the test's process: a listening
// Unix-domain socket and the one connection it accepted.
class FakeDisplayServer {
 public:
  explicit FakeDisplayServer(std::string path) : mPath(std::move(path)) {}
  ~FakeDisplayServer() { Stop(); }
  FakeDisplayServer(const FakeDisplayServer&) = delete;
  FakeDisplayServer& operator=(const FakeDisplayServer&) = delete;

  void Listen();
  // Accepts one connection (waits up to 5 s); false when none came.
  bool Accept();
  // Reads until `count` complete lines arrived (waits up to 5 s for each read); the lines
  // without their line feeds.
  std::vector<std::string> ReadLines(std::size_t count);
  // Everything the connection still delivers up to its end, as sent.
  std::string ReadToEnd();
  // Closes the connection and the listening socket, as a display program that quits.
  void Stop();

 private:
  const std::string mPath;
  int mListener = -1;
  int mConnection = -1;
  std::string mPending;
};
