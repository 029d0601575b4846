#include <gtest/gtest.h>

#include "CaseName.h"
#include "EngineFixture.h"
#include "UnreadableFile.h"
#include "actions/CMIDIInternalAction.h"
#include "mapping/CMIDIActionFactory.h"

namespace zv::testing {
namespace {

class MappingFileTest : public EngineFixture {
 protected:
  CMIDI2FunctionMapper& Load(CMIDIDevice& device, const std::string& text) {
    WriteMapping(device, text);
    return *processor->GetMapper(&device);
  }
};

TEST_F(MappingFileTest, DisabledMapperWritesTheExactFile) {
  CMIDIDevice& device = AddDevice("BCF2000", 'G');
  // A file with no bindings, so that the model's built-in mapping does not fill the lists.
  CMIDI2FunctionMapper& mapper = Load(device, "L0\n");
  mapper.ApplyLine("_Disabled");
  EXPECT_FALSE(device.mEnabled);
  EXPECT_EQ(mapper.WriteMapping(),
            "# Device Protocol \nTG\n# This device is disabled \n_Disabled\n# Key functions \n"
            "L1\n# Mixer Key functions \nL0\n# Control functions \nL0\nL1\nL2\nL3\nL4\nL5\nL6\n"
            "L7\n# Currently Active Layer \nL0\n# Currently Active Fader Bank \nB0\n");
}

TEST_F(MappingFileTest, SavedFileLoadsBackToTheSameMapping) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  const std::string text =
      "# Device Protocol \nTX\nR # Fader dB max 15dB\n# MIDI Output port \nO Out Port 2\n"
      "# Key functions \nL1\nK 7 internal viewFunctions\nK 9 internal IncreaseLayer\n"
      "# Mixer Key functions \nL0\nK 7 internal SelectLayer2\nK 9 internal none\n"
      "# Control functions \nL0\nP 0 chfader 1\nP 1 chfader 4\nC 16 chencoder 1\nC 17 chpan 2\n"
      "L1\nP 0 internal none\nP 1 internal none\nC 16 chfader 0\nC 17 internal none\nL2\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\nL3\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\nL4\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\nL5\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\nL6\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\nL7\n"
      "P 0 internal none\nP 1 internal none\nC 16 internal none\nC 17 internal none\n"
      "# Currently Active Layer \nL2\n# Currently Active Fader Bank \nB1\n";
  CMIDI2FunctionMapper& mapper = Load(device, text);
  EXPECT_EQ(mapper.WriteMapping(), text);
  EXPECT_EQ(mapper.currentLayer, 2);
  EXPECT_EQ(mapper.faderBank, 1);
  EXPECT_EQ(mapper.bankSize, 4);  // the largest fader channel
  EXPECT_TRUE(mapper.faderMax15dB);
  EXPECT_EQ(mapper.outputPort, "Out Port 2");

  ASSERT_TRUE(mapper.SaveMappingFile());
  EXPECT_EQ(ReadText(MappingPath(device)), text);
}

struct RecordCase {
  const char* name;
  const char* text;
  bool loads;
  int layer;
  int bank;
  std::size_t generalKeys;
  bool enabled;
  friend void PrintTo(const RecordCase& row, std::ostream* os) { *os << row.name; }
};

class MappingRecordTest : public MappingFileTest,
                          public ::testing::WithParamInterface<RecordCase> {};

TEST_P(MappingRecordTest, AppliesRecords) {
  const RecordCase& row = GetParam();
  CMIDIDevice& device = AddDevice("Controller", 'X');
  WriteMapping(device, row.text);
  CMIDI2FunctionMapper mapper(surface.get(), &device);
  // The constructor already loaded the file; load again to see the result of the read itself.
  EXPECT_EQ(mapper.LoadMappingFile(MappingPath(device)), row.loads);
  EXPECT_EQ(mapper.currentLayer, row.layer);
  EXPECT_EQ(mapper.faderBank, row.bank);
  EXPECT_EQ(mapper.keyFunctions.size(), row.generalKeys);
  EXPECT_EQ(mapper.enabled, row.enabled);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MappingRecordTest,
    ::testing::Values(
        RecordCase{"OnlyKeyHeader", "# Key functions \nL1\n", true, 1, 0, 0, true},
        RecordCase{"LayerOutOfRangeIgnored", "L2\nL8\nL99\n", true, 2, 0, 0, true},
        RecordCase{"LayerNotANumberEndsRead", "L3\nLx\nL1\n", false, 3, 0, 0, true},
        RecordCase{"BankNotRangeChecked", "B3\n", true, 0, 3, 0, true},
        RecordCase{"BankKeptIn8Bits", "B259\n", true, 0, 3, 0, true},
        RecordCase{"DisabledMarker", "_Disabled\n", true, 0, 0, 0, false},
        RecordCase{"DisabledWithTrailingBlankIsNoMarker", "_Disabled \n", true, 0, 0, 0, true},
        RecordCase{"NothingAfterKeyword", "L1\nK 7 internal\n", true, 1, 0, 0, true},
        RecordCase{"WordKeyIsKindK", "L1\nKey 7 internal viewFunctions\n", true, 1, 0, 1, true},
        RecordCase{"UnreadableControlNumberDropsLineOnly",
                   "L1\nK x internal none\nK 8 internal none\n", true, 1, 0, 1, true},
        RecordCase{"UnknownKeywordDropsLineOnly", "L1\nK 7 internal nonsense\nK 8 internal none\n",
                   true, 1, 0, 1, true},
        RecordCase{"BadChannelEndsRead",
                   "L1\nK 5 internal none\nC 16 chfader abc\nK 6 internal none\n", false, 1, 0, 1,
                   true},
        RecordCase{"ShortOutputRecordEndsRead", "L4\nO\nL1\n", false, 4, 0, 0, true},
        RecordCase{"ReservedAndOtherLetters", "D anything\nZ 1 2 3\nL5\n", true, 5, 0, 0, true},
        // Numbers that are not finite would reach the editor: the line is skipped, the read
        // goes on.
        RecordCase{"NotANumberRangeSkipsTheLine",
                   "L1\nK 7 lumetri Lumetri.Basic.Tint range nan nan\nK 8 internal none\n", true, 1,
                   0, 1, true},
        RecordCase{"InfiniteStepSkipsTheLine",
                   "L1\nK 7 lumetri Lumetri.Basic.Tint range inf -inf step inf\n"
                   "K 8 internal none\n",
                   true, 1, 0, 1, true}),
    CaseName());

TEST_F(MappingFileTest, KindLettersOtherThanKCPCreateNothing) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  CMIDI2FunctionMapper& mapper = Load(device, "L0\nX 7 internal viewFunctions\n");
  EXPECT_TRUE(mapper.keyFunctions.empty());
  for (const auto& layer : mapper.layers) EXPECT_TRUE(layer.empty());
}

TEST_F(MappingFileTest, DamagedFileIsKeptBeforeDefaultsReplaceIt) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  const std::string damaged = "L1\nK 7 internal viewFunctions\nC 16 chfader oops\n";
  CMIDI2FunctionMapper& mapper = Load(device, damaged);
  // No half-loaded mapping: the defaults of a generic controller are empty.
  EXPECT_TRUE(mapper.keyFunctions.empty());
  EXPECT_EQ(mapper.currentLayer, 0);
  const filesystempath backup(MappingPath(device).u8string() + ".bak");
  EXPECT_EQ(ReadText(backup), damaged);

  ASSERT_TRUE(mapper.SaveMappingFile());
  EXPECT_NE(ReadText(MappingPath(device)), damaged);
  EXPECT_EQ(ReadText(backup), damaged);
}

TEST_F(MappingFileTest, MissingFileLeavesNoBackup) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  processor->GetMapper(&device);
  EXPECT_FALSE(Exists(filesystempath(MappingPath(device).u8string() + ".bak")));
}

struct FileNameCase {
  const char* name;
  const char* device;
  const char* file;
  friend void PrintTo(const FileNameCase& row, std::ostream* os) { *os << row.name; }
};

class MappingFileNameTest : public MappingFileTest,
                            public ::testing::WithParamInterface<FileNameCase> {};

TEST_P(MappingFileNameTest, IsTheDeviceNameWithRefusedCharactersAsCodes) {
  CMIDIDevice& device = AddDevice(GetParam().device, 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  EXPECT_EQ(mapper.GetMappingFilePath(), GetUserFolder() / GetParam().file);
}

INSTANTIATE_TEST_SUITE_P(
    Names, MappingFileNameTest,
    ::testing::Values(
        // Existing users' files keep their names: only names with refused characters change.
        FileNameCase{"PlainNameAsItIs", "MIDIIN2 (nanoKONTROL2) x\xC3\xA9.",
                     "MIDIIN2 (nanoKONTROL2) x\xC3\xA9..dat"},
        FileNameCase{"BracesAloneAsTheyAre", "Pad {1}", "Pad {1}.dat"},
        FileNameCase{"EveryRefusedCharacter", "A/B\\C?D%E*F:G|H\"I<J>K,L;M=N. x\xC3\xA9",
                     "A{2F}B{5C}C{3F}D{25}E{2A}F{3A}G{7C}H{22}I{3C}J{3E}K{2C}L{3B}M{3D}N. "
                     "x\xC3\xA9.dat"},
        // With codes in use, a brace is a code too: "{:" and ":{3A}" stay apart.
        FileNameCase{"BraceBesideACode", "Desk{:", "Desk{7B}{3A}.dat"},
        FileNameCase{"CodeLookalikeBesideACode", "Desk:{3A}", "Desk{3A}{7B}3A}.dat"}),
    CaseName());

// Found by the port-name fuzzer: a control character (NUL, tab, ...) stayed in the name, so the
// mapping could never be saved on Windows, and a NUL cut the path short.
TEST_F(MappingFileTest, FileNameCodesControlCharacters) {
  CMIDIDevice& device =
      AddDevice(std::string("Pad\x01\t\x1F\x7F", 7) + std::string(1, '\0') + "_2", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  EXPECT_EQ(mapper.GetMappingFilePath(), GetUserFolder() / "Pad{01}{09}{1F}\x7F{00}_2.dat");
  EXPECT_TRUE(mapper.SaveMappingFile());
  EXPECT_TRUE(Exists(GetUserFolder() / "Pad{01}{09}{1F}\x7F{00}_2.dat"));
}

// Two controllers whose names differ only in characters a file name cannot hold once shared one
// mapping file, and the last save won.
TEST_F(MappingFileTest, NamesDifferingInRefusedCharactersKeepFilesOfTheirOwn) {
  CMIDIDevice& colon = AddDevice("Desk:1", 'X');
  CMIDIDevice& plain = AddDevice("Desk1", 'X');
  for (const char* line : {"L1", "K 7 internal viewFunctions"}) {
    processor->GetMapper(&colon)->ApplyLine(line);
  }
  for (const char* line : {"L1", "K 9 internal IncreaseLayer"}) {
    processor->GetMapper(&plain)->ApplyLine(line);
  }
  processor->SaveAllMappings();

  // Found again in either order.
  for (const bool colonFirst : {true, false}) {
    auto first =
        std::make_unique<CMIDI2FunctionMapper>(surface.get(), colonFirst ? &colon : &plain);
    auto second =
        std::make_unique<CMIDI2FunctionMapper>(surface.get(), colonFirst ? &plain : &colon);
    const CMIDI2FunctionMapper& forColon = colonFirst ? *first : *second;
    const CMIDI2FunctionMapper& forPlain = colonFirst ? *second : *first;
    EXPECT_NE(forColon.GetMappingFilePath(), forPlain.GetMappingFilePath());
    ASSERT_EQ(forColon.keyFunctions.size(), 1u);
    EXPECT_EQ(forColon.keyFunctions[0]->Line(), "K 7 internal viewFunctions");
    ASSERT_EQ(forPlain.keyFunctions.size(), 1u);
    EXPECT_EQ(forPlain.keyFunctions[0]->Line(), "K 9 internal IncreaseLayer");
  }
}

// Earlier versions removed those characters: a device finds its mapping in the file of that name
// until it has a file of its own, and leaves the old file as it was.
TEST_F(MappingFileTest, FileOfTheEarlierNameIsReadUntilTheDeviceHasItsOwn) {
  CMIDIDevice& device = AddDevice("Desk:1", 'X');
  const filesystempath earlier = GetUserFolder() / "Desk1.dat";
  const std::string text = "L1\nK 7 internal viewFunctions\n";
  WriteBytes(earlier, text);
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  ASSERT_EQ(mapper.keyFunctions.size(), 1u);
  processor->SaveAllMappings();
  EXPECT_EQ(ReadBytes(earlier), text);
  EXPECT_NE(ReadText(mapper.GetMappingFilePath()).find("K 7 internal viewFunctions"),
            std::string::npos);
}

// A file copied from a generic controller onto a model that cannot switch type: its bindings are
// read as this model's, and the file as the user wrote it stays in NAME.dat.bak. (Once the
// refused type reset the mapping and saved the defaults over the file before the copy was made,
// so the copy held the defaults too.)
TEST_F(MappingFileTest, FileOfAnotherTypeOnAFixedModelKeepsItsBindingsAndTheOriginal) {
  for (const char type : {'G', 'N', 'D'}) {
    const std::string name = std::string("Fixed ") + type;
    CMIDIDevice& device = AddDevice(name, type);
    const std::string original =
        "# Device Protocol \nTX\n# Key functions \nL1\nK 7 internal viewFunctions\n"
        "# Control functions \nL2\nC 16 chfader 3\nL0\n";
    WriteBytes(MappingPath(device), original);
    const filesystempath backup(MappingPath(device).u8string() + ".bak");

    CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
    EXPECT_EQ(device.mType, type);
    EXPECT_NE(mapper.FindAction(mapper.keyFunctions, 0, 7, 'K'), nullptr) << type;
    const CMIDIAction* fader = mapper.FindAction(mapper.layers[2], 0, 16, 'C');
    ASSERT_NE(fader, nullptr) << type;
    EXPECT_EQ(fader->GetTypeCode(), kActionChannelFader);
    EXPECT_EQ(ReadBytes(MappingPath(device)), original) << type;
    EXPECT_EQ(ReadBytes(backup), original) << type;

    processor->SaveAllMappings();
    const std::string saved = ReadText(MappingPath(device));
    EXPECT_EQ(saved.substr(0, 22), std::string("# Device Protocol \nT") + type + "\n");
    EXPECT_NE(saved.find("K 7 internal viewFunctions"), std::string::npos) << type;
    EXPECT_EQ(ReadBytes(backup), original) << type;
  }
}

// A mapping file that exists but cannot be read (no permission, or locked by another program at
// start-up) can be neither loaded nor copied. The defaults run until the next start, and nothing
// writes over the file meanwhile: once a save at disconnect replaced it with the defaults.
TEST_F(MappingFileTest, UnreadableFileIsNeverWrittenOver) {
  CMIDIDevice& device = AddDevice("Locked", 'X');
  const std::string original = "L1\r\nK 7 internal viewFunctions\r\n\xFF user's work\n";
  WriteBytes(MappingPath(device), original);
  const filesystempath backup(MappingPath(device).u8string() + ".bak");
  CMIDI2FunctionMapper* mapper = nullptr;
  {
    UnreadableFile unreadable(MappingPath(device));
    if (!unreadable.Active()) GTEST_SKIP() << "this machine cannot make a file unreadable";
    mapper = processor->GetMapper(&device);
  }
  EXPECT_TRUE(mapper->keyFunctions.empty());  // a generic controller's defaults
  EXPECT_EQ(ReadBytes(MappingPath(device)), original);

  // Whatever would write the mapping file leaves it alone until the next start.
  mapper->ApplyLine("K 9 internal IncreaseLayer");
  processor->SaveAllMappings();
  EXPECT_EQ(ReadBytes(MappingPath(device)), original);
  mapper->ResetMapping();
  EXPECT_EQ(ReadBytes(MappingPath(device)), original);
  mapper->SwitchDeviceProtocol('P');
  EXPECT_EQ(device.mType, 'P');
  EXPECT_EQ(ReadBytes(MappingPath(device)), original);
  EXPECT_FALSE(Exists(filesystempath(MappingPath(device).u8string() + ".tmp")));
  EXPECT_FALSE(Exists(backup));  // no copy that could be taken for the user's file

  // The next start reads it.
  CMIDIDevice& again = AddDevice("Locked", 'X');
  CMIDI2FunctionMapper next(surface.get(), &again);
  EXPECT_NE(next.FindAction(next.keyFunctions, 0, 7, 'K'), nullptr);
}

TEST_F(MappingFileTest, ProtocolChangeAllowedForGenericController) {
  CMIDIDevice& device = AddDevice("Generic", 'X');
  CMIDI2FunctionMapper& mapper = Load(device, "TN\nL1\nK 7 internal viewFunctions\n");
  EXPECT_EQ(device.mType, 'N');
  EXPECT_EQ(device.mOriginalType, 'X');
  EXPECT_TRUE(device.mTypeSwitched);
  EXPECT_EQ(mapper.keyFunctions.size(), 1u);
  // Once switched, any further change is allowed.
  mapper.ApplyLine("TG");
  EXPECT_EQ(device.mType, 'G');
  EXPECT_EQ(device.mOriginalType, 'X');
}

}  // namespace
}  // namespace zv::testing
