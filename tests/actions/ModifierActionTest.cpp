// Modifier bindings through the processor: held modifiers, toggles, locks, Panic, their LEDs and
// where they may be bound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "CaseName.h"
#include "actions/CMIDIModifierAction.h"
#include "mapping/ZVModifiers.h"

namespace zv::testing {
namespace {

ZVModifiers& Modifiers() { return ZVModifiers::Instance(); }

// Every modifier of the table on its own note: its index plus 60.
const char kAllModifiers[] =
    "K 60 modifier Shift\nK 61 modifier Option\nK 62 modifier Control\nK 63 modifier Alt\n"
    "K 64 modifier Marker\nK 65 modifier Nudge\nK 66 modifier Scrub\nK 67 modifier Panic\n"
    "K 68 modifier ShiftLock\nK 69 modifier OptionLock\nK 70 modifier ControlLock\n"
    "K 71 modifier AltLock";

// What each row drives, seen from the modifier state.
bool StateOf(std::uint32_t index) {
  switch (index) {
    case 0:
    case 8:
      return Modifiers().IsShift();
    case 1:
    case 9:
      return Modifiers().IsOption();
    case 2:
    case 10:
      return Modifiers().IsControl();
    case 3:
    case 11:
      return Modifiers().IsAlt();
    case 4:
      return Modifiers().GetToggle(ZVModifiers::kMarker);
    case 5:
      return Modifiers().GetToggle(ZVModifiers::kNudge);
    case 6:
      return Modifiers().GetToggle(ZVModifiers::kScrub);
    default:
      return false;
  }
}

class ModifierTest : public ActionFixture {};

TEST_F(ModifierTest, HeldModifiersLastWhileAnyOfTheirButtonsIsDown) {
  CMIDIDevice& a = AddController("A", 'X', "K 70 modifier Shift\nK 71 modifier Shift");
  CMIDIDevice& b = AddController("B", 'Y', "K 70 modifier Shift");
  NoteOn(a, 70);
  NoteOn(a, 71);
  NoteOff(a, 70);
  EXPECT_TRUE(Modifiers().IsShift());
  // The same note on another controller is another button.
  NoteOn(b, 70);
  NoteOff(a, 71);
  EXPECT_TRUE(Modifiers().IsShift());
  NoteOff(b, 70);
  EXPECT_FALSE(Modifiers().IsShift());
  // Only Shift was held.
  EXPECT_FALSE(Modifiers().IsOption() || Modifiers().IsControl() || Modifiers().IsAlt());
}

// Each held modifier of the table sets its own state only while the button is down.
TEST_F(ModifierTest, EachHeldRowHoldsItsOwnModifier) {
  CMIDIDevice& device = AddController("A", 'X', kAllModifiers);
  for (std::uint8_t index = 0; index <= 3; ++index) {
    NoteOn(device, 60 + index);
    for (std::uint32_t other = 0; other <= 3; ++other) {
      EXPECT_EQ(StateOf(other), other == index) << "row " << +index << ", modifier " << other;
    }
    NoteOff(device, 60 + index);
    EXPECT_FALSE(StateOf(index)) << +index;
  }
}

// Toggles and locks flip on the press only and stay until the next press (or Panic).
TEST_F(ModifierTest, TogglesAndLocksFlipOnPressOnly) {
  CMIDIDevice& device = AddController("A", 'X', kAllModifiers);
  for (const std::uint8_t index : {4, 5, 6, 8, 9, 10, 11}) {
    NoteOn(device, 60 + index);
    EXPECT_TRUE(StateOf(index)) << +index;
    NoteOff(device, 60 + index);
    EXPECT_TRUE(StateOf(index)) << +index;
    Press(device, 60 + index);
    EXPECT_FALSE(StateOf(index)) << +index;
  }
}

TEST_F(ModifierTest, LockKeepsTheModifierActiveAfterItsHolderLetsGo) {
  CMIDIDevice& device = AddController("A", 'X', kAllModifiers);
  Press(device, 68);  // ShiftLock
  NoteOn(device, 60);
  NoteOff(device, 60);
  EXPECT_TRUE(Modifiers().IsShift());
  Press(device, 68);
  EXPECT_FALSE(Modifiers().IsShift());
}

TEST_F(ModifierTest, PanicClearsEverythingEvenWhileHeld) {
  CMIDIDevice& device = AddController("A", 'X', kAllModifiers);
  NoteOn(device, 60);  // Shift held
  NoteOn(device, 63);  // Alt held
  for (const std::uint8_t index : {4, 5, 6, 8, 9, 10, 11}) Press(device, 60 + index);
  Press(device, 67);  // Panic
  for (std::uint32_t index = 0; index < 12; ++index) EXPECT_FALSE(StateOf(index)) << index;
  // The held buttons' later releases change nothing, and the next press holds again.
  NoteOff(device, 60);
  NoteOff(device, 63);
  EXPECT_FALSE(Modifiers().IsShift());
  NoteOn(device, 60);
  EXPECT_TRUE(Modifiers().IsShift());
}

// A control change that arrives as a value (not routed as a button) leaves modifiers alone; the
// same control as a button presses and releases.
TEST_F(ModifierTest, OnlyPressesAndReleasesAct) {
  CMIDIDevice& device = AddController("A", 'X', "C 33 modifier ShiftLock\nC 34 modifier Alt");
  Control(device, 33, 127);
  Control(device, 34, 127);
  EXPECT_FALSE(Modifiers().IsShift());
  EXPECT_FALSE(Modifiers().IsAlt());

  processor->OnControlButton(&device, 0, 34, 127);
  EXPECT_TRUE(Modifiers().IsAlt());
  processor->OnControlButton(&device, 0, 34, 0);
  EXPECT_FALSE(Modifiers().IsAlt());
}

// The LEDs the controller lists follow the state: the own controller's at once, every other
// controller's at the host object's next idle call.
TEST_F(ModifierTest, LedsFollowTheStateOnEveryController) {
  CMIDIDevice& a = AddController("A", 'X', kAllModifiers);
  CMIDIDevice& b = AddController("B", 'Y', "C 20 modifier ShiftLock\nC 21 modifier Panic");
  a.mLedControls = {60, 68, 67, 72};  // Shift, ShiftLock, Panic and an unbound note
  b.mLedControls = {20, 21};
  b.mLedByControlChange = true;
  Handler(a).Clear();
  Handler(b).Clear();

  NoteOn(a, 60);
  ASSERT_FALSE(Handler(a).batches.empty());
  const auto& own = Handler(a).batches.back();
  ASSERT_EQ(own.size(), 4u);
  const std::uint32_t lit[] = {127, 127, 0, 0};
  for (std::size_t i = 0; i < own.size(); ++i) {
    EXPECT_EQ(own[i].kind, FeedbackRecord::kNoteOn);
    EXPECT_EQ(own[i].number, a.mLedControls[i]);
    EXPECT_EQ(own[i].value, lit[i]) << "LED " << +a.mLedControls[i];
  }
  EXPECT_TRUE(Handler(b).batches.empty());
  EXPECT_TRUE(surface->KeyLEDRefreshPending());

  surface->Idle();
  ASSERT_FALSE(Handler(b).batches.empty());
  const auto& other = Handler(b).batches.back();
  ASSERT_EQ(other.size(), 2u);
  EXPECT_EQ(other[0].kind, FeedbackRecord::kControlChange);
  EXPECT_EQ(other[0].value, 127u);  // ShiftLock shows Shift held on the other controller
  EXPECT_EQ(other[1].value, 0u);
  EXPECT_FALSE(surface->KeyLEDRefreshPending());

  NoteOff(a, 60);
  EXPECT_EQ(Handler(a).batches.back()[0].value, 0u);
  EXPECT_EQ(Handler(a).batches.back()[1].value, 0u);
}

// IsLit of every row while each kind of state is on.
TEST_F(ModifierTest, EachRowLightsForItsOwnModifierOnly) {
  CMIDIDevice& device = AddController("A", 'X', kAllModifiers);
  CMIDI2FunctionMapper& mapper = Mapper(device);
  // The light each row shows, by row: Shift, Option, Control, Alt, Marker, Nudge, scrUb, Panic,
  // then the four locks.
  const char kLight[] = "SOCAMNU-SOCA";
  for (std::uint32_t on = 0; on < 12; ++on) {
    Modifiers().Clear();
    if (on <= 3) Modifiers().Hold(static_cast<ZVModifiers::Modifier>(on), 1);
    if (on >= 4 && on <= 6) Modifiers().SetToggle(static_cast<ZVModifiers::Toggle>(on - 4), true);
    if (on >= 8) Modifiers().ToggleLock(static_cast<ZVModifiers::Modifier>(on - 8));
    for (std::uint32_t row = 0; row < 12; ++row) {
      CMIDIAction* action = mapper.FindKeyAction(0, static_cast<std::uint8_t>(60 + row));
      ASSERT_NE(action, nullptr);
      // A held modifier and its lock light together; Panic ('-') never lights.
      const bool same = kLight[row] != '-' && kLight[row] == kLight[on];
      EXPECT_EQ(action->IsLit(), same) << "row " << row << ", state " << on;
    }
  }
}

TEST_F(ModifierTest, PressAndReleaseTellTheInfoClient) {
  CMIDIDevice& device = AddController("A", 'X', "K 70 modifier Shift");
  Mapper(device).showInfo = true;
  Mapper(device).infoSent = true;
  NewPipeLines();
  Press(device, 70);
  EXPECT_EQ(NewPipeLines(),
            (std::vector<std::string>{"FA: Shift Modifier\n", "FA: Shift Modifier\n"}));
}

struct AssignCase {
  std::string name;
  std::string keyword;
  bool releaseMessages;
  bool assignable;
};

class ModifierAssignTest : public ActionFixture,
                           public ::testing::WithParamInterface<AssignCase> {};

TEST_P(ModifierAssignTest, HeldModifiersNeedReleaseMessages) {
  const AssignCase& c = GetParam();
  CMIDIDevice& device = AddController("A", 'X', "K 70 modifier " + c.keyword);
  device.mReleaseMessages = c.releaseMessages;
  CMIDIAction* action = Mapper(device).FindKeyAction(0, 70);
  ASSERT_NE(action, nullptr);
  std::string reason;
  EXPECT_EQ(action->CheckAssignable(reason), c.assignable);
  EXPECT_EQ(reason, c.assignable ? ""
                                 : "This function does not work on your controller because it "
                                   "does not send a midi message when a button is released.");
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ModifierAssignTest,
    ::testing::Values(AssignCase{"ShiftWithoutReleases", "Shift", false, false},
                      AssignCase{"AltWithoutReleases", "Alt", false, false},
                      AssignCase{"ShiftWithReleases", "Shift", true, true},
                      AssignCase{"LockWithoutReleases", "ShiftLock", false, true},
                      AssignCase{"ToggleWithoutReleases", "Marker", false, true},
                      AssignCase{"PanicWithoutReleases", "Panic", false, true}),
    CaseName());

}  // namespace
}  // namespace zv::testing
