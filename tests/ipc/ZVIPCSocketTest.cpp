// The display channel's client against a display program in the test's process: connecting
// before and after the program starts, a program that quits and comes back, one that stops
// reading, and Disconnect at every stage. Time moves by the manual clock only.

#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "FakeDisplayServer.h"
#include "ManualClock.h"
#include "TestFolders.h"
#include "ipc/ZVIPC_Receiver.h"
#include "ipc/native/ZVIPCSocket.h"
#include "support/Log.h"

namespace {

constexpr std::int64_t kSecond = 1'000'000'000;

// Waits (in real time, without sleeping) until `done` holds; false after 5 s.
bool Eventually(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

// True when `call` returns within 2 s of real time.
bool ReturnsPromptly(const std::function<void()>& call) {
  auto running = std::async(std::launch::async, call);
  return running.wait_for(std::chrono::seconds(2)) == std::future_status::ready;
}

class CountingReceiver : public ZVIPC_Receiver {
 public:
  void DidConnect() override { ++connects; }
  std::atomic<int> connects{0};
};

// A display program's folder, the program (not yet listening) and the channel to it.
struct Rig {
  Rig() {
    char pattern[] = "/tmp/trovia-ipc-XXXXXX";
    if (mkdtemp(pattern)) folder = pattern;
    path = folder + "/display.IPC";
    server = std::make_unique<FakeDisplayServer>(path);
    channel = std::make_unique<ZVIPCSocket>(path);
    channel->mReceiver = &receiver;
  }
  ~Rig() {
    channel.reset();
    server.reset();
    rmdir(folder.c_str());
  }
  void Send(const std::string& line) { channel->Send(line.data(), line.size()); }
  // Lets the worker fail an attempt, so that it waits for the clock to try again.
  bool FailedAttempts(std::uint64_t count) {
    return Eventually([&] { return channel->Attempts() >= count; });
  }

  std::string folder;
  std::string path;
  CountingReceiver receiver;
  std::unique_ptr<FakeDisplayServer> server;
  std::unique_ptr<ZVIPCSocket> channel;
};

// Private known folders with a log, so that the channel's log lines can be read back.
class DisplayChannelTest : public zv::testing::TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    WriteText(LogPath(), "");
    zv::OpenLog();
  }
  void TearDown() override {
    zv::CloseLog();
    TestFolders::TearDown();
  }
  static zv::filesystempath LogPath() {
    return Folder(zv::platform::KnownFolder::Documents) / zv::kLogFileName;
  }
  // How often the log holds `text`.
  static int LogCount(const std::string& text) {
    const std::string log = ReadText(LogPath());
    int count = 0;
    for (auto at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) ++count;
    return count;
  }

  zv::testing::ManualClock clock;
  zv::testing::ScopedClock useClock{clock};
};

TEST_F(DisplayChannelTest, ConnectsOnceTheDisplayListensAndNotifiesOnce) {
  struct Case {
    const char* name;
    bool listeningFirst;
  };
  for (const Case& c :
       {Case{"program already running", true}, Case{"program starts later", false}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.listeningFirst) rig.server->Listen();
    rig.Send("Fbefore\n");  // nobody to send to yet: dropped, never queued
    rig.channel->Connect();
    if (!c.listeningFirst) {
      ASSERT_TRUE(rig.FailedAttempts(1));
      rig.server->Listen();
      rig.Send("Fstill waiting\n");
      EXPECT_EQ(rig.channel->Connections(), 0u);
      clock.Advance(kSecond);  // the once-a-second retry
    }
    ASSERT_TRUE(rig.server->Accept());
    ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
    rig.Send("Fafter\n");
    EXPECT_EQ(rig.server->ReadLines(1), std::vector<std::string>{"Fafter"});
    EXPECT_EQ(rig.receiver.connects, 1);
    EXPECT_EQ(rig.channel->Connections(), 1u);
    EXPECT_EQ(rig.channel->DroppedLines(), 0u);
  }
}

TEST_F(DisplayChannelTest, ReconnectsWhenTheDisplayProgramQuitsAndComesBack) {
  Rig rig;
  rig.server->Listen();
  rig.channel->Connect();
  ASSERT_TRUE(rig.server->Accept());
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));

  rig.server->Stop();
  rig.Send("Flost with the program\n");  // the failed write resets the connection
  ASSERT_TRUE(Eventually([&] { return !rig.channel->IsConnected(); }));
  ASSERT_TRUE(rig.FailedAttempts(2));  // tried again at once: nobody there

  rig.server->Listen();
  clock.Advance(kSecond);
  ASSERT_TRUE(rig.server->Accept());
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 2; }));
  rig.Send("Fback\n");
  EXPECT_EQ(rig.server->ReadLines(1), std::vector<std::string>{"Fback"});
  EXPECT_EQ(rig.channel->Connections(), 2u);
  EXPECT_EQ(LogCount("ResetConnection"), 1);
  EXPECT_EQ(LogCount("ZVIPC::DidConnect."), 2);
}

// A display program that stops reading: senders go on at full speed, lines beyond the queue
// are dropped and counted, and what the program reads later is whole lines, in order.
TEST_F(DisplayChannelTest, AProgramThatStopsReadingNeverBlocksTheSenders) {
  Rig rig;
  rig.server->Listen();
  rig.channel->Connect();
  ASSERT_TRUE(rig.server->Accept());
  ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));

  constexpr int kLines = 3000;
  const std::string padding(700, 'x');
  auto line = [&](int i) { return "F" + std::to_string(100000 + i) + " " + padding; };
  ASSERT_TRUE(ReturnsPromptly([&] {
    for (int i = 0; i < kLines; ++i) rig.Send(line(i) + "\n");
  }));
  EXPECT_GT(rig.channel->DroppedLines(), 0u);
  EXPECT_LT(rig.channel->DroppedLines(), static_cast<std::uint64_t>(kLines));
  EXPECT_EQ(LogCount("the display program is not reading"), 1);

  // Disconnect cancels the write the program never took.
  ASSERT_TRUE(ReturnsPromptly([&] { rig.channel->Disconnect(); }));
  const std::string received = rig.server->ReadToEnd();
  std::size_t start = 0;
  int previous = -1;
  int whole = 0;
  for (std::size_t end; (end = received.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string got = received.substr(start, end - start);
    const int number = std::stoi(got.substr(1, 6)) - 100000;
    ASSERT_EQ(got, line(number)) << "line " << whole << " arrived cut";
    ASSERT_GT(number, previous);
    previous = number;
    ++whole;
  }
  // Only a tail the closed connection cut short may lack its line feed; readers drop it.
  EXPECT_LE(received.size() - start, line(0).size());
  EXPECT_GE(whole, static_cast<int>(rig.channel->WrittenLines()));
  EXPECT_LE(static_cast<std::uint64_t>(whole) + rig.channel->DroppedLines(),
            static_cast<std::uint64_t>(kLines));
}

TEST_F(DisplayChannelTest, DisconnectEndsTheWorkerWhereverItIs) {
  struct Case {
    const char* name;
    bool listening;
  };
  for (const Case& c : {Case{"waiting to retry", false}, Case{"connected, idle", true}}) {
    SCOPED_TRACE(c.name);
    Rig rig;
    if (c.listening) rig.server->Listen();
    rig.channel->Connect();
    if (c.listening) {
      ASSERT_TRUE(rig.server->Accept());
      ASSERT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
    } else {
      ASSERT_TRUE(rig.FailedAttempts(1));
    }
    // Without the clock moving: the retry wait gives way at once.
    ASSERT_TRUE(ReturnsPromptly([&] { rig.channel->Disconnect(); }));
    const std::uint64_t attempts = rig.channel->Attempts();
    if (!c.listening) rig.server->Listen();
    clock.Advance(2 * kSecond);
    rig.Send("Fafter disconnect\n");
    EXPECT_EQ(rig.channel->Attempts(), attempts);
    EXPECT_FALSE(rig.channel->IsConnected());
    EXPECT_EQ(rig.receiver.connects, c.listening ? 1 : 0);
    // And Connect starts over.
    if (!c.listening) {
      rig.channel->Connect();
      ASSERT_TRUE(rig.server->Accept());
      EXPECT_TRUE(Eventually([&] { return rig.receiver.connects == 1; }));
    }
  }
}

}  // namespace
