#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

#include "CaseName.h"
#include "ManagerFixture.h"
#include "midi/CMIDIOutput.h"

namespace zv::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Calls = std::vector<std::string>;

struct RoutingCase {
  const char* name;
  Bytes bytes;
  Calls calls;
  friend void PrintTo(const RoutingCase& row, std::ostream* os) { *os << row.name; }
};

class RoutingTest : public ManagerFixture, public ::testing::WithParamInterface<RoutingCase> {};

// A controller with a button at 20, a Mackie encoder at 21 and per-controller modes off.
TEST_P(RoutingTest, BytesBecomeProcessorCalls) {
  auto device = LooseDevice("D", 'Z');
  device->mButtonControls = {20};
  device->mDeltaControls = {21};
  const Bytes& bytes = GetParam().bytes;
  manager->ProcessMessage(bytes.data(), static_cast<std::uint16_t>(bytes.size()), device.get());
  EXPECT_EQ(processor.Take(), GetParam().calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RoutingTest,
    ::testing::Values(
        RoutingCase{"ControlChangeThenNote",
                    {0xB0, 0x10, 0x41, 0x90, 0x3C, 0x7F},
                    {"D cc 0 16 65", "D on 0 60 127"}},
        RoutingCase{"OtherStatusEndsTheBuffer", {0xC0, 0x05, 0x00, 0xB0, 0x10, 0x41}, {}},
        RoutingCase{"NoteOffAndVelocityZero",
                    {0x83, 0x3C, 0x40, 0x93, 0x3C, 0x00},
                    {"D off 3 60 64", "D on 3 60 0"}},
        RoutingCase{"PitchBend14Bit",
                    {0xE5, 0x7F, 0x7F, 0xE0, 0x00, 0x40},
                    {"D bend 5 16383", "D bend 0 8192"}},
        RoutingCase{"AbsoluteAbove127Dropped", {0xB0, 0x10, 0x80}, {}},
        RoutingCase{"ButtonController", {0xB2, 20, 1}, {"D button 2 20 1"}},
        RoutingCase{"MackieEncoderClamped",
                    {0xB0, 21, 100, 0xB0, 21, 14},
                    {"D delta 0 21 76", "D delta 0 21 13"}},
        // Never read past the end: an incomplete trailing message is dropped.
        RoutingCase{"TrailingPartDropped", {0xB0, 0x10, 0x41, 0x90, 0x3C}, {"D cc 0 16 65"}},
        RoutingCase{"LoneStatusDropped", {0x90}, {}},
        RoutingCase{"PitchBendStrayHighBitsMasked", {0xE0, 0xFF, 0xFF}, {"D bend 0 16383"}}),
    CaseName());

TEST_F(ManagerFixture, RelativeEncodingsAreNormalised) {
  auto device = LooseDevice("G", 'X');
  device->mPerControlModes = true;
  struct Row {
    std::uint32_t mode;
    std::uint8_t value;
    const char* call;
  };
  const Row rows[] = {
      {4, 63, "G delta 0 7 65"},  {4, 66, "G delta 0 7 2"},  {5, 127, "G delta 0 7 65"},
      {5, 3, "G delta 0 7 3"},    {6, 15, "G delta 0 7 65"}, {6, 17, "G delta 0 7 1"},
      {3, 100, "G delta 0 7 76"}, {1, 0, "G button 0 7 0"},  {2, 90, "G cc 0 7 90"}};
  for (const Row& row : rows) {
    device->mControlModes[7].mode = row.mode;
    const Bytes bytes = {0xB0, 7, row.value};
    manager->ProcessMessage(bytes.data(), 3, device.get());
    EXPECT_EQ(processor.Take(), Calls{row.call}) << row.mode << " " << int{row.value};
  }
}

TEST_F(ManagerFixture, SysExSplitOverMessagesReachesTheDriverOnce) {
  auto device = LooseDevice("D", 'Z');
  auto handler = std::make_unique<SysExHandler>(device.get());
  SysExHandler& sysex = *handler;
  device->SetHandler(std::move(handler));
  manager->mOpen = true;
  const std::uint8_t first[] = {0xF0, 0x00, 0x20};
  const std::uint8_t second[] = {0x32, 0x15, 0x01};
  const std::uint8_t last[] = {0x02, 0xF7, 0x00};
  manager->HandleShortMessage(device.get(), first);
  manager->HandleShortMessage(device.get(), second);
  EXPECT_TRUE(sysex.messages.empty());
  EXPECT_TRUE(device->mInSysEx);
  manager->HandleShortMessage(device.get(), last);
  ASSERT_EQ(sysex.messages.size(), 1u);
  EXPECT_EQ(sysex.messages[0], (Bytes{0xF0, 0x00, 0x20, 0x32, 0x15, 0x01, 0x02, 0xF7, 0x00}));
  EXPECT_FALSE(device->mInSysEx);
  EXPECT_TRUE(device->mSysExBuffer.empty());
  EXPECT_TRUE(processor.Take().empty());
  // The next message is routed as usual.
  const std::uint8_t note[] = {0x90, 1, 2};
  manager->HandleShortMessage(device.get(), note);
  EXPECT_EQ(processor.Take(), Calls{"D on 0 1 2"});
}

TEST_F(ManagerFixture, EndlessSysExIsCutOff) {
  auto device = LooseDevice("D", 'Z');
  manager->mOpen = true;
  const std::uint8_t start[] = {0xF0, 0x01, 0x02};
  manager->HandleShortMessage(device.get(), start);
  const std::uint8_t data[] = {0x10, 0x11, 0x12};
  for (std::size_t i = 0; i < CMIDIManager::kMaxSysExBytes / 3 + 1; ++i) {
    manager->HandleShortMessage(device.get(), data);
  }
  EXPECT_FALSE(device->mInSysEx);
  EXPECT_LE(device->mSysExBuffer.size(), CMIDIManager::kMaxSysExBytes);
  const std::uint8_t note[] = {0x90, 1, 2};
  manager->HandleShortMessage(device.get(), note);
  EXPECT_EQ(processor.Take(), Calls{"D on 0 1 2"});
}

// A driver is told a message's length in 16 bits: a longer message once reached it as its length
// modulo 65536 (65,538 bytes as 2). It is dropped whole instead; the longest that fits arrives
// whole.
TEST_F(ManagerFixture, SysExTooLongForTheDriverIsDroppedWholeNeverCut) {
  struct Case {
    std::size_t bytes;
    bool delivered;
  };
  for (const Case& c : {Case{65535, true}, Case{65538, false}}) {
    auto device = LooseDevice("D", 'Z');
    auto handler = std::make_unique<SysExHandler>(device.get());
    SysExHandler& sysex = *handler;
    device->SetHandler(std::move(handler));
    manager->mOpen = true;
    ASSERT_EQ(c.bytes % 3, 0u);
    Bytes message(c.bytes, 0x10);
    message.front() = 0xF0;
    message.back() = 0xF7;
    for (std::size_t offset = 0; offset < message.size(); offset += 3) {
      manager->HandleShortMessage(device.get(), message.data() + offset);
    }
    if (c.delivered) {
      ASSERT_EQ(sysex.messages.size(), 1u) << c.bytes;
      EXPECT_EQ(sysex.messages[0], message);
    } else {
      EXPECT_TRUE(sysex.messages.empty()) << c.bytes;
    }
    EXPECT_FALSE(device->mInSysEx);
    EXPECT_TRUE(device->mSysExBuffer.empty());
    const std::uint8_t note[] = {0x90, 1, 2};
    manager->HandleShortMessage(device.get(), note);
    EXPECT_EQ(processor.Take(), Calls{"D on 0 1 2"}) << c.bytes;
  }
}

#ifndef _WIN32
// The in-memory ports hand a long buffer over in pieces of the driver's buffer size, like the
// Windows back end (whose twin of this test is in win/ManagerWinTest.cpp): a driver asking for
// more than a 16-bit length can count gets pieces it can be told the length of.
TEST_F(ManagerFixture, SysExPiecesNeverExceedWhatADriverCanBeTold) {
  const auto in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* device = manager->Devices().at(0);
  device->mReported = true;
  auto handler = std::make_unique<SysExHandler>(device);
  handler->bufferSize = 70000;
  SysExHandler& sysex = *handler;
  device->SetHandler(std::move(handler));
  Bytes message(70000, 0x10);
  message.front() = 0xF0;
  message.back() = 0xF7;
  hub.InjectLong(in, message);
  hub.WaitDelivered(in);
  std::lock_guard<std::mutex> lock(sysex.mutex);
  ASSERT_EQ(sysex.messages.size(), 2u);
  EXPECT_EQ(sysex.messages[0].size(), CMIDIManager::kMaxSysExBytes);
  EXPECT_EQ(sysex.messages[1].size(), message.size() - CMIDIManager::kMaxSysExBytes);
  EXPECT_EQ(sysex.messages[1].back(), 0xF7);
}
#endif

TEST_F(ManagerFixture, SuspendedOrDisabledDevicesOnlyMarkThatTheySentData) {
  auto device = LooseDevice("D", 'Z');
  manager->mOpen = true;
  const std::uint8_t note[] = {0x90, 1, 2};
  manager->mSuspended = true;
  manager->HandleShortMessage(device.get(), note);
  manager->mSuspended = false;
  device->mEnabled = false;
  manager->HandleShortMessage(device.get(), note);
  EXPECT_TRUE(processor.Take().empty());
  EXPECT_TRUE(device->mHasSentData);
}

class QueueTest : public ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();
    scoped = std::make_unique<ScopedClock>(clock);
  }
  void TearDown() override {
    // Let a worker pausing on the manual clock finish before the manager goes.
    clock.Advance(CMIDIManager::kQueuePauseNanoseconds);
    ManagerFixture::TearDown();
    scoped.reset();
  }
  ManualClock clock{0, 0};
  std::unique_ptr<ScopedClock> scoped;
};

TEST_F(QueueTest, MovesOfOneControlCoalescePerDevice) {
  auto first = LooseDevice("Twister", 'I');
  auto second = LooseDevice("Twister 2", 'I');  // same model, same reported ID
  const std::uint8_t a1[] = {0xB0, 5, 10};
  const std::uint8_t a2[] = {0xB0, 5, 11};
  const std::uint8_t b[] = {0xB0, 6, 12};
  manager->Enqueue(a1, first.get());
  manager->Enqueue(a2, first.get());
  manager->Enqueue(b, first.get());
  manager->Enqueue(a1, second.get());
  EXPECT_EQ(manager->QueueLength(), 3u);
}

TEST_F(QueueTest, WorkerPacesMessagesFiftyMillisecondsApart) {
  hub.AddInput("Midi Fighter Twister");
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 1u);
  CMIDIDevice* device = manager->Devices()[0];
  device->mReported = true;
  auto handler = std::make_unique<SysExHandler>(device);
  handler->queued = true;
  device->SetHandler(std::move(handler));
  device->mPerControlModes = false;  // absolute controls

  const std::uint8_t m1[] = {0xB0, 1, 10};
  const std::uint8_t m2[] = {0xB0, 2, 20};
  const std::uint8_t m3[] = {0xB0, 2, 21};
  manager->HandleShortMessage(device, m1);
  manager->HandleShortMessage(device, m2);
  manager->HandleShortMessage(device, m3);  // replaces m2 while it waits

  clock.WaitForSleepCalls(1);  // the first message went through; the worker pauses
  EXPECT_EQ(processor.Take(), Calls{"Midi Fighter Twister cc 0 1 10"});
  clock.Advance(CMIDIManager::kQueuePauseNanoseconds - 1);
  EXPECT_TRUE(processor.Take().empty());
  clock.Advance(1);
  clock.WaitForSleepCalls(2);
  EXPECT_EQ(processor.Take(), Calls{"Midi Fighter Twister cc 0 2 21"});
  EXPECT_EQ(manager->QueueLength(), 0u);
}

TEST_F(ManagerFixture, DeviceReportRules) {
  ManualClock clock(0, 0);
  ScopedClock scoped(clock);
  auto runReport = [&] {
    std::atomic<bool> done{false};
    std::thread report([&] {
      manager->ReportDevices();
      done = true;
    });
    while (!done) {
      if (clock.Sleepers() > 0) clock.Advance(CMIDIManager::kReadyPollNanoseconds);
      std::this_thread::yield();
    }
    report.join();
  };
  auto bcf = LooseDevice("BCF2000", 'G');
  bcf->mReported = false;
  auto generic = LooseDevice("Generic", 'X');
  generic->mReported = false;
  CMIDIDevice* bcfPtr = bcf.get();
  CMIDIDevice* genericPtr = generic.get();
  ASSERT_TRUE(manager->AddDevice(bcf));
  ASSERT_TRUE(manager->AddDevice(generic));

  runReport();
  EXPECT_EQ(processor.Take(), Calls{"devices Generic"});  // a silent B-Control is left out
  EXPECT_TRUE(genericPtr->mReported);
  EXPECT_FALSE(bcfPtr->mReported);

  bcfPtr->mHasSentData = true;
  std::unique_ptr<CMIDIOutput> output = std::make_unique<CMIDIOutput>("Out");
  ASSERT_TRUE(manager->AddOutput(output));
  processor.acceptOutputs = false;
  runReport();
  EXPECT_EQ(processor.Take(), (Calls{"devices BCF2000 Generic", "outputs Out"}));
  EXPECT_FALSE(bcfPtr->mReported);  // refused: reported again with the next message

  processor.acceptOutputs = true;
  runReport();
  EXPECT_TRUE(bcfPtr->mReported);
}

// A processor that takes the devices and has nothing to say about the outputs.
class DevicesOnlyProcessor : public CMIDIProcessor {
 public:
  bool DevicesReported(const std::vector<CMIDIDevice*>&) override { return true; }
};

// Every incoming message used to start a report thread while outputs existed: a processor that
// ignores the outputs refused them, so no device was ever reported.
TEST_F(ManagerFixture, MessageBurstsStartAtMostOneReport) {
  ManualClock clock(0, 0);
  ScopedClock scoped(clock);  // the report waits in its readiness poll until the clock moves
  DevicesOnlyProcessor engine;
  manager->AddProcessor(&engine);
  std::unique_ptr<CMIDIOutput> output = std::make_unique<CMIDIOutput>("Burst");
  ASSERT_TRUE(manager->AddOutput(output));
  auto loose = LooseDevice("Burst", 'X');
  loose->mReported = false;
  CMIDIDevice* device = loose.get();
  ASSERT_TRUE(manager->AddDevice(loose));
  manager->mOpen = true;
  const std::uint8_t bend[] = {0xE0, 0x10, 0x40};

  const std::uint64_t before = manager->ThreadsStarted();
  for (int i = 0; i < 1000; ++i) manager->HandleShortMessage(device, bend);
  EXPECT_EQ(manager->ThreadsStarted(), before + 1);  // one report, still pending
  // The report runs on its own thread: on a loaded machine it may take a while to be scheduled,
  // so the wait is bounded by real time, not by a count of polls.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!device->mReported && std::chrono::steady_clock::now() < deadline) {
    if (clock.Sleepers() > 0) clock.Advance(CMIDIManager::kReadyPollNanoseconds);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  ASSERT_TRUE(device->mReported);

  const std::uint64_t reported = manager->ThreadsStarted();
  for (int i = 0; i < 1000; ++i) manager->HandleShortMessage(device, bend);
  EXPECT_EQ(manager->ThreadsStarted(), reported);
  EXPECT_EQ(processor.Take().size(), 2000u + 2u);  // every bend, and the report's two lines
  manager->RemoveProcessor(&engine);
}

TEST_F(ManagerFixture, NamesAreMadeUniqueAndSendersFoundFirst) {
  std::vector<CMIDIDevice*> added;
  for (int i = 0; i < 3; ++i) {
    auto device = LooseDevice("X-TOUCH MINI", 'F');
    added.push_back(device.get());
    ASSERT_TRUE(manager->AddDevice(device));
  }
  EXPECT_EQ(added[1]->mName, "X-TOUCH MINI 2");
  EXPECT_EQ(added[2]->mName, "X-TOUCH MINI 3");

  auto invalid = LooseDevice("Broken", 'Z');
  EXPECT_FALSE(manager->AddDevice(invalid));
  EXPECT_NE(invalid, nullptr);  // refused devices stay with the caller

  added[2]->mName = "X-TOUCH MINI";
  EXPECT_EQ(manager->FindDeviceByName("X-TOUCH MINI"), added[2]);  // the last of silent twins
  added[0]->mHasSentData = true;
  EXPECT_EQ(manager->FindDeviceByName("X-TOUCH MINI"), added[0]);  // one that has sent data

  std::unique_ptr<CMIDIOutput> one = std::make_unique<CMIDIOutput>("Port");
  std::unique_ptr<CMIDIOutput> two = std::make_unique<CMIDIOutput>("Port");
  manager->AddOutput(one);
  manager->AddOutput(two);
  EXPECT_NE(manager->FindOutputByName("Port 2"), nullptr);
}

TEST_F(ManagerFixture, UpdateWaitsForAQuarterSecondOfQuiet) {
  ManualClock clock(1'000'000'000, 0);
  ScopedClock scoped(clock);
  auto a = LooseDevice("A", 'X');
  auto b = LooseDevice("B", 'X');
  manager->RequestUpdate(a.get());
  manager->RequestUpdate(b.get());
  manager->RequestUpdate(a.get());
  clock.Advance(200'000'000);
  manager->Update();
  EXPECT_TRUE(processor.Take().empty());
  clock.Advance(100'000'000);
  manager->Update();
  Calls calls = processor.Take();
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (Calls{"A update", "B update"}));
  clock.Advance(1'000'000'000);
  manager->Update();
  EXPECT_TRUE(processor.Take().empty());
}

TEST_F(ManagerFixture, VirtualPortsEndToEnd) {
  const auto in = hub.AddInput("BCF2000 MIDIIN2");
  const auto out = hub.AddOutput("BCF2000 MIDIOUT2");
  const auto plainIn = hub.AddInput("Pad");
  const auto plainOut = hub.AddOutput("Pad");
  manager->Start();
  const std::vector<CMIDIDevice*> devices = manager->Devices();
  ASSERT_EQ(devices.size(), 2u);
  for (CMIDIDevice* device : devices) device->mReported = true;
  FlushSends();
  hub.TakeSent(out);  // the B-Control driver asked the unit who it is

  hub.InjectShort(plainIn, 0x91, 60, 100);
  hub.WaitDelivered(plainIn);
  EXPECT_EQ(processor.Take(), Calls{"Pad on 1 60 100"});

  // Feedback goes to the paired output: "MIDIIN" pairs with "MIDIOUT".
  const std::uint8_t cc[] = {0xB0, 1, 2, 0xB0, 3, 4};
  manager->Send(cc, 6, devices[0]);
  FlushSends();
  EXPECT_EQ(hub.TakeSent(out), (std::vector<Bytes>{{0xB0, 1, 2, 0xB0, 3, 4}}));
  manager->Send(cc, 3, devices[1]);
  EXPECT_EQ(hub.TakeSent(plainOut), (std::vector<Bytes>{{0xB0, 1, 2}}));
  (void)in;
}

TEST_F(ManagerFixture, PluggedInControllerAppearsWhileRunning) {
  manager->Start();
  EXPECT_TRUE(manager->Devices().empty());
  hub.AddInput("Launchpad Mini");
  // The monitor reacts on its own thread; wait for it, bounded.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (manager->Devices().empty() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ASSERT_EQ(manager->Devices().size(), 1u);
  EXPECT_EQ(manager->Devices()[0]->mType, 'J');
  hub.AddOutput("Other");
  while (!manager->FindOutputByName("Other") && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(manager->Devices().size(), 1u);  // no duplicate of the open port
}

TEST_F(ManagerFixture, RescanReopensPortsAndKeepsClosedDevicesAlive) {
  const auto in = hub.AddInput("Pad");
  manager->Start();
  CMIDIDevice* before = manager->Devices().at(0);
  manager->Rescan();
  ASSERT_EQ(manager->Devices().size(), 1u);
  CMIDIDevice* after = manager->Devices()[0];
  // Mappers keep pointers to devices: a closed device stays a valid object.
  EXPECT_EQ(before->mName, "Pad");
  after->mReported = true;
  hub.InjectShort(in, 0x90, 1, 1);
  hub.WaitDelivered(in);
  EXPECT_EQ(processor.Take(), Calls{"Pad on 0 1 1"});
}

// Waits for the hot-plug monitor, bounded.
bool WaitFor(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// The host stops the manager at a disconnect and may start it again at once: the close Stop
// began runs before the new start, not after it, and a fresh monitor follows the ports.
TEST_F(ManagerFixture, AManagerStartedAgainReopensAndFollowsPorts) {
  hub.AddInput("Pad");
  manager->Start();
  manager->Stop();
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 1u);
  hub.AddInput("Launchpad Mini");
  ASSERT_TRUE(WaitFor([&] { return manager->Devices().size() == 2; }));
}

TEST_F(ManagerFixture, AnUnpluggedControllerComesBackAsItWas) {
  auto out = hub.AddOutput("Pad");
  auto in = hub.AddInput("Pad");
  manager->Start();
  ASSERT_EQ(manager->Devices().size(), 1u);
  CMIDIDevice* device = manager->Devices()[0];
  device->mReported = true;

  hub.RemovePort(in);
  hub.RemovePort(out);
  ASSERT_TRUE(WaitFor([&] { return device->mPortGone.load(); }));
  out = hub.AddOutput("Pad");
  in = hub.AddInput("Pad");
  ASSERT_TRUE(WaitFor([&] { return !device->mPortGone.load(); }));

  // The same object, so the same mapper and mapping file; no "Pad 2" beside it.
  ASSERT_EQ(manager->Devices().size(), 1u);
  EXPECT_EQ(manager->Devices()[0], device);
  EXPECT_EQ(device->mName, "Pad");
  hub.InjectShort(in, 0x90, 5, 6);
  hub.WaitDelivered(in);
  EXPECT_EQ(processor.Take(), Calls{"Pad on 0 5 6"});
  const std::uint8_t note[] = {0x90, 1, 2};
  manager->Send(note, 3, device);
  EXPECT_EQ(hub.TakeSent(out), (std::vector<Bytes>{{0x90, 1, 2}}));

  // Two controllers of one name plugged in at once are still two.
  hub.AddInput("Pad");
  ASSERT_TRUE(WaitFor([&] { return manager->Devices().size() == 2; }));
  EXPECT_NE(manager->FindDeviceByName("Pad 2"), nullptr);
}

}  // namespace
}  // namespace zv::testing
