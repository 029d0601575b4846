/*
 * Checks how a MIDI device is identified from its port name, how ConfigureDevice fills a model's
 * tables and layout from mType, and how drivers are created and replaced when the type changes.
 * Parametrised suites take tables of port names, layout shapes and row contents. Numbers and Cells
 * turn compact text such as "CC18-25 -" into expected values, and Describe renders controls as
 * text so a mismatch prints readably. Several tests follow the order IdentifyFromName,
 * CreateHandler, ConfigureDevice before switching with ChangeType, SwitchType or RequestType and
 * ApplyRequestedType. Small driver subclasses supply a layout or report their own destruction.
 */
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "OutputCapture.h"
#include "TestFolders.h"
#include "drivers/CGenericMIDIDevice.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/DeviceIdentity.h"
#include "midi/DriverFactory.h"
#include "support/Log.h"

namespace zv::testing {
namespace {

// "1, 3-5, 3" → 1 3 4 5 3: number lists written the way the controller tables are.
std::vector<std::uint8_t> Numbers(const std::string& text) {
  // Example: " 3-5" splits at the dash, std::stoi skips the leading blank of " 3", and 3, 4, 5 are
  // pushed; a range whose first number is above its last pushes nothing.
  std::vector<std::uint8_t> numbers;
  std::istringstream items(text);
  std::string item;
  while (std::getline(items, item, ',')) {
    // Blank items, such as the one after a trailing comma, are skipped so std::stoi is never given
    // an empty string.
    if (item.find_first_not_of(' ') == std::string::npos) continue;
    const auto dash = item.find('-');
    const int first = std::stoi(item.substr(0, dash));
    const int last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
    for (int n = first; n <= last; ++n) numbers.push_back(static_cast<std::uint8_t>(n));
  }
  return numbers;
}

// --- Identification ------------------------------------------------------------------------------

struct IdentityCase {
  std::string name;
  std::string portName;
  char type;
};

class IdentifyPortNameTest : public ::testing::TestWithParam<IdentityCase> {};

TEST_P(IdentifyPortNameTest, GivesTheTypeOfTheFirstMatchingRule) {
  const IdentityCase& c = GetParam();
  // known starts at the value the call must not leave, so an expectation passes only if
  // IdentifyPortName really writes it.
  bool known = c.type == 'X';  // the opposite of what is expected, so a missed write shows
  EXPECT_EQ(IdentifyPortName(c.portName, known), c.type);
  // Every recognised type must set known to true and 'X' must set it to false.
  EXPECT_EQ(known, c.type != 'X');
}

// The pairs show which rules are anchored: "BcfSecondPort" still finds BCF2000 after other text,
// while "IControlsAfterAnotherWord" and "McuProAfterOtherText" do not match once text comes first,
// and "XTouchSuffixed" and "BeatStepPro" show exact-name rules refusing a suffix.
INSTANTIATE_TEST_SUITE_P(
    Rules, IdentifyPortNameTest,
    ::testing::Values(
        IdentityCase{"MidiMix", "MIDI Mix", 'B'},
        IdentityCase{"MidiMixNumbered", "2- MIDI Mix", 'B'},
        IdentityCase{"NanoKontrol", "nanoKONTROL2 1 SLIDER/KNOB", 'D'},
        IdentityCase{"IControlsWithVersion", "iCON iControls_Pro V1.02", 'E'},
        IdentityCase{"IControlsAfterAnotherWord", "MIDIIN2 iCON iControls_Pro V1.02", 'X'},
        IdentityCase{"XTouchMini", "X-TOUCH MINI", 'F'},
        IdentityCase{"XTouchCompact", "X-TOUCH COMPACT", 'K'}, IdentityCase{"Bcf", "BCF2000", 'G'},
        IdentityCase{"BcfSecondPort", "MIDIIN2 (BCF2000) Port 2", 'G'},
        IdentityCase{"Bcr", "BCR2000 Port 1", 'H'},
        IdentityCase{"Twister", "Midi Fighter Twister", 'I'},
        IdentityCase{"Launchpad", "Launchpad Mini 4", 'J'},
        IdentityCase{"McuProWithVersion", "MCU Pro USB v3.1", 'P'},
        IdentityCase{"McuProAfterOtherText", "MIDIIN2 (MCU Pro USB v3.1)", 'X'},
        // The MCU rule decides before the Platform M rules are tried.
        IdentityCase{"McuProAfterOtherTextWithPlatformM", "Platform M MCU Pro USB", 'X'},
        IdentityCase{"XTouch", "X-Touch", 'N'}, IdentityCase{"XTouchSuffixed", "X-Touch 2", 'X'},
        IdentityCase{"XTouchExtender", "X-Touch-Ext", 'R'},
        IdentityCase{"XTouchExtenderSuffixed", "X-Touch-Ext 2", 'X'},
        IdentityCase{"PlatformMDash", "Platform-M V2.15", 'M'},
        IdentityCase{"PlatformMBlank", "iCON Platform M+ V1.09", 'M'},
        IdentityCase{"BeatStep", "Arturia BeatStep", 'L'},
        IdentityCase{"BeatStepPro", "Arturia BeatStep Pro", 'X'},
        IdentityCase{"EarlierRuleWins", "MIDI Mix BCF2000", 'B'},
        IdentityCase{"CaseMatters", "x-touch mini", 'X'}, IdentityCase{"Empty", "", 'X'},
        IdentityCase{"Unknown", "USB Keyboard", 'X'}),
    CaseName());

// --- Per-type configuration ----------------------------------------------------------------------
// What each field of a model's row does is shown by behaviour: ModelCapabilityTest for the flags
// and capabilities, the light, mode and feedback tests for the lists.

TEST(ConfigureDeviceTest, ReconfiguringKeepsNothingOfThePreviousType) {
  CMIDIDevice device;
  device.mType = 'P';
  device.ConfigureDevice();
  // Switching from 'P' to 'X' must leave none of 'P's lists or its feedback throttle behind.
  device.mType = 'X';
  device.ConfigureDevice();
  EXPECT_TRUE(device.mLedControls.empty());
  EXPECT_TRUE(device.mDeltaControls.empty());
  EXPECT_TRUE(device.mTouchControls.empty());
  EXPECT_TRUE(device.mLabelControls.empty());
  EXPECT_FALSE(device.mThrottleFeedback);
  EXPECT_TRUE(device.mPerControlModes);

  // A third configuration checks the flags are set again in the other direction, not just cleared.
  device.mType = 'B';
  device.ConfigureDevice();
  EXPECT_FALSE(device.mPerControlModes);
  EXPECT_TRUE(device.mKnownModel);
}

class BadTypeTest : public TestFolders {};

TEST_F(BadTypeTest, IsLoggedAndLeavesAnEmptyConfiguration) {
  // The log file is emptied first so the search below can only find a line written by this run.
  const filesystempath log = Folder(platform::KnownFolder::Documents) / kLogFileName;
  WriteText(log, "");
  OpenLog();
  CMIDIDevice device;
  device.mType = 'K';
  device.ConfigureDevice();
  device.mType = 'T';
  device.ConfigureDevice();
  CloseLog();

  EXPECT_NE(ReadText(log).find(": Bad mType=T\n"), std::string::npos) << ReadText(log);
  EXPECT_TRUE(device.mKnownModel);
  EXPECT_FALSE(device.mPerControlModes);
  EXPECT_TRUE(device.mLedControls.empty());
  EXPECT_TRUE(device.mButtonControls.empty());
  EXPECT_TRUE(device.mTouchControls.empty());
  EXPECT_TRUE(device.mLayout.empty());
  EXPECT_TRUE(device.mReferencePage.empty());
}

// --- Layouts -------------------------------------------------------------------------------------

// "CC10-17 - N48 PB0-8": the cells of a row, "-" an empty place.
std::vector<CMIDIControl> Cells(const std::string& text) {
  // Example: "CC10-12 - N48" gives three control-change cells for 10, 11 and 12, one empty cell,
  // then a note cell for 48.
  std::vector<CMIDIControl> cells;
  std::istringstream words(text);
  std::string word;
  while (words >> word) {
    if (word == "-") {
      cells.emplace_back(CMIDIControl::kEmpty, 0, 0);
      continue;
    }
    // A word without a "CC" or "PB" prefix is a note, and its number starts after one prefix
    // character.
    std::uint32_t kind = CMIDIControl::kNote;
    std::size_t digits = 1;
    if (word.rfind("CC", 0) == 0) kind = CMIDIControl::kControlChange, digits = 2;
    if (word.rfind("PB", 0) == 0) kind = CMIDIControl::kPitchBend, digits = 2;
    // Each number of a range becomes its own cell, so "N40-47" is eight cells.
    for (const std::uint8_t n : Numbers(word.substr(digits))) {
      // Pitch-bend cells carry their number in the third constructor argument with 0 in the
      // second; notes and control changes the other way round.
      if (kind == CMIDIControl::kPitchBend) {
        cells.emplace_back(kind, 0, n);
      } else {
        cells.emplace_back(kind, n, 0);
      }
    }
  }
  return cells;
}

// Controls are compared as text, so a mismatch prints every cell's kind, channel and number rather
// than needing an equality operator.
std::string Describe(const std::vector<CMIDIControl>& cells) {
  std::string text;
  for (const CMIDIControl& c : cells) {
    text += "[" + std::to_string(c.kind) + " ch" + std::to_string(c.channel) + " #" +
            std::to_string(c.number) + "]";
  }
  return text;
}

// The expected shape of one control group: title, sharedKeys flag, column count and row labels in
// order.
struct GroupShape {
  std::string title;
  bool sharedKeys;
  std::size_t columns;
  std::vector<std::string> rowLabels;
};

struct ShapeCase {
  std::string name;
  char type;
  std::vector<GroupShape> groups;
};

class BuiltInLayoutShapeTest : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(BuiltInLayoutShapeTest, HasItsGroupsAndRowsWithACellPerColumn) {
  const ShapeCase& c = GetParam();
  CMIDIDevice device;
  device.mType = c.type;
  device.ConfigureDevice();
  // ASSERT rather than EXPECT, because the loop below indexes mLayout by the expected group count.
  ASSERT_EQ(device.mLayout.size(), c.groups.size());
  for (std::size_t g = 0; g < c.groups.size(); ++g) {
    SCOPED_TRACE("group " + std::to_string(g));
    const ControlGroup& group = device.mLayout[g];
    EXPECT_EQ(group.title, c.groups[g].title);
    EXPECT_EQ(group.sharedKeys, c.groups[g].sharedKeys);
    EXPECT_TRUE(group.titledRows);
    EXPECT_EQ(group.columns.size(), c.groups[g].columns);
    std::vector<std::string> labels;
    for (const ControlRow& row : group.rows) {
      labels.push_back(row.label);
      // Every row must hold exactly one control per column, empty places included.
      EXPECT_EQ(row.controls.size(), group.columns.size()) << row.label;
    }
    EXPECT_EQ(labels, c.groups[g].rowLabels);
  }
}

// Groups may repeat a title, as the two "Buttons" groups of MidiMix and IControlsPro do; they are
// told apart by position.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, BuiltInLayoutShapeTest,
    ::testing::Values(
        ShapeCase{"MidiMix",
                  'B',
                  {{"Knobs and Faders", false, 9, {"A", "B", "C", "F"}},
                   {"Buttons", true, 8, {"E REC", "D MUTE"}},
                   {"Buttons", true, 3, {""}}}},
        ShapeCase{
            "XTouchCompact",
            'K',
            {{"Encoders and Faders", false, 9, {"A Encoders 1-8", "A Encoders 9-16", "E Faders"}},
             {"Buttons", true, 9, {"A Encoders 1-8", "A Encoders 9-16", "B", "C", "D", "F", "G"}}}},
        ShapeCase{"IControlsPro",
                  'E',
                  {{"Knobs and Faders", false, 9, {"Encoders", "Faders"}},
                   {"Channelstrip Buttons", true, 9, {"SELECT", "MUTE", "SOLO", "REC"}},
                   {"Buttons", true, 6, {""}},
                   {"Buttons", true, 6, {""}}}},
        ShapeCase{
            "PlatformM",
            'M',
            {{"Encoders and Faders", false, 9, {"Encoder", "Fader"}},
             {"Channelstrip Buttons", true, 9, {"\u2022", "Solo", "Mute", "Sel", "Encoder Press"}},
             {"Buttons", true, 10, {""}},
             {"Jog", true, 2, {"Zoom \u21C4", "Zoom \u21C5", "Zoom OFF"}}}},
        ShapeCase{
            "LaunchpadMini", 'J', {{"", true, 9, {"", "A", "B", "C", "D", "E", "F", "G", "H"}}}}),
    CaseName());

struct RowCase {
  std::string name;
  char type;
  std::size_t group;
  std::size_t row;
  std::string cells;
};

class BuiltInLayoutRowTest : public ::testing::TestWithParam<RowCase> {};

TEST_P(BuiltInLayoutRowTest, HoldsTheControlsInColumnOrder) {
  const RowCase& c = GetParam();
  CMIDIDevice device;
  device.mType = c.type;
  device.ConfigureDevice();
  // Both bounds are asserted so an unexpected layout fails the test instead of indexing out of
  // range.
  ASSERT_LT(c.group, device.mLayout.size());
  ASSERT_LT(c.row, device.mLayout[c.group].rows.size());
  EXPECT_EQ(Describe(device.mLayout[c.group].rows[c.row].controls), Describe(Cells(c.cells)));
}

// Example: "CompactEncoders9To16" expects "CC18-25 -", eight control changes 18 to 25 and an empty
// ninth cell, matching the nine columns of that group; "PlatformMZoomOff" expects the same
// controller 60 twice.
INSTANTIATE_TEST_SUITE_P(
    BuiltIn, BuiltInLayoutRowTest,
    ::testing::Values(
        RowCase{"MidiMixKnobsA", 'B', 0, 0, "CC16 CC20 CC24 CC28 CC46 CC50 CC54 CC58 -"},
        RowCase{"MidiMixFaders", 'B', 0, 3, "CC19 CC23 CC27 CC31 CC49 CC53 CC57 CC61 CC62"},
        RowCase{"MidiMixRec", 'B', 1, 0, "N3 N6 N9 N12 N15 N18 N21 N24"},
        RowCase{"MidiMixMute", 'B', 1, 1, "N1 N4 N7 N10 N13 N16 N19 N22"},
        RowCase{"MidiMixBank", 'B', 2, 0, "N25 N26 N27"},
        RowCase{"CompactEncoders9To16", 'K', 0, 1, "CC18-25 -"},
        RowCase{"CompactFaders", 'K', 0, 2, "CC1-8 CC9"},
        RowCase{"CompactButtonsF", 'K', 1, 5, "N40-47 N48"},
        RowCase{"CompactButtonsG", 'K', 1, 6, "N49-54 - - -"},
        RowCase{"IControlsEncoders", 'E', 0, 0, "CC12-19 -"},
        RowCase{"IControlsFaders", 'E', 0, 1, "PB0-8"},
        RowCase{"IControlsSelect", 'E', 1, 0, "N24-31 -"},
        RowCase{"IControlsSolo", 'E', 1, 2, "N8-15 N75"},
        RowCase{"IControlsButtonsC", 'E', 2, 0, "N48 N49 N46 N47 N91 N92"},
        RowCase{"IControlsButtonsI", 'E', 3, 0, "N93 N94 N86 N95 N96 N97"},
        RowCase{"PlatformMFaders", 'M', 0, 1, "PB0-7 PB8"},
        RowCase{"PlatformMSel", 'M', 1, 3, "N24-31 N78"},
        RowCase{"PlatformMEncoderPress", 'M', 1, 4, "N32-39 -"},
        RowCase{"PlatformMButtons", 'M', 2, 0, "N48 N49 N46 N47 N91 N92 N94 N93 N95 N86"},
        RowCase{"PlatformMZoomHorizontal", 'M', 3, 0, "N98 N99"},
        RowCase{"PlatformMZoomOff", 'M', 3, 2, "CC60 CC60"},
        RowCase{"LaunchpadTop", 'J', 0, 0, "CC104-111 -"}, RowCase{"LaunchpadA", 'J', 0, 1, "N0-8"},
        RowCase{"LaunchpadH", 'J', 0, 8, "N112-120"}),
    CaseName());

TEST(BuiltInLayoutTest, ColumnHeadersAreExact) {
  // A fresh device per call, and at() so a missing group throws and fails the test instead of
  // reading out of range.
  auto columns = [](char type, std::size_t group) {
    CMIDIDevice device;
    device.mType = type;
    device.ConfigureDevice();
    return device.mLayout.at(group).columns;
  };
  using Headers = std::vector<std::string>;
  EXPECT_EQ(columns('B', 0), (Headers{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
  EXPECT_EQ(columns('B', 2), (Headers{"BANK LEFT", "BANK RIGHT", "SOLO"}));
  const Headers compact = {"1 / 9",  "2 / 10", "3 / 11", "4 / 12", "5 / 13",
                           "6 / 14", "7 / 15", "8 / 16", "MAIN"};
  EXPECT_EQ(columns('K', 0), compact);
  EXPECT_EQ(columns('K', 1), compact);
  EXPECT_EQ(columns('E', 1), (Headers{"1", "2", "3", "4", "5", "6", "7", "8", "M"}));
  EXPECT_EQ(columns('E', 2), (Headers{"c", "d", "e", "f", "g", "h"}));
  EXPECT_EQ(columns('E', 3), (Headers{"i", "j", "k", "l", "<-o", "o->"}));
  EXPECT_EQ(columns('M', 2), (Headers{"|<", ">|", "<<8", "8>>", "<<", ">>", ">", "\xE2\x96\xA1",
                                      "\xE2\x97\x8F", "\xE2\x86\xA9\xEF\xB8\x8E"}));
  EXPECT_EQ(columns('M', 3), (Headers{"<- Jog ", "Jog ->"}));
  EXPECT_EQ(columns('J', 0), (Headers{"1", "2", "3", "4", "5", "6", "7", "8", ""}));
}

// A driver that describes its controller's layout.
class LayoutDriver : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  // Appends a single titled group, so each call that reaches it adds one more group.
  void BuildLayout(std::vector<ControlGroup>* layout) override {
    ControlGroup group;
    group.title = "From the driver";
    layout->push_back(group);
  }
};

TEST(BuiltInLayoutTest, OtherModelsTakeTheirDriversLayoutOnce) {
  CMIDIDevice device;
  device.SetHandler(std::make_unique<LayoutDriver>(&device));
  device.mType = 'G';
  device.ConfigureDevice();
  // Configuring twice must still leave one group: the layout is rebuilt, not appended to.
  device.ConfigureDevice();
  ASSERT_EQ(device.mLayout.size(), 1u);
  EXPECT_EQ(device.mLayout[0].title, "From the driver");

  // A built-in layout wins over the driver's.
  device.mType = 'M';
  // The driver is still attached here; model 'M' has a built-in layout of four groups, which
  // replaces the driver's.
  device.ConfigureDevice();
  ASSERT_EQ(device.mLayout.size(), 4u);
  EXPECT_EQ(device.mLayout[0].title, "Encoders and Faders");
}

// --- Drivers and type switches -------------------------------------------------------------------

// Tells when it is destroyed, so a test sees the old driver go.
class WatchedDriver : public CMIDIDeviceHandler {
 public:
  // destroyed points at a flag the test owns, written from the destructor.
  WatchedDriver(CMIDIDevice* device, bool* destroyed)
      : CMIDIDeviceHandler(device), mDestroyed(destroyed) {}
  ~WatchedDriver() override { *mDestroyed = true; }
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}

 private:
  bool* mDestroyed;
};

TEST(CreateHandlerTest, GenericLettersGetTheGenericDriver) {
  for (const char type : {'X', 'Y'}) {
    CMIDIDevice device;
    device.mType = type;
    device.CreateHandler();
    // Letters 'X' and 'Y' both get the generic driver, bound to this device and with a zero SysEx
    // buffer size.
    auto* driver = dynamic_cast<CGenericMIDIDevice*>(device.Handler().get());
    ASSERT_NE(driver, nullptr) << type;
    EXPECT_EQ(driver->GetDevice(), &device);
    EXPECT_EQ(driver->GetSysExBufferSize(), 0u);
  }
}

TEST(CreateHandlerTest, ReplacesTheOldDriverAndLeavesModelsWithoutOneWithout) {
  CMIDIDevice device;
  bool destroyed = false;
  device.SetHandler(std::make_unique<WatchedDriver>(&device, &destroyed));
  device.mType = 'B';
  // Model 'B' has no driver: CreateHandler still destroys the old one and leaves the handler null.
  device.CreateHandler();
  EXPECT_TRUE(destroyed);
  EXPECT_EQ(device.Handler(), nullptr);
  // A letter with no model gets no driver from the factory either.
  EXPECT_EQ(CreateDriverFor('Z', &device), nullptr);
}

class ChangeTypeTest : public TestFolders {
 protected:
  // A device as the manager adds it: identified, with its driver and configuration.
  void Add(const std::string& name) {
    // Identification sets mType from the port name, CreateHandler chooses the driver by mType and
    // ConfigureDevice fills the tables, in that order.
    device.mName = name;
    device.mPortName = name;
    device.IdentifyFromName();
    device.CreateHandler();
    device.ConfigureDevice();
  }

  CMIDIDevice device;
};

TEST_F(ChangeTypeTest, CompactToMackieAndBackByIdentifyingAgain) {
  Add("X-TOUCH COMPACT");
  ASSERT_EQ(device.mType, 'K');

  // Switching records the type the device was identified as, and the device takes model 'P's row:
  // throttled feedback, its reference page and label controls 16 to 23 then 0 to 7.
  device.ChangeType('P');
  EXPECT_EQ(device.mType, 'P');
  EXPECT_EQ(device.mOriginalType, 'K');
  EXPECT_TRUE(device.mTypeSwitched);
  EXPECT_TRUE(device.mThrottleFeedback);
  EXPECT_EQ(device.mReferencePage, "mcupro.html");
  EXPECT_EQ(device.mLabelControls, Numbers("16-23, 0-7"));

  // '0' goes back to mOriginalType and rebuilds that model's configuration and layout;
  // mTypeSwitched stays set.
  device.ChangeType('0');
  EXPECT_EQ(device.mType, 'K');
  EXPECT_EQ(device.mOriginalType, 'K');
  EXPECT_TRUE(device.mTypeSwitched);
  EXPECT_FALSE(device.mThrottleFeedback);
  EXPECT_EQ(device.mReferencePage, "xtouchcompact.html");
  ASSERT_EQ(device.mLayout.size(), 2u);
  EXPECT_EQ(device.mLayout[0].title, "Encoders and Faders");
}

TEST_F(ChangeTypeTest, TheCurrentTypeOrDefaultOnAnUnswitchedDeviceChangesNothing) {
  Add("MIDIIN2 (USB Keyboard)");
  ASSERT_EQ(device.mType, 'X');
  // The control mode and dirty flag are set so a reload or save would show as a change.
  device.mControlModes[7].mode = 2;
  device.mSettingsDirty = true;
  const CMIDIDeviceHandler* driver = device.Handler().get();

  // Asking for the current type, or for '0' when no switch happened, keeps the driver, the
  // settings and the dirty flag as they were.
  for (const char letter : {'X', '0'}) {
    device.ChangeType(letter);
    EXPECT_EQ(device.mType, 'X');
    EXPECT_FALSE(device.mTypeSwitched);
    EXPECT_EQ(device.Handler().get(), driver);  // not re-created
    EXPECT_TRUE(device.mSettingsDirty);
  }
}

TEST_F(ChangeTypeTest, GenericToMackieAndBackKeepsTheFirstTypeAndReloadsSettings) {
  Add("Knobs");
  device.mControlModes[7].mode = 4;
  device.mSettingsDirty = true;
  // The saved file holds mode 4 for controller 7; clearing the modes afterwards means a 4 read
  // later can only come from the file.
  device.SaveDeviceSettings();
  device.mControlModes.clear();

  device.ChangeType('N');
  EXPECT_NE(device.Handler(), nullptr);  // the Mackie Control driver
  EXPECT_FALSE(device.mPerControlModes);
  // A second switch while switched must not overwrite mOriginalType with 'N'.
  device.SwitchType('G');  // as the mapping file's type line does
  EXPECT_EQ(device.mOriginalType, 'X');
  EXPECT_TRUE(device.mControlModes.empty());

  // Set again so the reload on returning to the generic type can be seen to clear it.
  device.mSettingsDirty = true;
  device.ChangeType('0');
  EXPECT_EQ(device.mType, 'X');
  EXPECT_EQ(device.mOriginalType, 'X');
  EXPECT_NE(dynamic_cast<CGenericMIDIDevice*>(device.Handler().get()), nullptr);
  EXPECT_TRUE(device.mPerControlModes);
  EXPECT_FALSE(device.mSettingsDirty);
  EXPECT_EQ(device.GetControlMode(7), 4u);  // the settings file was read again
}

// A switched device behaves as the new model: its capabilities come from the new row, whether the
// controller options, a driver's identity answer or identifying again asked for the switch.
TEST_F(ChangeTypeTest, TheNewModelsCapabilitiesComeWithTheSwitch) {
  OutputCapture output;
  CMIDIDevice& unit = output.device;
  unit.mName = "iCON iControls_Pro V1.02";
  unit.mPortName = unit.mName;
  unit.IdentifyFromName();
  unit.ApplyType();
  // Sends a control change on channel index 2 for controller 7 with value 1 and returns the bytes
  // sent since the last call.
  auto controlChange = [&] {
    unit.SendFeedback({{FeedbackRecord::kControlChange, 2, 7, 1}});
    return output.Sent();
  };
  using Sent = std::vector<OutputCapture::Bytes>;
  EXPECT_EQ(controlChange(), (Sent{{0xBF, 7, 1}}));  // always on channel 16

  unit.ChangeType('X');
  // As a generic device the record's own channel is used, giving status 0xB0 plus 2.
  EXPECT_EQ(controlChange(), (Sent{{0xB2, 7, 1}}));
  unit.ChangeType('0');
  EXPECT_EQ(controlChange(), (Sent{{0xBF, 7, 1}}));

  // Asked for by a driver: nothing changes until the input path has left it.
  unit.RequestType('F', "Mini");
  EXPECT_EQ(controlChange(), (Sent{{0xBF, 7, 1}}));
  EXPECT_TRUE(unit.ApplyRequestedType());
  // Sent() drains the capture, so the setup bytes of the new driver are discarded here.
  output.Sent();  // the X-TOUCH MINI's driver sets the controller up first
  // Channel 11, after the program change that shows layer A (the driver's).
  EXPECT_EQ(controlChange(), (Sent{{0xC0, 0x00, 0xBA, 7, 1}}));
  EXPECT_EQ(unit.mType, 'F');
  EXPECT_EQ(unit.GetId(), 'F');
  EXPECT_EQ(unit.mName, "Mini");
  EXPECT_EQ(unit.mOriginalType, 'E');

  // The same model again rebuilds nothing: a new driver would only ask the controller again.
  unit.RequestType('X');
  EXPECT_TRUE(unit.ApplyRequestedType());
  const CMIDIDeviceHandler* driver = unit.Handler().get();
  unit.RequestType('X');
  EXPECT_FALSE(unit.ApplyRequestedType());
  EXPECT_EQ(unit.Handler().get(), driver);
  EXPECT_FALSE(unit.ApplyRequestedType());  // taken once
}

}  // namespace
}  // namespace zv::testing
