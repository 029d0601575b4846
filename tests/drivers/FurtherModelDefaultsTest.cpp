// The built-in mappings of the MIDI Mix, iControls Pro, Platform M, X-TOUCH COMPACT, BeatStep and
// Launchpad Mini: their arrays, the mapping file each installs, and the bindings users of these
// controllers find first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "ActionFixture.h"
#include "CaseName.h"
#include "DefaultMappingFixture.h"
#include "drivers/DefaultMappings.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIControl.h"
#include "midi/CMIDIDevice.h"

namespace zv::testing {
namespace {

struct ModelCase {
  const char* name;
  char type;
  std::size_t entries;       // lines of the array, the ending null not counted
  const char* layerRecords;  // the array's layer records in order: its blocks
  const char* expectedFile;  // the saved mapping file, under TROVIA_EXPECTED_MAPPINGS
  friend void PrintTo(const ModelCase& row, std::ostream* os) { *os << row.name; }
};

const ModelCase kModels[] = {
    {"MidiMix", 'B', 92, "L1 L0 L0 L1", "midimix.dat"},
    {"IControlsPro", 'E', 87, "L1 L0 L0 L1", "icontrolspro.dat"},
    {"PlatformM", 'M', 122, "L1 L0 L0 L1", "platformm.dat"},
    {"XTouchCompact", 'K', 138, "L1 L0 L0 L1", "xtouchcompact.dat"},
    {"BeatStep", 'L', 70, "L1 L0 L0 L1", "beatstep.dat"},
    {"LaunchpadMini", 'J', 41, "L1 L0", "launchpadmini.dat"},
};

std::vector<std::string> ArrayLines(char type) {
  std::vector<std::string> lines;
  for (const char* const* line = DefaultMappings::LinesFor(type); line && *line; ++line) {
    lines.emplace_back(*line);
  }
  return lines;
}

std::vector<std::string> ReadExpected(const std::string& name) {
  std::string path = std::string(TROVIA_EXPECTED_MAPPINGS) + "/" + name;
#ifdef _WIN32
  if (path[0] == '/') path = "Z:" + path;  // the source tree as Wine sees it
#endif
  std::vector<std::string> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

class FurtherModelDefaults : public DefaultMappingFixture,
                             public ::testing::WithParamInterface<ModelCase> {};

TEST_P(FurtherModelDefaults, ArrayHoldsItsEntriesInItsBlocks) {
  const ModelCase& c = GetParam();
  const std::vector<std::string> lines = ArrayLines(c.type);
  EXPECT_EQ(lines.size(), c.entries);
  std::string layerRecords;
  for (const std::string& line : lines) {
    if (line.size() < 2 || line[0] != 'L') continue;
    if (!layerRecords.empty()) layerRecords += ' ';
    layerRecords += line;
  }
  EXPECT_EQ(layerRecords, c.layerRecords);
}

// Applying the array, sorting and saving gives the file written out by hand from the model's
// table: every binding on its list, with the placeholders filing adds, in the saved order.
TEST_P(FurtherModelDefaults, SavedFileIsTheModelsTable) {
  const ModelCase& c = GetParam();
  const std::vector<std::string> expected = ReadExpected(c.expectedFile);
  ASSERT_FALSE(expected.empty()) << "cannot read " << c.expectedFile;
  const std::vector<std::string> saved = DefaultMappingLines(c.type);
  const auto differ = std::mismatch(saved.begin(), saved.end(), expected.begin(), expected.end());
  if (differ.first != saved.end() || differ.second != expected.end()) {
    const auto at = static_cast<std::size_t>(differ.first - saved.begin());
    ADD_FAILURE() << c.expectedFile << " line " << at + 1 << ": expected \""
                  << (differ.second != expected.end() ? *differ.second : "<end>") << "\", saved \""
                  << (differ.first != saved.end() ? *differ.first : "<end>") << "\" ("
                  << saved.size() << " lines saved, " << expected.size() << " expected)";
  }
}

INSTANTIATE_TEST_SUITE_P(Models, FurtherModelDefaults, ::testing::ValuesIn(kModels), CaseName());

// --- What a control does on a layer
// ---------------------------------------------------------------

// A controller of the type on its first use: no mapping file, so its defaults are installed.
class FreshController : public DefaultMappingFixture {
 protected:
  CMIDI2FunctionMapper& Install(char type) {
    device.mName = std::string("Fresh ") + type;
    device.mType = type;
    device.ConfigureDevice();
    mapper = std::make_unique<CMIDI2FunctionMapper>(nullptr, &device);
    return *mapper;
  }

  CMIDIDevice device;
  std::unique_ptr<CMIDI2FunctionMapper> mapper;
};

struct LayerCase {
  const char* name;
  char type;
  std::uint32_t kind;  // CMIDIControl::Kind
  std::uint32_t number;
  int firstLayer;  // layers as inside the program, 0 the mixer layer
  int lastLayer;
  const char* binding;  // the line the binding writes; empty for none at all
  friend void PrintTo(const LayerCase& row, std::ostream* os) { *os << row.name; }
};

class ControlOnLayer : public FreshController, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(ControlOnLayer, RunsTheModelsBinding) {
  const LayerCase& c = GetParam();
  CMIDI2FunctionMapper& m = Install(c.type);
  for (int layer = c.firstLayer; layer <= c.lastLayer; ++layer) {
    CMIDIAction* action =
        m.FindActionForLayer(static_cast<std::uint8_t>(layer), CMIDIControl(c.kind, c.number, 0));
    EXPECT_EQ(action ? action->Line() : std::string(), c.binding) << "layer " << layer + 1;
  }
}

constexpr auto kNote = CMIDIControl::kNote;
constexpr auto kCC = CMIDIControl::kControlChange;

INSTANTIATE_TEST_SUITE_P(
    Models, ControlOnLayer,
    ::testing::Values(
        // Alt, given after Shift, keeps note 39 on every layer but the mixer's.
        LayerCase{"XTouchCompactNote39IsAlt", 'K', kNote, 39, 1, 7, "K 39 modifier Alt"},
        LayerCase{"XTouchCompactNote39MixerIsRecord8", 'K', kNote, 39, 0, 0,
                  "K 39 chstate 8 Record"},
        // Record arm of strip 5 is a button controller, not note 36.
        LayerCase{"XTouchCompactRecord5IsController104", 'K', kCC, 104, 0, 0,
                  "C 104 chstate 5 Record"},
        LayerCase{"XTouchCompactNote36IsFree", 'K', kNote, 36, 0, 7, ""},
        LayerCase{"PlatformMNote78IsShift", 'M', kNote, 78, 0, 7, "K 78 modifier Shift"},
        LayerCase{"MidiMixController60Jogs", 'B', kCC, 60, 0, 1, "C 60 transport Jog"},
        LayerCase{"MidiMixController60FreeAbove", 'B', kCC, 60, 2, 7, "C 60 internal none"},
        // Controllers 104 to 111 are buttons there: both key lists, whatever the layer.
        LayerCase{"LaunchpadMiniController104", 'J', kCC, 104, 0, 7, "C 104 internal SelectLayer1"},
        LayerCase{"LaunchpadMiniController105", 'J', kCC, 105, 0, 7,
                  "C 105 internal SelectLayer2"}),
    CaseName());

TEST_F(FreshController, PlatformMHasNoResetOfTheMasterFader) {
  CMIDI2FunctionMapper& m = Install('M');
  for (const BindingList* list : {&m.keyFunctions, &m.mixerKeyFunctions}) {
    for (const auto& action : *list) {
      EXPECT_EQ(action->Line().find("reset 8 P"), std::string::npos) << action->Line();
    }
  }
}

TEST_F(FreshController, LaunchpadMiniHasNoControlBindings) {
  CMIDI2FunctionMapper& m = Install('J');
  for (std::size_t layer = 0; layer < m.layers.size(); ++layer) {
    EXPECT_TRUE(m.layers[layer].empty()) << "layer " << layer + 1;
  }
}

// Installing the defaults over a mapping the user changed leaves nothing of it but the fader bank,
// returns to layer 1 and sizes the banks by the new faders.
TEST_F(FreshController, DefaultsReplaceTheMappingButKeepTheBank) {
  CMIDI2FunctionMapper& m = Install('L');
  for (const char* line : {"L5", "C 40 chfader 12", "K 90 internal IncreaseLayer", "L1",
                           "K 8 internal none", "C 3 chfader 11"}) {
    m.ApplyLine(line);
  }
  m.faderBank = 2;
  m.ComputeBankSize();
  ASSERT_EQ(m.bankSize, 12);

  m.LoadDefaultMapping();

  EXPECT_EQ(m.currentLayer, 0);
  EXPECT_EQ(m.faderBank, 2);
  EXPECT_EQ(m.bankSize, 7);  // the BeatStep's faders are strips 1 to 7 and the master
  std::vector<std::string> expected = ReadExpected("beatstep.dat");
  ASSERT_FALSE(expected.empty());
  expected.back() = "B2";
  std::vector<std::string> saved;
  std::istringstream text(m.WriteMapping());
  for (std::string line; std::getline(text, line);) saved.push_back(line);
  EXPECT_EQ(saved, expected);
}

// --- Reset to Defaults, played against the editor -----------------------------------------------

class BeatStepReset : public ActionFixture {};

TEST_F(BeatStepReset, LayerOnePlaysOnNote8AndPansStripsOneToEight) {
  Editor([](hostsim::EditorState& s) { s.SetTrackCount(8); });
  surface->SetChannelCount(9);
  CMIDIDevice& beatStep = AddController("Arturia BeatStep", 'L', "C 1 chfader 1");
  CMIDI2FunctionMapper& m = Mapper(beatStep);
  m.setLayer(3);
  ASSERT_EQ(m.currentLayer, 3);

  m.ResetMapping();

  EXPECT_EQ(m.currentLayer, 0);
  Press(beatStep, 8);
  EXPECT_TRUE(Editor([](hostsim::EditorState& s) { return s.transport.playing; }));
  for (std::uint8_t controller = 1; controller <= 8; ++controller) {
    Delta(beatStep, controller, 3);  // three steps to the right
    const int track = controller - 1;
    EXPECT_GT(Editor([track](hostsim::EditorState& s) { return s.tracks[track].pan; }), 0.5f)
        << "controller " << int(controller);
  }
}

}  // namespace
}  // namespace zv::testing
