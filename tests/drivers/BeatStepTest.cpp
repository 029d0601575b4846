/*
 * Tests the driver's preset upload and the mode its controllers report. The upload runs on its own
 * thread and pauses after each message on a manual clock. The main thread waits for the upload's
 * n-th sleep and advances the clock to release it, which lets the test check the exact 132-message
 * sequence and its timing. The cut cases unplug the port or close the manager during a chosen
 * pause, then count how many messages got out.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "ManagerFixture.h"
#include "OutputCapture.h"
#include "drivers/CBeatStep.h"

namespace {

using zv::testing::ManualClock;
using zv::testing::OutputCapture;
using zv::testing::ScopedClock;
using Bytes = OutputCapture::Bytes;

// One upload pause on the manual clock: advancing by exactly this much ends a pause, and advancing
// by one unit less shows the pause is not yet over.
constexpr std::int64_t kPause = 40'000'000;

Bytes Parameter(std::uint8_t parameter, std::uint8_t control, std::uint8_t value) {
  // A twelve-byte message whose only varying bytes are parameter, control and value, at indexes 8,
  // 9 and 10.
  return {0xF0, 0x00, 0x20, 0x6B, 0x7F, 0x42, 0x02, 0x00, parameter, control, value, 0xF7};
}

// Per control: mode, number, channel, behaviour.
void AddControl(std::vector<Bytes>& out, std::uint8_t control, std::uint8_t mode,
                std::uint8_t number, std::uint8_t behaviour) {
  for (const Bytes& m : {Parameter(1, control, mode), Parameter(3, control, number),
                         Parameter(2, control, 0), Parameter(6, control, behaviour)}) {
    out.push_back(m);
  }
}

std::vector<Bytes> ExpectedUpload() {
  std::vector<Bytes> out;
  AddControl(out, 0x30, 1, 0, 3);
  // 33 controls of four messages each make 132: control 0x30 comes first, then 0x20 to 0x2F with
  // numbers 1 to 16, then 0x70 to 0x7F. So expected[4] opens control 0x20, and the last message
  // sets parameter 6 of 0x7F.
  for (std::uint8_t n = 1; n <= 16; ++n) AddControl(out, 0x1F + n, 1, n, 3);
  for (std::uint8_t n = 1; n <= 16; ++n) AddControl(out, 0x6F + n, 9, n, 1);
  return out;
}

// The manager is open over test ports; every upload pause waits for the test's clock.
class BeatStepUploadTest : public zv::testing::ManagerFixture {
 protected:
  void SetUp() override {
    ManagerFixture::SetUp();  // fresh test ports first
    manager->mOpen = true;
    output = std::make_unique<OutputCapture>();
    driver = std::make_unique<CBeatStep>(&output->device);
  }
  void TearDown() override {
    if (upload.joinable()) {
      clock.Advance(kPause);
      upload.join();
    }
    // The driver was given a pointer to output's device, so it is destroyed first.
    driver.reset();
    output.reset();
    ManagerFixture::TearDown();
  }
  void StartUpload() {
    // The upload runs on its own thread because each of its pauses blocks until the main thread
    // advances the clock.
    upload = std::thread([this] { driver->SendPresetDump(); });
  }
  // Lets the upload through its first `messages` pauses.
  void Pass(int messages) {
    for (int i = 1; i <= messages; ++i) {
      clock.WaitForSleepCalls(i);
      clock.Advance(kPause);
    }
  }

  ManualClock clock{0, 0};
  ScopedClock scoped{clock};
  std::unique_ptr<OutputCapture> output;
  std::unique_ptr<CBeatStep> driver;
  std::thread upload;
};

TEST_F(BeatStepUploadTest, SendsEveryParameterInOrderFortyMillisecondsApart) {
  const std::vector<Bytes> expected = ExpectedUpload();
  ASSERT_EQ(expected.size(), static_cast<std::size_t>(CBeatStep::kUploadMessageCount));
  EXPECT_EQ(expected.front(), Parameter(1, 0x30, 1));
  EXPECT_EQ(expected[4], Parameter(1, 0x20, 1));
  EXPECT_EQ(expected.back(), Parameter(6, 0x7F, 1));
  EXPECT_TRUE(driver->HasPresetDump());

  StartUpload();
  clock.WaitForSleepCalls(1);
  clock.Advance(kPause - 1);
  // Sent hands out only what was captured since its last call, so the later call returns the rest
  // and the two parts are joined.
  std::vector<Bytes> sent = output->Sent();
  EXPECT_EQ(sent.size(), 1u);  // the next waits for the whole pause
  clock.Advance(1);
  // Every message, the last included, is followed by a pause, so sleep calls 2 to 132 are each
  // awaited.
  for (int i = 2; i <= CBeatStep::kUploadMessageCount; ++i) {
    clock.WaitForSleepCalls(i);
    clock.Advance(kPause);
  }
  upload.join();
  for (const Bytes& m : output->Sent()) sent.push_back(m);
  EXPECT_EQ(sent.size(), expected.size());
  EXPECT_EQ(sent, expected);
}

struct CutCase {
  std::string name;
  int before;   // messages sent before the controller or the plug-in went
  bool unplug;  // else the ports close (disconnect)
};

class BeatStepCutTest : public BeatStepUploadTest, public ::testing::WithParamInterface<CutCase> {};

TEST_P(BeatStepCutTest, UploadEndsWhereTheControllerWent) {
  const CutCase& c = GetParam();
  auto cut = [&] {
    c.unplug ? (void)(output->device.mPortGone = true) : (void)(manager->mOpen = false);
  };
  if (c.before == 0) cut();
  StartUpload();
  if (c.before > 0) {
    // For before = 70, 69 pauses are passed and the test waits for the 70th sleep. It then cuts
    // and ends that pause, and the upload must stop with exactly 70 messages sent.
    Pass(c.before - 1);
    clock.WaitForSleepCalls(c.before);
    cut();  // during the pause after message `before`
    clock.Advance(kPause);
  }
  upload.join();
  const std::vector<Bytes> expected = ExpectedUpload();
  EXPECT_EQ(output->Sent(), std::vector<Bytes>(expected.begin(), expected.begin() + c.before));
}

INSTANTIATE_TEST_SUITE_P(Cuts, BeatStepCutTest,
                         ::testing::Values(CutCase{"UnpluggedBeforeTheStart", 0, true},
                                           CutCase{"ClosedBeforeTheStart", 0, false},
                                           CutCase{"UnpluggedDuringTheFirstPause", 1, true},
                                           CutCase{"ClosedMidway", 70, false},
                                           CutCase{"UnpluggedAtTheLastPause", 132, true}),
                         zv::testing::CaseName());

// Whatever its configuration lists, every controller of the BeatStep reads as Relative-3.
TEST(BeatStepTest, EveryControllerIsRelativeThree) {
  CMIDIDevice device;
  device.mType = 'L';
  device.CreateHandler();
  device.ConfigureDevice();
  for (const std::uint8_t controller : {0, 1, 16, 17, 64, 127}) {
    // Mode 6 is expected for each sampled controller, including both ends of the 0 to 127 range.
    EXPECT_EQ(device.GetControlMode(controller), 6u) << int{controller};
  }
  EXPECT_EQ(device.Handler()->GetSysExBufferSize(), 512u);
  device.SetHandler(nullptr);
}

}  // namespace
