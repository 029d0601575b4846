/*
 * Tests three input dialog models without any window. StepCountDialogModel parses a typed step
 * count, ValueRangeDialogModel parses a minimum and maximum pair, and KeyboardShortcutDialogModel
 * picks a key from groups and records the last shortcut chosen. The first two answer Ok with an
 * Outcome that says whether the input was taken and, when it was not, what text the fields should
 * show instead; the stored values change only on acceptance. The shortcut tests tie every key's
 * code to CMIDIShortcutAction::ResolveVirtualKey, so each key the dialog offers resolves to a real
 * key.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "actions/CMIDIShortcutAction.h"
#include "setup_ui/KeyboardShortcutDialogModel.h"
#include "setup_ui/StepCountDialogModel.h"
#include "setup_ui/ValueRangeDialogModel.h"
#include "support/KeyboardInput.h"

namespace zv::testing {
namespace {

using setup::KeyboardShortcutDialogModel;
using setup::StepCountDialogModel;
using setup::ValueRangeDialogModel;

// --- Step Count ---------------------------------------------------------------------------------

struct StepCase {
  std::string name;
  friend void PrintTo(const StepCase& row, std::ostream* os) { *os << row.name; }
  std::string typed;
  bool accepted;
  std::string shown;  // the box's text when the dialog stays
  unsigned stored;
};

class StepCountTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(StepCountTest, OkTakesTheRangeAndReplacesEverythingElse) {
  const StepCase& c = GetParam();
  // Starts at 200, so each rejected row can be seen to leave the stored count alone.
  StepCountDialogModel model("Exposure", 200);
  const StepCountDialogModel::Outcome outcome = model.Ok(c.typed);
  EXPECT_EQ(outcome.accepted, c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(outcome.text, c.shown);
  }
  EXPECT_EQ(model.StepCount(), c.stored);
}

// Whole numbers from 10 to 4000 inclusive are taken, with surrounding spaces allowed. A rejected
// number below 10, negatives included, shows 10, and one above 4000, overflowing input included,
// shows 4000. Anything that is not a whole number, such as 12abc, 50.5 or an empty box, shows 100.
INSTANTIATE_TEST_SUITE_P(Cases, StepCountTest,
                         ::testing::Values(StepCase{"TooSmall", "5", false, "10", 200},
                                           StepCase{"Negative", "-3", false, "10", 200},
                                           StepCase{"Text", "abc", false, "100", 200},
                                           StepCase{"Empty", "", false, "100", 200},
                                           StepCase{"TrailingLetters", "12abc", false, "100", 200},
                                           StepCase{"Fraction", "50.5", false, "100", 200},
                                           StepCase{"TooLarge", "4001", false, "4000", 200},
                                           StepCase{"FarTooLarge", "99999999999999999999", false,
                                                    "4000", 200},
                                           StepCase{"Lowest", "10", true, "", 10},
                                           StepCase{"Highest", "4000", true, "", 4000},
                                           StepCase{"Spaced", " 250 ", true, "", 250}),
                         CaseName());

TEST(StepCountDialog, OffersTheListAndShowsTheCurrentCount) {
  EXPECT_EQ(StepCountDialogModel::Choices(),
            (std::vector<std::string>{"2000", "1000", "500", "200", "100", "50", "20"}));
  // Text shows the current count even when it is not one of the listed choices.
  EXPECT_EQ(StepCountDialogModel("Exposure", 350).Text(), "350");
}

// --- Value Range --------------------------------------------------------------------------------

struct RangeCase {
  std::string name;
  friend void PrintTo(const RangeCase& row, std::ostream* os) { *os << row.name; }
  std::string minimum;
  std::string maximum;
  bool accepted;
  std::string shownMinimum;  // the fields when the dialog stays
  std::string shownMaximum;
  float storedMinimum;
  float storedMaximum;
};

class ValueRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ValueRangeTest, OkStoresSwapsOrResets) {
  const RangeCase& c = GetParam();
  // Starts at -1.5 to 3.25, so each rejected row can be seen to keep the stored pair.
  ValueRangeDialogModel model("Exposure", -1.5f, 3.25f);
  const ValueRangeDialogModel::Outcome outcome = model.Ok(c.minimum, c.maximum);
  EXPECT_EQ(outcome.accepted, c.accepted);
  if (!c.accepted) {
    EXPECT_EQ(outcome.minimumText, c.shownMinimum);
    EXPECT_EQ(outcome.maximumText, c.shownMaximum);
  }
  EXPECT_FLOAT_EQ(model.Minimum(), c.storedMinimum);
  EXPECT_FLOAT_EQ(model.Maximum(), c.storedMaximum);
}

// Only a minimum strictly below the maximum is stored. A reversed pair is shown swapped, so 5 and
// 2 become 2 and 5, and an equal pair stays as typed. A field that does not parse, is nan or is
// beyond float range goes back to its stored value in two decimals, while the other field keeps
// its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValueRangeTest,
    ::testing::Values(RangeCase{"Accepted", "0.5", "2", true, "", "", 0.5f, 2.0f},
                      RangeCase{"Swapped", "5", "2", false, "2", "5", -1.5f, 3.25f},
                      RangeCase{"EqualStays", "2", "2", false, "2", "2", -1.5f, 3.25f},
                      RangeCase{"BadMinimumReset", "abc", "2", false, "-1.50", "2", -1.5f, 3.25f},
                      RangeCase{"BadMaximumReset", "1", "2x", false, "1", "3.25", -1.5f, 3.25f},
                      RangeCase{"BothReset", "", "nan", false, "-1.50", "3.25", -1.5f, 3.25f},
                      RangeCase{"OutOfRangeReset", "1e99", "2", false, "-1.50", "2", -1.5f, 3.25f}),
    CaseName());

TEST(ValueRangeDialog, ShowsTwoDecimals) {
  ValueRangeDialogModel model("Exposure", -0.126f, 100.0f);
  // Two decimals with rounding: -0.126 shows as -0.13 and 100 as 100.00.
  EXPECT_EQ(model.MinimumText(), "-0.13");
  EXPECT_EQ(model.MaximumText(), "100.00");
  EXPECT_EQ(model.Title(), "Exposure");
}

// --- Keyboard Shortcut --------------------------------------------------------------------------

TEST(KeyboardShortcutDialog, OpensEmptyAndAGroupChangeSelectsItsFirstKey) {
  KeyboardShortcutDialogModel model;
  EXPECT_EQ(model.GroupIndex(), 0);
  EXPECT_EQ(model.KeyIndex(), 0);
  EXPECT_TRUE(model.title.empty());
  EXPECT_FALSE(model.ctrl || model.shift || model.alt);

  // Choosing a group resets the key to that group's first entry, whatever key was chosen before.
  model.SelectKey(5);
  model.SelectGroup(3);
  EXPECT_EQ(model.GroupIndex(), 3);
  EXPECT_EQ(model.KeyIndex(), 0);
  model.SelectKey(22);  // "Function" has 22 keys: out of range, ignored
  // Group 5 does not exist, so the selection stays at group 3.
  model.SelectGroup(5);
  EXPECT_EQ(model.GroupIndex(), 3);
  EXPECT_EQ(model.KeyIndex(), 0);
}

TEST(KeyboardShortcutDialog, GroupsOfferTheirKeys) {
  EXPECT_EQ(KeyboardShortcutDialogModel::GroupNames(),
            (std::vector<std::string>{"Characters", "Numbers", "Signs", "Function", "Special"}));
  // Key counts per group, in GroupNames order. Past the last group KeysOf gives an empty list, and
  // past a group's last key KeyCode gives an empty string.
  const std::vector<std::size_t> sizes = {26, 10, 11, 22, 14};
  for (int group = 0; group < 5; ++group) {
    EXPECT_EQ(KeyboardShortcutDialogModel::KeysOf(group).size(), sizes[group]) << group;
  }
  EXPECT_TRUE(KeyboardShortcutDialogModel::KeysOf(5).empty());
  EXPECT_EQ(KeyboardShortcutDialogModel::KeyCode(4, 14), "");

  std::string signs;
  for (const auto& key : KeyboardShortcutDialogModel::KeysOf(2)) signs += key.name;
  EXPECT_EQ(signs, "=-/\\;:.,[]'");
  // The number keys run 1 to 9 and end with 0, as the spot checks below also expect.
  EXPECT_EQ(KeyboardShortcutDialogModel::KeysOf(1).back().name, "0");
  EXPECT_EQ(KeyboardShortcutDialogModel::KeysOf(3).back().name, "F22");
}

// The code written for a key must type that key: the lower-case letters name special keys, so
// a letter coded in lower case would type something else.
TEST(KeyboardShortcutDialog, EveryKeyCodeTypesTheKeyItNames) {
  struct Expected {
    int group;
    int key;
    int virtualKey;
  };
  // Spot checks pair chosen keys with the virtual key expected for them; the loop after them
  // checks that no key in any group resolves to kNoKey.
  const std::vector<Expected> spots = {
      {0, 0, 'A'},   {0, 13, 'N'},  {0, 25, 'Z'}, {1, 0, '1'},  {1, 9, '0'},  {3, 0, 0x70},
      {3, 21, 0x85}, {4, 0, 0x25},  {4, 1, 0x27}, {4, 2, 0x26}, {4, 3, 0x28}, {4, 4, 0x08},
      {4, 5, 0x2E},  {4, 6, 0x09},  {4, 7, 0x0D}, {4, 8, 0x1B}, {4, 9, 0x21}, {4, 10, 0x22},
      {4, 11, 0x24}, {4, 12, 0x23}, {4, 13, 0x20}};
  for (const Expected& spot : spots) {
    const auto& key = KeyboardShortcutDialogModel::KeysOf(spot.group).at(spot.key);
    EXPECT_EQ(CMIDIShortcutAction::ResolveVirtualKey(key.code), spot.virtualKey) << key.name;
  }
  for (int group = 0; group < 5; ++group) {
    for (const auto& key : KeyboardShortcutDialogModel::KeysOf(group)) {
      EXPECT_NE(CMIDIShortcutAction::ResolveVirtualKey(key.code), keyboard::kNoKey) << key.name;
    }
  }
}

TEST(KeyboardShortcutDialog, OkStoresTheLastUsedShortcutWithTheTitleCut) {
  KeyboardShortcutDialogModel model;
  model.SelectGroup(4);
  model.SelectKey(13);
  model.ctrl = true;
  model.alt = true;
  // 1022 bytes and a two-byte character: the character does not fit and goes whole.
  model.title = std::string(1022, 'a') + "\xC3\xA9";
  model.Ok();
  // LastUsedShortcut is shared state, so each Ok replaces what the previous one stored.
  const setup::LastShortcut& last = setup::LastUsedShortcut();
  EXPECT_TRUE(last.ctrl);
  EXPECT_FALSE(last.shift);
  EXPECT_TRUE(last.alt);
  EXPECT_EQ(last.group, 4);
  EXPECT_EQ(last.key, 13);
  EXPECT_EQ(last.title, std::string(1022, 'a'));

  // A second Ok overwrites the stored title; a short title is kept as typed.
  model.title = "Play";
  model.Ok();
  EXPECT_EQ(setup::LastUsedShortcut().title, "Play");
}

}  // namespace
}  // namespace zv::testing
