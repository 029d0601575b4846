/*
 * Checks the default mappings installed for three small controller models against text rebuilt
 * here, and checks the layout and free-key rules those defaults rely on. Each model's expected
 * layers are a raw string that ExpectedFile wraps with the protocol header, the placeholder layers
 * and the active-layer trailer. The parameterized test compares the result line by line with
 * DefaultMappingLines. A layout test walks each model's controls through a mapper to find those
 * left without a function on layer 0. A last test feeds ReadMapping lines that name a key and no
 * function.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "DefaultMappingFixture.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIAction.h"
#include "midi/CMIDIDevice.h"

namespace {

using Lines = std::vector<std::string>;

// From "# Key functions " to the end of layer 2.
constexpr char kNanoKontrol2Text[] = R"(# Key functions 
L1
C 32 chstate 1 Solo
C 33 chstate 2 Solo
C 34 chstate 3 Solo
C 35 chstate 4 Solo
C 36 chstate 5 Solo
C 37 chstate 6 Solo
C 38 chstate 7 Solo
C 39 modifier Shift
C 41 transport Play
C 42 transport Stop
C 43 transport Rewind
C 44 transport Forward
C 45 transport Record
C 46 transport Cycle
C 48 chstate 1 Mute
C 49 chstate 2 Mute
C 50 chstate 3 Mute
C 51 chstate 4 Mute
C 52 chstate 5 Mute
C 53 chstate 6 Mute
C 54 chstate 7 Mute
C 55 modifier Option
C 58 internal DecreaseLayer
C 59 internal IncreaseLayer
C 60 command global cmd.marker.add
C 61 internal DecrementFaderBank
C 62 internal IncrementFaderBank
C 64 chstate 1 Record
C 65 chstate 2 Record
C 66 chstate 3 Record
C 67 chstate 4 Record
C 68 chstate 5 Record
C 69 chstate 6 Record
C 70 chstate 7 Record
C 71 modifier Alt
# Mixer Key functions 
L0
C 32 chstate 1 Solo
C 33 chstate 2 Solo
C 34 chstate 3 Solo
C 35 chstate 4 Solo
C 36 chstate 5 Solo
C 37 chstate 6 Solo
C 38 chstate 7 Solo
C 39 chstate 0 Solo
C 41 transport Play
C 42 transport Stop
C 43 transport Rewind
C 44 transport Forward
C 45 transport Record
C 46 transport Cycle
C 48 chstate 1 Mute
C 49 chstate 2 Mute
C 50 chstate 3 Mute
C 51 chstate 4 Mute
C 52 chstate 5 Mute
C 53 chstate 6 Mute
C 54 chstate 7 Mute
C 55 chstate 0 Mute
C 58 internal DecreaseLayer
C 59 internal IncreaseLayer
C 60 command global cmd.marker.add
C 61 internal DecrementFaderBank
C 62 internal IncrementFaderBank
C 64 chstate 1 Record
C 65 chstate 2 Record
C 66 chstate 3 Record
C 67 chstate 4 Record
C 68 chstate 5 Record
C 69 chstate 6 Record
C 70 chstate 7 Record
C 71 chstate 0 Record
# Control functions 
L0
C 0 chfader 1
C 1 chfader 2
C 2 chfader 3
C 3 chfader 4
C 4 chfader 5
C 5 chfader 6
C 6 chfader 7
C 7 chfader 0
C 16 chpan 1
C 17 chpan 2
C 18 chpan 3
C 19 chpan 4
C 20 chpan 5
C 21 chpan 6
C 22 chpan 7
C 23 transport Jog
L1
C 0 lumetri Lumetri.Basic.Temperature
C 1 lumetri Lumetri.Basic.Tint
C 2 lumetri Lumetri.Basic.Exposure
C 3 lumetri Lumetri.Basic.Contrast
C 4 lumetri Lumetri.Basic.Highlights
C 5 lumetri Lumetri.Basic.Shadows
C 6 lumetri Lumetri.Basic.Whites
C 7 lumetri Lumetri.Basic.Blacks
C 16 lumetri Lumetri.Basic.Saturation
C 17 lumetri Lumetri.Creative.Intensity
C 18 lumetri Lumetri.Creative.FadedFilm
C 19 lumetri Lumetri.Creative.Sharpen
C 20 lumetri Lumetri.Creative.Vibrance
C 21 lumetri Lumetri.Creative.Saturation
C 22 lumetri Lumetri.Creative.TintBalance
C 23 transport Jog)";

// From "# Key functions " to the end of layer 2.
constexpr char kXTouchMiniText[] = R"(# Key functions 
L1
K 0 reset 1 C
K 1 reset 2 C
K 2 reset 3 C
K 3 reset 4 C
K 4 reset 5 C
K 5 reset 6 C
K 6 reset 7 C
K 7 reset 8 C
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 16 internal SelectLayer1
K 17 internal SelectLayer2
K 18 transport Rewind
K 19 transport Forward
K 20 transport Cycle
K 21 transport Stop
K 22 transport Play
K 23 command color cmd.color.togglelumetribypass
K 24 reset 11 C
K 25 reset 12 C
K 26 reset 13 C
K 27 reset 14 C
K 28 reset 15 C
K 29 reset 16 C
K 30 reset 17 C
K 31 reset 18 C
K 32 chstate 1 Mute
K 33 chstate 2 Mute
K 34 chstate 3 Mute
K 35 chstate 4 Mute
K 36 chstate 5 Mute
K 37 chstate 6 Mute
K 38 chstate 7 Mute
K 39 modifier Shift
K 40 internal DecrementFaderBank
K 41 internal IncrementFaderBank
K 47 modifier Option
# Mixer Key functions 
L0
K 0 reset 1 C
K 1 reset 2 C
K 2 reset 3 C
K 3 reset 4 C
K 4 reset 5 C
K 5 reset 6 C
K 6 reset 7 C
K 7 reset 8 C
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 16 internal SelectLayer1
K 17 internal SelectLayer2
K 18 transport Rewind
K 19 transport Forward
K 20 transport Cycle
K 21 transport Stop
K 22 transport Play
K 23 command color cmd.color.togglelumetribypass
K 24 reset 11 C
K 25 reset 12 C
K 26 reset 13 C
K 27 reset 14 C
K 28 reset 15 C
K 29 reset 16 C
K 30 reset 17 C
K 31 reset 18 C
K 32 chstate 1 Mute
K 33 chstate 2 Mute
K 34 chstate 3 Mute
K 35 chstate 4 Mute
K 36 chstate 5 Mute
K 37 chstate 6 Mute
K 38 chstate 7 Mute
K 39 modifier Shift
K 40 internal DecrementFaderBank
K 41 internal IncrementFaderBank
K 47 internal none
# Control functions 
L0
C 1 chfader 1
C 2 chfader 2
C 3 chfader 3
C 4 chfader 4
C 5 chfader 5
C 6 chfader 6
C 7 chfader 7
C 8 chfader 8
C 9 chfader 0
C 10 transport Jog
C 11 chpan 1
C 12 chpan 2
C 13 chpan 3
C 14 chpan 4
C 15 chpan 5
C 16 chpan 6
C 17 chpan 7
C 18 chpan 8
L1
C 1 lumetri Lumetri.Basic.Temperature
C 2 lumetri Lumetri.Basic.Tint
C 3 lumetri Lumetri.Basic.Exposure
C 4 lumetri Lumetri.Basic.Contrast
C 5 lumetri Lumetri.Basic.Highlights
C 6 lumetri Lumetri.Basic.Shadows
C 7 lumetri Lumetri.Basic.Whites
C 8 lumetri Lumetri.Basic.Blacks
C 9 lumetri Lumetri.Basic.Saturation
C 10 transport Jog
C 11 lumetri Lumetri.Creative.Intensity
C 12 lumetri Lumetri.Creative.Sharpen
C 13 lumetri Lumetri.Creative.Vibrance
C 14 lumetri Lumetri.Creative.Saturation
C 15 lumetri Lumetri.Creative.ShadowTint.X
C 16 lumetri Lumetri.Creative.ShadowTint.Y
C 17 lumetri Lumetri.Creative.HighlightTint.X
C 18 lumetri Lumetri.Creative.HighlightTint.Y)";

// From "# Key functions " to the end of layer 2.
constexpr char kMidiFighterTwisterText[] = R"(# Key functions 
L1
K 0 reset 0 C
K 1 reset 1 C
K 2 reset 2 C
K 3 reset 3 C
K 4 reset 4 C
K 5 reset 5 C
K 6 reset 6 C
K 7 reset 7 C
K 8 internal SelectLayer1
K 9 internal SelectLayer2
K 10 internal SelectLayer3
K 11 internal SelectLayer4
K 12 internal SelectLayer5
K 13 internal viewFunctions
K 14 internal DecrementFaderBank
K 15 internal IncrementFaderBank
# Mixer Key functions 
L0
K 0 reset 0 C
K 1 reset 1 C
K 2 reset 2 C
K 3 reset 3 C
K 4 reset 4 C
K 5 reset 5 C
K 6 reset 6 C
K 7 reset 7 C
K 8 internal SelectLayer1
K 9 internal SelectLayer2
K 10 internal SelectLayer3
K 11 internal SelectLayer4
K 12 internal SelectLayer5
K 13 internal viewFunctions
K 14 internal DecrementFaderBank
K 15 internal IncrementFaderBank
# Control functions 
L0
C 0 chfader 1
C 1 chfader 2
C 2 chfader 3
C 3 chfader 4
C 4 chfader 5
C 5 chfader 6
C 6 chfader 7
C 7 chfader 0
C 8 chpan 1
C 9 chpan 2
C 10 chpan 3
C 11 chpan 4
C 12 chpan 5
C 13 chpan 6
C 14 chpan 7
C 15 chpan 0
C 20 transport Jog
L1
C 0 lumetri Lumetri.Basic.Temperature
C 1 lumetri Lumetri.Basic.Tint
C 2 lumetri Lumetri.Basic.Exposure
C 3 lumetri Lumetri.Basic.Contrast
C 4 lumetri Lumetri.Basic.Highlights
C 5 lumetri Lumetri.Basic.Shadows
C 6 lumetri Lumetri.Basic.Whites
C 7 lumetri Lumetri.Basic.Blacks
C 8 lumetri Lumetri.Basic.Saturation
C 9 lumetri Lumetri.Creative.Intensity
C 10 lumetri Lumetri.Creative.Sharpen
C 11 lumetri Lumetri.Creative.Vibrance
C 12 lumetri Lumetri.Creative.ShadowTint.X
C 13 lumetri Lumetri.Creative.ShadowTint.Y
C 14 lumetri Lumetri.Creative.HighlightTint.X
C 15 lumetri Lumetri.Creative.HighlightTint.Y
C 20 transport Jog)";

// Uses std::getline, so a last line without a newline is still kept and a trailing newline adds no
// empty element; an empty string yields no lines.
Lines Split(const std::string& text) {
  Lines lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The whole saved file: layers 3 to 8 start empty, so they hold the placeholders of every
// control that layers 1 and 2 bind.
Lines ExpectedFile(char type, const char* text) {
  // The header comes first and then the model's text verbatim; the type character follows T, so
  // 'D' gives "TD".
  Lines lines = {"# Device Protocol ", std::string("T") + type};
  const Lines body = Split(text);
  lines.insert(lines.end(), body.begin(), body.end());
  // Only C lines after "# Control functions " are collected, so key sections add no placeholders,
  // even where they use C lines as the NanoKontrol2 text does.
  Lines controls;
  bool inLayer1 = false;
  for (const std::string& line : body) {
    if (line == "# Control functions ") inLayer1 = true;
    // The section opens with L0, and the next L1 ends collection, so the controls are those of the
    // L0 section; an L1 met before any control does not end it.
    if (line == "L1" && inLayer1 && !controls.empty()) break;
    // Keeps "C n" up to the second space: for "C 23 chpan 1" the search from index 2 finds the
    // space at 4, giving "C 23".
    if (inLayer1 && line.rfind("C ", 0) == 0) controls.push_back(line.substr(0, line.find(' ', 2)));
  }
  // Six layers, L2 to L7, each repeat every collected control with "internal none": NanoKontrol2's
  // 16 controls (0-7, 16-23) give 96 lines, XTouchMini's 18 give 108, MidiFighterTwister's 17 give
  // 102.
  for (int layer = 2; layer < 8; ++layer) {
    lines.push_back("L" + std::to_string(layer));
    for (const std::string& control : controls) lines.push_back(control + " internal none");
  }
  // The expected file ends on active layer L0 and fader bank B0.
  for (const char* line :
       {"# Currently Active Layer ", "L0", "# Currently Active Fader Bank ", "B0"}) {
    lines.push_back(line);
  }
  return lines;
}

// type goes to DefaultMappingLines and after T in the header; text is the model's expected layer
// text; name labels the instantiated case.
struct ModelCase {
  std::string name;
  char type;
  const char* text;
};

class SmallModelLayoutTest : public zv::testing::DefaultMappingFixture {};

class SmallModelDefaultsTest : public zv::testing::DefaultMappingFixture,
                               public ::testing::WithParamInterface<ModelCase> {};

TEST_P(SmallModelDefaultsTest, InstalledDefaultsAreSavedLineForLine) {
  const ModelCase& c = GetParam();
  const Lines saved = DefaultMappingLines(c.type);
  const Lines expected = ExpectedFile(c.type, c.text);
  // Runs to the longer length, so a missing or extra line fails on its own 1-based line number,
  // with "(missing)" or "(none)" standing in for the absent side.
  for (std::size_t i = 0; i < std::max(saved.size(), expected.size()); ++i) {
    EXPECT_EQ(i < saved.size() ? saved[i] : "(missing)",
              i < expected.size() ? expected[i] : "(none)")
        << "line " << i + 1;
  }
}

// A model's text needs a "# Control functions " section whose L0 lists its controls, or
// ExpectedFile writes layers L2 to L7 with no lines in them.
INSTANTIATE_TEST_SUITE_P(Models, SmallModelDefaultsTest,
                         ::testing::Values(ModelCase{"NanoKontrol2", 'D', kNanoKontrol2Text},
                                           ModelCase{"XTouchMini", 'F', kXTouchMiniText},
                                           ModelCase{"MidiFighterTwister", 'I',
                                                     kMidiFighterTwisterText}),
                         zv::testing::CaseName());

// The reference layout names what each control sends: on the mixer layer every control it shows
// has a function, except the buttons the defaults leave free.
TEST_F(SmallModelLayoutTest, LayoutCellsAreTheControlsTheDefaultsBind) {
  // free lists, in layout order, the layer-0 controls with no function; for 'F' it is note 15 and
  // notes 42 to 47, matching the XTouchMini text, whose mixer layer binds no K 15 or K 42 to K 46
  // and sets K 47 to internal none.
  struct Case {
    char type;
    std::vector<std::string> free;
  };
  for (const Case& c :
       {Case{'D', {}}, Case{'F', {"N 15", "N 42", "N 43", "N 44", "N 45", "N 46", "N 47"}},
        Case{'I', {}}, Case{'L', {}}}) {
    // A fresh device per type; a type whose layout stays empty after CreateHandler and
    // ConfigureDevice stops the test with its type shown.
    CMIDIDevice device;
    device.mName = std::string("Layout of ") + c.type;
    device.mType = c.type;
    device.CreateHandler();
    device.ConfigureDevice();
    ASSERT_FALSE(device.mLayout.empty()) << c.type;
    CMIDI2FunctionMapper mapper(nullptr, &device);
    std::vector<std::string> free;
    for (const ControlGroup& group : device.mLayout) {
      for (const ControlRow& row : group.rows) {
        // Each row holds one control per column; blank cells are kEmpty controls, skipped below,
        // rather than shorter rows.
        ASSERT_EQ(row.controls.size(), group.columns.size()) << group.title << " " << row.label;
        for (const CMIDIControl& control : row.controls) {
          if (control.kind == CMIDIControl::kEmpty) continue;
          const CMIDIAction* action = mapper.FindActionForLayer(0, control);
          // A missing action and an explicit no-action both count as free; every kind other than
          // kNote is labelled CC.
          if (!action || action->IsNoAction()) {
            free.push_back((control.kind == CMIDIControl::kNote ? "N " : "CC ") +
                           std::to_string(control.number));
          }
        }
      }
    }
    // Compared as vectors, so the traversal order of groups, rows and controls matters as well as
    // the set.
    EXPECT_EQ(free, c.free) << c.type;
    device.SetHandler(nullptr);
  }
}

// A line naming a key and no function leaves the key free: it files nothing, not even a
// placeholder, and does not count as a damaged line (which would keep a backup of the file).
TEST(FreeKeyLineTest, NamesAKeyAndCreatesNothing) {
  CMIDIDevice device;
  device.mName = "Free keys";
  device.mType = 'X';
  device.ConfigureDevice();
  CMIDI2FunctionMapper mapper(nullptr, &device);
  // Each line names a key or control number and no function, including K 42 with trailing spaces,
  // across layers L1 and L0.
  std::istringstream text("L1\nK 15\nK 42   \nC 7\nL0\nK 47\n");
  EXPECT_TRUE(mapper.ReadMapping(text));
  // A bare key line does not raise skippedLines.
  EXPECT_EQ(mapper.skippedLines, 0u);
  const std::string saved = mapper.WriteMapping();
  // None of the four keys appear in the written mapping, so not even an internal none placeholder
  // was made for them.
  for (const char* key : {"K 15", "K 42", "C 7", "K 47"}) {
    EXPECT_EQ(saved.find(key), std::string::npos) << key;
  }
  // Still damaged: an unreadable number, or a function keyword without arguments.
  std::istringstream damaged("K x\nK 7 internal\n");
  // ReadMapping still returns true with damaged lines present; only skippedLines shows them: one
  // for the unreadable "x" and one for internal with no argument.
  EXPECT_TRUE(mapper.ReadMapping(damaged));
  EXPECT_EQ(mapper.skippedLines, 2u);
}

}  // namespace
