/*
 * Exercises CMIDIDevice's output and per-controller bookkeeping: encoding feedback records into
 * one MIDI message, the token throttle on sends, clearing lights and displays, guessing each
 * controller's encoder mode from the values seen, and reading and writing the per-device settings
 * file. Time comes from a ManualClock installed by ScopedClock, so throttle refills and
 * ClearFeedback's pause move only when a test calls Advance; ClearFeedback runs on a thread of its
 * own so a test can watch it while it sleeps. RecordingDriver takes records in PrepareFeedback so
 * tests see what would be encoded, OutputCapture gathers the bytes sent, and the settings tests
 * work in folders given by TestFolders.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ManualClock.h"
#include "OutputCapture.h"
#include "TestFolders.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace zv::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;
// The clocks count in nanoseconds, as kUpdateQuietNanoseconds does.
constexpr std::int64_t kMillisecond = 1'000'000;

FeedbackRecord Record(std::uint32_t kind, std::uint32_t channel, std::uint32_t number,
                      std::uint32_t value) {
  FeedbackRecord r;
  r.kind = kind;
  r.channel = channel;
  r.number = number;
  r.value = value;
  return r;
}

// A driver that keeps the feedback instead of letting it be encoded, and counts display resets.
class RecordingDriver : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  // Moves every record into records_ and clears the batch, so nothing is left for the device to
  // encode and send.
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override {
    records_.insert(records_.end(), records.begin(), records.end());
    records.clear();
  }
  void ResetDisplays() override { ++resets; }

  std::vector<FeedbackRecord> records_;
  // Atomic because ClearFeedback calls ResetDisplays on another thread while the test reads the
  // count.
  std::atomic<int> resets{0};
};

// --- Feedback encoding ---------------------------------------------------------------------------

// A controller without feedback quirks; those of the models are in ModelCapabilityTest.
struct EncodingCase {
  std::string name;
  std::vector<FeedbackRecord> records;
  std::vector<Bytes> sent;  // one entry per send to the output
};

class FeedbackEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FeedbackEncodingTest, SendsTheBatchAsOneMessage) {
  const EncodingCase& c = GetParam();
  OutputCapture output;
  output.device.SendFeedback(c.records);
  EXPECT_EQ(output.Sent(), c.sent);
}

// Kinds as the cases show them: 0 gives status 0xB0 plus channel; 3 gives note-off 0x80 for value
// 0 and note-on 0x90 otherwise, while 2 is always note-on; 1 sends only the number; 4 splits
// 0x3F7F into low bits 0x7F then high bits 0x3F; 5 sends 0x1234's low seven bits, 0x34; 9 is
// skipped and 6 yields no bytes, and a batch with no bytes sends nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FeedbackEncodingTest,
    ::testing::Values(
        EncodingCase{"TwoControlChanges",
                     {Record(0, 0, 7, 100), Record(0, 0, 8, 0)},
                     {{0xB0, 7, 100, 0xB0, 8, 0}}},
        EncodingCase{"ControlChangeOnItsChannel", {Record(0, 5, 7, 1)}, {{0xB5, 7, 1}}},
        EncodingCase{"NoteOnOrOffByValue",
                     {Record(3, 2, 10, 0), Record(3, 2, 11, 5)},
                     {{0x82, 10, 0, 0x92, 11, 5}}},
        EncodingCase{"NoteOnEvenWithValueZero", {Record(2, 0, 10, 0)}, {{0x90, 10, 0}}},
        EncodingCase{"ProgramChange", {Record(1, 4, 9, 77)}, {{0xC4, 9}}},
        EncodingCase{
            "PitchBendLowThenHighSevenBits", {Record(4, 8, 99, 0x3F7F)}, {{0xE8, 0x7F, 0x3F}}},
        EncodingCase{"ChannelPressure", {Record(5, 1, 99, 0x1234)}, {{0xD1, 0x34}}},
        EncodingCase{
            "UnknownKindIsSkipped", {Record(9, 0, 1, 1), Record(0, 0, 2, 3)}, {{0xB0, 2, 3}}},
        EncodingCase{"NothingToSend", {Record(6, 0, 1, 1)}, {}}),
    CaseName());

TEST(FeedbackEncodingTest, ALongBatchIsCutAfter510Bytes) {
  OutputCapture output;
  output.device.mType = 'X';
  std::vector<FeedbackRecord> records;
  // 200 three-byte records would be 600 bytes; numbers run 0 to 127 and then wrap, with the value
  // counting the wraps.
  for (std::uint32_t i = 0; i < 200; ++i) records.push_back(Record(0, 0, i & 0x7F, i >> 7));
  output.device.SendFeedback(records);
  const std::vector<Bytes> sent = output.Sent();
  ASSERT_EQ(sent.size(), 1u);
  ASSERT_EQ(sent[0].size(), 510u);
  // The last record in the message is the 170th (index 169).
  EXPECT_EQ(Bytes(sent[0].end() - 3, sent[0].end()), (Bytes{0xB0, 169 & 0x7F, 1}));
}

TEST(FeedbackEncodingTest, TheDriverPreparesTheRecordsFirst) {
  OutputCapture output;
  output.device.mType = 'X';
  auto driver = std::make_unique<RecordingDriver>(&output.device);
  RecordingDriver& recorder = *driver;
  output.device.SetHandler(std::move(driver));
  output.device.SendFeedback({Record(0, 0, 7, 1)});
  EXPECT_EQ(recorder.records_.size(), 1u);
  EXPECT_TRUE(output.Sent().empty());  // the driver took them all
}

// --- Send throttle -------------------------------------------------------------------------------

// Sees which devices the manager's debounced update refreshes.
class UpdateWatcher : public CMIDIProcessor {
 public:
  void UpdateDevice(CMIDIDevice* device) override { updated.push_back(device); }
  std::vector<CMIDIDevice*> updated;
};

class ThrottleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Model 'P' is configured here because its row turns the throttle on, which SetUp asserts
    // before any test relies on it.
    device.mType = 'P';
    device.ConfigureDevice();
    ASSERT_TRUE(device.mThrottleFeedback);
  }
  // The manager outlives the test: let it forget this device's refresh while the device exists.
  void TearDown() override {
    clock.Advance(CMIDIManager::kUpdateQuietNanoseconds + kMillisecond);
    CMIDIManager::GetInstance()->Update();
  }

  // How many of `attempts` immediate sends are granted.
  int Granted(int attempts) {
    int granted = 0;
    for (int i = 0; i < attempts; ++i) granted += device.CanSendFeedback() ? 1 : 0;
    return granted;
  }

  ManualClock clock;
  ScopedClock scopedClock{clock};
  CMIDIDevice device;
};

TEST_F(ThrottleTest, TenImmediateSendsThenOneMoreEvery25Milliseconds) {
  EXPECT_EQ(Granted(10), 10);
  EXPECT_FALSE(device.CanSendFeedback());
  // 26 ms covers one whole 25 ms interval, so exactly one token comes back and the next call is
  // refused.
  clock.Advance(26 * kMillisecond);
  EXPECT_TRUE(device.CanSendFeedback());
  EXPECT_FALSE(device.CanSendFeedback());
  // 110 ms give back four whole tokens; the fraction is not kept.
  clock.Advance(110 * kMillisecond);
  EXPECT_EQ(Granted(6), 4);
}

TEST_F(ThrottleTest, AQuietSpellRefillsTheWholeBurst) {
  EXPECT_EQ(Granted(12), 10);
  // 1000 ms would be 40 tokens, but the bucket holds at most 10.
  clock.Advance(1000 * kMillisecond);
  EXPECT_EQ(Granted(12), 10);
}

TEST_F(ThrottleTest, ARefusalAsksTheManagerForARefreshOfTheDevice) {
  UpdateWatcher watcher;
  CMIDIManager* manager = CMIDIManager::GetInstance();
  // The manager is a singleton, so the watcher is removed again before it goes out of scope.
  manager->AddProcessor(&watcher);
  Granted(10);
  EXPECT_FALSE(device.CanSendFeedback());
  // The refresh is debounced: it only runs once the quiet time has passed and Update is called.
  clock.Advance(CMIDIManager::kUpdateQuietNanoseconds + kMillisecond);
  manager->Update();
  manager->RemoveProcessor(&watcher);
  // The refusal must lead to exactly one refresh of this device.
  EXPECT_EQ(std::count(watcher.updated.begin(), watcher.updated.end(), &device), 1);
}

TEST_F(ThrottleTest, UnthrottledDevicesAlwaysSendAndDisabledOnesNever) {
  // Model 'N' has no throttle, so 50 immediate sends all pass; a disabled device is refused every
  // time regardless.
  device.mType = 'N';
  device.ConfigureDevice();
  EXPECT_EQ(Granted(50), 50);
  device.mEnabled = false;
  EXPECT_EQ(Granted(5), 0);
}

// --- Clearing the feedback -----------------------------------------------------------------------

class ClearFeedbackTest : public ::testing::Test {
 protected:
  // Runs ClearFeedback on a thread of its own and returns once it has finished or is pausing on
  // the clock; the pause ends with clock.Advance. Tests check with EXPECT only, so that they
  // always reach the Advance that lets the thread end before the device goes.
  void StartClear(CMIDIDevice& device) {
    // The device is captured by reference and must outlive the thread, which the tests ensure by
    // calling Finish before it goes.
    mClearing = std::async(std::launch::async, [&device] { device.ClearFeedback(); });
    // Polls every millisecond until the thread either sleeps on the manual clock or ends, so the
    // test never inspects output mid-send.
    while (clock.Sleepers() == 0 &&
           mClearing.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) {
    }
  }
  bool Pausing() { return clock.Sleepers() == 1; }
  // get() waits for the thread and rethrows anything it threw.
  void Finish() { mClearing.get(); }

  ManualClock clock;
  ScopedClock scopedClock{clock};

 private:
  std::future<void> mClearing;
};

TEST_F(ClearFeedbackTest, MidiMixSwitchesItsLightsOffWithNotesThenPauses) {
  OutputCapture output;
  output.device.mType = 'B';
  output.device.ConfigureDevice();
  // A token count other than the refill value, to see whether clearing touches the throttle.
  output.device.mFeedbackTokens = 3;

  StartClear(output.device);
  EXPECT_TRUE(Pausing());
  Bytes expected;
  // Note-on with velocity 0 for the notes of the MUTE, REC and bank rows in the MidiMix row cases,
  // in ascending order, all in one message.
  for (const int n : {1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25, 26, 27}) {
    expected.insert(expected.end(), {0x90, static_cast<std::uint8_t>(n), 0});
  }
  EXPECT_EQ(output.Sent(), std::vector<Bytes>{expected});
  clock.Advance(50 * kMillisecond);
  Finish();
  EXPECT_EQ(output.device.mFeedbackTokens, 3u);  // no driver: the throttle is left alone
}

TEST_F(ClearFeedbackTest, ControlChangeLightsGoFirstAndTheDisplaysAfterThePause) {
  CMIDIDevice device;
  device.mType = 'G';
  device.ConfigureDevice();
  auto driver = std::make_unique<RecordingDriver>(&device);
  RecordingDriver& recorder = *driver;
  device.SetHandler(std::move(driver));
  // Starts with no tokens so the refill to 10 after the pause can be seen.
  device.mFeedbackTokens = 0;

  std::vector<FeedbackRecord> expected;
  // Model 'G' lights are cleared as control changes with value 0 on controllers 65 to 80 and 89 to
  // 92, handed to the driver before the pause.
  for (std::uint32_t n = 65; n <= 80; ++n) expected.push_back(Record(0, 0, n, 0));
  for (std::uint32_t n = 89; n <= 92; ++n) expected.push_back(Record(0, 0, n, 0));

  StartClear(device);
  EXPECT_TRUE(Pausing());
  EXPECT_EQ(recorder.records_, expected);
  EXPECT_EQ(recorder.resets, 0);
  // 49 ms is not enough; the pause is 50 ms, and only after it are the displays reset and the
  // tokens refilled.
  clock.Advance(49 * kMillisecond);
  EXPECT_TRUE(Pausing());
  clock.Advance(1 * kMillisecond);
  Finish();
  EXPECT_EQ(recorder.resets, 1);
  EXPECT_EQ(device.mFeedbackTokens, 10u);
}

TEST_F(ClearFeedbackTest, WithoutLightsOnlyTheDisplaysAreReset) {
  CMIDIDevice device;
  device.mType = 'I';
  device.ConfigureDevice();
  auto driver = std::make_unique<RecordingDriver>(&device);
  RecordingDriver& recorder = *driver;
  device.SetHandler(std::move(driver));

  StartClear(device);
  // Model 'I' has no lights, so there is no pause and only the display reset happens.
  EXPECT_FALSE(Pausing());
  Finish();
  EXPECT_TRUE(recorder.records_.empty());
  EXPECT_EQ(recorder.resets, 1);
}

TEST_F(ClearFeedbackTest, ADisabledDeviceIsLeftAlone) {
  CMIDIDevice device;
  device.mType = 'B';
  device.ConfigureDevice();
  auto driver = std::make_unique<RecordingDriver>(&device);
  RecordingDriver& recorder = *driver;
  device.SetHandler(std::move(driver));
  device.mEnabled = false;

  StartClear(device);
  EXPECT_FALSE(Pausing());
  Finish();
  EXPECT_TRUE(recorder.records_.empty());
  EXPECT_EQ(recorder.resets, 0);
}

// --- Controller modes ----------------------------------------------------------------------------

CMIDIDevice& Generic(CMIDIDevice& device) {
  // Letter 'X' gives a device that keeps statistics and per-controller modes.
  device.mType = 'X';
  device.ConfigureDevice();
  return device;
}

struct CountCase {
  std::string name;
  std::uint8_t value;
  std::uint32_t mackie, offset64, twosComplement, offset16, extremes;
};

class ControlStatisticsTest : public ::testing::TestWithParam<CountCase> {};

TEST_P(ControlStatisticsTest, CountTheValueInEveryMatchingRange) {
  const CountCase& c = GetParam();
  CMIDIDevice device;
  // One value is counted once in every range it falls in; recording alone never sets the stored
  // mode.
  Generic(device).RecordControlValue(20, c.value);
  const ControlModeInfo& info = device.mControlModes.at(20);
  EXPECT_EQ(info.total, 1u);
  EXPECT_EQ(info.countMackie, c.mackie);
  EXPECT_EQ(info.countOffset64, c.offset64);
  EXPECT_EQ(info.countTwosComplement, c.twosComplement);
  EXPECT_EQ(info.countOffset16, c.offset16);
  EXPECT_EQ(info.countExtremes, c.extremes);
  EXPECT_EQ(info.mode, 0u);
}

// Read off the boundaries: Mackie counts 1 to 14 and 65 to 79, offset-64 29 to 63 and 65 to 96,
// twos complement 1 to 15 and 100 to 127, offset-16 7 to 15 and 17 to 25, extremes only 0 and 127;
// 64 counts nowhere.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, ControlStatisticsTest,
    ::testing::Values(CountCase{"v0", 0, 0, 0, 0, 0, 1}, CountCase{"v1", 1, 1, 0, 1, 0, 0},
                      CountCase{"v6", 6, 1, 0, 1, 0, 0}, CountCase{"v7", 7, 1, 0, 1, 1, 0},
                      CountCase{"v14", 14, 1, 0, 1, 1, 0}, CountCase{"v15", 15, 0, 0, 1, 1, 0},
                      CountCase{"v16", 16, 0, 0, 0, 0, 0}, CountCase{"v17", 17, 0, 0, 0, 1, 0},
                      CountCase{"v25", 25, 0, 0, 0, 1, 0}, CountCase{"v28", 28, 0, 0, 0, 0, 0},
                      CountCase{"v29", 29, 0, 1, 0, 0, 0}, CountCase{"v63", 63, 0, 1, 0, 0, 0},
                      CountCase{"v64", 64, 0, 0, 0, 0, 0}, CountCase{"v65", 65, 1, 1, 0, 0, 0},
                      CountCase{"v79", 79, 1, 1, 0, 0, 0}, CountCase{"v80", 80, 0, 1, 0, 0, 0},
                      CountCase{"v96", 96, 0, 1, 0, 0, 0}, CountCase{"v97", 97, 0, 0, 0, 0, 0},
                      CountCase{"v99", 99, 0, 0, 0, 0, 0}, CountCase{"v100", 100, 0, 0, 1, 0, 0},
                      CountCase{"v126", 126, 0, 0, 1, 0, 0}, CountCase{"v127", 127, 0, 0, 1, 0, 1}),
    CaseName());

std::vector<std::uint8_t> Repeat(std::vector<std::uint8_t> pattern, int times) {
  std::vector<std::uint8_t> values;
  for (int i = 0; i < times; ++i) values.insert(values.end(), pattern.begin(), pattern.end());
  return values;
}

std::vector<std::uint8_t> Join(std::vector<std::uint8_t> a, const std::vector<std::uint8_t>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

std::vector<std::uint8_t> Run(int from, int to) {
  std::vector<std::uint8_t> values;
  // Counts up or down inclusively, so Run(127, 113) gives the 15 values 127 down to 113.
  for (int v = from; from <= to ? v <= to : v >= to; v += from <= to ? 1 : -1) {
    values.push_back(static_cast<std::uint8_t>(v));
  }
  return values;
}

struct DetectionCase {
  std::string name;
  std::vector<std::uint8_t> values;
  std::uint32_t mode;
};

class DetectControlModeTest : public ::testing::TestWithParam<DetectionCase> {};

TEST_P(DetectControlModeTest, GuessesFromTheValuesSoFar) {
  const DetectionCase& c = GetParam();
  CMIDIDevice device;
  Generic(device);
  for (const std::uint8_t v : c.values) device.RecordControlValue(30, v);
  EXPECT_EQ(device.GetControlMode(30), c.mode);
  // Modes 3 and above are the relative ones, reported as delta controls.
  EXPECT_EQ(device.IsDeltaControl(30), c.mode >= 3);
}

// 26 falls in no range: one such value dilutes every count.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DetectControlModeTest,
    ::testing::Values(
        DetectionCase{"OneExtremeIsAButton", {127}, 1},
        DetectionCase{"ExtremesOnlyStayAButton", {0, 127, 0, 127}, 1},
        DetectionCase{"Offset64Alone", Repeat({63, 63, 65, 65}, 1), 4},
        // 19 of 20 is 0.95 only in double precision: the single-precision share falls short.
        DetectionCase{"Offset64At19Of20IsStillAbsolute", Join({26}, Repeat({63}, 19)), 2},
        DetectionCase{"Offset64At20Of21", Join({26}, Repeat({63}, 20)), 4},
        DetectionCase{"TwosComplement", Join(Run(1, 15), Run(127, 113)), 5},
        DetectionCase{"TieWithMackieKeepsMackie", Run(1, 14), 3},
        DetectionCase{"Offset16", Repeat({15, 17}, 10), 6},
        DetectionCase{"MostlyButNotAllExtremesIsUndecided", Join({26}, Repeat({0, 127}, 20)), 0},
        DetectionCase{"FaderSweepIsAbsolute", Run(0, 127), 2}),
    CaseName());

TEST(ControlModeTest, GenericDevicesWithoutStatisticsOrWithAChosenMode) {
  CMIDIDevice device;
  Generic(device);
  // A generic device answers Absolute for a controller it has no entry for, while detection alone
  // gives 0.
  EXPECT_EQ(device.GetControlMode(5), 2u);  // never heard of
  EXPECT_EQ(device.DetectControlMode(5), 0u);

  device.RecordControlValue(5, 127);
  // Setting a mode overrides detection for that controller but leaves its counts in place.
  device.SetControlMode(5, 4);
  EXPECT_EQ(device.GetControlMode(5), 4u);
  EXPECT_TRUE(device.IsDeltaControl(5));
  EXPECT_TRUE(device.mSettingsDirty);
  EXPECT_EQ(device.mControlModes.at(5).countExtremes, 1u);  // statistics kept

  device.mSettingsDirty = false;
  // Only controllers already seen can be given a mode.
  device.SetControlMode(6, 1);  // no entry: nothing happens
  EXPECT_EQ(device.mControlModes.count(6), 0u);
  EXPECT_FALSE(device.mSettingsDirty);
}

TEST(ControlModeTest, KnownModelsKeepNoStatisticsAndUseTheirConfiguration) {
  CMIDIDevice device;
  device.mType = 'G';
  device.ConfigureDevice();
  // A known model neither records values nor accepts a set mode; modes come from its
  // configuration, so 33 reads as a button and 81 as a fader.
  device.RecordControlValue(33, 127);
  device.SetControlMode(33, 4);
  EXPECT_TRUE(device.mControlModes.empty());
  EXPECT_FALSE(device.mSettingsDirty);
  EXPECT_EQ(device.GetControlMode(33), 1u);  // a button
  EXPECT_EQ(device.GetControlMode(81), 2u);  // a fader

  device.mType = 'L';
  device.ConfigureDevice();
  EXPECT_EQ(device.GetControlMode(16), 3u);
  EXPECT_EQ(device.GetControlMode(17), 2u);
}

struct DeltaCase {
  std::string name;
  std::uint32_t mode;
  std::uint8_t value;
  std::uint8_t step;
};

class NormaliseDeltaTest : public ::testing::TestWithParam<DeltaCase> {};

TEST_P(NormaliseDeltaTest, DecodesAndClamps) {
  const DeltaCase& c = GetParam();
  EXPECT_EQ(CMIDIDevice::NormaliseDelta(c.mode, c.value), c.step);
}

// Results use 1 to 13 for steps up and 64 plus the size for steps down, clamped at 13 and 76:
// offset-64 78 is +14, giving 13; twos complement 117 is −11, giving 75; mode 0 passes 5 through
// but still clamps 40 to 13.
INSTANTIATE_TEST_SUITE_P(
    Encodings, NormaliseDeltaTest,
    ::testing::Values(DeltaCase{"Offset64Below", 4, 63, 65}, DeltaCase{"Offset64Above", 4, 66, 2},
                      DeltaCase{"Offset64Still", 4, 64, 0}, DeltaCase{"Offset64Zero", 4, 0, 76},
                      DeltaCase{"Offset64FastClockwise", 4, 78, 13},
                      DeltaCase{"TwosComplementMinusOne", 5, 127, 65},
                      DeltaCase{"TwosComplementPlusThree", 5, 3, 3},
                      DeltaCase{"TwosComplementMinusFifteen", 5, 113, 76},
                      DeltaCase{"TwosComplementMinusEleven", 5, 117, 75},
                      DeltaCase{"TwosComplementAt111", 5, 111, 76},
                      DeltaCase{"Offset16Below", 6, 15, 65}, DeltaCase{"Offset16Above", 6, 17, 1},
                      DeltaCase{"Offset16Still", 6, 16, 0}, DeltaCase{"Offset16FarBelow", 6, 5, 75},
                      DeltaCase{"Offset16Zero", 6, 0, 76}, DeltaCase{"Offset16Top", 6, 127, 76},
                      DeltaCase{"Mackie100", 3, 100, 76}, DeltaCase{"Mackie90", 3, 90, 76},
                      DeltaCase{"Mackie77", 3, 77, 76}, DeltaCase{"Mackie76", 3, 76, 76},
                      DeltaCase{"Mackie65", 3, 65, 65}, DeltaCase{"Mackie64", 3, 64, 64},
                      DeltaCase{"Mackie63", 3, 63, 13}, DeltaCase{"Mackie14", 3, 14, 13},
                      DeltaCase{"Mackie13", 3, 13, 13}, DeltaCase{"Mackie1", 3, 1, 1},
                      DeltaCase{"UnknownUnconverted", 0, 5, 5},
                      DeltaCase{"UnknownStillClamped", 0, 40, 13}),
    CaseName());

TEST(ControlModeNameTest, NamesEveryModeAndUnknownBeyond) {
  const std::vector<std::string> names = {
      "Unknown", "Button", "Absolute", "Relative-Mackie", "Relative-1", "Relative-2", "Relative-3"};
  for (std::uint32_t mode = 0; mode < names.size(); ++mode) {
    EXPECT_EQ(CMIDIDevice::ControlModeName(mode), names[mode]);
  }
  // Any mode past the last name reads as Unknown.
  EXPECT_STREQ(CMIDIDevice::ControlModeName(7), "Unknown");
}

// --- Device settings file ------------------------------------------------------------------------

class DeviceSettingsTest : public TestFolders {
 protected:
  void SetUp() override {
    // The base SetUp runs first so the folders exist before the device is given its name.
    TestFolders::SetUp();
    device.mName = "Knobs";
    Generic(device);
  }
  filesystempath Folder() const {
    return TestFolders::Folder(platform::KnownFolder::RoamingAppData) / "com.zelvane.MIDI";
  }
  // Keeps only the mode of each controller, so comparisons ignore the statistics.
  std::map<std::uint8_t, std::uint32_t> Modes(const CMIDIDevice& d) const {
    std::map<std::uint8_t, std::uint32_t> modes;
    for (const auto& [controller, info] : d.mControlModes) modes[controller] = info.mode;
    return modes;
  }

  CMIDIDevice device;
};

TEST_F(DeviceSettingsTest, FileIsNamedAfterTheDeviceInItsOwnFolder) {
  EXPECT_EQ(device.GetDeviceSettingsPath(), Folder() / "Knobs_cfg.dat");
  // Asking for the path creates the folder.
  EXPECT_TRUE(IsDirectory(Folder()));
  // Characters no Windows file name may hold are written as codes.
  device.mName = "MIDIIN2 (A/B: \"C\") x\xC3\xA9";
  EXPECT_EQ(device.GetDeviceSettingsPath(),
            Folder() / "MIDIIN2 (A{2F}B{3A} {22}C{22}) x\xC3\xA9_cfg.dat");
  // Control characters too (found by the port-name fuzzer): a NUL would cut the path short.
  device.mName = std::string("Knobs\t\x1B", 7) + std::string(1, '\0') + "2";
  EXPECT_EQ(device.GetDeviceSettingsPath(), Folder() / "Knobs{09}{1B}{00}2_cfg.dat");
}

// Names differing only in such characters once shared one settings file.
TEST_F(DeviceSettingsTest, NamesDifferingInRefusedCharactersKeepSettingsOfTheirOwn) {
  CMIDIDevice colon;
  colon.mName = "Knobs:";
  // The two devices give controller 7 different modes, so reading back shows which file was used.
  Generic(colon).mControlModes[7].mode = 1;
  colon.mSettingsDirty = true;
  colon.SaveDeviceSettings();
  device.mControlModes[7].mode = 2;
  device.mSettingsDirty = true;
  device.SaveDeviceSettings();
  EXPECT_NE(colon.GetDeviceSettingsPath(), device.GetDeviceSettingsPath());

  CMIDIDevice again;
  again.mName = "Knobs:";
  Generic(again).LoadDeviceSettings();
  EXPECT_EQ(Modes(again), (std::map<std::uint8_t, std::uint32_t>{{7, 1}}));
}

// Earlier versions removed those characters: until the device has a file of its own, its
// settings are read from the file of that name.
TEST_F(DeviceSettingsTest, FileOfTheEarlierNameIsReadUntilTheDeviceHasItsOwn) {
  MakeDirectory(Folder());
  // Mode 1 for controller 5 is written under the name with the colon removed, "Knobs".
  WriteText(Folder() / "Knobs_cfg.dat", "# Device Settings \nD CCButtons 5 \n");
  CMIDIDevice colon;
  colon.mName = "Kn:obs";
  // "Kn:obs" has no file of its own, so it reads the file named without the colon.
  Generic(colon).LoadDeviceSettings();
  EXPECT_EQ(Modes(colon), (std::map<std::uint8_t, std::uint32_t>{{5, 1}}));
}

TEST_F(DeviceSettingsTest, SavesDecidedModesInModeOrderAndLoadsThemBack) {
  // Controller 200 has mode 0, undecided, and must not be written.
  const std::map<std::uint8_t, std::uint32_t> modes = {{65, 1}, {64, 1}, {7, 2},  {9, 3},
                                                       {11, 4}, {3, 5},  {10, 6}, {200, 0}};
  for (const auto& [controller, mode] : modes) device.mControlModes[controller].mode = mode;
  device.mSettingsDirty = true;
  device.SaveDeviceSettings();

  EXPECT_FALSE(device.mSettingsDirty);
  // One line per mode in mode order, controllers ascending within a line, each number followed by
  // a space; the dirty flag is cleared.
  EXPECT_EQ(ReadText(device.GetDeviceSettingsPath()),
            "# Device Settings \n"
            "D CCButtons 64 65 \n"
            "D AbsEncoders 7 \n"
            "D DeltaEncoders 9 \n"
            "D DeltaEncodersR1 11 \n"
            "D DeltaEncodersR2 3 \n"
            "D DeltaEncodersR3 10 \n");

  CMIDIDevice again;
  again.mName = "Knobs";
  Generic(again).LoadDeviceSettings();
  auto expected = modes;
  expected.erase(200);
  EXPECT_EQ(Modes(again), expected);
}

TEST_F(DeviceSettingsTest, SavesOnlyChangedGenericDevices) {
  device.mControlModes[7].mode = 2;
  // Without the dirty flag nothing is written, not even an empty file.
  device.SaveDeviceSettings();  // not dirty
  EXPECT_FALSE(Exists(device.GetDeviceSettingsPath()));

  CMIDIDevice known;
  known.mName = "Knobs";
  // Model 'K' is a known model, whose modes come from its configuration, so nothing is saved even
  // when dirty.
  known.mType = 'K';
  known.ConfigureDevice();
  known.mControlModes[7].mode = 2;
  known.mSettingsDirty = true;
  known.SaveDeviceSettings();
  EXPECT_FALSE(Exists(known.GetDeviceSettingsPath()));
}

TEST_F(DeviceSettingsTest, NoDecidedModeLeavesAnEmptyFile) {
  WriteText(device.GetDeviceSettingsPath(), "# Device Settings \nD CCButtons 1 \n");
  // Value 64 falls in no range, so controller 5 stays undecided and the existing file is
  // overwritten with nothing.
  device.RecordControlValue(5, 64);
  device.mSettingsDirty = true;
  device.SaveDeviceSettings();
  EXPECT_TRUE(Exists(device.GetDeviceSettingsPath()));
  EXPECT_EQ(ReadText(device.GetDeviceSettingsPath()), "");
}

struct ParseCase {
  std::string name;
  std::string text;
  std::map<std::uint8_t, std::uint32_t> modes;
};

class DeviceSettingsParseTest : public DeviceSettingsTest,
                                public ::testing::WithParamInterface<ParseCase> {};

TEST_P(DeviceSettingsParseTest, ReadsEachLine) {
  WriteText(device.GetDeviceSettingsPath(), GetParam().text);
  device.LoadDeviceSettings();
  EXPECT_EQ(Modes(device), GetParam().modes);
}

// Only lines whose first character is 'D' are read, the second character is not checked, and the
// keyword is taken from the third; numbers wrap modulo 256, so 300 becomes 44 and 256 becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Lines, DeviceSettingsParseTest,
    ::testing::Values(
        ParseCase{"FirstWordThatIsNoNumberEndsTheLine", "D AbsEncoders 7 x 9 \n", {{7, 2}}},
        ParseCase{"WordWithLettersIsNoNumber", "D CCButtons 4 7x 9\n", {{4, 1}}},
        ParseCase{"NumbersWrapAt256", "D CCButtons 300 256 \n", {{44, 1}, {0, 1}}},
        ParseCase{
            "OtherLinesAreSkipped", "# D CCButtons 1\n\nX CCButtons 2\nD\nd CCButtons 3\n", {}},
        ParseCase{"UnknownKeywordGivesUndecided", "D Faders 5 6\n", {{5, 0}, {6, 0}}},
        ParseCase{"TheLaterLineWins", "D CCButtons 5 \nD DeltaEncodersR3 5 \n", {{5, 6}}},
        ParseCase{"KeywordStartsAtTheThirdCharacter", "DXCCButtons 5\n", {{5, 1}}},
        ParseCase{"LastLineWithoutLineEnd", "D DeltaEncoders 12 13", {{12, 3}, {13, 3}}},
        ParseCase{"CarriageReturnsAreIgnored", "D DeltaEncodersR1 12\r\n", {{12, 4}}}),
    CaseName());

TEST_F(DeviceSettingsTest, LoadingKeepsStatisticsAndNeedsAGenericDevice) {
  device.RecordControlValue(7, 127);
  WriteText(device.GetDeviceSettingsPath(), "D DeltaEncoders 7 \n");
  // Loading replaces the mode but keeps the counts recorded before.
  device.LoadDeviceSettings();
  EXPECT_EQ(device.mControlModes.at(7).mode, 3u);
  EXPECT_EQ(device.mControlModes.at(7).countExtremes, 1u);

  CMIDIDevice known;
  known.mName = "Knobs";
  known.mType = 'M';
  known.ConfigureDevice();
  // Model 'M' is a known model, so loading reads nothing into its modes.
  known.LoadDeviceSettings();
  EXPECT_TRUE(known.mControlModes.empty());
}

TEST_F(DeviceSettingsTest, AMissingFileLoadsNothing) {
  // No file: the modes stay empty and nothing fails.
  device.LoadDeviceSettings();
  EXPECT_TRUE(device.mControlModes.empty());
}

}  // namespace
}  // namespace zv::testing
