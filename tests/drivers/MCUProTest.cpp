/*
 * Checks the MIDI that the MCUPro driver sends for each unit variant. It builds the driver on an
 * OutputCapture device and compares the captured sends byte for byte. Most tests run in
 * MCUProFixture, which installs a PauseRecordingClock through ScopedClock. Pauses between LCD rows
 * therefore end at once but keep their lengths. One test uses a ManualClock and a second thread to
 * show that the pause really blocks. The static helpers Abbreviate, TimeDisplayCodes and
 * MeterLevel are checked on tables of cases, and the last tests check what ConfigureDevice and
 * CreateHandler derive from the device's type letter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "CaseName.h"
#include "ManualClock.h"
#include "OutputCapture.h"
#include "drivers/MCUPro.h"
#include "midi/CMIDIDevice.h"

namespace zv::testing {
namespace {

using Bytes = OutputCapture::Bytes;
using Sends = std::vector<Bytes>;
// Nanoseconds per millisecond, the unit of the clock's steady time, so the row pause of 50 ms is
// 50 * kMillisecond = 50 000 000.
constexpr std::int64_t kMillisecond = 1'000'000;

// A clock whose pauses end at once; it keeps their lengths.
// Threads: the test's thread only.
class PauseRecordingClock final : public Clock {
 public:
  std::int64_t SteadyNanoseconds() override { return now; }
  // Records target minus now before moving now. A target in the past is recorded as zero or
  // negative and leaves now where it is, so the clock never runs backwards.
  void SleepUntil(std::int64_t target) override {
    pauses.push_back(target - now);
    if (target > now) now = target;
  }
  std::int64_t CalendarSeconds() override { return 1'700'000'000; }

  // Starts at one second rather than zero; the tests read only the recorded differences.
  std::int64_t now = 1'000'000'000;
  std::vector<std::int64_t> pauses;
};

// An LCD write of the main unit (0x14) or an extender (0x15).
Bytes Lcd(std::uint8_t id, std::uint8_t position, const std::string& text) {
  // Sized once: growing a short vector trips a false bounds warning of the Windows compiler.
  const std::uint8_t head[] = {0xF0, 0x00, 0x00, 0x66, id, 0x12, position};
  // Filled with 0xF7 so that, once the head and text are copied over the front, the one spare byte
  // at the end stays 0xF7 and closes the SysEx message; six characters give 7 + 6 + 1 = 14 bytes.
  Bytes bytes(sizeof head + text.size() + 1, 0xF7);
  std::copy(std::begin(head), std::end(head), bytes.begin());
  std::copy(text.begin(), text.end(), bytes.begin() + sizeof head);
  return bytes;
}

std::string Blanks(std::size_t count) { return std::string(count, ' '); }

// Variant flags for MCUPro; they combine with |, as kExtender | kXTouch does in the LCD table.
constexpr unsigned kMackie = MCUPro::kMackieControl;
constexpr unsigned kXTouch = MCUPro::kXTouch;
constexpr unsigned kExtender = MCUPro::kExtender;

// A Mackie Control unit of one variant, its output captured.
class MCUProFixture : public ::testing::Test {
 protected:
  // Sets the type letter before ConfigureDevice so that type-dependent setup, such as the throttle
  // of type 'P', sees it. The returned reference stays usable only while the device keeps the
  // shared pointer handed to SetHandler, since the local one ends here.
  MCUPro& Unit(unsigned variant, char type = 'N') {
    auto driver = std::make_shared<MCUPro>(&output.device, variant);
    output.device.mType = type;
    output.device.SetHandler(driver);
    output.device.ConfigureDevice();
    return *driver;
  }

  // The clock is declared before the ScopedClock that installs it, so it is built first and
  // destroyed last.
  PauseRecordingClock clock;
  ScopedClock scoped{clock};
  OutputCapture output;
};

// --- LCD ---------------------------------------------------------------------------------------

const char* const kNames[] = {"Volume A3", "Audio 3", "master", "Bass", "", "Drums", "Voc", "FX"};

// One table row: a variant, an action run on a fresh unit, and the whole list of messages the
// capture must hold afterwards, in order.
struct LcdCase {
  std::string name;
  unsigned variant;
  void (*act)(MCUPro&);
  Sends sent;
};

// Strips 0-7 get kNames, including the empty name that becomes a blank cell, and strips 8-15 get
// "Audio 1" to "Audio 8" on the lower row. SetStripText only stores, so nothing goes out before
// FlushStripTexts.
void FlushNames(MCUPro& unit) {
  for (std::uint8_t strip = 0; strip < 16; ++strip) {
    unit.SetStripText(strip, strip < 8 ? kNames[strip] : "Audio " + std::to_string(strip - 7));
  }
  unit.FlushStripTexts();
}

class LcdTest : public MCUProFixture, public ::testing::WithParamInterface<LcdCase> {};

TEST_P(LcdTest, SendsTheseMessages) {
  const LcdCase& c = GetParam();
  c.act(Unit(c.variant));
  EXPECT_EQ(output.Sent(), c.sent);
}

// Cell offsets follow the strip at seven per cell: strip 3 starts at 3 × 7 = 21; strip 9 is on the
// lower row at 56 + 1 × 7 = 63; strip 15 on an extender is at 56 + 7 × 7 = 105, under header id
// 0x15. In LongMessage the 56 'a' fill the upper row and the two-byte character becomes one "?" on
// the lower row.
INSTANTIATE_TEST_SUITE_P(
    Messages, LcdTest,
    ::testing::Values(
        // Six characters and a blank per strip.
        LcdCase{"MackieRowsOfCells",
                kMackie,
                FlushNames,
                {Lcd(0x14, 0, "Volum3 Audio3 master Bass          Drums  Voc    FX     "),
                 Lcd(0x14, 56, "Audio1 Audio2 Audio3 Audio4 Audio5 Audio6 Audio7 Audio8 ")}},
        // Seven characters, no separator.
        LcdCase{"XTouchRowsOfCells",
                kXTouch,
                FlushNames,
                {Lcd(0x14, 0, "Volume3Audio 3master Bass          Drums  Voc    FX     "),
                 Lcd(0x14, 56, "Audio 1Audio 2Audio 3Audio 4Audio 5Audio 6Audio 7Audio 8")}},
        LcdCase{"ExtenderRowsOfCells",
                kExtender | kXTouch,
                FlushNames,
                {Lcd(0x15, 0, "Volume3Audio 3master Bass          Drums  Voc    FX     "),
                 Lcd(0x15, 56, "Audio 1Audio 2Audio 3Audio 4Audio 5Audio 6Audio 7Audio 8")}},
        LcdCase{"NothingSetIsBlank",
                kMackie,
                [](MCUPro& unit) { unit.FlushStripTexts(); },
                {Lcd(0x14, 0, Blanks(56)), Lcd(0x14, 56, Blanks(56))}},
        LcdCase{"StripTextsAreOnlyStored",
                kMackie,
                [](MCUPro& unit) { unit.SetStripText(3, "Drums"); },
                {}},
        // A single cell at strip x 7, of the cell's width.
        LcdCase{"ValueInAnUpperCell",
                kMackie,
                [](MCUPro& unit) { unit.ShowValue(3, "-12.50"); },
                {Lcd(0x14, 21, "-12.50")}},
        LcdCase{"ValueInALowerCell",
                kXTouch,
                [](MCUPro& unit) { unit.ShowValue(9, "0.75"); },
                {Lcd(0x14, 63, "0.75   ")}},
        LcdCase{"ValueOnAnExtender",
                kExtender,
                [](MCUPro& unit) { unit.ShowValue(15, "100.00"); },
                {Lcd(0x15, 105, "100.00")}},
        LcdCase{"ValueBeyondTheLastStripIsDropped",
                kMackie,
                [](MCUPro& unit) {
                  // Strip 16 is one past the last strip, 15, and 200 is far beyond; both calls
                  // must send nothing.
                  unit.ShowValue(16, "1.00");
                  unit.SetStripText(200, "x");
                },
                {}},
        // A message: the upper row, and what does not fit on the lower one.
        LcdCase{"ShortMessage",
                kMackie,
                [](MCUPro& unit) { unit.ShowMessage("Please select a channel strip"); },
                {Lcd(0x14, 0, "Please select a channel strip" + Blanks(27))}},
        LcdCase{"LongMessage",
                kExtender,
                [](MCUPro& unit) { unit.ShowMessage(std::string(56, 'a') + "b\xC3\xA9" + "c"); },
                {Lcd(0x15, 0, std::string(56, 'a')), Lcd(0x15, 56, "b?c" + Blanks(53))}}),
    CaseName());

// Flushing sends two rows, which gives one pause. The 60-character message spills four characters
// onto the lower row, which gives a second pause. "short" fits the upper row alone, so no third
// pause is recorded.
TEST_F(MCUProFixture, RowsWaitFiftyMillisecondsBetweenThem) {
  MCUPro& unit = Unit(kMackie);
  unit.FlushStripTexts();
  unit.ShowMessage(std::string(60, 'x'));
  unit.ShowMessage("short");
  EXPECT_EQ(clock.pauses, (std::vector<std::int64_t>{50 * kMillisecond, 50 * kMillisecond}));
}

// The pause holds the calling thread on the clock, and the lower row follows only after it.
TEST(MCUProPauseTest, TheLowerRowWaitsForTheClock) {
  ManualClock clock;
  ScopedClock scoped(clock);
  OutputCapture output;
  MCUPro unit(&output.device, kXTouch);
  unit.SetStripText(8, "Lower");

  // Flushing runs on its own thread because the pause blocks the caller until the ManualClock is
  // advanced.
  auto flush = std::async(std::launch::async, [&] { unit.FlushStripTexts(); });
  // Returns once that thread sleeps, by which point the upper row has already been sent.
  clock.WaitForSleepers(1);
  EXPECT_EQ(output.Sent(), (Sends{Lcd(0x14, 0, Blanks(56))}));
  // Only 49 of the 50 ms pass, so the flush must still be waiting after 20 ms of real time.
  clock.Advance(49 * kMillisecond);
  EXPECT_EQ(flush.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
  // Empty because Sent() already handed over the upper row above; each message is returned once.
  EXPECT_TRUE(output.Sent().empty());
  // Reaching exactly 50 ms releases the sleeping thread.
  clock.Advance(1 * kMillisecond);
  flush.get();
  // Strip 8 is the first cell of the lower row, so its text starts at 56, padded to the X-Touch's
  // seven characters.
  EXPECT_EQ(output.Sent(), (Sends{Lcd(0x14, 56, "Lower  " + Blanks(49))}));
}

// --- Abbreviation ------------------------------------------------------------------------------

struct AbbreviationCase {
  std::string name;
  std::string text;
  std::size_t width;
  std::string cell;
};

class AbbreviationTest : public ::testing::TestWithParam<AbbreviationCase> {};

TEST_P(AbbreviationTest, FitsTheCell) {
  const AbbreviationCase& c = GetParam();
  EXPECT_EQ(MCUPro::Abbreviate(c.text, c.width), c.cell);
}

// Trace of "Volume A3" to width 6: the blank goes first ("VolumeA3"), then vowels from the end,
// "A" and then "e", leaving "Volum3". At width 7 only the blank and "A" go. In "Track 1234567"
// only the initial survives beside five digits, and the last two digits are cut.
INSTANTIATE_TEST_SUITE_P(Texts, AbbreviationTest,
                         ::testing::Values(
                             // Vowels and blanks go from the end until the text fits.
                             AbbreviationCase{"VowelsFromTheEnd", "Volume A3", 6, "Volum3"},
                             AbbreviationCase{"BlankFirst", "Audio 3", 6, "Audio3"},
                             AbbreviationCase{"SevenCharacters", "Volume A3", 7, "Volume3"},
                             AbbreviationCase{"FitsAlready", "master", 6, "master"},
                             AbbreviationCase{"PaddedWithBlanks", "Mix", 6, "Mix   "},
                             AbbreviationCase{"Empty", "", 6, "      "},
                             // The initial stays, even a vowel; then letters go and digits stay.
                             AbbreviationCase{"InitialVowelStays", "Audio Track 12", 6, "AdTr12"},
                             AbbreviationCase{"DigitsOutlastLetters", "Track 1234", 6, "Tr1234"},
                             AbbreviationCase{"TooManyDigitsAreCut", "Track 1234567", 6, "T12345"},
                             AbbreviationCase{"OnlyDigits", "1234567890", 6, "123456"},
                             AbbreviationCase{"DotsAndDashesStay", "Gain -12.5 dB", 6, "G-12.5"},
                             // One "?" per character outside printable ASCII; they go first.
                             AbbreviationCase{"TwoByteCharacter", "B\xC3\xA4sse", 6, "B?sse "},
                             AbbreviationCase{"FourByteCharacter", "\xF0\x9F\x8E\xB8 Gtr", 6,
                                              "? Gtr "},
                             AbbreviationCase{"ReplacedCharactersGoWithTheVowels",
                                              "Stra\xC3\x9F"
                                              "e 12",
                                              6, "Stra12"},
                             AbbreviationCase{"ControlCharacter", "A\tB", 6, "A?B   "}),
                         CaseName());

// --- Time display ------------------------------------------------------------------------------

struct TimeCase {
  std::string name;
  // A raw pointer rather than a string, so the NoText case can pass nullptr.
  const char* text;
  std::vector<std::uint8_t> codes;
};

class TimeDisplayTest : public ::testing::TestWithParam<TimeCase> {};

// Every case expects exactly twelve codes, position 0 first, whatever the text length.
TEST_P(TimeDisplayTest, SevenSegmentCodes) {
  const TimeCase& c = GetParam();
  EXPECT_EQ(MCUPro::TimeDisplayCodes(c.text), c.codes);
}

// A dot folds into the code before it by adding 0x40, so "1" as 0x31 becomes 0x71. A dot at the
// start or after another dot stands alone as 0x40. Text past twelve positions is cut: in
// "0123456789AB.CD" the "B" takes the dot as 0x42, and "C" and "D" are lost.
INSTANTIATE_TEST_SUITE_P(
    Texts, TimeDisplayTest,
    ::testing::Values(
        // The dots of positions 1, 3 and 5; positions beyond the text are blank (0x00).
        TimeCase{"DottedTime",
                 "01.02.03.04",
                 {0x30, 0x71, 0x30, 0x72, 0x30, 0x73, 0x30, 0x34, 0, 0, 0, 0}},
        TimeCase{"LayerAndTime",
                 "02 00.00.10.00",
                 {0x30, 0x32, 0, 0x30, 0x70, 0x30, 0x70, 0x31, 0x70, 0x30, 0x30, 0}},
        TimeCase{"StandingFullStop", ".5", {0x40, 0x35, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        TimeCase{"FullStopAfterAStandingOne", "..", {0x40, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        TimeCase{"LettersAndSigns",
                 "AZ\"/[\\]^_ a-",
                 {0x01, 0x1A, 0x22, 0x2F, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0, 0, 0}},
        TimeCase{"OnlyTwelvePositions",
                 "0123456789AB.CD",
                 {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x01, 0x42}},
        TimeCase{"Empty", "", std::vector<std::uint8_t>(12, 0)},
        TimeCase{"NoText", nullptr, std::vector<std::uint8_t>(12, 0)}),
    CaseName());

// Position i goes to controller 0x4B - i, so position 0 is controller 0x4B and position 11 is
// 0x40. The twelve three-byte control changes arrive as one 36-byte send.
TEST_F(MCUProFixture, TimeDisplayIsTwelveControlChangesInOneSend) {
  Unit(kXTouch).SetTimeDisplay("01.02.03.04");
  const std::uint8_t codes[] = {0x30, 0x71, 0x30, 0x72, 0x30, 0x73, 0x30, 0x34, 0, 0, 0, 0};
  Bytes expected;
  for (std::uint8_t i = 0; i < 12; ++i) {
    expected.insert(expected.end(), {0xB0, static_cast<std::uint8_t>(0x4B - i), codes[i]});
  }
  EXPECT_EQ(output.Sent(), Sends{expected});
}

// An MCU Pro's throttle drops time displays and meters beyond its burst.
TEST_F(MCUProFixture, TheThrottleDropsTimeDisplaysAndMeters) {
  // Type 'P' switches on the device's feedback throttle. With the clock standing still, the first
  // ten sends pass and the eleventh and twelfth are dropped.
  MCUPro& unit = Unit(kMackie, 'P');
  ASSERT_TRUE(output.device.mThrottleFeedback);
  const float levels[] = {0.0f};
  for (int i = 0; i < 5; ++i) {
    unit.SetTimeDisplay("0");
    unit.SetMeterLevels(levels, 1);
  }
  EXPECT_EQ(output.Sent().size(), 10u);
  unit.SetTimeDisplay("0");
  unit.SetMeterLevels(levels, 1);
  EXPECT_TRUE(output.Sent().empty());
}

// --- Meters -------------------------------------------------------------------------------------

struct MeterCase {
  std::string name;
  float level;
  std::uint8_t shown;
};

class MeterLevelTest : public ::testing::TestWithParam<MeterCase> {};

TEST_P(MeterLevelTest, XTouchLevel) {
  EXPECT_EQ(MCUPro::MeterLevel(GetParam().level), GetParam().shown);
}

// 0.5 lies exactly on a threshold and gives 10. Anything from 4.0 up gives the top value, 13.
// Zero, negative values and NaN give 0.
INSTANTIATE_TEST_SUITE_P(
    Levels, MeterLevelTest,
    ::testing::Values(MeterCase{"ExactlyAThreshold", 0.5f, 10}, MeterCase{"AboveTheTop", 4.5f, 13},
                      MeterCase{"Zero", 0.0f, 0}, MeterCase{"Negative", -80.0f, 0},
                      MeterCase{"Smallest", 0.0005f, 1}, MeterCase{"JustAboveOne", 0.0011f, 2},
                      MeterCase{"Top", 4.0f, 13}, MeterCase{"BetweenTwo", 1.5f, 12},
                      MeterCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(), 0}),
    CaseName());

TEST_F(MCUProFixture, XTouchMetersAreChannelPressurePerStrip) {
  const float levels[] = {0.5f, 0.0f, 4.5f, 0.001f, 0, 0, 0, 0, 1.0f, 1.0f};
  // Each byte after 0xD0 is strip × 16 plus MeterLevel. Strip 0 at 0.5 gives 10, strip 2 at 4.5
  // gives 0x20 + 13 = 0x2D, and strip 3 at 0.001 gives 0x31. Levels 9 and 10 lie past strip 7 and
  // produce nothing.
  Unit(kXTouch).SetMeterLevels(levels, 10);  // eight strips at most
  EXPECT_EQ(output.Sent(), (Sends{{0xD0, 10, 0xD0, 0x10, 0xD0, 0x2D, 0xD0, 0x31, 0xD0, 0x40, 0xD0,
                                   0x50, 0xD0, 0x60, 0xD0, 0x70}}));
}

TEST_F(MCUProFixture, OtherMetersAreOneNotePerStrip) {
  const float levels[] = {-10.0f, -50.0f, -49.9f};
  // Note-ons start at note 0x68 for strip 0, with velocity 127 or 0. Levels -10 and -49.9 light
  // the note and -50 does not, so the switch lies between -50 and -49.9.
  Unit(kMackie).SetMeterLevels(levels, 3);
  EXPECT_EQ(output.Sent(), (Sends{{0x90, 0x68, 127, 0x90, 0x69, 0, 0x90, 0x6A, 127}}));
}

// --- V-Pot rings --------------------------------------------------------------------------------

TEST_F(MCUProFixture, VPotValuesBecomeRingPositions) {
  Unit(kMackie);
  const auto record = [](std::uint32_t kind, std::uint32_t number, std::uint32_t value) {
    FeedbackRecord r;
    r.kind = kind;
    r.number = number;
    r.value = value;
    return r;
  };
  // Controllers 16-23 return as controllers 48-55 carrying a ring position: 64 becomes 6, 0
  // becomes 1 and 127 becomes 12. Controller 24, controller 15 and the note pass through
  // unchanged, and all six records leave as one send.
  output.device.SendFeedback({record(FeedbackRecord::kControlChange, 16, 64),
                              record(FeedbackRecord::kControlChange, 17, 0),
                              record(FeedbackRecord::kControlChange, 23, 127),
                              record(FeedbackRecord::kControlChange, 24, 64),
                              record(FeedbackRecord::kControlChange, 15, 64),
                              record(FeedbackRecord::kNoteOn, 16, 127)});
  EXPECT_EQ(
      output.Sent(),
      (Sends{{0xB0, 48, 6, 0xB0, 49, 1, 0xB0, 55, 12, 0xB0, 24, 64, 0xB0, 15, 64, 0x90, 16, 127}}));
}

// --- Reset, layout, driver table ---------------------------------------------------------------

TEST_F(MCUProFixture, ResetDisplaysBlanksEverything) {
  // Expected in this order: twelve time positions each set to 0x30, each strip's meter at level 0
  // (strip × 16), then both LCD rows blank, as four separate sends.
  Unit(kXTouch).ResetDisplays();
  Bytes zeros;
  for (std::uint8_t i = 0; i < 12; ++i) {
    zeros.insert(zeros.end(), {0xB0, static_cast<std::uint8_t>(0x4B - i), 0x30});
  }
  EXPECT_EQ(output.Sent(), (Sends{zeros,
                                  {0xD0, 0x00, 0xD0, 0x10, 0xD0, 0x20, 0xD0, 0x30, 0xD0, 0x40, 0xD0,
                                   0x50, 0xD0, 0x60, 0xD0, 0x70},
                                  Lcd(0x14, 0, Blanks(56)),
                                  Lcd(0x14, 56, Blanks(56))}));
}

// Each cell names what the unit sends for the labelled control.
std::string Cells(const ControlRow& row) {
  // Joins one token per control, separated by blanks: "N" plus the note number, "CC" plus the
  // controller number, "PB" plus the channel for pitch bend, "-" for any other kind.
  std::string text;
  for (const CMIDIControl& c : row.controls) {
    if (!text.empty()) text += ' ';
    text += c.kind == CMIDIControl::kNote            ? "N" + std::to_string(c.number)
            : c.kind == CMIDIControl::kControlChange ? "CC" + std::to_string(c.number)
            : c.kind == CMIDIControl::kPitchBend     ? "PB" + std::to_string(c.channel)
                                                     : "-";
  }
  return text;
}

// Group 0 holds encoders CC16-23 with the jog wheel on CC60 above nine pitch-bend faders on
// channels 0-8. Every later group is shared note keys whose rows match the column count.
TEST_F(MCUProFixture, TheReferenceLayoutInPanelOrder) {
  Unit(kXTouch);
  const std::vector<ControlGroup>& layout = output.device.mLayout;
  std::vector<std::string> titles;
  for (const ControlGroup& group : layout) titles.push_back(group.title);
  EXPECT_EQ(titles,
            (std::vector<std::string>{"Encoders and Faders", "Channelstrip Buttons", "VPOT ASSIGN",
                                      "FADER BANKS", "DISPLAY", "FUNCTION SELECT", "GLOBAL VIEW",
                                      "MODIFIERS", "", "AUTOMATION", "TRANSPORT", ""}));
  // Checked before layout[11] is indexed below; the title comparison above does not stop the test.
  ASSERT_EQ(layout.size(), 12u);
  EXPECT_EQ(Cells(layout[0].rows[0]), "CC16 CC17 CC18 CC19 CC20 CC21 CC22 CC23 CC60");
  EXPECT_EQ(Cells(layout[0].rows[1]), "PB0 PB1 PB2 PB3 PB4 PB5 PB6 PB7 PB8");
  EXPECT_EQ(layout[0].columns.back(), "JOG/MASTER");
  EXPECT_FALSE(layout[0].sharedKeys);
  EXPECT_EQ(Cells(layout[1].rows[4]), "N32 N33 N34 N35 N36 N37 N38 N39");
  EXPECT_EQ(Cells(layout[8].rows[0]), "N80 N81 N82 N83");
  EXPECT_EQ(Cells(layout[11].rows[0]), "N96 N97 N98 N99 N100 N101");
  std::size_t keys = 0;
  for (std::size_t g = 1; g < layout.size(); ++g) {
    EXPECT_TRUE(layout[g].sharedKeys) << layout[g].title;
    for (const ControlRow& row : layout[g].rows) {
      EXPECT_EQ(row.controls.size(), layout[g].columns.size()) << layout[g].title;
      keys += row.controls.size();
    }
  }
  EXPECT_EQ(keys, 102u);  // notes 0-101, each once
}

struct VariantCase {
  std::string name;
  char type;
  bool extender;
  bool xtouch;
};

class DriverTableTest : public ::testing::TestWithParam<VariantCase> {};

// CreateHandler picks the driver from mType alone. Each row names the letter and the extender and
// X-Touch flags it must give, and every variant must report a 512-byte SysEx buffer.
TEST_P(DriverTableTest, TheRowGivesTheVariant) {
  const VariantCase& c = GetParam();
  CMIDIDevice device;
  device.mType = c.type;
  device.CreateHandler();
  const auto* unit = dynamic_cast<const MCUPro*>(device.Handler().get());
  ASSERT_NE(unit, nullptr);
  EXPECT_EQ(unit->IsExtender(), c.extender);
  EXPECT_EQ(unit->IsXTouch(), c.xtouch);
  EXPECT_EQ(device.Handler()->GetSysExBufferSize(), 512u);
}

INSTANTIATE_TEST_SUITE_P(Models, DriverTableTest,
                         ::testing::Values(VariantCase{"PlatformM", 'M', false, false},
                                           VariantCase{"XTouch", 'N', false, true},
                                           VariantCase{"McuPro", 'P', false, false},
                                           VariantCase{"McuProExtender", 'Q', true, false},
                                           VariantCase{"XTouchExtender", 'R', true, true}),
                         CaseName());

}  // namespace
}  // namespace zv::testing
