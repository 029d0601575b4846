/*
 * Checks the controller options model against controllers plugged into the fake MIDI port hub. It
 * covers which controls the model shows for each controller type, and what Apply, Import, Export,
 * ResetToDefaults and the preset upload do to the mapper, its device, the saved mapping file and
 * the refresh requests. The fixture resets the shared hub and takes the manager before each test,
 * and stops and shuts the manager down afterwards, so ports from one test do not reach the next.
 * Each model is built over a mapper from MapperOf and the fixture's FakePrompts, which answers
 * file dialogs and confirmations. Its refresh callback records every SetupRefresh posted into
 * posts.
 */
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "CaseName.h"
#include "FakePrompts.h"
#include "TestFolders.h"
#include "TestPorts.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "setup_ui/ControllerOptionsModel.h"

namespace zv::testing {
namespace {

using setup::ControllerOptionsModel;
using setup::SetupRefresh;
using Icon = ZVSetupPrompts::Icon;

// Substring test used to look for single lines inside saved or rendered mapping text.
bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// Controllers plugged into the platform's MIDI ports, each with the mapper the setup window
// would show for it.
class ControllerOptionsTest : public TestFolders {
 protected:
  // Reset clears ports left by earlier tests; the manager is only fetched here and opens ports
  // when Plug calls Start.
  void SetUp() override {
    TestFolders::SetUp();
    hub.Reset();
    manager = CMIDIManager::GetInstance();
  }
  void TearDown() override {
    // Mappers go first because each was built over a device pointer found through the manager;
    // PeekInstance can return null, and then there is nothing to stop.
    mappers.clear();
    if (CMIDIManager* current = CMIDIManager::PeekInstance()) {
      current->Stop();
      current->Shutdown();
    }
    hub.Reset();
    TestFolders::TearDown();
  }

  // An input and an output port of each name, then the manager opens them all.
  void Plug(const std::vector<std::string>& names, const std::vector<std::string>& outputs = {}) {
    // Each name becomes both an input and an output, so the device can be found by name and its
    // own output is listed first; the extra outputs are output-only ports that appear after it in
    // the output choice.
    for (const auto& name : names) {
      hub.AddInput(name);
      hub.AddOutput(name);
    }
    for (const auto& name : outputs) hub.AddOutput(name);
    // Start runs once, after every port exists, so the manager sees the whole set in one pass.
    manager->Start();
  }

  // EXPECT_NE is used because ASSERT_NE cannot return from a function that returns a reference, so
  // a null device still reaches the mapper. The mapper is kept in mappers, so the returned
  // reference stays valid until TearDown.
  CMIDI2FunctionMapper& MapperOf(const std::string& name) {
    CMIDIDevice* device = manager->FindDeviceByName(name);
    EXPECT_NE(device, nullptr) << name;
    mappers.push_back(std::make_unique<CMIDI2FunctionMapper>(nullptr, device));
    return *mappers.back();
  }

  // Every model built here shares the fixture's prompts and appends each refresh it posts to
  // posts, so a test can check both the dialogs shown and the refreshes asked for.
  ControllerOptionsModel Options(CMIDI2FunctionMapper& mapper) {
    return ControllerOptionsModel(mapper, prompts,
                                  [this](SetupRefresh refresh) { posts.push_back(refresh); });
  }

  // Reads what is on disk, unlike WriteMapping, which renders the mapping in memory; comparing the
  // two shows whether a change was saved.
  std::string SavedMapping(const CMIDI2FunctionMapper& mapper) {
    return ReadText(mapper.GetMappingFilePath());
  }

  // A file in the user's Documents folder, as the file dialogs answer it.
  std::u16string Document(const std::string& name, const std::string* text = nullptr) {
    // The folder is made either way; without text no file is written, which gives a path a dialog
    // can answer that does not exist yet.
    const filesystempath folder = Folder(platform::KnownFolder::Documents);
    if (!Exists(folder)) MakeDirectory(folder);
    if (text) WriteText(folder / name, *text);
    return (folder / name).native();
  }

  CMIDIManager* manager = nullptr;
  // A reference to one process-wide hub, which is why both SetUp and TearDown reset it.
  PortHub& hub = PortHub::Instance();
  std::vector<std::unique_ptr<CMIDI2FunctionMapper>> mappers;
  FakePrompts prompts;
  // Every SetupRefresh posted by models built through Options, in the order posted.
  std::vector<SetupRefresh> posts;
};

TEST(ControllerOptionsProtocols, TheDeviceTypeSelectsItsEntryOrDefault) {
  std::vector<std::string> names;
  for (const auto& protocol : ControllerOptionsModel::kProtocols) names.push_back(protocol.name);
  EXPECT_EQ(names, (std::vector<std::string>{"Default", "Generic", "MC", "MC Extender", "MC+",
                                             "MC+ Extender"}));
  // ProtocolIndexOf maps a device-type letter to its entry in kProtocols and falls back to 0,
  // "Default", for any other letter. For example, 'X' gives 1 (Generic), 'Q' gives 3 (MC
  // Extender), 'R' gives 5, and '0', 'E', 'K' and 'Y' all give 0.
  const std::string letters = "0XPQNREKY";
  std::vector<int> chosen;
  for (const char letter : letters)
    chosen.push_back(ControllerOptionsModel::ProtocolIndexOf(letter));
  EXPECT_EQ(chosen, (std::vector<int>{0, 1, 2, 3, 4, 5, 0, 0, 0}));
}

struct VisibilityCase {
  std::string name;
  // Makes gtest print only the case name for a failing row instead of the struct's raw bytes.
  friend void PrintTo(const VisibilityCase& row, std::ostream* os) { *os << row.name; }
  std::string port;
  char switchTo;  // 0: never switched
  bool mode;
  bool output;
  bool presetDump;
  int protocol;
};

class ControllerOptionsVisibility : public ControllerOptionsTest,
                                    public ::testing::WithParamInterface<VisibilityCase> {};

TEST_P(ControllerOptionsVisibility, ControlsFollowTheModelsCapabilities) {
  const VisibilityCase& c = GetParam();
  Plug({c.port});
  CMIDI2FunctionMapper& mapper = MapperOf(c.port);
  // The switch comes before the model is built, so the model reads the protocol and capabilities
  // the device has at that moment.
  if (c.switchTo) mapper.SwitchDeviceProtocol(c.switchTo);
  const ControllerOptionsModel options = Options(mapper);
  EXPECT_EQ(options.Title(), c.port);
  EXPECT_EQ(options.ShowsModeChoice(), c.mode);
  EXPECT_EQ(options.ShowsOutputChoice(), c.output);
  EXPECT_EQ(options.ShowsPresetDump(), c.presetDump);
  EXPECT_EQ(options.protocolIndex, c.protocol);
}

// Switching changes what is offered. X-TOUCH COMPACT on its own shows only the mode choice at
// index 0. Switched with 'X' it also offers an output and selects 1, and switched with 'N' it
// selects 4 with no output choice.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerOptionsVisibility,
    ::testing::Values(
        VisibilityCase{"Generic", "Pad", 0, true, true, false, 1},
        VisibilityCase{"SwitchableModel", "X-TOUCH COMPACT", 0, true, false, false, 0},
        VisibilityCase{"PresetUploadModel", "BCF2000", 0, false, false, true, 0},
        VisibilityCase{"FixedModel", "MCU Pro USB", 0, false, false, false, 2},
        VisibilityCase{"GenericSwitchedToMC", "Pad", 'P', true, true, false, 2},
        VisibilityCase{"ModelSwitchedToGeneric", "X-TOUCH COMPACT", 'X', true, true, false, 1},
        VisibilityCase{"ModelSwitchedToMCPlus", "X-TOUCH COMPACT", 'N', true, false, false, 4}),
    CaseName());

TEST_F(ControllerOptionsTest, OkSavesTheEnabledFlagBeforeTheRestAndKeepsEverything) {
  Plug({"Pad"});
  CMIDI2FunctionMapper& mapper = MapperOf("Pad");
  CMIDIDevice& device = *mapper.GetDevice();
  ControllerOptionsModel options = Options(mapper);
  EXPECT_TRUE(options.enabled);
  EXPECT_FALSE(options.faderMax15dB);

  // What the setup window would find when the controller-state refresh arrives.
  bool disabledOnDisk = false;
  // Starts true, so a false afterwards can only come from the callback.
  bool faderFlagYet = true;
  // This callback samples the disk and the mapper at the moment the refresh is posted. It must
  // find _Disabled already saved while faderMax15dB is still unset, which shows that the enabled
  // flag is saved and announced before the other options are applied.
  ControllerOptionsModel watched(mapper, prompts, [&](SetupRefresh refresh) {
    posts.push_back(refresh);
    disabledOnDisk = Contains(SavedMapping(mapper), "_Disabled");
    faderFlagYet = mapper.faderMax15dB;
  });
  watched.enabled = false;
  watched.faderMax15dB = true;
  watched.Apply();

  // One refresh, kControllerState, for the whole Apply.
  EXPECT_EQ(posts, std::vector<SetupRefresh>{SetupRefresh::kControllerState});
  EXPECT_TRUE(disabledOnDisk);
  EXPECT_FALSE(faderFlagYet);
  EXPECT_FALSE(mapper.IsEnabled());
  EXPECT_FALSE(device.mEnabled);
  EXPECT_TRUE(mapper.faderMax15dB);
  // After Apply, the disabled flag and the fader option end up in the same saved file.
  const std::string saved = SavedMapping(mapper);
  EXPECT_TRUE(Contains(saved, "_Disabled"));
  EXPECT_TRUE(Contains(saved, "R # Fader dB max 15dB"));
}

TEST_F(ControllerOptionsTest, ProtocolSwitchesOnlyToAnotherMode) {
  Plug({"X-TOUCH COMPACT"});
  CMIDI2FunctionMapper& mapper = MapperOf("X-TOUCH COMPACT");
  CMIDIDevice& device = *mapper.GetDevice();
  const std::string custom = "C 120 chencoder 7";
  // A custom binding shows at each step whether the mapping was reset: it survives while the
  // protocol stays and is gone once a new protocol's defaults are loaded.
  mapper.ApplyLine(custom);

  // "Default" on a controller that was never switched identifies it again: the same model, so
  // its functions stay.
  Options(mapper).Apply();
  // 'K' is the type taken from the port name, and no switch is recorded, because index 0 on an
  // unswitched device names the same model.
  EXPECT_EQ(device.mType, 'K');
  EXPECT_FALSE(device.mTypeSwitched);
  EXPECT_TRUE(Contains(mapper.WriteMapping(), custom));

  ControllerOptionsModel toMC = Options(mapper);
  // Index 2 is "MC", letter 'P'. The device remembers 'K' as its original type, so a later
  // "Default" can return to it.
  toMC.protocolIndex = 2;
  toMC.Apply();
  EXPECT_EQ(device.mType, 'P');
  EXPECT_TRUE(device.mTypeSwitched);
  EXPECT_EQ(device.mOriginalType, 'K');
  EXPECT_FALSE(Contains(mapper.WriteMapping(), custom));  // the new protocol's defaults
  // The switched type is what the saved file now records.
  EXPECT_TRUE(Contains(SavedMapping(mapper), "TP"));

  // The mode it has now: nothing happens.
  mapper.ApplyLine(custom);
  ControllerOptionsModel same = Options(mapper);
  // The model preselects the current protocol, so applying it unchanged is a no-op and the
  // re-added custom line stays.
  EXPECT_EQ(same.protocolIndex, 2);
  same.Apply();
  EXPECT_EQ(device.mType, 'P');
  EXPECT_TRUE(Contains(mapper.WriteMapping(), custom));

  // "Default" after a switch: back to what the port name says.
  ControllerOptionsModel back = Options(mapper);
  // Index 0 after a switch restores mOriginalType and loads that protocol's defaults again,
  // dropping the custom line.
  back.protocolIndex = 0;
  back.Apply();
  EXPECT_EQ(device.mType, 'K');
  EXPECT_FALSE(Contains(mapper.WriteMapping(), custom));
  EXPECT_TRUE(Contains(SavedMapping(mapper), "TK"));
}

TEST_F(ControllerOptionsTest, AnotherOutputIsGivenToTheMapperOnlyWhenChosen) {
  Plug({"Pad"}, {"Other Out"});
  CMIDI2FunctionMapper& mapper = MapperOf("Pad");
  ControllerOptionsModel options = Options(mapper);
  ASSERT_TRUE(options.ShowsOutputChoice());
  // The device's own output comes first and other outputs follow. Index 0 means its own output, so
  // Apply stores no outputPort and writes no O line.
  EXPECT_EQ(options.OutputNames(), (std::vector<std::string>{"Pad", "Other Out"}));
  EXPECT_EQ(options.CurrentOutput(), "Pad");
  ASSERT_EQ(options.outputIndex, 0);

  options.Apply();
  EXPECT_TRUE(mapper.outputPort.empty());
  EXPECT_FALSE(Contains(SavedMapping(mapper), "O "));

  ControllerOptionsModel other = Options(mapper);
  // Index 1 sets outputPort, makes the manager send this device's output there and saves an O
  // line, which a fresh model reads back as index 1.
  other.outputIndex = 1;
  other.Apply();
  EXPECT_EQ(mapper.outputPort, "Other Out");
  EXPECT_EQ(manager->OutputUsedBy(*mapper.GetDevice()), "Other Out");
  EXPECT_TRUE(Contains(SavedMapping(mapper), "O Other Out\n"));
  EXPECT_EQ(Options(mapper).outputIndex, 1);
}

TEST_F(ControllerOptionsTest, ImportTakesAGoodFileAndLeavesTheMappingOnABadOne) {
  Plug({"Pad"});
  CMIDI2FunctionMapper& mapper = MapperOf("Pad");
  mapper.ApplyLine("C 30 chfader 1");
  mapper.SaveMappingFile();
  const std::string before = SavedMapping(mapper);
  ControllerOptionsModel options = Options(mapper);

  // An empty answer is a cancelled dialog: Import returns false and changes nothing. It also shows
  // no error, since only two prompts are counted after the two failing imports below.
  prompts.files = {u""};
  EXPECT_FALSE(options.Import());
  EXPECT_EQ(SavedMapping(mapper), before);

  // A file a line ends: not half of it, and not its disabled flag either.
  const std::string broken = "_Disabled\nC 40 chencoder 2\nLx\n";
  // Two queued answers, one per Import: a file whose last line fails, then a path that was never
  // written. Neither import changes the mapping in memory or on disk, and neither applies the
  // file's _Disabled line.
  prompts.files = {Document("broken.dat", &broken), Document("missing.dat")};
  EXPECT_FALSE(options.Import());
  EXPECT_FALSE(options.Import());
  EXPECT_EQ(SavedMapping(mapper), before);
  EXPECT_EQ(mapper.WriteMapping(), before);
  EXPECT_TRUE(mapper.IsEnabled());
  EXPECT_TRUE(mapper.GetDevice()->mEnabled);
  // Each failed import shows one error prompt, and a failure posts no refresh.
  ASSERT_EQ(prompts.shown.size(), 2u);
  EXPECT_EQ(prompts.shown[0].text, ControllerOptionsModel::kImportFailed);
  EXPECT_EQ(prompts.shown[0].icon, Icon::kError);
  EXPECT_TRUE(posts.empty());

  // A good import replaces the mapping rather than merging it, since the old C 30 line is gone. It
  // applies the L line to currentLayer, saves, and posts kControllerList.
  const std::string good = "C 41 chencoder 2\nL3\n";
  prompts.files = {Document("good.dat", &good)};
  EXPECT_TRUE(options.Import());
  const std::string saved = SavedMapping(mapper);
  EXPECT_TRUE(Contains(saved, "C 41 chencoder 2"));
  EXPECT_FALSE(Contains(saved, "C 30 chfader 1"));
  EXPECT_EQ(mapper.currentLayer, 3);
  EXPECT_EQ(posts, std::vector<SetupRefresh>{SetupRefresh::kControllerList});
}

TEST_F(ControllerOptionsTest, ExportWritesTheMappingWhereTheUserChose) {
  Plug({"Pad"});
  CMIDI2FunctionMapper& mapper = MapperOf("Pad");
  mapper.ApplyLine("C 30 chfader 1");
  ControllerOptionsModel options = Options(mapper);

  // A cancelled save dialog makes Export return false.
  prompts.files = {u""};
  EXPECT_FALSE(options.Export());
  // Document with no text only builds the path, so the file does not exist until Export writes it.
  const std::u16string chosen = Document("exported.dat");
  EXPECT_FALSE(Exists(filesystempath(Folder(platform::KnownFolder::Documents) / "exported.dat")));

  prompts.files = {chosen};
  EXPECT_TRUE(options.Export());
  // Both dialogs, the cancelled one included, were offered the controller name plus .dat.
  EXPECT_EQ(prompts.proposedNames, (std::vector<std::string>{"Pad.dat", "Pad.dat"}));
  const std::string exported = ReadText(Folder(platform::KnownFolder::Documents) / "exported.dat");
  // The exported file is exactly the text of the mapping in memory.
  EXPECT_EQ(exported, mapper.WriteMapping());
  EXPECT_TRUE(Contains(exported, "C 30 chfader 1"));

  // A folder that is not there: the user is told, not left believing it worked.
  prompts.files = {(Folder(platform::KnownFolder::Documents) / "gone" / "x.dat").native()};
  // The write into a folder that does not exist fails, so Export returns false and shows
  // kExportFailed.
  EXPECT_FALSE(options.Export());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text, ControllerOptionsModel::kExportFailed);
}

TEST_F(ControllerOptionsTest, ResetAsksFirstThenLoadsTheDefaults) {
  Plug({"Pad"});
  CMIDI2FunctionMapper& mapper = MapperOf("Pad");
  mapper.ApplyLine("C 30 chfader 1");
  ControllerOptionsModel options = Options(mapper);

  // Declining the warning leaves the mapping alone and posts nothing; the prompt's text, caption
  // and icon are checked exactly.
  prompts.confirm = false;
  EXPECT_FALSE(options.ResetToDefaults());
  EXPECT_TRUE(Contains(mapper.WriteMapping(), "C 30 chfader 1"));
  EXPECT_TRUE(posts.empty());
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            "All functions of this controller will be cleared and set to default.");
  EXPECT_EQ(prompts.shown[0].caption, "Reset to Defaults");
  EXPECT_EQ(prompts.shown[0].icon, Icon::kWarning);

  // Confirming clears the custom binding both in memory and in the saved file, and posts
  // kControllerList.
  prompts.confirm = true;
  EXPECT_TRUE(options.ResetToDefaults());
  EXPECT_FALSE(Contains(mapper.WriteMapping(), "C 30 chfader 1"));
  EXPECT_FALSE(Contains(SavedMapping(mapper), "C 30 chfader 1"));
  EXPECT_EQ(posts, std::vector<SetupRefresh>{SetupRefresh::kControllerList});
}

// A driver whose upload only counts.
class UploadCounter : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  // Claims a preset dump; the test then asserts that the model shows the upload control for this
  // device.
  bool HasPresetDump() override { return true; }
  // Counts calls, so the test can check that the model's upload reaches the handler exactly once.
  void SendPresetDump() override { ++uploads; }
  int uploads = 0;
};

TEST_F(ControllerOptionsTest, PresetUploadRunsOnAWorkerAndThenTellsTheUser) {
  // A device built by hand, outside the manager, so the test needs no ports. The handler is given
  // the device's address, and the device must outlive it.
  CMIDIDevice device;
  device.mName = "Desk";
  device.mType = 'X';
  auto handler = std::make_shared<UploadCounter>(&device);
  device.SetHandler(handler);
  CMIDI2FunctionMapper mapper(nullptr, &device);
  ControllerOptionsModel options = Options(mapper);
  ASSERT_TRUE(options.ShowsPresetDump());

  // SendPresetDump runs on another thread and shows nothing. The message to the user comes only
  // from PresetDumpFinished, which is called on the test thread after join.
  std::thread worker([&options] { options.SendPresetDump(); });
  worker.join();
  EXPECT_EQ(handler->uploads, 1);
  EXPECT_TRUE(prompts.shown.empty());
  options.PresetDumpFinished();
  ASSERT_EQ(prompts.shown.size(), 1u);
  EXPECT_EQ(prompts.shown[0].text,
            "Sending preset data complete, please save it as preset on your controller.");
  EXPECT_EQ(prompts.shown[0].icon, Icon::kInformation);
  // The handler is detached while the device still exists.
  device.SetHandler(nullptr);
}

}  // namespace
}  // namespace zv::testing
