// Fader, pan and encoder bindings run through the processor against the simulated editor: what
// reaches the tracks, what every controller gets back, what the displays and the info client
// show, and the labels.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "LevelFixture.h"

namespace zv::testing {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Not;

// --- Fader: absolute controls -----------------------------------------------------------------

struct FaderCase {
  const char* name;
  friend void PrintTo(const FaderCase& row, std::ostream* os) { *os << row.name; }
  char type;
  const char* line;
  bool bend;
  // A 7-bit controller value, or the 14-bit bend value when bend is set.
  int value;
  bool max15dB;
  int track;  // -1: master
  float db;
  const char* shown;  // the level on the controller's display strip (logical channel + 7)
};

class FaderAbsolute : public LevelFixture, public ::testing::WithParamInterface<FaderCase> {};

TEST_P(FaderAbsolute, LevelReachesTheTrack) {
  const FaderCase& c = GetParam();
  CMIDIDevice& device = Add("Faders", c.type, c.line);
  // The range is set before the message arrives, so the case's curve is the one that converts it.
  Mapper(device).faderMax15dB = c.max15dB;
  if (c.bend) {
    Bend(device, 0, static_cast<std::uint16_t>(c.value));
  } else {
    Control(device, 16, static_cast<std::uint8_t>(c.value));
  }
  EXPECT_NEAR(Level(c.track), c.db, 1e-3);
  EXPECT_THAT(Handler(device).values, ElementsAre(c.shown));
}

// 64 of 127 reads -10 dB on the standard range and -5 dB with the 15 dB top. On type 'X', bend
// 8192 lies 752 of 2816 units into the span from -10 to -5 dB, which shows as -8.66. Type 'N' has
// its own row, where 10652 is exactly -5 dB and 16369 already reads 10 dB.
INSTANTIATE_TEST_SUITE_P(
    Curves, FaderAbsolute,
    ::testing::Values(
        FaderCase{"SevenBitMiddle", 'X', "C 16 chfader 3", false, 64, false, 2, -10.0f,
                  "10=-10.00"},
        FaderCase{"SevenBitMiddle15dB", 'X', "C 16 chfader 3", false, 64, true, 2, -5.0f,
                  "10=-5.00"},
        FaderCase{"SevenBitTop15dB", 'X', "C 16 chfader 1", false, 127, true, 0, 15.0f, "8=15.00"},
        FaderCase{"BendStandardRow", 'X', "P 0 chfader 1", true, 8192, false, 0,
                  -10.0f + 5.0f * 752.0f / 2816.0f, "8=-8.66"},
        FaderCase{"BendStandardRowOnXTouchPoint", 'X', "P 0 chfader 1", true, 10652, false, 0,
                  -5.0f + 5.0f * 396.0f / 2240.0f, "8=-4.12"},
        FaderCase{"BendXTouchRow", 'N', "P 0 chfader 1", true, 10652, false, 0, -5.0f, "8=-5.00"},
        FaderCase{"BendXTouchRow15dB", 'N', "P 0 chfader 2", true, 12772, true, 1, 5.0f, "9=5.00"},
        FaderCase{"BendAboveLastPoint", 'N', "P 0 chfader 1", true, 16369, false, 0, 10.0f,
                  "8=10.00"},
        FaderCase{"MasterBottom", 'X', "C 16 chfader 0", false, 0, false, -1, -70.0f, "7=-70.00"}),
    CaseName());

// MessageShown is cleared so the level can raise the surface message. 100 of 127 reads 1.25 dB,
// which goes to strip 3's display key 10 and to the pipe.
TEST_F(LevelFixture, FaderLevelGoesToTheInfoClientAndHoldsTheLabels) {
  CMIDIDevice& device = Add("Faders", 'X', "C 16 chfader 3");
  ZelvaneMidi::SurfaceTestPeer::MessageShown(*surface) = false;
  Control(device, 16, 100);
  EXPECT_EQ(Handler(device).values, std::vector<std::string>{"10=1.25"});
  EXPECT_TRUE(surface->MessageShowing());
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FVolume Audio 3 : 1.25\n"});
}

TEST_F(LevelFixture, FaderBankShiftsChannelsButNeverTheMaster) {
  Editor([](EditorState& s) { s.SetTrackCount(24); });
  surface->SetChannelCount(25);
  CMIDIDevice& device = Add("Faders", 'X', "C 16 chfader 3\nC 17 chfader 0\nC 23 chfader 8");
  // With eight strips a bank, bank 2 moves the strip-3 binding to track index 18 (2 × 8 + 3 =
  // strip 19), while the strip-0 binding still drives the master.
  Mapper(device).SetFaderBank(2);
  ASSERT_EQ(Mapper(device).faderBank, 2);
  ASSERT_EQ(Mapper(device).bankSize, 8);
  // Drops the feedback the bank change sent, so the checks below see only the two moves.
  Handler(device).Clear();

  Control(device, 16, 64);
  Control(device, 17, 112);
  EXPECT_NEAR(Level(18), -10.0f, 1e-4);  // strip 19
  EXPECT_NEAR(Level(2), 0.0f, 1e-6);     // strip 3 untouched
  EXPECT_NEAR(Level(-1), 5.0f, 1e-4);
  // The mapper finds its own bindings again through the bank.
  EXPECT_EQ(Sent(device), (std::vector<std::string>{"CC 16=64", "CC 17=112"}));
  // The display keys stay on the logical strips, 10 for strip 3 and 7 for the master, whatever the
  // bank.
  EXPECT_EQ(Handler(device).values, (std::vector<std::string>{"10=-10.00", "7=5.00"}));
}

// --- Fader: relative steps --------------------------------------------------------------------

struct StepCase {
  const char* name;
  friend void PrintTo(const StepCase& row, std::ostream* os) { *os << row.name; }
  float start;
  std::uint8_t delta;  // sign and magnitude: 1 = +1, 65 = -1
  bool max15dB;
  float db;
};

class FaderSteps : public LevelFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(FaderSteps, StepFromTheCachedLevel) {
  const StepCase& c = GetParam();
  CMIDIDevice& device = Add("Faders", 'X', "C 16 chfader 1");
  Mapper(device).faderMax15dB = c.max15dB;
  // SetLevel takes the strip number while Level takes the track index, so strip 1 is read back as
  // Level(0).
  SetLevel(1, c.start);
  Delta(device, 16, c.delta);
  EXPECT_NEAR(Level(0), c.db, 1e-5);
  float cached = -1.0f;
  // The step also writes the surface's level cache for strip 1, and the next step starts from that
  // cache.
  ASSERT_TRUE(surface->FaderCacheValue(1, cached));
  EXPECT_NEAR(cached, c.db, 1e-5);
}

// Near 0 dB a detent is 0.1 dB, and a step across zero stops at 0. At -10 dB a detent is 0.5 dB.
// From -70 dB, four detents down (68 = 64 + 4) drop 14 dB. Results stay within -90 and 15 dB and
// are rounded onto the step grid, so -3.37 plus one detent ends at -3.2.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FaderSteps,
    ::testing::Values(StepCase{"UpFromZero", 0.0f, 1, false, 0.1f},
                      StepCase{"DownFromZero", 0.0f, 65, false, -0.1f},
                      StepCase{"CrossingZeroUpStopsThere", -0.05f, 1, false, 0.0f},
                      StepCase{"CrossingZeroDownStopsThere", 0.05f, 65, false, 0.0f},
                      StepCase{"TopIsFifteen", 14.9f, 1, false, 15.0f},
                      StepCase{"StaysAtFifteen", 15.0f, 2, false, 15.0f},
                      StepCase{"StaysAtFifteenWith15dB", 15.0f, 1, true, 15.0f},
                      StepCase{"HalfDecibelAtMinusTen", -10.0f, 65, false, -10.5f},
                      StepCase{"CoarseNearTheBottom", -70.0f, 68, false, -84.0f},
                      StepCase{"BottomIsMinusNinety", -89.0f, 68, false, -90.0f},
                      StepCase{"LandsOnTheGrid", -3.37f, 1, false, -3.2f}),
    CaseName());

TEST_F(LevelFixture, FaderStepLogsEachStageAndReportsTheLevel) {
  CMIDIDevice& device = Add("Faders", 'X', "C 16 chfader 1");
  ShowInfo(device);
  SetLevel(1, -0.05f);
  // The four fragments trace one step: -0.05 plus the 0.1 increment makes 0.05, grid rounding
  // gives 0.0, and the last line records the level stopped at zero.
  const std::string text = Logged([&] { Delta(device, 16, 1); });
  for (const char* line : {"delta = 1, value = -0.050000, incr = 0.100000, new = 0.050000  \n",
                           ":  [0.0] \n", ": rounded value = 0.000000 \n",
                           ": value = -0.050000, incr = 0.100000, new = 0.000000\n\n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FFaders: Volume Audio 1: 0.0\n"});
}

// --- Fader: feedback, reset -------------------------------------------------------------------

struct BroadcastCase {
  const char* name;
  friend void PrintTo(const BroadcastCase& row, std::ostream* os) { *os << row.name; }
  char ownType;
  std::vector<std::string> own;
};

class FaderBroadcast : public LevelFixture, public ::testing::WithParamInterface<BroadcastCase> {};

// The own 'X' control gets its CC back. The other controller's strip-1 motor gets 7440, the
// standard-row bend for -10 dB. Its strip-2 binding gets nothing, since that level did not change.
TEST_P(FaderBroadcast, EveryOtherControllerFollows) {
  CMIDIDevice& own = Add("Faders", GetParam().ownType, "C 16 chfader 1");
  CMIDIDevice& other = Add("Motor", 'X', "P 3 chfader 1\nP 4 chfader 2");
  Control(own, 16, 64);
  EXPECT_EQ(Sent(other), std::vector<std::string>{"PB 3=7440"});
  EXPECT_EQ(Sent(own), GetParam().own);
}

INSTANTIATE_TEST_SUITE_P(Controllers, FaderBroadcast,
                         ::testing::Values(BroadcastCase{"OwnControlFollowsToo", 'X', {"CC 16=64"}},
                                           // The X-TOUCH MINI shows what it sent already.
                                           BroadcastCase{"XTouchMiniIsLeftAlone", 'F', {}}),
                         CaseName());

// The fader that moved is told exactly where the hand put it. Scaled to the editor's decibels and
// back, the top positions came back up to 15 steps lower and the motor pulled against the hand.
TEST_F(LevelFixture, FaderThatMovedIsToldWhereTheHandPutIt) {
  CMIDIDevice& desk = Add("Faders", 'X', "P 0 chfader 1\nC 7 chfader 2");
  // Each bend and CC value must come back unchanged, even 16383 and 127 at the top, rather than
  // converted to decibels and back.
  for (const std::uint16_t value : {16383, 16380, 16369, 16000, 9001, 1}) {
    Bend(desk, 0, value);
    EXPECT_EQ(Sent(desk), std::vector<std::string>{"PB 0=" + std::to_string(value)});
  }
  for (const std::uint8_t value : {127, 126, 3}) {
    Control(desk, 7, value);
    EXPECT_EQ(Sent(desk), std::vector<std::string>{"CC 7=" + std::to_string(value)});
  }
}

// A touched motor fader gets no feedback, so the motor never fights the hand; let go, it goes to
// the level the editor holds.
TEST_F(LevelFixture, TouchedMotorFaderWaitsForTheHandToLetGo) {
  CMIDIDevice& desk = Add("Motor", 'N', "P 0 chfader 1\nP 1 chfader 2");  // touch notes 104-112
  CMIDIDevice& other = Add("Faders", 'X', "C 16 chfader 1\nC 17 chfader 2");
  // The motor faders' records; a full refresh lights the X-Touch's buttons too.
  auto faders = [&] {
    std::vector<std::string> bends;
    for (const std::string& record : Sent(desk)) {
      if (record.rfind("PB ", 0) == 0) bends.push_back(record);
    }
    return bends;
  };
  NoteOn(desk, 104);  // fader 1 touched
  Control(other, 16, 64);
  Control(other, 17, 64);
  // -10 dB on the X-Touch's curve; the untouched fader follows.
  EXPECT_EQ(faders(), std::vector<std::string>{"PB 1=8404"});
  // Even a full refresh skips the touched fader.
  Mapper(desk).UpdateController();
  EXPECT_EQ(faders(), std::vector<std::string>{"PB 1=8404"});
  NoteOff(desk, 104);
  // On release, the touched fader alone gets the level the editor holds.
  EXPECT_EQ(faders(), std::vector<std::string>{"PB 0=8404"});
  Control(other, 16, 100);
  // Only strip 1's level changed, so exactly one bend record follows.
  EXPECT_EQ(faders().size(), 1u);
}

TEST_F(LevelFixture, FaderFeedbackComesFromTheLevelCache) {
  CMIDIDevice& device = Add("Faders", 'X', "C 16 chfader 1\nP 2 chfader 1");
  SetLevel(1, -10.0f);
  Mapper(device).UpdateController();
  // -10 dB in the cache reads as bend 7440 and CC 64. With the 15 dB top the same level sits
  // lower, at bend 6280 and CC 58. Bends are sent before CCs.
  EXPECT_EQ(Sent(device), (std::vector<std::string>{"PB 2=7440", "CC 16=64"}));
  Mapper(device).faderMax15dB = true;
  Mapper(device).UpdateController();
  EXPECT_EQ(Sent(device), (std::vector<std::string>{"PB 2=6280", "CC 16=58"}));
}

TEST_F(LevelFixture, FaderResetGoesToZeroDecibelsEverywhere) {
  CMIDIDevice& own = Add("Faders", 'X', "C 16 chfader 2");
  CMIDIDevice& other = Add("Motor", 'N', "P 1 chfader 2");
  SetLevel(2, -20.0f);
  Binding(own, 16).Reset();
  // Track index 1 is strip 2, the strip SetLevel put at -20 dB.
  EXPECT_EQ(Level(1), 0.0f);
  const auto sent = Sent(own);
  EXPECT_THAT(sent, Not(IsEmpty()));
  // The own control may be sent more than once, but every record is 96, the 0 dB position on the
  // 7-bit curve.
  EXPECT_THAT(sent, Each(std::string("CC 16=96")));
  EXPECT_EQ(Sent(other), std::vector<std::string>{"PB 1=12772"});  // the X-Touch row's 0 dB
}

// --- Pan ----------------------------------------------------------------------------------------

struct PanCase {
  const char* name;
  friend void PrintTo(const PanCase& row, std::ostream* os) { *os << row.name; }
  bool bend;
  int value;
  float pan;
  const char* feedback;  // what a second controller's knob gets
};

class PanAbsolute : public LevelFixture, public ::testing::WithParamInterface<PanCase> {};

TEST_P(PanAbsolute, PanReachesTheTrackAndOtherKnobs) {
  const PanCase& c = GetParam();
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chpan 2\nP 0 chpan 2");
  CMIDIDevice& other = Add("Other", 'X', "C 30 chpan 2");
  ShowInfo(device);
  if (c.bend) {
    Bend(device, 0, static_cast<std::uint16_t>(c.value));
  } else {
    Control(device, 16, static_cast<std::uint8_t>(c.value));
  }
  EXPECT_NEAR(Pan(1), c.pan, 1e-4);
  EXPECT_EQ(Sent(other), std::vector<std::string>{c.feedback});
  char info[64];
  // The info line shows pan from -100 to 100; 0.25 gives 0.25 × 200 - 100 = -50.0.
  std::snprintf(info, sizeof info, "FKnobs: Pan A2: %.1f\n", c.pan * 200.0 - 100.0);
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{info});
}

INSTANTIATE_TEST_SUITE_P(Values, PanAbsolute,
                         ::testing::Values(PanCase{"CentreAt64", false, 64, 0.5f, "CC 30=64"},
                                           PanCase{"CentreAt63", false, 63, 0.5f, "CC 30=64"},
                                           PanCase{"Left", false, 0, 0.0f, "CC 30=0"},
                                           PanCase{"Right", false, 127, 1.0f, "CC 30=127"},
                                           PanCase{"QuarterOnTheCurve", false, 25, 0.25f,
                                                   "CC 30=25"},
                                           PanCase{"BendRight", true, 16383, 1.0f, "CC 30=127"},
                                           PanCase{"BendLeft", true, 0, 0.0f, "CC 30=0"}),
                         CaseName());

TEST_F(LevelFixture, PanDetentsGoToTheHostAndThePanReadBackIsShown) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chpan 2");
  CMIDIDevice& other = Add("Other", 'X', "C 30 chpan 2");
  ShowInfo(device);
  SetPan(1, 0.3f);
  Delta(device, 16, 65);
  // The editor takes the detents as the change itself and stops at its end.
  EXPECT_TRUE(Has(NewCalls(), "Mixer.ChangeParameter(A2, 1, 0, -1.000)"));
  EXPECT_EQ(Pan(1), 0.0f);
  // Both knobs are sent the host's read-back, 0, not the 0.3 the step started from.
  EXPECT_EQ(Sent(other), std::vector<std::string>{"CC 30=0"});
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=0"});
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FKnobs: Pan A2: -100.0\n"});
}

TEST_F(LevelFixture, PanResetCentresAndFeedbackReadsTheHost) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chpan 2\nP 1 chpan 2");
  SetPan(1, 0.8f);
  Binding(device, 16).Reset();
  EXPECT_EQ(Pan(1), 0.5f);
  const auto sent = Sent(device);
  // Reset centres through both bindings: the CC gets 64 and the bend gets 8192, the middle of 0 to
  // 16383.
  EXPECT_THAT(sent, ::testing::Contains("CC 16=64"));
  EXPECT_THAT(sent, ::testing::Contains("PB 1=8192"));

  SetPan(1, 0.25f);
  Mapper(device).UpdateController();
  // 0.25 goes out as bend 4096, a quarter of 16384, and as CC 25 on the pan curve.
  EXPECT_EQ(Sent(device), (std::vector<std::string>{"PB 1=4096", "CC 16=25"}));
}

// --- Encoder ------------------------------------------------------------------------------------

TEST_F(LevelFixture, EncoderSetsPanAndShowsTheHostsText) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chencoder 2\nC 17 chencoder 0");
  CMIDIDevice& other = Add("Other", 'X', "C 30 chencoder 2");
  ZelvaneMidi::SurfaceTestPeer::MessageShown(*surface) = false;
  // 127 turns strip 2's pan to full right, 1.0.
  Control(device, 16, 127);
  EXPECT_EQ(Pan(1), 1.0f);
  EXPECT_EQ(Handler(device).values, std::vector<std::string>{"1=Pan"});  // logical channel - 1
  EXPECT_TRUE(surface->MessageShowing());
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FPan 2 : Pan\n"});
  EXPECT_EQ(Sent(other), std::vector<std::string>{"CC 30=127"});
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=127"});

  // The master encoder has no strip on the display.
  Handler(device).Clear();
  // Strip 0 is the master encoder; it still gets its CC echo.
  Control(device, 17, 0);
  EXPECT_EQ(Pan(-1), 0.0f);
  EXPECT_THAT(Handler(device).values, IsEmpty());
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 17=0"});
}

TEST_F(LevelFixture, EncoderStepsAComponentParameterInComponentMode) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chencoder 1\nC 17 chencoder 2");
  Editor([](EditorState& s) { s.selected = EditorState::TrackId(0); });
  surface->EnterComponentMode();  // on component 101
  EXPECT_EQ(Binding(device, 16).DisplayName(), "Track EQ");
  EXPECT_EQ(Binding(device, 17).DisplayName(), "Mid Gain");

  Delta(device, 17, 1);
  const float gain =
      Editor([](EditorState& s) { return s.tracks[0].components[101].parameters[1].value; });
  EXPECT_NEAR(gain, 0.6f, 1e-6);  // the host's tenth of a detent
  EXPECT_EQ(Handler(device).values, std::vector<std::string>{"1=Mid Gain"});
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FTrack EQ: Mid Gain : Mid Gain\n"});
  // The new parameter value, 0.6, is sent back as CC 84.
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 17=84"});

  // Encoder 1 steps through the components: only the new component's name is shown.
  Handler(device).Clear();
  Delta(device, 16, 1);
  EXPECT_EQ(surface->ComponentIndex(), 102u);
  // Stepping the component encoder moves the index from 101 to 102, and no display key or CC
  // follows.
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FDynamics\n"});
  EXPECT_THAT(Handler(device).values, IsEmpty());
  EXPECT_THAT(Sent(device), IsEmpty());
}

TEST_F(LevelFixture, EncoderResetCentresAndFeedbackReadsTheHost) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 chencoder 3");
  SetPan(2, 0.9f);
  // Reset centres strip 3's pan (track index 2) at 0.5 and echoes 64. Later feedback reads the
  // host, so 0.25 goes out as 25.
  Binding(device, 16).Reset();
  EXPECT_EQ(Pan(2), 0.5f);
  EXPECT_THAT(Sent(device), ::testing::Contains("CC 16=64"));
  SetPan(2, 0.25f);
  Mapper(device).UpdateController();
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=25"});
}

// --- Labels -------------------------------------------------------------------------------------

struct LabelCase {
  const char* name;
  friend void PrintTo(const LabelCase& row, std::ostream* os) { *os << row.name; }
  const char* line;
  const char* displayName;
  const char* shortLabel;
};

class LevelLabels : public LevelFixture, public ::testing::WithParamInterface<LabelCase> {};

TEST_P(LevelLabels, NamesComeFromTheHost) {
  // Track 1 gets a name longer than the label allows, track 2 an empty one and track 3 one of
  // question marks. With six tracks the surface gets seven channels, six strips and the master.
  Editor([](EditorState& s) {
    s.SetTrackCount(6);
    s.tracks[1].name = "Drums Overhead";
    s.tracks[2].name = "";
    s.tracks[3].name = "?? ?";
  });
  surface->SetChannelCount(7);
  CMIDIDevice& device = Add("Labels", 'X', GetParam().line);
  const CMIDIAction& action = Binding(device, 16);
  EXPECT_EQ(action.DisplayName(), GetParam().displayName);
  EXPECT_EQ(action.ShortLabel(), GetParam().shortLabel);
}

// Long names are cut to "Drums Over", and an empty name falls back to "A3" and "A 3". A name of
// question marks is shown as given, but its short label falls back to "Audio 4". Strip 7 is past
// the six tracks, so its short label is blank. Encoders are labelled by pan number, and the master
// encoder as "master".
INSTANTIATE_TEST_SUITE_P(
    Families, LevelLabels,
    ::testing::Values(LabelCase{"FaderMaster", "C 16 chfader 0", "Mix Volume", "Mix"},
                      LabelCase{"FaderNamed", "C 16 chfader 1", "Volume Audio 1", "Audio 1"},
                      LabelCase{"FaderLongName", "C 16 chfader 2", "Volume Drums Over",
                                "Drums Over"},
                      LabelCase{"FaderUnnamed", "C 16 chfader 3", "Volume A3", "A 3"},
                      LabelCase{"FaderQuestionMarks", "C 16 chfader 4", "Volume ?? ?", "Audio 4"},
                      LabelCase{"FaderLastStrip", "C 16 chfader 6", "Volume Audio 6", "Audio 6"},
                      LabelCase{"FaderNoSuchStrip", "C 16 chfader 7", "Volume A7", ""},
                      LabelCase{"PanMaster", "C 16 chpan 0", "Pan Mix", "Pan M"},
                      LabelCase{"PanLastStrip", "C 16 chpan 6", "Pan A6", "Pan 6"},
                      LabelCase{"PanNoSuchStrip", "C 16 chpan 7", "Pan A7", ""},
                      LabelCase{"EncoderMaster", "C 16 chencoder 0", "master", "master"},
                      LabelCase{"EncoderStrip", "C 16 chencoder 2", "Pan 2", "Pan 2"}),
    CaseName());

// Labels are worked out when asked, so the same bindings gain short labels once the editor and
// surface grow to six strips.
TEST_F(LevelFixture, ShortLabelsAreBlankBeyondTheStrips) {
  CMIDIDevice& device = Add("Labels", 'X', "C 16 chfader 6\nC 17 chpan 6");
  EXPECT_EQ(Binding(device, 16).ShortLabel(), "");  // four strips: no strip 6
  EXPECT_EQ(Binding(device, 17).ShortLabel(), "");
  Editor([](EditorState& s) { s.SetTrackCount(6); });
  surface->SetChannelCount(7);  // six strips and the master
  EXPECT_EQ(Binding(device, 16).ShortLabel(), "Audio 6");
  EXPECT_EQ(Binding(device, 17).ShortLabel(), "Pan 6");
}

}  // namespace
}  // namespace zv::testing
