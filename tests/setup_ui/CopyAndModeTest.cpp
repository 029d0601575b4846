/*
 * Tests two setup models over mappers of hand-built controllers that are never plugged into a
 * port. CopyFunctionsModel copies bindings from a mapper's current layer to another target, and
 * MidiCCOptionsModel sets how a generic controller reads a control-change number. Controller
 * configures a device from a name and a type letter, Message builds the received rows both models
 * take, and Lines turns a binding list into text so that lists compare as strings. Both fixtures
 * derive from TestFolders. The models write through to the mapping file and the device settings
 * file, which the tests read back.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "TestFolders.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "setup_ui/CopyFunctionsModel.h"
#include "setup_ui/MidiCCOptionsModel.h"

namespace zv::testing {
namespace {

using setup::CopyFunctionsModel;
using setup::MidiCCOptionsModel;

// A configured controller of the given type, not plugged into any port.
std::unique_ptr<CMIDIDevice> Controller(const std::string& name, char type) {
  // The caller owns the device, which is configured from the name, port name and type set just
  // before.
  auto device = std::make_unique<CMIDIDevice>();
  device->mName = name;
  device->mPortName = name;
  device->mType = type;
  device->ConfigureDevice();
  return device;
}

// A received row as the models get it: the device, kind 'C' or 'K', the number, and isButton
// stored as 1 or 0.
ReceivedMessage Message(CMIDIDevice* device, char kind, std::uint8_t number, bool button) {
  ReceivedMessage message;
  message.device = device;
  message.kind = kind;
  message.number = number;
  message.isButton = button ? 1 : 0;
  return message;
}

// Entries for which IsNoAction is true are dropped, so a list with empty slots compares equal to
// its bound lines alone.
std::vector<std::string> Lines(const BindingList& list) {
  std::vector<std::string> lines;
  for (const auto& action : list) {
    if (!action->IsNoAction()) lines.push_back(action->Line());
  }
  return lines;
}

// --- Copy Functions -----------------------------------------------------------------------------

// A controller on layer 2 with two buttons and two controls bound there, a binding already on
// layer 4 and in the mixer key list, and another controller beside it.
class CopyFunctionsTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    device = Controller("Pad", 'X');
    other = Controller("Knobs", 'X');
    mapper = std::make_unique<CMIDI2FunctionMapper>(nullptr, device.get());
    otherMapper = std::make_unique<CMIDI2FunctionMapper>(nullptr, other.get());
    // Layer 4 gets C 10 first, so each copy into layer 4 can be seen to keep or overwrite it.
    mapper->currentLayer = 4;
    mapper->ApplyLine("C 10 chencoder 8");
    mapper->currentLayer = 0;
    // The K line applied at layer 0 appears in mixerKeyFunctions, as the expected mixer keys of
    // every case show.
    mapper->ApplyLine("K 5 internal SelectLayer8");
    // Layer 2 stays current and is the source of every copy.
    mapper->currentLayer = 2;
    mapper->ApplyLine("K 5 internal viewFunctions");
    mapper->ApplyLine("K 6 internal IncreaseLayer");
    mapper->ApplyLine("C 10 chencoder 1");
    mapper->ApplyLine("C 11 chpan 2");
  }

  std::unique_ptr<CMIDIDevice> device;
  std::unique_ptr<CMIDIDevice> other;
  std::unique_ptr<CMIDI2FunctionMapper> mapper;
  std::unique_ptr<CMIDI2FunctionMapper> otherMapper;
};

// The copy dialog's four boxes, the target layer, and the lines expected afterwards in layers[4]
// and in mixerKeyFunctions.
struct CopyCase {
  std::string name;
  friend void PrintTo(const CopyCase& row, std::ostream* os) { *os << row.name; }
  bool onlyShown;
  bool copyButtons;
  bool copyControls;
  bool overwrite;
  int layer;
  std::vector<std::string> layer4;
  std::vector<std::string> mixerKeys;
};

class CopyFunctionsCases : public CopyFunctionsTest,
                           public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyFunctionsCases, CopiesWhatTheBoxesSay) {
  const CopyCase& c = GetParam();
  // The mapper under test is second, so controller 1 selects it; ControllerNames follows the list
  // order.
  CopyFunctionsModel model({otherMapper.get(), mapper.get()});
  EXPECT_EQ(model.ControllerNames(), (std::vector<std::string>{"Knobs", "Pad"}));
  model.controller = 1;
  model.onlyShown = c.onlyShown;
  model.copyButtons = c.copyButtons;
  model.copyControls = c.copyControls;
  model.overwrite = c.overwrite;
  model.layer = c.layer;
  // Shown: button 5 and control 10 of this controller, control 11 of the other one.
  const std::vector<ReceivedMessage> received = {Message(device.get(), 'K', 5, true),
                                                 Message(device.get(), 'C', 10, false),
                                                 Message(other.get(), 'C', 11, false)};
  // Copy returns true even in the rows where nothing is copied.
  ASSERT_TRUE(model.Copy(received));
  EXPECT_EQ(Lines(mapper->layers[4]), c.layer4);
  EXPECT_EQ(Lines(mapper->mixerKeyFunctions), c.mixerKeys);
  // The source stays as it was, and the copies are in the file.
  EXPECT_EQ(Lines(mapper->layers[2]),
            (std::vector<std::string>{"C 10 chencoder 1", "C 11 chpan 2"}));
  // Copy saves, so the file on disk matches the mapping in memory.
  EXPECT_EQ(ReadText(mapper->GetMappingFilePath()), mapper->WriteMapping());
}

// With onlyShown, the rows copy the shown K 5 and C 10 even when copyControls is off, and never
// the unshown K 6 or Knobs' C 11. Without overwrite, lines already in the target stay (C 10
// chencoder 8, K 5 SelectLayer8), and whole lists only add what is missing. ControlsOnly leaves
// the mixer keys alone. A target layer of 2, the current one, or 8, past the eight layers
// LayerNames lists, leaves layer 4 as it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, CopyFunctionsCases,
    ::testing::Values(CopyCase{"ShownKeepsExisting",
                               true,
                               true,
                               false,
                               false,
                               4,
                               {"C 10 chencoder 8"},
                               {"K 5 internal SelectLayer8"}},
                      CopyCase{"ShownOverwrites",
                               true,
                               true,
                               false,
                               true,
                               4,
                               {"C 10 chencoder 1"},
                               {"K 5 internal viewFunctions"}},
                      CopyCase{"ShownToTheCurrentLayerDoesNothing",
                               true,
                               false,
                               false,
                               true,
                               2,
                               {"C 10 chencoder 8"},
                               {"K 5 internal viewFunctions"}},
                      CopyCase{"WholeLists",
                               false,
                               true,
                               true,
                               false,
                               4,
                               {"C 10 chencoder 8", "C 11 chpan 2"},
                               {"K 5 internal SelectLayer8", "K 6 internal IncreaseLayer"}},
                      CopyCase{"WholeListsOverwrite",
                               false,
                               true,
                               true,
                               true,
                               4,
                               {"C 10 chencoder 1", "C 11 chpan 2"},
                               {"K 5 internal viewFunctions", "K 6 internal IncreaseLayer"}},
                      CopyCase{"ControlsOnly",
                               false,
                               false,
                               true,
                               true,
                               4,
                               {"C 10 chencoder 1", "C 11 chpan 2"},
                               {"K 5 internal SelectLayer8"}},
                      CopyCase{"ControlsToTheCurrentLayerDoNothing",
                               false,
                               false,
                               true,
                               true,
                               2,
                               {"C 10 chencoder 8"},
                               {"K 5 internal SelectLayer8"}},
                      CopyCase{"ControlsBeyondTheLayers",
                               false,
                               false,
                               true,
                               true,
                               8,
                               {"C 10 chencoder 8"},
                               {"K 5 internal SelectLayer8"}}),
    CaseName());

TEST_F(CopyFunctionsTest, OpensWithTheSpecifiedBoxesAndCopiesOnlyForItsController) {
  CopyFunctionsModel model({mapper.get(), otherMapper.get()});
  // The dialog opens on the first controller with buttons only, no overwrite and only shown rows.
  EXPECT_EQ(model.controller, 0);
  EXPECT_TRUE(model.copyButtons);
  EXPECT_FALSE(model.copyControls);
  EXPECT_FALSE(model.overwrite);
  EXPECT_TRUE(model.onlyShown);
  EXPECT_EQ(CopyFunctionsModel::LayerNames(),
            (std::vector<std::string>{"1", "2", "3", "4", "5", "6", "7", "8"}));

  // Messages of the other controller copy nothing here.
  model.layer = 4;
  model.overwrite = true;
  // Even with overwrite on, a shown C 10 of the other controller leaves this mapper's layer 4
  // untouched.
  ASSERT_TRUE(model.Copy({Message(other.get(), 'C', 10, false)}));
  EXPECT_EQ(Lines(mapper->layers[4]), std::vector<std::string>{"C 10 chencoder 8"});

  // With no mappers there is no controller to copy for, so Copy returns false.
  EXPECT_FALSE(CopyFunctionsModel({}).Copy({}));
}

// --- MIDI CC Options ----------------------------------------------------------------------------

class MidiCCOptionsTest : public TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    device = Controller("Pad", 'X');
    other = Controller("Knobs", 'X');
    // Controllers get their entries when they send values.
    for (const std::uint8_t number : {20, 21}) device->RecordControlValue(number, 64);
    other->RecordControlValue(20, 64);
    // Control 21 is put in button mode by hand, so applyToAll can be seen to replace it.
    device->SetControlMode(21, CMIDIDevice::kModeButton);
    // Rows: Pad's CC 20, a key row on 20, Pad's CC 21 marked as a button, and Knobs' CC 20, which
    // no Apply here may touch.
    received = {Message(device.get(), 'C', 20, false), Message(device.get(), 'K', 20, true),
                Message(device.get(), 'C', 21, true), Message(other.get(), 'C', 20, false)};
  }

  std::unique_ptr<CMIDIDevice> device;
  std::unique_ptr<CMIDIDevice> other;
  std::vector<ReceivedMessage> received;
};

TEST_F(MidiCCOptionsTest, OnlyControlChangesOfGenericControllers) {
  const auto model = Controller("X-TOUCH COMPACT", 'K');
  // Only a 'C' row of a device of type 'X' is available; a key row, a 'K' device and a row with no
  // device are refused. A model built over a refused row will not Apply.
  EXPECT_TRUE(MidiCCOptionsModel::IsAvailable(received[0]));
  EXPECT_FALSE(MidiCCOptionsModel::IsAvailable(received[1]));
  EXPECT_FALSE(MidiCCOptionsModel::IsAvailable(Message(model.get(), 'C', 20, false)));
  EXPECT_FALSE(MidiCCOptionsModel::IsAvailable(Message(nullptr, 'C', 20, false)));
  EXPECT_FALSE(MidiCCOptionsModel(received[1], "row").Apply(received));

  EXPECT_EQ(MidiCCOptionsModel::ModeNames(),
            (std::vector<std::string>{"Unknown", "Button", "Absolute", "Relative-Mackie",
                                      "Relative-1", "Relative-2", "Relative-3"}));
  // The model starts at the device's current mode for that number, here the button mode set in
  // SetUp, and keeps the row text as given.
  const MidiCCOptionsModel button(received[2], "Pad Ch:0 [CC-Button]: 21 Button = Free");
  EXPECT_EQ(button.mode, static_cast<int>(CMIDIDevice::kModeButton));
  EXPECT_EQ(button.RowText(), "Pad Ch:0 [CC-Button]: 21 Button = Free");
}

TEST_F(MidiCCOptionsTest, OkSetsTheOneControllerOrEveryReceivedOneOfItsDevice) {
  // Taken before any Apply, so Knobs can be shown unchanged at the end.
  const std::uint32_t otherBefore = other->GetControlMode(20);

  MidiCCOptionsModel one(received[0], "row");
  // Without applyToAll only number 20 of this device changes; 21 keeps its button mode.
  one.mode = CMIDIDevice::kModeRelative1;
  ASSERT_TRUE(one.Apply(received));
  EXPECT_EQ(device->GetControlMode(20), CMIDIDevice::kModeRelative1);
  EXPECT_EQ(device->GetControlMode(21), CMIDIDevice::kModeButton);
  // Chosen by hand, so kept in the controller's settings file at once.
  EXPECT_NE(ReadText(device->GetDeviceSettingsPath()).find("20"), std::string::npos);

  MidiCCOptionsModel all(received[0], "row");
  // A new model reads back the mode just stored.
  EXPECT_EQ(all.mode, static_cast<int>(CMIDIDevice::kModeRelative1));
  all.mode = CMIDIDevice::kModeRelative3;
  // applyToAll covers every received control of this same device, here 20 and 21, but not the one
  // on Knobs.
  all.applyToAll = true;
  ASSERT_TRUE(all.Apply(received));
  EXPECT_EQ(device->GetControlMode(20), CMIDIDevice::kModeRelative3);
  EXPECT_EQ(device->GetControlMode(21), CMIDIDevice::kModeRelative3);
  EXPECT_EQ(other->GetControlMode(20), otherBefore);

  // 7 is one past the last of the seven mode names, so Apply refuses it and the stored mode stays.
  all.mode = 7;
  EXPECT_FALSE(all.Apply(received));
  EXPECT_EQ(device->GetControlMode(20), CMIDIDevice::kModeRelative3);
}

}  // namespace
}  // namespace zv::testing
