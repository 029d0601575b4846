// Lumetri bindings through the processor against the simulated editor's colour parameters:
// the range from the host, absolute values, steps chosen by the modifiers, reset, feedback,
// the mapping line, and ids the host does not know.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CaseName.h"
#include "LevelFixture.h"
#include "actions/CMIDISetLumetriAction.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/ZVModifiers.h"

namespace zv::testing {
namespace {

using ::testing::Contains;
using ::testing::IsEmpty;

// Lumetri's temperature. The cases below show that the host gives it the range -100 to 100 and a
// default of 0.
constexpr char kTemperature[] = "Lumetri.Basic.Temperature";

// Reads and writes the simulated editor's Lumetri values, and reaches a binding as a Lumetri
// action so a test can call it directly.
class LumetriFixture : public LevelFixture {
 protected:
  // Dereferences the editor's lookup without a check, so the id must be one the simulated editor
  // lists. The Glow test below never reads its value.
  float Value(const std::string& id) {
    return Editor([&](EditorState& s) { return s.FindLumetri(id)->value; });
  }
  void SetValue(const std::string& id, float value) {
    Editor([&](EditorState& s) { s.FindLumetri(id)->value = value; });
  }
  // The reference form of dynamic_cast throws std::bad_cast if the binding on that control change
  // is another kind of action. The default of 16 matches the control number most mapping lines
  // here use.
  CMIDISetLumetriAction& Lumetri(CMIDIDevice& device, std::uint8_t number = 16) {
    return dynamic_cast<CMIDISetLumetriAction&>(Binding(device, number));
  }
};

// Labels are looked up by exact id. A case-changed id and the empty id both fall back to the
// generic label. Two different ids may share one label, as the shadow-tint and wheel cases show.
TEST(LumetriLabels, ShortLabelTableSpotChecks) {
  const std::pair<const char*, const char*> cases[] = {
      {"Lumetri.HDRWhite", "HDWhit"},
      {"Lumetri.Creative.ShadowTint.Y", "ShadeY"},
      {"Lumetri.Wheels.Shadows.Y", "ShadeY"},
      {"Lumetri.Wheels.Midtones.Z", "MidtZ"},
      {"Lumetri.HSLSecondary.Key.Blur", "Blur"},
      {"Lumetri.HSLSecondary.Contrast", "Cntrst"},
      {"Lumetri.Vignette.Feather", "VigFtr"},
      {"Lumetri.Basic.Temperature", "Temp"},
      {"Lumetri.HSLSecondary.Temperature", "Temp"},
      {"lumetri.basic.temperature", "Lumtri"},  // ids are exact
      {"", "Lumtri"},
  };
  for (const auto& [id, label] : cases) {
    EXPECT_STREQ(CMIDISetLumetriAction::ShortLabelOf(id), label) << id;
  }
}

// A binding made straight from the factory knows no range and calls nothing on the host. Its first
// absolute use asks the host (the GetCount call) and learns -5 to 5 for exposure. The second use
// reuses that range and makes no new query.
TEST_F(LumetriFixture, RangeComesFromTheHostOnFirstUseOnly) {
  CMIDIDevice& device = Add("Knobs", 'X', "");
  const CMIDIActionPtr action =
      CreateAction(kActionLumetri, 16, "Lumetri.Basic.Exposure", 'C', &Mapper(device));
  auto& lumetri = dynamic_cast<CMIDISetLumetriAction&>(*action);
  EXPECT_FALSE(lumetri.HasRange());
  EXPECT_THAT(NewCalls(), IsEmpty());

  lumetri.OnAbsolute7(16, 127);
  EXPECT_EQ(lumetri.GetRangeMin(), -5.0f);
  EXPECT_EQ(lumetri.GetRangeMax(), 5.0f);
  EXPECT_EQ(Value("Lumetri.Basic.Exposure"), 5.0f);
  EXPECT_TRUE(Has(NewCalls(), "Lumetri.GetCount"));

  lumetri.OnAbsolute7(16, 0);
  EXPECT_EQ(Value("Lumetri.Basic.Exposure"), -5.0f);
  EXPECT_FALSE(Has(NewCalls(), "Lumetri.GetCount"));
}

// --- Absolute values ----------------------------------------------------------------------------

struct AbsoluteCase {
  // Shown by gtest as the case's name in place of the raw bytes of the row.
  const char* name;
  friend void PrintTo(const AbsoluteCase& row, std::ostream* os) { *os << row.name; }
  // The mapping line loaded into the controller. A trailing "range a b" overrides the host's
  // range.
  const char* line;
  // When set, `value` goes out as a 14-bit pitch bend on channel 0; otherwise it goes as a 7-bit
  // control change on 16.
  bool bend;
  int value;
  const char* id;
  float expected;
};

class LumetriAbsolute : public LumetriFixture,
                        public ::testing::WithParamInterface<AbsoluteCase> {};

// Exposure (-5..5) puts control value 64 and bend value 8191 at 0. Saturation puts 64 at 100, so
// its range centres there. With "range -1 1", value 127 gives 1 rather than the host's 5.
TEST_P(LumetriAbsolute, ValueReachesTheParameter) {
  const AbsoluteCase& c = GetParam();
  CMIDIDevice& device = Add("Knobs", 'X', c.line);
  if (c.bend) {
    Bend(device, 0, static_cast<std::uint16_t>(c.value));
  } else {
    Control(device, 16, static_cast<std::uint8_t>(c.value));
  }
  EXPECT_NEAR(Value(c.id), c.expected, 1e-4);
  float cached = -1.0f;
  // The surface keeps its own copy of each Lumetri value, and that copy must agree with the editor
  // after the move.
  EXPECT_TRUE(surface->LumetriCacheValue(c.id, cached));
  EXPECT_NEAR(cached, c.expected, 1e-4);
}

INSTANTIATE_TEST_SUITE_P(
    Values, LumetriAbsolute,
    ::testing::Values(AbsoluteCase{"BipolarLeft", "C 16 lumetri Lumetri.Basic.Exposure", false, 0,
                                   "Lumetri.Basic.Exposure", -5.0f},
                      AbsoluteCase{"BipolarCentre", "C 16 lumetri Lumetri.Basic.Exposure", false,
                                   64, "Lumetri.Basic.Exposure", 0.0f},
                      AbsoluteCase{"BipolarBendCentre", "P 0 lumetri Lumetri.Basic.Exposure", true,
                                   8191, "Lumetri.Basic.Exposure", 0.0f},
                      AbsoluteCase{"BipolarBendTop", "P 0 lumetri Lumetri.Basic.Exposure", true,
                                   16383, "Lumetri.Basic.Exposure", 5.0f},
                      AbsoluteCase{"UnipolarCentre", "C 16 lumetri Lumetri.Basic.Saturation", false,
                                   64, "Lumetri.Basic.Saturation", 100.0f},
                      AbsoluteCase{"UnipolarBottom", "C 16 lumetri Lumetri.Basic.Saturation", false,
                                   0, "Lumetri.Basic.Saturation", 0.0f},
                      AbsoluteCase{"MappingLineRange",
                                   "C 16 lumetri Lumetri.Basic.Exposure range -1 1", false, 127,
                                   "Lumetri.Basic.Exposure", 1.0f}),
    CaseName());

// One move reaches every controller bound to temperature in that controller's own message kind.
// The other controller gets the top of its pitch bend, and the moved one gets its control change
// echoed at 127. Because ShowInfo is set, the display pipe gets one line naming the controller and
// the value with one decimal.
TEST_F(LumetriFixture, ValueGoesToEveryControllerShowingTheParameter) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 lumetri Lumetri.Basic.Temperature");
  CMIDIDevice& other =
      Add("Other", 'X', "P 2 lumetri Lumetri.Basic.Temperature\nC 20 lumetri Lumetri.Basic.Tint");
  ShowInfo(device);
  Control(device, 16, 127);
  EXPECT_EQ(Value(kTemperature), 100.0f);
  EXPECT_EQ(Sent(other), std::vector<std::string>{"PB 2=16383"});
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=127"});
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FKnobs: Lumetri Basic Temperature: 100.0\n"});
}

// --- Steps --------------------------------------------------------------------------------------

enum Held : unsigned {
  // Bits that can be combined. For each modifier, "Held" holds it for this controller and "Lock"
  // toggles its lock with no holder.
  kNoModifier = 0,
  kShiftHeld = 1,
  kShiftLock = 2,
  kOptionHeld = 4,
  kOptionLock = 8,
  kAltHeld = 16,
  kAltLock = 32,
};

struct StepCase {
  const char* name;
  friend void PrintTo(const StepCase& row, std::ostream* os) { *os << row.name; }
  const char* line;
  unsigned held;
  // Relative encoding: values below 64 add their value and values above 64 subtract the amount
  // over 64. So 68 is -4.
  std::uint8_t delta;  // sign and magnitude: 1 = +1, 65 = -1
  const char* id;
  // The starting defaults are temperature 0, exposure 0 and saturation 100.
  float expected;  // from the editor's default value
};

class LumetriSteps : public LumetriFixture, public ::testing::WithParamInterface<StepCase> {};

// Holds are registered under a key made for this controller, while locks are toggled globally. The
// step then comes from whatever ZVModifiers reports while the single delta is applied.
TEST_P(LumetriSteps, ModifiersChooseTheStep) {
  const StepCase& c = GetParam();
  CMIDIDevice& device = Add("Knobs", 'X', c.line);
  ZVModifiers& modifiers = ZVModifiers::Instance();
  // The key that Hold registers this controller's modifiers under.
  const std::uint32_t key = ZVModifiers::HolderKey('K', &device, 1);
  const std::pair<unsigned, ZVModifiers::Modifier> held[] = {{kShiftHeld, ZVModifiers::kShift},
                                                             {kOptionHeld, ZVModifiers::kOption},
                                                             {kAltHeld, ZVModifiers::kAlt}};
  const std::pair<unsigned, ZVModifiers::Modifier> locked[] = {{kShiftLock, ZVModifiers::kShift},
                                                               {kOptionLock, ZVModifiers::kOption},
                                                               {kAltLock, ZVModifiers::kAlt}};
  for (const auto& [bit, modifier] : held) {
    if (c.held & bit) modifiers.Hold(modifier, key);
  }
  for (const auto& [bit, modifier] : locked) {
    if (c.held & bit) modifiers.ToggleLock(modifier);
  }
  Delta(device, 16, c.delta);
  // Traces from the cases: temperature (width 200) moves 1 per detent, exposure (width 10) 0.05,
  // and range -1 1 (width 2) 0.01, so the plain step is one two-hundredth of the range. Shift
  // gives a tenth of the plain step and Option four times it, and Shift wins when both are active.
  // Saturation with delta 68 goes 100 - 4 = 96.
  EXPECT_NEAR(Value(c.id), c.expected, 1e-4);
  float cached = -1.0f;
  EXPECT_TRUE(surface->LumetriCacheValue(c.id, cached));
  // Exact equality: the cache must hold the very value the editor ended on.
  EXPECT_EQ(cached, Value(c.id));
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, LumetriSteps,
    ::testing::Values(
        StepCase{"WideRangeOnePerDetent", "C 16 lumetri Lumetri.Basic.Temperature", kNoModifier, 1,
                 kTemperature, 1.0f},
        StepCase{"ShiftFine", "C 16 lumetri Lumetri.Basic.Temperature", kShiftHeld, 1, kTemperature,
                 0.1f},
        StepCase{"ShiftLockFine", "C 16 lumetri Lumetri.Basic.Temperature", kShiftLock, 1,
                 kTemperature, 0.1f},
        StepCase{"OptionCoarse", "C 16 lumetri Lumetri.Basic.Temperature", kOptionHeld, 1,
                 kTemperature, 4.0f},
        StepCase{"OptionLockCoarseDown", "C 16 lumetri Lumetri.Basic.Temperature", kOptionLock, 65,
                 kTemperature, -4.0f},
        StepCase{"ShiftWinsOverOption", "C 16 lumetri Lumetri.Basic.Temperature",
                 kShiftHeld | kOptionHeld, 1, kTemperature, 0.1f},
        StepCase{"OwnStep", "C 16 lumetri Lumetri.Basic.Temperature step 0.5", kNoModifier, 3,
                 kTemperature, 1.5f},
        StepCase{"AltIgnoresTheStep", "C 16 lumetri Lumetri.Basic.Temperature step 0.5", kAltHeld,
                 1, kTemperature, 1.0f},
        StepCase{"AltLockIgnoresTheStep", "C 16 lumetri Lumetri.Basic.Temperature step 0.5",
                 kAltLock, 1, kTemperature, 1.0f},
        StepCase{"ShiftBeatsTheStep", "C 16 lumetri Lumetri.Basic.Temperature step 0.5", kShiftHeld,
                 1, kTemperature, 0.1f},
        StepCase{"NarrowRangeTwoHundredths", "C 16 lumetri Lumetri.Basic.Exposure", kNoModifier, 2,
                 "Lumetri.Basic.Exposure", 0.1f},
        StepCase{"MappingLineRangeSetsTheSize", "C 16 lumetri Lumetri.Basic.Exposure range -1 1",
                 kNoModifier, 1, "Lumetri.Basic.Exposure", 0.01f},
        StepCase{"FromTheCurrentValue", "C 16 lumetri Lumetri.Basic.Saturation", kNoModifier, 68,
                 "Lumetri.Basic.Saturation", 96.0f},
        // Found with the mapping-actions fuzzer: a step or range near the limits of float made the
        // change infinite, and an infinite change went to the host.
        StepCase{"HugeStepGoesToTheEnd", "C 16 lumetri Lumetri.Basic.Temperature step 1e38",
                 kNoModifier, 4, kTemperature, 100.0f},
        StepCase{"HugeRangeFineStepGoesToTheEnd",
                 "C 16 lumetri Lumetri.Basic.Temperature range -1.7e38 1.7e38", kShiftHeld, 1,
                 kTemperature, 100.0f}),
    CaseName());

// 99.5 plus two detents of 1 would be 101.5, but the editor stops at 100. The feedback and display
// line carry the host's 100, not the requested value: the top of the pitch bend (16383) and
// control change 127.
TEST_F(LumetriFixture, StepTellsEveryControllerTheHostsNewValue) {
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 lumetri Lumetri.Basic.Temperature");
  CMIDIDevice& other = Add("Other", 'X', "P 2 lumetri Lumetri.Basic.Temperature");
  ShowInfo(device);
  SetValue(kTemperature, 99.5f);
  Delta(device, 16, 2);  // the editor stops at its end
  EXPECT_EQ(Value(kTemperature), 100.0f);
  EXPECT_EQ(Sent(other), std::vector<std::string>{"PB 2=16383"});
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=127"});
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FKnobs: Lumetri Basic Temperature: 100.0\n"});
}

// --- Reset and feedback ---------------------------------------------------------------------

TEST_F(LumetriFixture, ResetGoesToTheHostsDefault) {
  CMIDIDevice& device = Add("Knobs", 'X',
                            "C 16 lumetri Lumetri.Basic.Temperature\n"
                            "C 17 lumetri Lumetri.Basic.Saturation");
  CMIDIDevice& other = Add("Other", 'X', "P 2 lumetri Lumetri.Basic.Saturation");
  SetValue(kTemperature, 30.0f);
  SetValue("Lumetri.Basic.Saturation", 150.0f);
  // Reset asks the host for its default: 0 for temperature, 100 for saturation. Both defaults sit
  // at the centre of their ranges, so each control change shows 64 and the pitch bend shows 8192.
  Lumetri(device, 16).Reset();
  Lumetri(device, 17).Reset();
  EXPECT_EQ(Value(kTemperature), 0.0f);
  EXPECT_EQ(Value("Lumetri.Basic.Saturation"), 100.0f);
  const auto sent = Sent(device);
  EXPECT_THAT(sent, Contains("CC 16=64"));
  EXPECT_THAT(sent, Contains("CC 17=64"));
  EXPECT_EQ(Sent(other), std::vector<std::string>{"PB 2=8192"});
}

// UpdateController reads the editor values and sends them. Exposure -2.5 is halfway from the
// centre of -5..5 to its bottom, and 4096 is halfway from the bend's centre 8192 to 0. The surface
// cache then keeps the temperature that was read.
TEST_F(LumetriFixture, FeedbackReadsTheHostAndKeepsTheValue) {
  CMIDIDevice& device = Add("Knobs", 'X',
                            "C 16 lumetri Lumetri.Basic.Temperature\n"
                            "P 1 lumetri Lumetri.Basic.Exposure");
  SetValue(kTemperature, 50.0f);
  SetValue("Lumetri.Basic.Exposure", -2.5f);
  Mapper(device).UpdateController();
  EXPECT_EQ(Sent(device), (std::vector<std::string>{"PB 1=4096", "CC 16=102"}));
  float cached = 0.0f;
  EXPECT_TRUE(surface->LumetriCacheValue(kTemperature, cached));
  EXPECT_EQ(cached, 50.0f);
}

// --- The mapping line ---------------------------------------------------------------------------

struct LineCase {
  const char* name;
  friend void PrintTo(const LineCase& row, std::ostream* os) { *os << row.name; }
  const char* line;
  const char* written;
};

class LumetriLine : public LumetriFixture, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LumetriLine, RangeIsWrittenOnlyWhereItNarrowsTheHosts) {
  CMIDIDevice& device = Add("Knobs", 'X', GetParam().line);
  // The host's range is only known after a use, and the written line is compared against it.
  Control(device, 16, 64);  // a use: the range is known from here on
  // A range is written only if it is strictly inside the host's. "-100 100" and "-200 200" vanish,
  // while "-100 50" stays. A step is kept with or without a range. For an id the host does not
  // list, the line's own range is kept as given.
  EXPECT_EQ(Binding(device, 16).Line(), GetParam().written);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, LumetriLine,
    ::testing::Values(
        LineCase{"RangeFromTheHost", "C 16 lumetri Lumetri.Basic.Temperature",
                 "C 16 lumetri Lumetri.Basic.Temperature"},
        LineCase{"SameAsTheHosts", "C 16 lumetri Lumetri.Basic.Temperature range -100 100",
                 "C 16 lumetri Lumetri.Basic.Temperature"},
        LineCase{"Narrower", "C 16 lumetri Lumetri.Basic.Temperature range -50 50 step 2",
                 "C 16 lumetri Lumetri.Basic.Temperature range -50.000000 50.000000 step "
                 "2.000000"},
        LineCase{"TopOnly", "C 16 lumetri Lumetri.Basic.Temperature range -100 50",
                 "C 16 lumetri Lumetri.Basic.Temperature range -100.000000 50.000000"},
        LineCase{"Wider", "C 16 lumetri Lumetri.Basic.Temperature range -200 200",
                 "C 16 lumetri Lumetri.Basic.Temperature"},
        LineCase{"StepOnly", "C 16 lumetri Lumetri.Basic.Tint step 0.5",
                 "C 16 lumetri Lumetri.Basic.Tint step 0.500000"},
        LineCase{"UnknownToTheHostKeepsItsRange", "C 16 lumetri Lumetri.Basic.Glow range 0 5",
                 "C 16 lumetri Lumetri.Basic.Glow range 0.000000 5.000000"},
        LineCase{"UnknownToTheHost", "C 16 lumetri Lumetri.Basic.Glow",
                 "C 16 lumetri Lumetri.Basic.Glow"}),
    CaseName());

// --- Ids the host does not list ---------------------------------------------------------------

TEST_F(LumetriFixture, UnknownIdChangesNothingAndAsksForItsRangeEachTime) {
  // Glow is not among the host's Lumetri parameters, so every operation on it must stop after
  // asking for the range.
  CMIDIDevice& device = Add("Knobs", 'X', "C 16 lumetri Lumetri.Basic.Glow");
  CMIDIDevice& other = Add("Other", 'X', "C 20 lumetri Lumetri.Basic.Glow");
  // The log is emptied, opened around the three operations and read back, so it holds only their
  // messages.
  const std::string log = Logged([&] {
    Control(device, 16, 100);
    Delta(device, 16, 1);
    Lumetri(device).Reset();
  });
  const auto calls = NewCalls();
  int rangeQueries = 0;
  for (const std::string& call : calls) {
    EXPECT_EQ(call.find("Lumetri.GetValue"), std::string::npos) << call;
    EXPECT_EQ(call.find("Lumetri.ChangeValue"), std::string::npos) << call;
    EXPECT_EQ(call.find("Lumetri.ResetValue"), std::string::npos) << call;
    if (call.find("Lumetri.GetCount") != std::string::npos) ++rangeQueries;
  }
  // One range query per operation. Because none succeeds, the range is never stored and each later
  // use asks again.
  EXPECT_EQ(rangeQueries, 3);
  EXPECT_FALSE(Lumetri(device).HasRange());
  // Each of the three entry points logs its own line naming the id and saying nothing changed.
  for (const char* operation : {"OnAbsolute7", "ApplyDelta", "Reset"}) {
    EXPECT_NE(log.find(std::string("CMIDISetLumetriAction::") + operation +
                       "() Lumetri.Basic.Glow: not a Lumetri parameter of the host, nothing "
                       "changed\n"),
              std::string::npos)
        << operation;
  }
  // Nothing was changed, so no controller, including the other one bound to Glow, gets feedback.
  EXPECT_THAT(Sent(device), IsEmpty());
  EXPECT_THAT(Sent(other), IsEmpty());

  // Nothing to show either.
  Mapper(device).UpdateController();
  // With no value to read, feedback sends the bottom value 0 and makes no GetValue call to the
  // host.
  EXPECT_EQ(Sent(device), std::vector<std::string>{"CC 16=0"});
  EXPECT_FALSE(Has(NewCalls(), "Lumetri.GetValue"));
}

}  // namespace
}  // namespace zv::testing
