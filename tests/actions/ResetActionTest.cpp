// Reset bindings: which target they find on the current layer, and what the reset does to the
// editor.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "CaseName.h"
#include "actions/CMIDIResetAction.h"
#include "support/Log.h"

namespace zv::testing {
namespace {

// A binding that counts its resets.
class CountingTarget : public CMIDIAction {
 public:
  using CMIDIAction::CMIDIAction;
  void GetDisplayName(std::string& out) const override { out += "Counting.Target"; }
  void Reset() override { ++resets; }
  int resets = 0;
};

class ResetTest : public ActionFixture {
 protected:
  // Files a counting target on a layer of the controller.
  CountingTarget& AddTarget(CMIDIDevice& device, std::uint8_t layer, std::uint8_t number,
                            char kind) {
    CMIDI2FunctionMapper& mapper = Mapper(device);
    const std::uint8_t current = mapper.currentLayer;
    mapper.currentLayer = layer;
    auto target = std::make_shared<CountingTarget>(&mapper, number, kind);
    mapper.AddControlBinding(target);
    mapper.currentLayer = current;
    return *target;
  }
};

// The key and the reset binding are on the mixer key list (layer 1) and the general key list.
constexpr char kResetOnEveryLayer[] =
    "K 24 reset 5 C\nK 25 reset 3 P\nL1\nK 24 reset 5 C\nK 25 reset 3 P";

TEST_F(ResetTest, MissingTargetDoesNothingUntilALayerHasOne) {
  CMIDIDevice& device = AddController("A", 'X', kResetOnEveryLayer);
  CountingTarget& target = AddTarget(device, 2, 5, 'C');
  CMIDI2FunctionMapper& mapper = Mapper(device);
  mapper.showInfo = true;
  mapper.infoSent = true;
  NewPipeLines();

  // Layer 1 holds only the placeholder that filing on layer 3 left there.
  Press(device, 24);
  EXPECT_EQ(target.resets, 0);
  EXPECT_TRUE(NewPipeLines().empty());
  EXPECT_EQ(mapper.FindKeyAction(0, 24)->InfoText(), "Reset ");

  mapper.setLayer(2);
  NewPipeLines();
  Press(device, 24);
  EXPECT_EQ(target.resets, 1);
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FA: Reset  Counting Target\n"});
  EXPECT_EQ(mapper.FindKeyAction(0, 24)->InfoText(), "Reset  Counting Target");
}

struct TargetCase {
  std::string name;
  std::uint8_t number;
  char kind;
  int resets;  // by "reset 5 C" on note 24 and "reset 3 P" on note 25, pressed in turn
};

class ResetTargetTest : public ResetTest, public ::testing::WithParamInterface<TargetCase> {};

// "C" finds controller numbers, "P" pitch-bend channels, never the other kind.
TEST_P(ResetTargetTest, FindsOnlyItsKind) {
  const TargetCase& c = GetParam();
  CMIDIDevice& device = AddController("A", 'X', kResetOnEveryLayer);
  CountingTarget& target = AddTarget(device, 0, c.number, c.kind);
  Press(device, 24);
  Press(device, 25);
  EXPECT_EQ(target.resets, c.resets);
}

INSTANTIATE_TEST_SUITE_P(Targets, ResetTargetTest,
                         ::testing::Values(TargetCase{"Control5", 5, 'C', 1},
                                           TargetCase{"PitchBend3", 3, 'P', 1},
                                           TargetCase{"PitchBend5", 5, 'P', 0},
                                           TargetCase{"Control3", 3, 'C', 0},
                                           TargetCase{"Control6", 6, 'C', 0}),
                         CaseName());

// A controller value resets like a press when it counts as one.
TEST_F(ResetTest, ValuesAbovePressReset) {
  CMIDIDevice& device = AddController("A", 'X', "C 30 reset 5 C");
  CountingTarget& target = AddTarget(device, 0, 5, 'C');
  Control(device, 30, 0);
  EXPECT_EQ(target.resets, 0);
  Control(device, 30, 127);
  EXPECT_EQ(target.resets, 1);
}

TEST_F(ResetTest, TargetWithoutKindIsLogged) {
  const filesystempath log = Folder(platform::KnownFolder::Documents) / kLogFileName;
  WriteText(log, "");
  OpenLog();
  CMIDIDevice& device = AddController("A", 'X', "K 24 reset 5");
  CountingTarget& target = AddTarget(device, 0, 5, 'C');
  Press(device, 24);
  CloseLog();
  EXPECT_EQ(target.resets, 0);
  EXPECT_NE(ReadText(log).find("CMIDIResetAction::ResetTarget() K 24: no target kind C or P"),
            std::string::npos)
      << ReadText(log);
}

// The editor's side: faders go back to 0 dB and pan to the centre. (The fader and pan bindings'
// own Reset does this.)
TEST_F(ResetTest, FaderAndPanGoBackToTheirDefaults) {
  CMIDIDevice& device = AddController("A", 'X',
                                      "C 1 chfader 1\nP 2 chpan 2\n"
                                      "K 24 reset 1 C\nK 25 reset 2 P");
  Mapper(device).showInfo = true;
  Mapper(device).infoSent = true;
  Editor([](hostsim::EditorState& s) {
    s.tracks[0].faderDb = -12.0f;
    s.tracks[1].pan = 0.9f;
  });
  NewPipeLines();
  Press(device, 24);
  Press(device, 25);
  EXPECT_EQ(NewPipeLines(),
            (std::vector<std::string>{"FA: Reset  Volume Audio 1\n", "FA: Reset  Pan A2\n"}));
  Editor([](hostsim::EditorState& s) {
    EXPECT_FLOAT_EQ(s.tracks[0].faderDb, 0.0f);
    EXPECT_FLOAT_EQ(s.tracks[1].pan, 0.5f);
  });
}

}  // namespace
}  // namespace zv::testing
