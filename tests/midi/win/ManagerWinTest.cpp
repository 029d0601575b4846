// The Windows MIDI back end through the real Windows MIDI functions, over the ports of the test
// winmm.dll: pairing, open failures, packing and retries, sends that never pause their caller,
// the input callback's routing and system-exclusive buffers, hot-plug, and closing while a
// controller floods the input. (The manager's portable suite, which runs here too, covers
// unplugging and plugging back.)

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "ManagerFixture.h"
#include "midi/win/CMIDIDeviceWin.h"
#include "midi/win/CMIDIManagerWin.h"
#include "support/Log.h"

namespace zv::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

// Waits for something another thread does, at most a few seconds.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// A manual clock, installed for a test, for the sender's pauses while a driver is not ready.
// Whatever still pauses on it when a test ends early is let go before the clock goes.
class SenderClock {
 public:
  static constexpr std::int64_t kPause = 10'000'000;  // the sender's pause between retries

  SenderClock() : mScoped(mClock) {}
  ~SenderClock() {
    for (int i = 0; i < 1000 && mClock.Sleepers() > 0; ++i) {
      mClock.Advance(1'000'000'000);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  // Blocks until the sender has begun its `count`th pause in all.
  void WaitForPauses(int count) { mClock.WaitForSleepCalls(count); }
  void EndPause() { mClock.Advance(kPause); }
  // Ends every pause as it begins, until `done`.
  bool PumpUntil(const std::function<bool()>& done) {
    return WaitFor([&] {
      if (done()) return true;
      if (mClock.Sleepers() > 0) mClock.Advance(kPause);
      return false;
    });
  }

 private:
  ManualClock mClock;
  ScopedClock mScoped;
};

class ManagerWinTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    ASSERT_TRUE(hub.Loaded()) << "the test winmm.dll is not the process's winmm";
  }
  void TearDown() override {
    for (HMIDIOUT out : heldOutputs) midiOutClose(out);
    for (HMIDIIN in : heldInputs) midiInClose(in);
    ManagerFixture::TearDown();
  }

  CMIDIManagerWin& Win() { return static_cast<CMIDIManagerWin&>(*manager); }
  static CMIDIDeviceWin& Own(CMIDIDevice* device) { return dynamic_cast<CMIDIDeviceWin&>(*device); }

  // Opens a port as another program would, so that the plug-in finds it taken.
  void HoldOutput(const std::string& name) {
    for (UINT i = 0; i < midiOutGetNumDevs(); ++i) {
      MIDIOUTCAPSA caps{};
      HMIDIOUT out = nullptr;
      if (midiOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname &&
          midiOutOpen(&out, i, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
        heldOutputs.push_back(out);
        return;
      }
    }
    ADD_FAILURE() << "no free output " << name;
  }
  void HoldInput(const std::string& name) {
    for (UINT i = 0; i < midiInGetNumDevs(); ++i) {
      MIDIINCAPSA caps{};
      HMIDIIN in = nullptr;
      if (midiInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR && name == caps.szPname &&
          midiInOpen(&in, i, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) {
        heldInputs.push_back(in);
        return;
      }
    }
    ADD_FAILURE() << "no free input " << name;
  }

  // The log writes only into a file that exists.
  void StartLog() {
    WriteText(Folder(platform::KnownFolder::Documents) / kLogFileName, "");
    OpenLog();
  }
  std::string LogText() {
    CloseLog();
    const std::string text = ReadText(Folder(platform::KnownFolder::Documents) / kLogFileName);
    OpenLog();
    return text;
  }

  std::vector<HMIDIOUT> heldOutputs;
  std::vector<HMIDIIN> heldInputs;
};

TEST_F(ManagerWinTest, InputsPairWithTheirOutputs) {
  const int bcfOut = hub.AddOutput("BCF2000 MIDIOUT2");
  const int padOut = hub.AddOutput("Pad");
  const int twinFirst = hub.AddOutput("Twin");
  const int twinSecond = hub.AddOutput("Twin");
  hub.AddInput("BCF2000 MIDIIN2");
  hub.AddInput("Pad");
  hub.AddInput("Twin");
  hub.AddInput("Alone");
  HoldOutput("Twin");  // the first "Twin" is taken: the second one that opens is used
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 4u);

  const std::uint8_t note[] = {0x90, 1, 2};
  for (CMIDIDevice* device : manager->Devices()) manager->Send(note, 3, device);
  // The BCF2000's driver asked the unit who it is as it started, before the note.
  const Bytes identityRequest = {0xF0, 0x00, 0x20, 0x32, 0x00, 0x7F, 0x01, 0xF7};
  EXPECT_EQ(hub.TakeSent(bcfOut), (std::vector<Bytes>{identityRequest, {0x90, 1, 2}}));
  EXPECT_EQ(hub.TakeSent(padOut), (std::vector<Bytes>{{0x90, 1, 2}}));
  EXPECT_TRUE(hub.TakeSent(twinFirst).empty());
  EXPECT_EQ(hub.TakeSent(twinSecond), (std::vector<Bytes>{{0x90, 1, 2}}));
  EXPECT_FALSE(Own(manager->FindDeviceByName("Alone")).mOutputOpen);
  // Every output port is listed for the controller options, each once.
  EXPECT_NE(manager->FindOutputByName("Twin 2"), nullptr);
  EXPECT_EQ(manager->FindOutputByName("Twin 3"), nullptr);
}

TEST_F(ManagerWinTest, AChosenOutputIsHandedOverFromTheDeviceHoldingIt) {
  const int padOut = hub.AddOutput("Pad");
  const int spare = hub.AddOutput("Spare");
  hub.AddInput("Pad");
  hub.AddInput("Knobs");
  manager->Start();
  CMIDIDevice* pad = manager->FindDeviceByName("Pad");
  CMIDIDevice* knobs = manager->FindDeviceByName("Knobs");
  ASSERT_TRUE(pad && knobs);
  CMIDIOutput* padPort = manager->FindOutputByName("Pad");
  CMIDIOutput* sparePort = manager->FindOutputByName("Spare");
  ASSERT_TRUE(padPort && sparePort);
  EXPECT_TRUE(pad->UsesOutput(padPort));

  // Knobs takes the output Pad holds: one port, one sender.
  EXPECT_EQ(knobs->SetOutput(padPort), 0);
  EXPECT_TRUE(knobs->UsesOutput(padPort));
  EXPECT_FALSE(Own(pad).mOutputOpen);
  EXPECT_EQ(Own(pad).mOutputIndex, CMIDIDeviceWin::kHandedOver);
  const std::uint8_t note[] = {0x90, 1, 2};
  manager->Send(note, 3, pad);  // nothing: Pad has no output now
  manager->Send(note, 3, knobs);
  EXPECT_EQ(hub.TakeSent(padOut), (std::vector<Bytes>{{0x90, 1, 2}}));

  // A free port is opened; the old one is closed.
  EXPECT_EQ(knobs->SetOutput(sparePort), 0);
  manager->Send(note, 3, knobs);
  EXPECT_EQ(hub.TakeSent(spare), (std::vector<Bytes>{{0x90, 1, 2}}));
  EXPECT_TRUE(hub.TakeSent(padOut).empty());
  EXPECT_EQ(pad->SetOutput(padPort), 0);  // reopened by its own device
  manager->Send(note, 3, pad);
  EXPECT_EQ(hub.TakeSent(padOut), (std::vector<Bytes>{{0x90, 1, 2}}));
}

TEST_F(ManagerWinTest, AnInputInUseIsLoggedAndSkipped) {
  StartLog();
  hub.AddInput("Busy");
  hub.AddInput("Free");
  HoldInput("Busy");
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 1u);
  EXPECT_EQ(manager->Devices()[0]->mName, "Free");
  const std::string log = LogText();
  EXPECT_NE(log.find("Error opening midi"), std::string::npos) << log;
  EXPECT_NE(log.find("MMSYSERR_ALLOCATED: The device is already in use."), std::string::npos);
  EXPECT_NE(log.find("MIDI device found: Free"), std::string::npos);
}

TEST_F(ManagerWinTest, ShortAndLongSends) {
  const int out = hub.AddOutput("Pad");
  hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  const std::uint8_t three[] = {0xB0, 7, 100};
  const std::uint8_t six[] = {0xB0, 7, 100, 0xB0, 8, 0};
  const std::uint8_t programs[] = {0xC0, 1, 0xC1, 2};  // two messages of two bytes
  manager->Send(three, 3, device);
  manager->Send(six, 6, device);
  manager->Send(programs, 4, device);
  Win().FlushSends();
  const auto sent = hub.TakeSentMessages(out);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0xB0, 7, 100}));  // status in the lowest byte
  EXPECT_FALSE(sent[0].isLong);
  EXPECT_EQ(sent[1].bytes, (Bytes{0xB0, 7, 100, 0xB0, 8, 0}));
  EXPECT_TRUE(sent[1].isLong);
  EXPECT_EQ(sent[2].bytes, (Bytes{0xC0, 1, 0xC1, 2}));  // a short message would lose the second
  EXPECT_TRUE(sent[2].isLong);
}

TEST_F(ManagerWinTest, ALongSendIsRetriedWhileTheDriverIsNotReady) {
  StartLog();
  const int out = hub.AddOutput("Pad");
  hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  const std::uint8_t six[] = {0xB0, 7, 100, 0xB0, 8, 0};
  hub.FailLongSends(out, 3);
  manager->Send(six, 6, device);
  Win().FlushSends();
  EXPECT_EQ(hub.TakeSent(out), (std::vector<Bytes>{{0xB0, 7, 100, 0xB0, 8, 0}}));
  hub.FailLongSends(out, 50);  // more than the retries: dropped, logged once
  manager->Send(six, 6, device);
  Win().FlushSends();
  EXPECT_TRUE(hub.TakeSent(out).empty());
  hub.FailLongSends(out, 0);
  EXPECT_NE(LogText().find("midi send failed!"), std::string::npos);
}

// A processor that, like the mapping engine lighting a button, answers a note from the input
// callback: a system-exclusive message and a light to the controller played, a light to another.
class AnsweringProcessor : public RecordingProcessor {
 public:
  AnsweringProcessor(CMIDIManager* m, CMIDIDevice* o) : manager(m), other(o) {}
  void OnNoteOn(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override {
    const std::uint8_t sysex[] = {0xF0, 0x00, 0x20, 0x32, n, 0xF7};
    const std::uint8_t light[] = {0x90, n, v};
    manager->Send(sysex, sizeof sysex, d);
    manager->Send(light, sizeof light, d);
    manager->Send(light, sizeof light, other);
    answered = true;
    RecordingProcessor::OnNoteOn(d, c, n, v);
  }
  CMIDIManager* manager;
  CMIDIDevice* other;
  std::atomic<bool> answered{false};
};

TEST_F(ManagerWinTest, AnswersFromTheInputCallbackNeverWaitForTheDriver) {
  SenderClock clock;
  const int padOut = hub.AddOutput("Pad");
  const int knobsOut = hub.AddOutput("Knobs");
  const int in = hub.AddInput("Pad");
  hub.AddInput("Knobs");
  manager->Start();
  CMIDIDevice* pad = manager->FindDeviceByName("Pad");
  CMIDIDevice* knobs = manager->FindDeviceByName("Knobs");
  ASSERT_TRUE(pad && knobs);
  pad->mReported = true;
  AnsweringProcessor answering(manager, knobs);
  manager->AddProcessor(&answering);
  hub.FailLongSends(padOut, 2);  // Pad's driver is not ready, twice

  hub.InjectShort(in, 0x90, 60, 127);
  // The clock has not moved: a callback that paused for the driver would never get here.
  EXPECT_TRUE(WaitFor([&] { return answering.answered.load(); }));
  clock.WaitForPauses(1);  // the sender waits for the driver instead
  EXPECT_TRUE(hub.TakeSent(padOut).empty());
  // Another port is not held up by Pad's.
  EXPECT_EQ(hub.TakeSent(knobsOut), (std::vector<Bytes>{{0x90, 60, 127}}));

  clock.EndPause();
  clock.WaitForPauses(2);
  clock.EndPause();
  Win().FlushSends();
  // The light sent after the system-exclusive message waited behind it.
  const auto sent = hub.TakeSentMessages(padOut);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].bytes, (Bytes{0xF0, 0x00, 0x20, 0x32, 60, 0xF7}));
  EXPECT_TRUE(sent[0].isLong);
  EXPECT_EQ(sent[1].bytes, (Bytes{0x90, 60, 127}));
  EXPECT_FALSE(sent[1].isLong);
  manager->RemoveProcessor(&answering);
}

// Closing a port sends what is queued for it while its driver takes messages; once the driver
// fails one, the rest is dropped, so a dead driver holds the close up for one message's retries.
TEST_F(ManagerWinTest, ClosingSendsTheQueueUnlessTheDriverFails) {
  StartLog();
  SenderClock clock;
  const int out = hub.AddOutput("Pad");
  const int in = hub.AddInput("Pad");
  const Bytes first = {0xF0, 1, 0xF7, 0xF0, 2, 0xF7};
  const Bytes second = {0xB0, 1, 2, 0xB0, 3, 4};
  const Bytes light = {0x90, 5, 127};
  struct Case {
    const char* driver;
    int notReady;
    std::vector<Bytes> arrived;
    bool dropped;
  };
  const Case cases[] = {
      {"slow", 2, {first, second, light}, false},
      {"dead", 1000, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    manager->Start();
    CMIDIDevice* pad = manager->FindDeviceByName("Pad");
    ASSERT_NE(pad, nullptr);
    hub.FailLongSends(out, c.notReady);
    manager->Send(first.data(), 6, pad);
    manager->Send(second.data(), 6, pad);
    manager->Send(light.data(), 3, pad);
    manager->Stop();
    // The close waits for the port's queue while the first message waits for the driver.
    ASSERT_TRUE(WaitFor([&] { return Win().OutputQueue().Releasing(); }));
    ASSERT_TRUE(clock.PumpUntil([&] { return !Win().OutputQueue().Running(); }));
    Win().mCloseThread->join();
    EXPECT_EQ(hub.TakeSent(out), c.arrived);
    EXPECT_EQ(Own(pad).mOutputHandle, nullptr);
    EXPECT_FALSE(hub.IsInputOpen(in));
    const std::string log = LogText();
    EXPECT_EQ(log.find("MIDI output closing: 2 queued messages dropped: Pad") != std::string::npos,
              c.dropped)
        << log;
    EXPECT_EQ(log.find("midi send failed!") != std::string::npos, c.dropped) << log;
    hub.FailLongSends(out, 0);
  }
}

// A driver that takes nothing fills its port's queue: the oldest messages go, logged once, and
// the newest, which say what the controller should show now, arrive once the driver is back.
TEST_F(ManagerWinTest, AFullQueueDropsItsOldestMessages) {
  StartLog();
  SenderClock clock;
  const int out = hub.AddOutput("Pad");
  hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* pad = manager->Devices().at(0);
  hub.FailLongSends(out, 1000);
  const auto message = [](std::size_t k) {
    return Bytes{0xF0, static_cast<std::uint8_t>(k & 0x7F), static_cast<std::uint8_t>(k >> 7),
                 0xF7};
  };
  const std::size_t limit = CMIDIOutputQueueWin::kMaxQueuedPerDevice;
  const std::size_t count = limit + 3;  // one in flight, `limit` queued, two too many
  manager->Send(message(0).data(), 4, pad);
  clock.WaitForPauses(1);  // the first is in flight
  for (std::size_t k = 1; k < count; ++k) manager->Send(message(k).data(), 4, pad);
  EXPECT_TRUE(hub.TakeSent(out).empty());

  hub.FailLongSends(out, 0);
  clock.EndPause();
  Win().FlushSends();
  std::vector<Bytes> expected = {message(0)};
  for (std::size_t k = 3; k < count; ++k) expected.push_back(message(k));
  EXPECT_EQ(hub.TakeSent(out), expected);
  const std::string log = LogText();
  const std::string full = "MIDI output queue full, oldest dropped: Pad";
  const auto at = log.find(full);
  EXPECT_NE(at, std::string::npos) << log;
  EXPECT_EQ(log.find(full, at + 1), std::string::npos) << "logged once per backlog";
}

TEST_F(ManagerWinTest, InputIsRoutedBySuspendedAndEnabled) {
  const int in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  // The first message of an unreported controller reports the devices to the processors.
  hub.InjectShort(in, 0x90, 60, 100);
  hub.WaitDelivered(in);
  EXPECT_TRUE(WaitFor([&] {
    for (const std::string& call : processor.Take()) {
      if (call.rfind("devices", 0) == 0) return true;
    }
    return false;
  }));
  device->mReported = true;
  hub.InjectShort(in, 0x91, 61, 101);
  hub.WaitDelivered(in);
  EXPECT_EQ(processor.Take(), Calls{"Pad on 1 61 101"});

  manager->mSuspended = true;
  hub.InjectShort(in, 0x90, 62, 1);
  hub.WaitDelivered(in);
  manager->mSuspended = false;
  device->mEnabled = false;
  hub.InjectShort(in, 0x90, 63, 1);
  hub.WaitDelivered(in);
  EXPECT_TRUE(processor.Take().empty());
  EXPECT_TRUE(device->mHasSentData);
}

// Gives a started controller a driver that takes system-exclusive buffers of `size` bytes: the
// back end queues the driver's buffer when a port comes (back).
SysExHandler& ReplugWithSysExDriver(PortHub& hub, int& in, CMIDIDevice* device,
                                    std::uint32_t size) {
  auto handler = std::make_unique<SysExHandler>(device);
  handler->bufferSize = size;
  SysExHandler& sysex = *handler;
  device->SetHandler(std::move(handler));
  auto& own = dynamic_cast<CMIDIDeviceWin&>(*device);
  hub.RemovePort(in);
  EXPECT_TRUE(WaitFor([&] { return own.mPortGone.load(); }));
  in = hub.AddInput(device->mPortName);
  const std::size_t buffer = std::min<std::size_t>(size, CMIDIManager::kMaxSysExBytes);
  EXPECT_TRUE(WaitFor([&] { return !own.mPortGone.load() && own.mSysExData.size() == buffer; }));
  return sysex;
}

TEST_F(ManagerWinTest, SysExArrivesInBuffersOfTheDriversSize) {
  int in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  SysExHandler& sysex = ReplugWithSysExDriver(hub, in, device, 8);
  const Bytes message = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xF7};
  hub.InjectLong(in, message);
  hub.WaitDelivered(in);
  // Each returned buffer goes to the driver as it comes, and is queued again.
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(sysex.mutex);
    return sysex.messages.size() == 2;
  }));
  std::lock_guard<std::mutex> lock(sysex.mutex);
  EXPECT_EQ(sysex.messages[0], (Bytes{0xF0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_EQ(sysex.messages[1], (Bytes{8, 9, 10, 11, 12, 0xF7}));
  EXPECT_EQ(hub.DroppedSysEx(in), 0);
}

// A driver is told a buffer's length in 16 bits: a driver asking for a larger buffer gets one it
// can be told the length of, so every byte arrives and none is cut off.
TEST_F(ManagerWinTest, SysExBuffersNeverExceedWhatADriverCanBeTold) {
  int in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  SysExHandler& sysex = ReplugWithSysExDriver(hub, in, device, 70000);
  Bytes message(70000, 0x10);
  message.front() = 0xF0;
  message.back() = 0xF7;
  hub.InjectLong(in, message);
  hub.WaitDelivered(in);
  ASSERT_TRUE(WaitFor([&] {
    std::lock_guard<std::mutex> lock(sysex.mutex);
    return sysex.messages.size() == 2;
  }));
  std::lock_guard<std::mutex> lock(sysex.mutex);
  EXPECT_EQ(sysex.messages[0].size(), CMIDIManager::kMaxSysExBytes);
  EXPECT_EQ(sysex.messages[1].size(), message.size() - CMIDIManager::kMaxSysExBytes);
  EXPECT_EQ(hub.DroppedSysEx(in), 0);
}

// The system-exclusive buffer follows the driver in place: a driver that comes while no buffer
// is queued (the generic driver asks for none) gets one of its size at once; one that comes while
// a buffer is queued gets that buffer's bytes, then buffers of its own size.
TEST_F(ManagerWinTest, SysExBufferFollowsADriverReplacedWhileTheInputRuns) {
  const int in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  ASSERT_EQ(device->Handler()->GetSysExBufferSize(), 0u);
  const Bytes message = {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0xF7};
  auto received = [](SysExHandler& driver, std::size_t count) {
    EXPECT_TRUE(WaitFor([&] {
      std::lock_guard<std::mutex> lock(driver.mutex);
      return driver.messages.size() >= count;
    }));
    std::lock_guard<std::mutex> lock(driver.mutex);
    return driver.messages;
  };

  auto eight = std::make_unique<SysExHandler>(device);
  eight->bufferSize = 8;
  SysExHandler& first = *eight;
  device->SetHandler(std::move(eight));
  hub.InjectLong(in, message);
  hub.WaitDelivered(in);
  EXPECT_EQ(received(first, 2),
            (std::vector<Bytes>{{0xF0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11, 12, 0xF7}}));

  auto four = std::make_unique<SysExHandler>(device);
  four->bufferSize = 4;
  SysExHandler& second = *four;
  device->SetHandler(std::move(four));
  hub.InjectLong(in, message);
  hub.WaitDelivered(in);
  EXPECT_EQ(received(second, 3),
            (std::vector<Bytes>{{0xF0, 1, 2, 3, 4, 5, 6, 7}, {8, 9, 10, 11}, {12, 0xF7}}));
  EXPECT_EQ(hub.DroppedSysEx(in), 0);
}

TEST_F(ManagerWinTest, PluggedInControllerIsOpenedOnce) {
  manager->Start();
  EXPECT_TRUE(manager->Devices().empty());
  const auto plugged = Clock::now();
  hub.AddOutput("Launchpad Mini");
  hub.AddInput("Launchpad Mini");
  ASSERT_TRUE(WaitFor([&] { return manager->Devices().size() == 1; }));
  // The monitor looks every 200 ms; a loaded machine may take longer, never seconds.
  EXPECT_LT(Clock::now() - plugged, std::chrono::seconds(2));
  EXPECT_EQ(manager->Devices()[0]->mType, 'J');
  EXPECT_TRUE(Own(manager->Devices()[0]).mOutputOpen);
  hub.AddInput("Other");
  ASSERT_TRUE(WaitFor([&] { return manager->Devices().size() == 2; }));
  std::this_thread::sleep_for(std::chrono::milliseconds(450));  // two more scans
  EXPECT_EQ(manager->Devices().size(), 2u);  // the open ports are not added again
}

// A processor that, like the mapping engine, calls back into the manager from the input thread
// and takes its time.
class BusyProcessor : public RecordingProcessor {
 public:
  explicit BusyProcessor(CMIDIManager* m) : manager(m) {}
  void OnNoteOn(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override {
    manager->FindDeviceByName("Pad");
    std::this_thread::sleep_for(std::chrono::microseconds(200));
    ++handled;
    RecordingProcessor::OnNoteOn(d, c, n, v);
  }
  CMIDIManager* manager;
  std::atomic<int> handled{0};
};

TEST_F(ManagerWinTest, ClosingWhileAControllerFloodsTheInputEnds) {
  int in = hub.AddInput("Pad");
  hub.AddOutput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  device->mReported = true;
  SysExHandler& sysex = ReplugWithSysExDriver(hub, in, device, 16);
  (void)sysex;
  BusyProcessor busy(manager);
  manager->AddProcessor(&busy);

  std::atomic<bool> flooding{true};
  std::thread flood([&] {
    Bytes longMessage(200, 0x11);
    longMessage.front() = 0xF0;
    longMessage.back() = 0xF7;
    for (int i = 0; flooding; ++i) {
      hub.InjectShort(in, 0x90, static_cast<std::uint8_t>(i & 0x7F), 1);
      if (i % 16 == 0) hub.InjectLong(in, longMessage);  // closing may fall mid-transfer
      if (i % 64 == 0) std::this_thread::yield();
    }
  });
  ASSERT_TRUE(WaitFor([&] { return busy.handled > 20; }));
  const auto start = Clock::now();
  manager->Stop();
  Win().mCloseThread->join();
  const auto took = Clock::now() - start;
  flooding = false;
  flood.join();
  EXPECT_LT(took, std::chrono::seconds(3));
  EXPECT_TRUE(manager->Devices().empty());
  EXPECT_EQ(Own(device).mInputHandle, nullptr);
  manager->RemoveProcessor(&busy);
}

}  // namespace
}  // namespace zv::testing
