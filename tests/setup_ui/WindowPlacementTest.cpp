/*
 * Tests the saved form of a window placement: ten numbers, one per line, in the order flags, show
 * command, minPosition x and y, maxPosition x and y, and the normal rectangle's left, top, right
 * and bottom, as Format shows. Parse rejects damaged text with a problem message, and Save and
 * Load use a file per dialog in the user folder. FittedTo moves a window that lies on no monitor
 * fully onto the nearest one, and Restore returns a loaded placement already fitted.
 */
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "TestFolders.h"
#include "setup_ui/WindowPlacement.h"
#include "support/Settings.h"

namespace zv::testing {
namespace {

using setup::WindowPlacement;
using Rect = WindowPlacement::Rect;

// Flags 2, show command 1, minPosition (-1, -1), maxPosition (-8, -31), and a normal rectangle
// from 100,120 to 540,470.
constexpr char kGood[] = "2\n1\n-1\n-1\n-8\n-31\n100\n120\n540\n470\n";

struct ParseCase {
  std::string name;
  friend void PrintTo(const ParseCase& row, std::ostream* os) { *os << row.name; }
  std::string text;
  bool parses;
};

class PlacementParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(PlacementParseTest, TakesTenNumbersAndNothingDamaged) {
  const ParseCase& c = GetParam();
  std::string problem;
  const std::optional<WindowPlacement> placement = WindowPlacement::Parse(c.text, &problem);
  EXPECT_EQ(placement.has_value(), c.parses) << problem;
  if (!c.parses) {
    // A rejected text must come with a non-empty reason.
    EXPECT_FALSE(problem.empty());
  }
}

// Lines may end in LF or CRLF, the last line feed may be missing and blank lines may trail. A
// blank line among the ten, an eleventh number, or junk after the digits fails. 4294967396 is 2^32
// + 100, so a parse that wrapped would see a plausible 100. NoArea puts left at 540, past right at
// 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementParseTest,
    ::testing::Values(
        ParseCase{"Good", kGood, true},
        ParseCase{"NoFinalLineFeed", "2\n1\n-1\n-1\n-8\n-31\n100\n120\n540\n470", true},
        ParseCase{"WindowsLineEnds",
                  "2\r\n1\r\n-1\r\n-1\r\n-8\r\n-31\r\n100\r\n120\r\n540\r\n470\r\n", true},
        ParseCase{"TrailingBlankLines", std::string(kGood) + "\n\n", true},
        ParseCase{"Empty", "", false},
        ParseCase{"Short", "2\n1\n-1\n-1\n-8\n-31\n100\n120\n540\n", false},
        ParseCase{"NonNumeric", "2\n1\n-1\n-1\nleft\n-31\n100\n120\n540\n470\n", false},
        ParseCase{"NumberWithJunk", "2\n1\n-1\n-1\n-8\n-31\n100px\n120\n540\n470\n", false},
        ParseCase{"EmptyLine", "2\n1\n\n-1\n-8\n-31\n100\n120\n540\n470\n", false},
        ParseCase{"ExtraJunk", std::string(kGood) + "7\n", false},
        ParseCase{"BeyondThirtyTwoBits", "2\n1\n-1\n-1\n-8\n-31\n100\n120\n4294967396\n470\n",
                  false},
        ParseCase{"NoArea", "2\n1\n-1\n-1\n-8\n-31\n540\n120\n100\n470\n", false}),
    CaseName());

class PlacementFileTest : public TestFolders {};

TEST_F(PlacementFileTest, SavedPlacementsComeBackAsTheyWere) {
  WindowPlacement placement;
  placement.flags = 2;
  placement.showCommand = 1;
  placement.minPosition = {-1, -1};
  placement.maxPosition = {-8, -31};
  // Negative coordinates must survive Format, Save and Load with their signs.
  placement.normal = {-1900, 120, -1460, 470};  // on a monitor left of the main one
  EXPECT_EQ(placement.Format(), "2\n1\n-1\n-1\n-8\n-31\n-1900\n120\n-1460\n470\n");

  ASSERT_TRUE(placement.Save(setup::kAssignDialogName));
  EXPECT_EQ(ReadText(GetUserFolder() / "ZVAssignDialog.dat"), placement.Format());
  const std::optional<WindowPlacement> loaded = WindowPlacement::Load(setup::kAssignDialogName);
  ASSERT_TRUE(loaded.has_value());
  // Equality covers all ten numbers; the copy dialog, never saved, has no file.
  EXPECT_EQ(*loaded, placement);
  // Each dialog has a file of its own.
  EXPECT_FALSE(WindowPlacement::Load(setup::kCopyDialogName).has_value());
}

TEST_F(PlacementFileTest, DamagedOrUnreadableFilesGiveNoPlacement) {
  // Two numbers out of ten make the file damaged, so Load gives nothing.
  WriteText(GetUserFolder() / "ZVStepDialog.dat", "2\n1\n");
  EXPECT_FALSE(WindowPlacement::Load(setup::kStepDialogName).has_value());
  // A folder where the file should be: nothing to read, and no exception either.
  MakeDirectory(GetUserFolder() / "ZVRangeDialog.dat");
  EXPECT_FALSE(WindowPlacement::Load(setup::kRangeDialogName).has_value());
}

// Two monitors side by side, then the right one unplugged.
const Rect kLeftMonitor{0, 0, 1920, 1040};
// The right monitor starts at x 1920, where the left one ends.
const Rect kRightMonitor{1920, 0, 3840, 1040};

struct FitCase {
  std::string name;
  friend void PrintTo(const FitCase& row, std::ostream* os) { *os << row.name; }
  Rect window;
  std::vector<Rect> monitors;
  Rect expected;
};

class PlacementFitTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(PlacementFitTest, AWindowOnNoMonitorMovesFullyOntoTheNearest) {
  const FitCase& c = GetParam();
  WindowPlacement placement;
  placement.normal = c.window;
  const WindowPlacement fitted = placement.FittedTo(c.monitors);
  EXPECT_EQ(fitted.normal, c.expected);
}

// MonitorUnplugged keeps its 440 width and ends at 1920, so it starts at 1480. PartlyOnScreenStays
// overlaps the left monitor from 1800 to 1920 and does not move. AboveAndLeft lands at 0,0 with
// its 440 by 350 size. NearestOfTwo lies within the right monitor's x range but below it, so only
// y moves up to end at 1040. A window wider than the monitor goes to the left edge and keeps its
// 2500 width. With no monitors, nothing moves.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlacementFitTest,
    ::testing::Values(
        FitCase{"OnItsMonitor",
                {2000, 100, 2440, 450},
                {kLeftMonitor, kRightMonitor},
                {2000, 100, 2440, 450}},
        FitCase{"MonitorUnplugged", {2000, 100, 2440, 450}, {kLeftMonitor}, {1480, 100, 1920, 450}},
        FitCase{
            "PartlyOnScreenStays", {1800, 100, 2240, 450}, {kLeftMonitor}, {1800, 100, 2240, 450}},
        FitCase{"AboveAndLeft",
                {-3000, -900, -2560, -550},
                {kLeftMonitor, kRightMonitor},
                {0, 0, 440, 350}},
        FitCase{"NearestOfTwo",
                {3000, 1500, 3440, 1850},
                {kLeftMonitor, kRightMonitor},
                {3000, 690, 3440, 1040}},
        FitCase{"LargerThanTheMonitor", {5000, 0, 7500, 400}, {kLeftMonitor}, {0, 0, 2500, 400}},
        FitCase{"NoMonitorsKnown", {5000, 0, 5440, 350}, {}, {5000, 0, 5440, 350}}),
    CaseName());

TEST_F(PlacementFileTest, RestoreMovesAPlacementLeftOnAnUnpluggedMonitor) {
  // The rectangle from 2100,200 to 2600,700 lies on the unplugged right monitor. Restored to the
  // left monitor alone, it keeps its 500 width and ends at x 1920, so it starts at 1420, and the
  // show command stays 1.
  WriteText(WindowPlacement::FilePath(setup::kSetupDialogName),
            "0\n1\n-1\n-1\n-1\n-1\n2100\n200\n2600\n700\n");
  const std::optional<WindowPlacement> restored =
      WindowPlacement::Restore(setup::kSetupDialogName, {kLeftMonitor});
  ASSERT_TRUE(restored.has_value());
  EXPECT_EQ(restored->normal, (Rect{1420, 200, 1920, 700}));
  EXPECT_EQ(restored->showCommand, 1);
}

}  // namespace
}  // namespace zv::testing
