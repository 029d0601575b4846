// The Windows pipe client against a pipe server in the test's process (under Wine on the build
// machines): connecting before and after the server exists, a server that goes and comes back,
// one that never reads, and Disconnect while connecting. Time moves by the manual clock only.

#include <windows.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ManualClock.h"
#include "ipc/ZVIPC_Receiver.h"
#include "ipc/win/ZVIPCWin.h"

namespace {

// A billion ticks of the manual clock: the step the tests advance it by after creating a server,
// so that a channel pausing between attempts tries again.
constexpr std::int64_t kSecond = 1'000'000'000;

// Polls done on the calling thread, yielding between calls, until it holds or five seconds of
// steady-clock time pass. It never moves the manual clock, and returning false lets ASSERT_TRUE
// fail instead of the test hanging.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// Runs call on a new thread and reports whether it finished within two real seconds, so a Send or
// Disconnect that blocks on the pipe turns into a failed check.
bool ReturnsPromptly(const std::function<void()>& call) {
  auto running = std::async(std::launch::async, call);
  return running.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
}

class CountingReceiver : public ZVIPC_Receiver {
 public:
  // Atomic because the tests read the count inside Eventually while the connection is made after
  // Connect has returned.
  void DidConnect() override { ++connects; }
  std::atomic<int> connects{0};
};

// The display program's end: one pipe instance with a small buffer, read on demand.
class PipeServer {
 public:
  explicit PipeServer(std::string name) : mName(std::move(name)) {}
  ~PipeServer() { Stop(); }
  // Makes the single pipe instance: at most one, 4096-byte buffers each way, blocking mode.
  // ASSERT_NE inside a void helper returns only from Create, so a failure reports the Win32 error
  // code while the test goes on.
  void Create() {
    mPipe = CreateNamedPipeA(mName.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096,
                             4096, 0, nullptr);
    ASSERT_NE(mPipe, INVALID_HANDLE_VALUE) << GetLastError();
  }
  // The client has opened the instance already; this only completes the server's side.
  void Accept() {
    // The tests call this only after DidConnect, when ConnectNamedPipe fails with
    // ERROR_PIPE_CONNECTED instead of blocking; that error counts as accepted here.
    if (!ConnectNamedPipe(mPipe, nullptr)) {
      ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PIPE_CONNECTED));
    }
  }
  // Reads one byte at a time so nothing past the newline is consumed. It stops at the newline,
  // which is not returned, or at a failed or empty read, and returns whatever it gathered.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    DWORD got = 0;
    while (ReadFile(mPipe, &c, 1, &got, nullptr) && got == 1 && c != '\n') line += c;
    return line;
  }
  // Reads 64 KiB at a time until ReadFile fails or returns nothing, which happens once the client
  // end is closed and the buffer is drained.
  std::string ReadToEnd() {
    std::string all;
    char buffer[65536];
    DWORD got = 0;
    while (ReadFile(mPipe, buffer, sizeof(buffer), &got, nullptr) && got > 0)
      all.append(buffer, got);
    return all;
  }
  // Marking the handle invalid makes a second call, and the destructor after an explicit Stop, do
  // nothing.
  void Stop() {
    if (mPipe != INVALID_HANDLE_VALUE) CloseHandle(mPipe);
    mPipe = INVALID_HANDLE_VALUE;
  }

 private:
  const std::string mName;
  HANDLE mPipe = INVALID_HANDLE_VALUE;
};

struct Rig {
  // The name carries the test's label and the process id so that separate processes and separate
  // tests never share a pipe. name is declared first, so server and channel are built from an
  // initialised string; receiver is declared before channel, so it outlives the channel that
  // points at it.
  explicit Rig(const char* test)
      : name(std::string("\\\\.\\pipe\\trovia-test-") + test + "-" +
             std::to_string(GetCurrentProcessId())),
        server(name),
        channel(std::make_unique<ZVIPCWin>(name)) {
    channel->mReceiver = &receiver;
  }
  void Send(const std::string& line) { channel->Send(line.data(), line.size()); }
  std::string name;
  CountingReceiver receiver;
  PipeServer server;
  std::unique_ptr<ZVIPCWin> channel;
};

class PipeChannelTest : public ::testing::Test {
 protected:
  zv::testing::ManualClock clock;
  zv::testing::ScopedClock useClock{clock};
};

TEST_F(PipeChannelTest, ConnectsOnceTheServerExistsAndNotifiesOnce) {
  for (bool serverFirst : {true, false}) {
    SCOPED_TRACE(serverFirst ? "server first" : "server later");
    Rig rig(serverFirst ? "first" : "later");
    if (serverFirst) rig.server.Create();
    // A line sent before any connection. The server's first read line is Fafter, so this one is
    // never delivered.
    rig.Send("Fbefore\n");
    rig.channel->Connect();
    if (!serverFirst) {
      // Creating the server alone must leave Connections at zero; only advancing the manual clock
      // a second lets the channel try again.
      ASSERT_TRUE(Eventually([&] { return rig.channel->Attempts() >= 1; }));
      rig.server.Create();
      EXPECT_EQ(rig.channel->Connections(), 0u);
      clock.Advance(kSecond);
    }
    ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
    rig.server.Accept();
    rig.Send("Fafter\n");
    EXPECT_EQ(rig.server.ReadLine(), "Fafter");
    EXPECT_EQ(rig.channel->Connections(), 1u);
  }
}

TEST_F(PipeChannelTest, ReconnectsWhenTheServerGoesAndComesBack) {
  Rig rig("restart");
  rig.server.Create();
  rig.channel->Connect();
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
  rig.server.Accept();
  // Closing the server end breaks the connection. The test then waits until the channel reports
  // itself disconnected and has made a further attempt before any new server exists.
  rig.server.Stop();
  rig.Send("Flost\n");
  ASSERT_TRUE(Eventually([&] { return !rig.channel->IsConnected(); }));
  ASSERT_TRUE(Eventually([&] { return rig.channel->Attempts() >= 2; }));
  rig.server.Create();
  clock.Advance(kSecond);
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 2; }));
  rig.server.Accept();
  rig.Send("Fback\n");
  EXPECT_EQ(rig.server.ReadLine(), "Fback");
}

TEST_F(PipeChannelTest, AServerThatNeverReadsNeverBlocksTheSenders) {
  Rig rig("stalled");
  rig.server.Create();
  rig.channel->Connect();
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
  rig.server.Accept();
  // 2000 lines of 709 bytes each (F, six digits, a blank, 700 x's and the newline), about 1.4 MB
  // against a 4096-byte buffer the server never reads, so Send has to drop lines rather than
  // block.
  constexpr int kLines = 2000;
  const std::string padding(700, 'x');
  // Numbering from 100000 keeps each number at six digits, which the check below reads back with
  // substr(1, 6).
  auto line = [&](int i) { return "F" + std::to_string(100000 + i) + " " + padding; };
  ASSERT_TRUE(ReturnsPromptly([&] {
    for (int i = 0; i < kLines; ++i) rig.Send(line(i) + "\n");
  }));
  EXPECT_GT(rig.channel->DroppedLines(), 0u);
  ASSERT_TRUE(ReturnsPromptly([&] { rig.channel->Disconnect(); }));
  const std::string received = rig.server.ReadToEnd();
  std::size_t start = 0;
  int previous = -1;
  // Each complete line must equal a line as sent and carry a higher number than the one before:
  // dropped lines leave gaps, but none arrive reordered or cut. start ends just past the last
  // newline, and at most one partial line may follow it.
  for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string got = received.substr(start, end - start);
    const int number = std::stoi(got.substr(1, 6)) - 100000;
    ASSERT_EQ(got, line(number));
    ASSERT_GT(number, previous);
    previous = number;
  }
  EXPECT_LE(received.size() - start, line(0).size());
}

// Error 231: the one instance serves another client. The channel waits for the pipe (not for
// the clock) and connects as soon as the server listens again.
TEST_F(PipeChannelTest, WaitsForABusyPipeAndConnectsWhenItIsFree) {
  Rig rig("busy");
  // Overlapped so that the later ConnectNamedPipe does not block the test thread. With one
  // instance allowed, other takes it and the channel finds the pipe busy.
  const HANDLE pipe = CreateNamedPipeA(rig.name.c_str(), PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED,
                                       PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
  ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
  const HANDLE other = CreateFileA(rig.name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                   OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  rig.channel->Connect();
  ASSERT_TRUE(Eventually([&] { return rig.channel->Attempts() >= 1; }));
  EXPECT_EQ(rig.receiver.connects, 0);

  // Frees the instance: close the other client, reset the server end, then listen again. No clock
  // advance follows, so the connection must come from the channel waiting on the pipe itself.
  CloseHandle(other);
  DisconnectNamedPipe(pipe);
  OVERLAPPED listening{};
  listening.hEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  ConnectNamedPipe(pipe, &listening);
  EXPECT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
  rig.channel->Disconnect();
  // The pending connect is cancelled before its event and the pipe are closed, since the
  // OVERLAPPED on the stack is in use while the connect is pending.
  CancelIoEx(pipe, &listening);
  CloseHandle(listening.hEvent);
  CloseHandle(pipe);
}

TEST_F(PipeChannelTest, DisconnectWhileConnectingReturnsAtOnce) {
  Rig rig("disconnect");
  rig.channel->Connect();
  ASSERT_TRUE(Eventually([&] { return rig.channel->Attempts() >= 1; }));
  ASSERT_TRUE(ReturnsPromptly([&] { rig.channel->Disconnect(); }));
  // After Disconnect, creating the server and advancing two seconds must start no new attempt and
  // bring no connection.
  const std::uint64_t attempts = rig.channel->Attempts();
  rig.server.Create();
  clock.Advance(2 * kSecond);
  EXPECT_EQ(rig.channel->Attempts(), attempts);
  EXPECT_EQ(rig.receiver.connects, 0);
}

}  // namespace
