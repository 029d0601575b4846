// The Windows MIDI back end through the real Windows MIDI functions, over the ports of the test
// winmm.dll: pairing, open failures, packing and retries, the input callback's routing and
// system-exclusive buffers, hot-plug, and closing while a controller floods the input. (The
// manager's portable suite, which runs here too, covers unplugging and plugging back.)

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
  EXPECT_EQ(hub.TakeSent(bcfOut), (std::vector<Bytes>{{0x90, 1, 2}}));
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
  EXPECT_EQ(hub.TakeSent(out), (std::vector<Bytes>{{0xB0, 7, 100, 0xB0, 8, 0}}));
  hub.FailLongSends(out, 50);  // more than the retries: dropped, logged once
  manager->Send(six, 6, device);
  EXPECT_TRUE(hub.TakeSent(out).empty());
  hub.FailLongSends(out, 0);
  EXPECT_NE(LogText().find("midi send failed!"), std::string::npos);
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
