/*
 * Checks the controller list's drawing model without a window: how many rows the list holds, which
 * rows can be chosen, the text bands a row is cut into at a given DPI, and the colours chosen from
 * selection, enabled state and row parity. Draw takes a row index, a selected flag, a Controller
 * or null, and a DPI, and returns a Row of bands with a background and a text colour. Bands turns
 * a row's bands into strings so a whole row compares in one expectation.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "setup_ui/SetupListModel.h"

namespace zv::testing {
namespace {

using setup::SetupListModel;
using Colour = SetupListModel::Colour;

TEST(SetupListModel, ShowsAtLeastEightRowsAndOnlyControllersCanBeChosen) {
  // The list is padded to eight rows: 0 or 3 controllers give 8, while 11 controllers give 11.
  EXPECT_EQ(SetupListModel::ItemCount(0), 8);
  EXPECT_EQ(SetupListModel::ItemCount(3), 8);
  EXPECT_EQ(SetupListModel::ItemCount(11), 11);

  std::vector<bool> selectable;
  // With three controllers, rows -1 to 7 give false, then true for rows 0 to 2, then false for the
  // five padding rows.
  for (int row = -1; row < 8; ++row) selectable.push_back(SetupListModel::IsSelectable(row, 3));
  EXPECT_EQ(selectable,
            (std::vector<bool>{false, true, true, true, false, false, false, false, false}));
  EXPECT_FALSE(SetupListModel::IsSelectable(0, 0));
}

// The bands of a row as "left-right:text".
std::vector<std::string> Bands(const SetupListModel::Row& row) {
  std::vector<std::string> bands;
  for (const auto& band : row.bands) {
    bands.push_back(std::to_string(band.left) + "-" + std::to_string(band.right) + ":" + band.text);
  }
  return bands;
}

TEST(SetupListModel, RowsShowNameLayerBankAndAudioOnTheMixerLayer) {
  const SetupListModel::Controller mixer{"X-Touch", 0, 2, true};
  const SetupListModel::Controller other{"nanoKONTROL2", 7, 0, true};

  // The Controller's two numbers show one-based: layer 0 reads Layer:1 and bank 2 reads Fader
  // Bank:3.
  const SetupListModel::Row first = SetupListModel::Draw(0, false, &mixer, 96);
  EXPECT_EQ(Bands(first), (std::vector<std::string>{"0-240:X-Touch", "240-300:Layer:1",
                                                    "300-380:Fader Bank:3", "380-480:AUDIO"}));
  EXPECT_TRUE(first.bands[0].isName);
  EXPECT_FALSE(first.bands[1].isName);

  EXPECT_EQ(
      Bands(SetupListModel::Draw(1, false, &other, 96)),
      (std::vector<std::string>{"0-240:nanoKONTROL2", "240-300:Layer:8", "300-380:Fader Bank:1"}));
  // A null controller gives no bands, even on a row inside the eight.
  EXPECT_TRUE(SetupListModel::Draw(5, false, nullptr, 96).bands.empty());
}

TEST(SetupListModel, BandsAndRowHeightFollowTheDpi) {
  const SetupListModel::Controller mixer{"X-Touch", 0, 0, true};
  // 144 DPI is 1.5 times 96, so each band edge scales: 240 to 360, 300 to 450, 380 to 570 and 480
  // to 720.
  EXPECT_EQ(Bands(SetupListModel::Draw(0, false, &mixer, 144)),
            (std::vector<std::string>{"0-360:X-Touch", "360-450:Layer:1", "450-570:Fader Bank:1",
                                      "570-720:AUDIO"}));
  EXPECT_EQ(SetupListModel::RowHeight(96), SetupListModel::kRowHeight);
  EXPECT_EQ(SetupListModel::RowHeight(144), 30);
  // Halves round away from zero, as the system's scaling does.
  EXPECT_EQ(SetupListModel::Scale(1, 144), 2);
  EXPECT_EQ(SetupListModel::Scale(-1, 144), -2);
  // 3 at 120 DPI is 3.75 and rounds to 4, while 240 scales exactly to 300.
  EXPECT_EQ(SetupListModel::Scale(3, 120), 4);
  EXPECT_EQ(SetupListModel::Scale(240, 120), 300);
}

struct ColourCase {
  std::string name;
  friend void PrintTo(const ColourCase& row, std::ostream* os) { *os << row.name; }
  int row;
  bool selected;
  bool hasController;
  bool enabled;
  Colour background;
  Colour text;
};

class SetupListColourTest : public ::testing::TestWithParam<ColourCase> {};

TEST_P(SetupListColourTest, RowColoursFollowSelectionStateAndParity) {
  const ColourCase& c = GetParam();
  // Only the enabled flag comes from the case; the name and the two numbers stay fixed.
  const SetupListModel::Controller controller{"Pad", 1, 0, c.enabled};
  const SetupListModel::Row row =
      SetupListModel::Draw(c.row, c.selected, c.hasController ? &controller : nullptr, 96);
  EXPECT_EQ(row.background, c.background);
  EXPECT_EQ(row.text, c.text);
}

// Selection wins over parity, as row 2 shows, and a selected disabled controller gets
// inactive-caption text. Unselected odd rows take kOddRow, even the blank row 7, and an unselected
// disabled controller gets gray text on the window colour.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetupListColourTest,
    ::testing::Values(
        ColourCase{"Selected", 2, true, true, true, Colour::kHighlight, Colour::kHighlightText},
        ColourCase{"SelectedDisabled", 1, true, true, false, Colour::kHighlight,
                   Colour::kInactiveCaptionText},
        ColourCase{"EvenRow", 0, false, true, true, Colour::kWindow, Colour::kWindowText},
        ColourCase{"OddRow", 3, false, true, true, Colour::kOddRow, Colour::kWindowText},
        ColourCase{"Disabled", 4, false, true, false, Colour::kWindow, Colour::kGrayText},
        ColourCase{"BlankOddRow", 7, false, false, true, Colour::kOddRow, Colour::kWindowText}),
    CaseName());

}  // namespace
}  // namespace zv::testing
