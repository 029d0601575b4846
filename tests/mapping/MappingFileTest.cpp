#include <gtest/gtest.h>

#include "CaseName.h"
#include "EngineFixture.h"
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
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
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
        RecordCase{"ReservedAndOtherLetters", "D anything\nZ 1 2 3\nL5\n", true, 5, 0, 0, true}),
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

TEST_F(MappingFileTest, FileNameDropsCharactersWindowsForbids) {
  CMIDIDevice& device = AddDevice("A/B\\C?D%E*F:G|H\"I<J>K,L;M=N. x\xC3\xA9", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  EXPECT_EQ(mapper.GetMappingFilePath(), GetUserFolder() / "ABCDEFGHIJKLMN. x\xC3\xA9.dat");
}

// Found by the port-name fuzzer: a control character (NUL, tab, ...) stayed in the name, so the
// mapping could never be saved on Windows, and a NUL cut the path short.
TEST_F(MappingFileTest, FileNameDropsControlCharacters) {
  CMIDIDevice& device =
      AddDevice(std::string("Pad\x01\t\x1F\x7F", 7) + std::string(1, '\0') + "_2", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  EXPECT_EQ(mapper.GetMappingFilePath(), GetUserFolder() / "Pad\x7F_2.dat");
  EXPECT_TRUE(mapper.SaveMappingFile());
  EXPECT_TRUE(Exists(GetUserFolder() / "Pad\x7F_2.dat"));
}

TEST_F(MappingFileTest, ProtocolChangeRefusedForFixedModel) {
  CMIDIDevice& device = AddDevice("BCF2000", 'G');
  WriteMapping(device, "L1\nK 7 internal viewFunctions\nTX\nK 8 internal none\n");
  CMIDI2FunctionMapper mapper(surface.get(), &device);
  EXPECT_EQ(device.mType, 'G');
  EXPECT_TRUE(mapper.keyFunctions.empty());
  // The mapping was reset and saved over the file right away.
  EXPECT_EQ(ReadText(MappingPath(device)).substr(0, 22), "# Device Protocol \nTG\n");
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
