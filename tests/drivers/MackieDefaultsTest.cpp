/*
 * Checks that the default mapping produced for each Mackie-protocol type letter matches, line for
 * line, one of two saved files kept as raw string literals. Lines splits a literal into lines. The
 * test asserts the file's own type line, rewrites it to the case's letter and compares the result
 * with DefaultMappingLines from DefaultMappingFixture. The MCU Pro ('P') is checked against the
 * X-Touch main-unit file and the MCU Pro extender ('Q') against the X-Touch extender file, so each
 * pair must differ only in the type line. The main-unit file lists keys 0-101 twice, then controls
 * for eight layers, then the active layer and fader bank.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "DefaultMappingFixture.h"

namespace zv::testing {
namespace {

// The mapping files an X-Touch and an X-Touch extender start with, as the plug-in saves them
// (every list sorted; keys missing from one key list, and controls missing from a layer, hold
// "internal none").
const char* const kMainUnitFile = R"(
# Device Protocol 
TN
# Key functions 
L1
K 0 reset 0 P
K 1 reset 1 P
K 2 reset 2 P
K 3 reset 3 P
K 4 reset 4 P
K 5 reset 5 P
K 6 reset 6 P
K 7 reset 7 P
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 15 chstate 8 Solo
K 16 chstate 1 Mute
K 17 chstate 2 Mute
K 18 chstate 3 Mute
K 19 chstate 4 Mute
K 20 chstate 5 Mute
K 21 chstate 6 Mute
K 22 chstate 7 Mute
K 23 chstate 8 Mute
K 24 chstate 1 Select
K 25 chstate 2 Select
K 26 chstate 3 Select
K 27 chstate 4 Select
K 28 chstate 5 Select
K 29 chstate 6 Select
K 30 chstate 7 Select
K 31 chstate 8 Select
K 32 reset 16 C
K 33 reset 17 C
K 34 reset 18 C
K 35 reset 19 C
K 36 reset 20 C
K 37 reset 21 C
K 38 reset 22 C
K 39 reset 23 C
K 40 internal none
K 41 toggle Fader15dB
K 42 toggle ComponentBypass
K 43 internal none
K 44 toggle Component
K 45 internal none
K 46 internal DecrementFaderBank
K 47 internal IncrementFaderBank
K 48 internal DecreaseLayer
K 49 internal IncreaseLayer
K 50 command color cmd.color.togglelumetribypass
K 51 reset 8 P
K 52 internal viewFunctions
K 53 internal none
K 54 internal SelectLayer1
K 55 internal SelectLayer2
K 56 internal SelectLayer3
K 57 internal SelectLayer4
K 58 internal SelectLayer5
K 59 internal SelectLayer6
K 60 internal SelectLayer7
K 61 internal SelectLayer8
K 62 internal none
K 63 internal none
K 64 internal none
K 65 internal none
K 66 internal none
K 67 internal none
K 68 internal none
K 69 internal none
K 70 modifier Shift
K 71 modifier Option
K 72 modifier Control
K 73 modifier Alt
K 74 toggle AutomationRead
K 75 toggle AutomationWrite
K 76 internal none
K 77 toggle AutomationTouch
K 78 toggle AutomationLatch
K 79 toggle SelectionGroup
K 80 command global cmd.file.save
K 81 command global cmd.edit.undo
K 82 shortcut csoe Escape
K 83 shortcut cson Enter
K 84 modifier Marker
K 85 modifier Nudge
K 86 transport Cycle
K 87 internal none
K 88 internal none
K 89 internal none
K 90 chstate 0 Solo
K 91 transport Rewind
K 92 transport Forward
K 93 transport Stop
K 94 transport Play
K 95 transport Record
K 96 command global cmd.transport.sequence.start
K 97 command global cmd.transport.sequence.end
K 98 command global cmd.transport.step.back
K 99 command global cmd.transport.step.forward
K 100 command global cmd.tlnav.zoomto.sequence
K 101 modifier Scrub
# Mixer Key functions 
L0
K 0 chstate 1 Record
K 1 chstate 2 Record
K 2 chstate 3 Record
K 3 chstate 4 Record
K 4 chstate 5 Record
K 5 chstate 6 Record
K 6 chstate 7 Record
K 7 chstate 8 Record
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 15 chstate 8 Solo
K 16 chstate 1 Mute
K 17 chstate 2 Mute
K 18 chstate 3 Mute
K 19 chstate 4 Mute
K 20 chstate 5 Mute
K 21 chstate 6 Mute
K 22 chstate 7 Mute
K 23 chstate 8 Mute
K 24 chstate 1 Select
K 25 chstate 2 Select
K 26 chstate 3 Select
K 27 chstate 4 Select
K 28 chstate 5 Select
K 29 chstate 6 Select
K 30 chstate 7 Select
K 31 chstate 8 Select
K 32 reset 16 C
K 33 reset 17 C
K 34 reset 18 C
K 35 reset 19 C
K 36 reset 20 C
K 37 reset 21 C
K 38 reset 22 C
K 39 reset 23 C
K 40 internal none
K 41 toggle Fader15dB
K 42 toggle ComponentBypass
K 43 internal none
K 44 toggle Component
K 45 internal none
K 46 internal DecrementFaderBank
K 47 internal IncrementFaderBank
K 48 internal DecreaseLayer
K 49 internal IncreaseLayer
K 50 internal none
K 51 toggle clipMixerMode
K 52 internal viewFunctions
K 53 internal none
K 54 internal SelectLayer1
K 55 internal SelectLayer2
K 56 internal SelectLayer3
K 57 internal SelectLayer4
K 58 internal SelectLayer5
K 59 internal SelectLayer6
K 60 internal SelectLayer7
K 61 internal SelectLayer8
K 62 internal none
K 63 internal none
K 64 internal none
K 65 internal none
K 66 internal none
K 67 internal none
K 68 internal none
K 69 internal none
K 70 modifier Shift
K 71 modifier Option
K 72 modifier Control
K 73 modifier Alt
K 74 toggle AutomationRead
K 75 toggle AutomationWrite
K 76 internal none
K 77 toggle AutomationTouch
K 78 toggle AutomationLatch
K 79 toggle SelectionGroup
K 80 command global cmd.file.save
K 81 command global cmd.edit.undo
K 82 shortcut csoe Escape
K 83 shortcut cson Enter
K 84 modifier Marker
K 85 modifier Nudge
K 86 transport Cycle
K 87 internal none
K 88 internal none
K 89 internal none
K 90 chstate 0 Solo
K 91 transport Rewind
K 92 transport Forward
K 93 transport Stop
K 94 transport Play
K 95 transport Record
K 96 command global cmd.transport.sequence.start
K 97 command global cmd.transport.sequence.end
K 98 command global cmd.transport.step.back
K 99 command global cmd.transport.step.forward
K 100 command global cmd.tlnav.zoomto.sequence
K 101 modifier Scrub
# Control functions 
L0
P 0 chfader 1
P 1 chfader 2
P 2 chfader 3
P 3 chfader 4
P 4 chfader 5
P 5 chfader 6
P 6 chfader 7
P 7 chfader 8
P 8 chfader 0
C 16 chencoder 1
C 17 chencoder 2
C 18 chencoder 3
C 19 chencoder 4
C 20 chencoder 5
C 21 chencoder 6
C 22 chencoder 7
C 23 chencoder 8
C 60 transport Jog
L1
P 0 lumetri Lumetri.Basic.Temperature
P 1 lumetri Lumetri.Basic.Tint
P 2 lumetri Lumetri.Basic.Exposure
P 3 lumetri Lumetri.Basic.Contrast
P 4 lumetri Lumetri.Basic.Highlights
P 5 lumetri Lumetri.Basic.Shadows
P 6 lumetri Lumetri.Basic.Whites
P 7 lumetri Lumetri.Basic.Blacks
P 8 lumetri Lumetri.Basic.Saturation
C 16 lumetri Lumetri.HDRWhite
C 17 lumetri Lumetri.Basic.HDRSpecular
C 18 lumetri Lumetri.Curves.HDRRange
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
L2
P 0 lumetri Lumetri.Creative.Intensity
P 1 lumetri Lumetri.Creative.FadedFilm
P 2 lumetri Lumetri.Creative.Sharpen
P 3 lumetri Lumetri.Creative.Vibrance
P 4 lumetri Lumetri.Creative.Saturation
P 5 lumetri Lumetri.Creative.ShadowTint.X
P 6 lumetri Lumetri.Creative.ShadowTint.Y
P 7 lumetri Lumetri.Creative.HighlightTint.X
P 8 lumetri Lumetri.Creative.HighlightTint.Y
C 16 lumetri Lumetri.Creative.TintBalance
C 17 lumetri Lumetri.Vignette.Amount
C 18 lumetri Lumetri.Vignette.Midpoint
C 19 lumetri Lumetri.Vignette.Roundness
C 20 lumetri Lumetri.Vignette.Feather
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
L3
P 0 lumetri Lumetri.Wheels.Shadows.X
P 1 lumetri Lumetri.Wheels.Shadows.Y
P 2 lumetri Lumetri.Wheels.Shadows.Z
P 3 lumetri Lumetri.Wheels.Midtones.X
P 4 lumetri Lumetri.Wheels.Midtones.Y
P 5 lumetri Lumetri.Wheels.Midtones.Z
P 6 lumetri Lumetri.Wheels.Highlights.X
P 7 lumetri Lumetri.Wheels.Highlights.Y
P 8 lumetri Lumetri.Wheels.Highlights.Z
C 16 lumetri Lumetri.Wheels.Specular.X
C 17 lumetri Lumetri.Wheels.Specular.Y
C 18 lumetri Lumetri.Wheels.Specular.Z
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
L4
P 0 lumetri Lumetri.HSLSecondary.Key.HueMiddle
P 1 lumetri Lumetri.HSLSecondary.Key.HueRange
P 2 lumetri Lumetri.HSLSecondary.Key.HueFalloff
P 3 lumetri Lumetri.HSLSecondary.Key.SatMiddle
P 4 lumetri Lumetri.HSLSecondary.Key.SatRange
P 5 lumetri Lumetri.HSLSecondary.Key.SatFalloff
P 6 lumetri Lumetri.HSLSecondary.Key.LumMiddle
P 7 lumetri Lumetri.HSLSecondary.Key.LumRange
P 8 lumetri Lumetri.HSLSecondary.Key.LumFalloff
C 16 lumetri Lumetri.HSLSecondary.Key.Denoise
C 17 lumetri Lumetri.HSLSecondary.Key.Blur
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
L5
P 0 lumetri Lumetri.HSLSecondary.Shadows.X
P 1 lumetri Lumetri.HSLSecondary.Shadows.Y
P 2 lumetri Lumetri.HSLSecondary.Shadows.Z
P 3 lumetri Lumetri.HSLSecondary.Midtones.X
P 4 lumetri Lumetri.HSLSecondary.Midtones.Y
P 5 lumetri Lumetri.HSLSecondary.Midtones.Z
P 6 lumetri Lumetri.HSLSecondary.Highlights.X
P 7 lumetri Lumetri.HSLSecondary.Highlights.Y
P 8 lumetri Lumetri.HSLSecondary.Highlights.Z
C 16 lumetri Lumetri.HSLSecondary.Specular.X
C 17 lumetri Lumetri.HSLSecondary.Specular.Y
C 18 lumetri Lumetri.HSLSecondary.Specular.Z
C 19 lumetri Lumetri.HSLSecondary.Temperature
C 20 lumetri Lumetri.HSLSecondary.Tint
C 21 lumetri Lumetri.HSLSecondary.Contrast
C 22 lumetri Lumetri.HSLSecondary.Sharpen
C 23 lumetri Lumetri.HSLSecondary.Saturation
C 60 transport Jog
L6
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
P 8 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
L7
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
P 8 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
C 60 transport Jog
# Currently Active Layer 
L0
# Currently Active Fader Bank 
B0
)";

// Same sections as the main-unit file, but both key lists stop at key 39. Each layer maps only
// faders P 0-7 and encoders C 16-23, with no P 8 and no C 60. Layer 1 puts creative Lumetri
// parameters on the encoders, and layers 2-7 are all "internal none". Trailing blanks on the "#"
// lines are part of the expected text, since comparison is exact.
const char* const kExtenderFile = R"(
# Device Protocol 
TR
# Key functions 
L1
K 0 reset 0 P
K 1 reset 1 P
K 2 reset 2 P
K 3 reset 3 P
K 4 reset 4 P
K 5 reset 5 P
K 6 reset 6 P
K 7 reset 7 P
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 15 chstate 8 Solo
K 16 chstate 1 Mute
K 17 chstate 2 Mute
K 18 chstate 3 Mute
K 19 chstate 4 Mute
K 20 chstate 5 Mute
K 21 chstate 6 Mute
K 22 chstate 7 Mute
K 23 chstate 8 Mute
K 24 chstate 1 Select
K 25 chstate 2 Select
K 26 chstate 3 Select
K 27 chstate 4 Select
K 28 chstate 5 Select
K 29 chstate 6 Select
K 30 chstate 7 Select
K 31 chstate 8 Select
K 32 reset 16 C
K 33 reset 17 C
K 34 reset 18 C
K 35 reset 19 C
K 36 reset 20 C
K 37 reset 21 C
K 38 reset 22 C
K 39 reset 23 C
# Mixer Key functions 
L0
K 0 chstate 1 Record
K 1 chstate 2 Record
K 2 chstate 3 Record
K 3 chstate 4 Record
K 4 chstate 5 Record
K 5 chstate 6 Record
K 6 chstate 7 Record
K 7 chstate 8 Record
K 8 chstate 1 Solo
K 9 chstate 2 Solo
K 10 chstate 3 Solo
K 11 chstate 4 Solo
K 12 chstate 5 Solo
K 13 chstate 6 Solo
K 14 chstate 7 Solo
K 15 chstate 8 Solo
K 16 chstate 1 Mute
K 17 chstate 2 Mute
K 18 chstate 3 Mute
K 19 chstate 4 Mute
K 20 chstate 5 Mute
K 21 chstate 6 Mute
K 22 chstate 7 Mute
K 23 chstate 8 Mute
K 24 chstate 1 Select
K 25 chstate 2 Select
K 26 chstate 3 Select
K 27 chstate 4 Select
K 28 chstate 5 Select
K 29 chstate 6 Select
K 30 chstate 7 Select
K 31 chstate 8 Select
K 32 reset 16 C
K 33 reset 17 C
K 34 reset 18 C
K 35 reset 19 C
K 36 reset 20 C
K 37 reset 21 C
K 38 reset 22 C
K 39 reset 23 C
# Control functions 
L0
P 0 chfader 1
P 1 chfader 2
P 2 chfader 3
P 3 chfader 4
P 4 chfader 5
P 5 chfader 6
P 6 chfader 7
P 7 chfader 8
C 16 chencoder 1
C 17 chencoder 2
C 18 chencoder 3
C 19 chencoder 4
C 20 chencoder 5
C 21 chencoder 6
C 22 chencoder 7
C 23 chencoder 8
L1
P 0 lumetri Lumetri.Basic.Temperature
P 1 lumetri Lumetri.Basic.Tint
P 2 lumetri Lumetri.Basic.Exposure
P 3 lumetri Lumetri.Basic.Contrast
P 4 lumetri Lumetri.Basic.Highlights
P 5 lumetri Lumetri.Basic.Shadows
P 6 lumetri Lumetri.Basic.Whites
P 7 lumetri Lumetri.Basic.Blacks
C 16 lumetri Lumetri.Creative.Intensity
C 17 lumetri Lumetri.Creative.Sharpen
C 18 lumetri Lumetri.Creative.Vibrance
C 19 lumetri Lumetri.Creative.Saturation
C 20 lumetri Lumetri.Creative.ShadowTint.X
C 21 lumetri Lumetri.Creative.ShadowTint.Y
C 22 lumetri Lumetri.Creative.HighlightTint.X
C 23 lumetri Lumetri.Creative.HighlightTint.Y
L2
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
L3
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
L4
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
L5
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
L6
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
L7
P 0 internal none
P 1 internal none
P 2 internal none
P 3 internal none
P 4 internal none
P 5 internal none
P 6 internal none
P 7 internal none
C 16 internal none
C 17 internal none
C 18 internal none
C 19 internal none
C 20 internal none
C 21 internal none
C 22 internal none
C 23 internal none
# Currently Active Layer 
L0
# Currently Active Fader Bank 
B0
)";

// Splits on line ends and keeps each line exactly, trailing blanks included. The closing line end
// before the end of the literal adds no empty line, since getline stops at the end of the stream.
std::vector<std::string> Lines(const char* text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  // Drops the empty line left by the line end just after R"(, so index 0 is "# Device Protocol "
  // and index 1 is the type line.
  lines.erase(lines.begin());  // the raw literal starts with a line end
  return lines;
}

// One table row: the type letter to generate defaults for and the saved file it must reproduce.
struct DefaultsCase {
  std::string name;
  char type;
  // Points at kMainUnitFile or kExtenderFile; both are string literals with static lifetime.
  const char* file;
  char fileType;  // the type letter the expected file names
};

// DefaultMappingLines comes from the fixture; the parameter interface supplies the type letter and
// the expected file.
class MackieDefaultsTest : public DefaultMappingFixture,
                           public ::testing::WithParamInterface<DefaultsCase> {};

TEST_P(MackieDefaultsTest, SavedAsThisFile) {
  const DefaultsCase& c = GetParam();
  std::vector<std::string> expected = Lines(c.file);
  // The saved file must carry its own letter on the type line. Asserting that first keeps a wrong
  // file from passing once the line is overwritten below.
  ASSERT_EQ(expected[1], std::string("T") + c.fileType);
  // Lets one file serve both letters of a pair: 'P' is compared with the 'N' file and 'Q' with the
  // 'R' file.
  expected[1] = std::string("T") + c.type;
  // The whole mapping the plug-in would save for this type letter, already split into lines.
  const std::vector<std::string> actual = DefaultMappingLines(c.type);
  // ASSERT rather than EXPECT, because the loop below indexes actual by expected's positions and
  // would read past its end if actual were shorter.
  ASSERT_EQ(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
  }
}

// Four rows covering the two files: both main-unit letters use kMainUnitFile, saved under 'N', and
// both extender letters use kExtenderFile, saved under 'R'.
INSTANTIATE_TEST_SUITE_P(Models, MackieDefaultsTest,
                         ::testing::Values(DefaultsCase{"XTouch", 'N', kMainUnitFile, 'N'},
                                           DefaultsCase{"McuPro", 'P', kMainUnitFile, 'N'},
                                           DefaultsCase{"McuProExtender", 'Q', kExtenderFile, 'R'},
                                           DefaultsCase{"XTouchExtender", 'R', kExtenderFile, 'R'}),
                         CaseName());

}  // namespace
}  // namespace zv::testing
