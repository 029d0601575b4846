/*
 * Reads mapping-file binding lines through the action factory with no host and checks what each
 * action family makes of them. Create splits a line the way the mapping file does and hands the
 * rest to CreateAction; CreateOrFail and As wrap it for tests that need an action of a known
 * class. Most checks are parameterised suites. Their case structs carry a name for CaseName and a
 * PrintTo that shows the binding in failure messages. The suites cover lines written back
 * unchanged or in canonical form, null results, conversion errors, keyword tables, ordering,
 * labels, fields, shortcut flags, catalogue arguments and controller checks.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "CaseName.h"

#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDICommandAction.h"
#include "actions/CMIDIModifierAction.h"
#include "actions/CMIDIResetAction.h"
#include "actions/CMIDISetChannelEncoderAction.h"
#include "actions/CMIDISetChannelFaderAction.h"
#include "actions/CMIDISetChannelPanAction.h"
#include "actions/CMIDISetLumetriAction.h"
#include "actions/CMIDIShortcutAction.h"
#include "actions/CMIDIToggleAction.h"
#include "actions/CMIDITransportAction.h"
#include "mapping/CMIDIActionFactory.h"
#include "midi/CMIDIDevice.h"

namespace {

using zv::testing::CaseName;

// Reads a binding line as the mapping file does: kind, number and type keyword, then the rest of
// the line unchanged to the factory. There is no mapper, so nothing reaches a host.
CMIDIActionPtr Create(const std::string& line) {
  // Extraction skips leading blanks and stops each word at the next blank, so tellg points just
  // past the type word and the arguments keep their leading blank. For example, "K 80 command
  // global cmd.file.save" gives kind K, number 80, type command and arguments " global
  // cmd.file.save".
  std::istringstream words(line);
  std::string kind;
  std::string number;
  std::string type;
  words >> kind >> number >> type;
  // If the line ends at the type word, the read hits end of input, tellg returns -1 and the
  // arguments are empty.
  const auto position = words.tellg();
  const std::string arguments =
      position < 0 ? std::string() : line.substr(static_cast<std::size_t>(position));
  // stoul throws on a control number that is not a number, and the cast keeps only its low 8 bits.
  // Only the first character of the kind word is passed on, and the last argument is null.
  return CreateAction(ActionTypeFromKeyword(type), static_cast<std::uint8_t>(std::stoul(number)),
                      arguments, kind[0], nullptr);
}

// A null action is recorded as a non-fatal failure naming the line. It is still returned, so the
// caller's own ASSERT ends the test.
CMIDIActionPtr CreateOrFail(const std::string& line) {
  CMIDIActionPtr action = Create(line);
  EXPECT_NE(action, nullptr) << line;
  return action;
}

// A reference dynamic_cast throws std::bad_cast when the action is of another class. The action is
// dereferenced, so callers check that it is non-null first.
template <class Action>
const Action& As(const CMIDIActionPtr& action) {
  return dynamic_cast<const Action&>(*action);
}

// --- Lines that read back exactly as written -----------------------------------------------------

struct LineCase {
  const char* name;
  const char* line;
  friend void PrintTo(const LineCase& row, std::ostream* os) { *os << row.line; }
};

class ActionLineRoundTrip : public ::testing::TestWithParam<LineCase> {};

// The action must write the exact input text back and keep the type code of the line's keyword.
// Keywords written under another name, such as marker, belong in the rewrite suite instead.
TEST_P(ActionLineRoundTrip, WritesTheLineItWasReadFrom) {
  const std::string line = GetParam().line;
  const CMIDIActionPtr action = CreateOrFail(line);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->Line(), line);
  std::istringstream words(line);
  std::string kind, number, type;
  words >> kind >> number >> type;
  EXPECT_EQ(action->GetTypeCode(), ActionTypeFromKeyword(type));
}

// Tildes in a command id, blanks inside a shortcut name and a trailing blank after a flag token
// all survive unchanged.
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, ActionLineRoundTrip,
    ::testing::Values(
        LineCase{"Internal", "K 7 internal viewFunctions"},
        LineCase{"Command", "K 80 command global cmd.file.save"},
        LineCase{"CommandWithTildes", "K 50 command timeline cmd.clip~speed~duration"},
        LineCase{"Lumetri", "P 0 lumetri Lumetri.Basic.Temperature"},
        LineCase{"LumetriRangeAndStep",
                 "C 16 lumetri Lumetri.Basic.Exposure range -1.000000 1.000000 step 0.100000"},
        LineCase{"LumetriStepOnly", "C 17 lumetri Lumetri.Wheels.Specular.X step 0.500000"},
        LineCase{"Fader", "P 8 chfader 0"}, LineCase{"Encoder", "C 16 chencoder 1"},
        LineCase{"Pan", "C 23 chpan 8"}, LineCase{"ShortcutEscape", "K 82 shortcut csoe Escape"},
        LineCase{"ShortcutAllFlagsInnerBlanks", "K 83 shortcut XSOf12 Save  All   Files"},
        LineCase{"ShortcutControlNoName", "K 84 shortcut Csoa "},
        LineCase{"ResetPitchBend", "K 24 reset 0 P"}, LineCase{"ResetControl", "C 34 reset 2 C"},
        LineCase{"Transport", "K 94 transport Play"},
        LineCase{"TransportReversed", "C 60 transport Burcs"},
        LineCase{"ChannelState", "K 8 chstate 1 Solo"},
        LineCase{"ChannelStateMaster", "K 0 chstate 0 Automation"},
        LineCase{"Toggle", "K 41 toggle Fader15dB"}, LineCase{"Modifier", "K 70 modifier Shift"},
        LineCase{"ModifierLockOnControl", "C 33 modifier ShiftLock"}),
    CaseName());

// --- Lines that read fine but are written in the file's own form ---------------------------------

struct RewriteCase {
  const char* name;
  const char* line;
  const char* written;
  friend void PrintTo(const RewriteCase& row, std::ostream* os) { *os << row.line; }
};

class ActionLineRewrite : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(ActionLineRewrite, WritesTheCanonicalLine) {
  const CMIDIActionPtr action = CreateOrFail(GetParam().line);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->Line(), GetParam().written);
}

// Some rules behind these cases. Lumetri option numbers are printed with six decimals, so -1
// becomes -1.000000, and a later step replaces an earlier one. A channel takes its leading digits,
// so 12ab gives 12. A reset target of 300 keeps its low 8 bits (300 - 256 = 44), and its kind
// keeps only its first letter.
INSTANTIATE_TEST_SUITE_P(
    Normalised, ActionLineRewrite,
    ::testing::Values(
        RewriteCase{"MarkerIsWrittenAsModifier", "K 70 marker Nudge", "K 70 modifier Nudge"},
        RewriteCase{"ExtraBlanksAndTabs", "K 7 internal \t viewFunctions  \r",
                    "K 7 internal viewFunctions"},
        RewriteCase{"CommandExtraTokenDropped", "K 80 command  global\tcmd.file.save more",
                    "K 80 command global cmd.file.save"},
        RewriteCase{"LumetriNumbersInFixedForm",
                    "P 0 lumetri Lumetri.Basic.Exposure range -1 1 step 0.1",
                    "P 0 lumetri Lumetri.Basic.Exposure range -1.000000 1.000000 step 0.100000"},
        RewriteCase{"LumetriUnknownOptionsSkipped",
                    "P 1 lumetri Lumetri.Basic.Tint colour range 0 50 bright",
                    "P 1 lumetri Lumetri.Basic.Tint range 0.000000 50.000000"},
        RewriteCase{"LumetriLaterOptionWins", "P 1 lumetri Lumetri.Basic.Tint step 2 step 0.25",
                    "P 1 lumetri Lumetri.Basic.Tint step 0.250000"},
        // An empty range is not a range, and a step of 0 or less is no step.
        RewriteCase{"LumetriEmptyRangeDropped", "P 1 lumetri Lumetri.Basic.Tint range 5 5 step 0",
                    "P 1 lumetri Lumetri.Basic.Tint"},
        RewriteCase{"LumetriNegativeStepDropped", "P 1 lumetri Lumetri.Basic.Tint step -1",
                    "P 1 lumetri Lumetri.Basic.Tint"},
        RewriteCase{"ChannelLeadingZeros", "P 3 chfader 007", "P 3 chfader 7"},
        RewriteCase{"ChannelDigitsThenLetters", "C 5 chpan 12ab", "C 5 chpan 12"},
        RewriteCase{"ChannelStateChannelZeros", "K 9 chstate 0003 Mute", "K 9 chstate 3 Mute"},
        RewriteCase{"ResetTargetKeptIn8Bits", "K 24 reset 300 Cx", "K 24 reset 44 C"},
        RewriteCase{"ResetWithoutKind", "K 24 reset 5", "K 24 reset 5 "},
        RewriteCase{"ShortcutNameTrimmed", "K 82 shortcut csoe    Escape key \t\r",
                    "K 82 shortcut csoe Escape key"},
        RewriteCase{"ShortcutUnknownFlagLettersPressNothing", "K 82 shortcut xzoe Esc",
                    "K 82 shortcut csoe Esc"}),
    CaseName());

// --- Arguments that name no target ---------------------------------------------------------------

class ActionLineRejected : public ::testing::TestWithParam<LineCase> {};

// Null means the arguments parsed but named nothing the family knows; matching is case-sensitive
// and by whole word, so play and Playing both fail. Numbers that cannot be converted throw
// instead, as the suite below shows.
TEST_P(ActionLineRejected, CreatesNothing) { EXPECT_EQ(Create(GetParam().line), nullptr); }

// For the too-wide range, -3e38 and 3e38 each fit a float, whose largest value is about 3.4e38,
// but their difference of 6e38 does not.
INSTANTIATE_TEST_SUITE_P(
    NoTarget, ActionLineRejected,
    ::testing::Values(
        LineCase{"InternalUnknown", "K 7 internal nothing"},
        LineCase{"TransportWrongCase", "K 94 transport play"},
        LineCase{"TransportLongerWord", "K 94 transport Playing"},
        LineCase{"ChannelStateUnknown", "K 8 chstate 1 solo"},
        LineCase{"ChannelStateMissing", "K 8 chstate 1"},
        LineCase{"ToggleUnknown", "K 41 toggle fader15dB"},
        LineCase{"ModifierUnknown", "K 70 modifier shift"},
        LineCase{"MarkerUnknown", "K 70 marker Nudges"},
        LineCase{"CommandWithoutIdentifier", "K 80 command global"},
        LineCase{"CommandWithoutScope", "K 80 command  "},
        LineCase{"ShortcutFlagsTooShort", "K 82 shortcut cs Escape"},
        LineCase{"ShortcutWithoutFlags", "K 82 shortcut  "},
        // Numbers for the editor must be finite.
        LineCase{"LumetriRangeNotANumber", "P 0 lumetri Lumetri.Basic.Tint range nan nan"},
        LineCase{"LumetriRangeInfinite", "P 0 lumetri Lumetri.Basic.Tint range inf -inf step inf"},
        LineCase{"LumetriStepInfinite", "P 0 lumetri Lumetri.Basic.Tint step infinity"},
        LineCase{"LumetriRangeTooWideToScale", "P 0 lumetri Lumetri.Basic.Tint range -3e38 3e38"}),
    CaseName());

// --- Numbers that cannot be read end a mapping-file read --------------------------------------

struct ErrorCase {
  const char* name;
  const char* line;
  const char* what;
  friend void PrintTo(const ErrorCase& row, std::ostream* os) { *os << row.line; }
};

class ActionLineThrows : public ::testing::TestWithParam<ErrorCase> {};

// The conversion error leaves Create and is matched by its exact what() text. A line that returns
// instead, even with null, reaches ADD_FAILURE.
TEST_P(ActionLineThrows, WithTheConversionError) {
  try {
    Create(GetParam().line);
    ADD_FAILURE() << "no error for " << GetParam().line;
  } catch (const std::exception& error) {
    EXPECT_STREQ(error.what(), GetParam().what);
  }
}

// A range option reads the next two words as numbers. In "range -1 step 0.1" the word step is read
// as the upper bound, so stof fails; 1e99 lies beyond a float, so stof reports out of range
// instead.
INSTANTIATE_TEST_SUITE_P(
    BadNumbers, ActionLineThrows,
    ::testing::Values(
        ErrorCase{"FaderChannelNotANumber", "P 8 chfader x1", "invalid stoul argument"},
        ErrorCase{"FaderChannelMissing", "P 8 chfader ", "invalid stoul argument"},
        ErrorCase{"EncoderChannelTooLarge", "C 16 chencoder 4294967296",
                  "stoul argument out of range"},
        ErrorCase{"PanChannelNotANumber", "C 16 chpan left", "invalid stoul argument"},
        ErrorCase{"ChannelStateChannel", "K 8 chstate x Mute", "invalid stoul argument"},
        ErrorCase{"ResetTargetNotANumber", "K 24 reset C 5", "invalid stoul argument"},
        ErrorCase{"ResetTargetMissing", "K 24 reset ", "invalid stoul argument"},
        ErrorCase{"LumetriRangeWithOneNumber", "P 0 lumetri Lumetri.Basic.Exposure range -1",
                  "invalid stof argument"},
        ErrorCase{"LumetriRangeFollowedByStep",
                  "P 0 lumetri Lumetri.Basic.Exposure range -1 step 0.1", "invalid stof argument"},
        ErrorCase{"LumetriRangeTooLarge", "P 0 lumetri Lumetri.Basic.Exposure range 0 1e99",
                  "stof argument out of range"},
        ErrorCase{"LumetriStepMissing", "P 0 lumetri Lumetri.Basic.Exposure step",
                  "invalid stof argument"}),
    CaseName());

// --- Keyword tables --------------------------------------------------------------------------

struct TableCase {
  const char* name;
  const char* prefix;  // the line up to the keyword
  int (*find)(const std::string&);
  std::vector<const char*> keywords;  // in table order
  friend void PrintTo(const TableCase& row, std::ostream* os) { *os << row.name; }
};

class KeywordTable : public ::testing::TestWithParam<TableCase> {};

// Appending x to the last keyword must find no row, so a keyword matches only as a whole word.
// Each keyword's row is its position in the list, and a line made of the prefix and that keyword
// must be written back unchanged.
TEST_P(KeywordTable, EveryKeywordHasItsRowAndReadsBack) {
  const TableCase& table = GetParam();
  EXPECT_EQ(table.find(table.keywords.back() + std::string("x")), -1);
  for (std::size_t i = 0; i < table.keywords.size(); ++i) {
    EXPECT_EQ(table.find(table.keywords[i]), static_cast<int>(i)) << table.keywords[i];
    const std::string line = std::string(table.prefix) + table.keywords[i];
    const CMIDIActionPtr action = CreateOrFail(line);
    // CreateOrFail has already recorded a null action; this check only avoids dereferencing it.
    if (action) {
      EXPECT_EQ(action->Line(), line);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Families, KeywordTable,
    ::testing::Values(TableCase{"Transport",
                                "K 1 transport ",
                                &CMIDITransportAction::FindKeyword,
                                {"Rewind", "Forward", "Stop", "Play", "Record", "Pause", "Cycle",
                                 "GotoPrevious", "GotoNext", "GotoStart", "Shuttle", "Jog", "Goj",
                                 "Scrub", "Burcs"}},
                      TableCase{"ChannelState",
                                "K 1 chstate 2 ",
                                &CMIDIChannelStateAction::FindKeyword,
                                {"Record", "Solo", "Mute", "Select", "Automation"}},
                      TableCase{"Toggle",
                                "K 1 toggle ",
                                &CMIDIToggleAction::FindKeyword,
                                {"clipMixerMode", "AutomationRead", "AutomationWrite",
                                 "AutomationTouch", "AutomationLatch", "SelectionGroup",
                                 "Component", "ComponentBypass", "Fader15dB"}},
                      TableCase{"Modifier",
                                "K 1 modifier ",
                                &CMIDIModifierAction::FindKeyword,
                                {"Shift", "Option", "Control", "Alt", "Marker", "Nudge", "Scrub",
                                 "Panic", "ShiftLock", "OptionLock", "ControlLock", "AltLock"}}),
    CaseName());

// The processor and the mapper address these rows by number.
TEST(KeywordTable, RowsOthersRelyOn) {
  // Each lookup must return the named constant, so a table reordered without its constants fails
  // here.
  EXPECT_EQ(CMIDIChannelStateAction::FindKeyword("Select"), CMIDIChannelStateAction::kSelect);
  EXPECT_EQ(CMIDITransportAction::FindKeyword("Stop"), CMIDITransportAction::kStop);
  EXPECT_EQ(CMIDITransportAction::FindKeyword("Play"), CMIDITransportAction::kPlay);
  EXPECT_EQ(CMIDITransportAction::FindKeyword("Record"), CMIDITransportAction::kRecord);
}

// --- Ordering and equality within a family ---------------------------------------------------

struct OrderCase {
  const char* name;
  const char* lower;  // with `equal`: the other of two equal bindings
  const char* higher;
  bool equal;
  friend void PrintTo(const OrderCase& row, std::ostream* os) { *os << row.name; }
};

class ActionOrder : public ::testing::TestWithParam<OrderCase> {};

// For a distinct pair, a is less than b and b is not less than a; for an equal pair neither is
// less and IsEqual holds both ways. Control number and kind never take part, so P 8 chfader 2
// sorts before P 0 chfader 10 by channel alone.
TEST_P(ActionOrder, ComparesTheFamilysFields) {
  const CMIDIActionPtr a = CreateOrFail(GetParam().lower);
  const CMIDIActionPtr b = CreateOrFail(GetParam().higher);
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->GetTypeCode(), b->GetTypeCode());
  EXPECT_EQ(a->IsEqual(*b), GetParam().equal);
  EXPECT_EQ(b->IsEqual(*a), GetParam().equal);
  EXPECT_EQ(a->IsLess(*b), !GetParam().equal);
  EXPECT_FALSE(b->IsLess(*a));
}

// Keyword families sort by table row: Stop (row 2) comes before Play (row 3), though Play comes
// first by name. Lumetri names compare by byte, so T comes before t. A shortcut sorts by the key
// taken from its flag token, so XSOa (key a) precedes csob (key b) whatever the names.
INSTANTIATE_TEST_SUITE_P(
    Families, ActionOrder,
    ::testing::Values(
        OrderCase{"FaderByChannel", "P 8 chfader 2", "P 0 chfader 10", false},
        OrderCase{"FaderSameChannelOnOtherControls", "P 1 chfader 3", "C 7 chfader 3", true},
        OrderCase{"EncoderByChannel", "C 1 chencoder 1", "C 1 chencoder 2", false},
        OrderCase{"PanByChannel", "C 1 chpan 0", "C 1 chpan 1", false},
        OrderCase{"ChannelStateByStateFirst", "K 1 chstate 8 Record", "K 1 chstate 1 Solo", false},
        OrderCase{"ChannelStateThenChannel", "K 1 chstate 1 Mute", "K 1 chstate 2 Mute", false},
        OrderCase{"ChannelStateEqual", "K 1 chstate 2 Mute", "K 9 chstate 2 Mute", true},
        OrderCase{"TransportByRowNotName", "K 1 transport Stop", "K 1 transport Play", false},
        OrderCase{"ToggleByRow", "K 1 toggle clipMixerMode", "K 1 toggle Fader15dB", false},
        OrderCase{"ModifierByRow", "K 1 modifier Shift", "K 1 modifier AltLock", false},
        OrderCase{"MarkerEqualsModifier", "K 1 marker Nudge", "K 2 modifier Nudge", true},
        OrderCase{"CommandByContextFirst", "K 1 command global cmd.z", "K 1 command timeline cmd.a",
                  false},
        OrderCase{"CommandThenId", "K 1 command global cmd.a", "K 1 command global cmd.b", false},
        OrderCase{"CommandEqual", "K 1 command color cmd.x", "K 2 command color cmd.x", true},
        OrderCase{"LumetriByteOrder", "P 0 lumetri Lumetri.Basic.Tint",
                  "P 0 lumetri Lumetri.Basic.tint", false},
        OrderCase{"LumetriOptionsIgnored", "P 0 lumetri Lumetri.Basic.Tint range 0 5 step 1",
                  "P 1 lumetri Lumetri.Basic.Tint", true},
        OrderCase{"ShortcutByKey", "K 1 shortcut XSOa Zulu", "K 1 shortcut csob Alpha", false},
        OrderCase{"ShortcutFlagsAndNameIgnored", "K 1 shortcut csoe One", "K 2 shortcut XSOe Two",
                  true},
        OrderCase{"ResetByNumberFirst", "K 1 reset 5 P", "K 1 reset 6 C", false},
        OrderCase{"ResetThenKind", "K 1 reset 5 C", "K 1 reset 5 P", false},
        OrderCase{"ResetEqual", "K 1 reset 5 C", "K 2 reset 5 C", true}),
    CaseName());

// --- Labels that need no host ----------------------------------------------------------------

struct LabelCase {
  const char* name;
  const char* line;
  const char* displayName;
  const char* shortLabel;
  const char* infoText;
  bool valueAction;
  friend void PrintTo(const LabelCase& row, std::ostream* os) { *os << row.line; }
};

class ActionLabels : public ::testing::TestWithParam<LabelCase> {};

// Labels come from the line alone. IsValueAction is true here only for the Lumetri, fader, pan and
// encoder rows.
TEST_P(ActionLabels, WithoutHost) {
  const CMIDIActionPtr action = CreateOrFail(GetParam().line);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->DisplayName(), GetParam().displayName);
  EXPECT_EQ(action->ShortLabel(), GetParam().shortLabel);
  EXPECT_EQ(action->InfoText(), GetParam().infoText);
  EXPECT_EQ(action->IsValueAction(), GetParam().valueAction);
  EXPECT_FALSE(action->IsNoAction());
}

INSTANTIATE_TEST_SUITE_P(
    Families, ActionLabels,
    ::testing::Values(
        LabelCase{"TransportForward", "K 1 transport Forward", "Forward", "Forwrd", "Forward",
                  false},
        LabelCase{"TransportGoj", "C 1 transport Goj", "Jog Reversed", "Jog R", "Jog Reversed",
                  false},
        LabelCase{"TransportBurcs", "C 1 transport Burcs", "Scrub Reversed", "Scrub R",
                  "Scrub Reversed", false},
        LabelCase{"ChannelStateMute", "K 1 chstate 3 Mute", "Mute 3", "Mute3", "Mute 3", false},
        LabelCase{"ChannelStateRecord", "K 1 chstate 1 Record", "Record 1", "Rec1", "Record 1",
                  false},
        LabelCase{"ChannelStateSelectMaster", "K 1 chstate 0 Select", "Select 0", "Sel0",
                  "Select 0", false},
        LabelCase{"ToggleFader15dB", "K 1 toggle Fader15dB", "FaderMax 15dB", "F15dB",
                  "FaderMax 15dB", false},
        LabelCase{"ToggleSelectionGroup", "K 1 toggle SelectionGroup", "Automation Selection Group",
                  "Group", "Automation Selection Group", false},
        LabelCase{"ModifierMarker", "K 1 modifier Marker", "Marker Toggle <<>>", "Mrkr",
                  "Marker Toggle <<>>", false},
        LabelCase{"ModifierPanic", "K 1 modifier Panic", "! Clear Modifiers", "!!",
                  "! Clear Modifiers", false},
        LabelCase{"ModifierOptionLock", "K 1 modifier OptionLock", "Option Lock", "Opt",
                  "Option Lock", false},
        LabelCase{"LumetriSecondaryTemperature", "P 0 lumetri Lumetri.HSLSecondary.Temperature",
                  "Lumetri.HSLSecondary.Temperature", "Temp", "Lumetri HSLSecondary Temperature",
                  true},
        LabelCase{"LumetriBasicTemperature", "P 0 lumetri Lumetri.Basic.Temperature",
                  "Lumetri.Basic.Temperature", "Temp", "Lumetri Basic Temperature", true},
        LabelCase{"LumetriSevenLetters", "P 0 lumetri Lumetri.Basic.Contrast",
                  "Lumetri.Basic.Contrast", "Contrst", "Lumetri Basic Contrast", true},
        LabelCase{"LumetriSecondarySpecular", "P 0 lumetri Lumetri.HSLSecondary.Specular.Z",
                  "Lumetri.HSLSecondary.Specular.Z", "SpecZ", "Lumetri HSLSecondary Specular Z",
                  true},
        LabelCase{"LumetriWheelSpecular", "P 0 lumetri Lumetri.Wheels.Specular.Z",
                  "Lumetri.Wheels.Specular.Z", "SpecuZ", "Lumetri Wheels Specular Z", true},
        LabelCase{"LumetriNotInTable", "P 0 lumetri Lumetri.Basic.Glow", "Lumetri.Basic.Glow",
                  "Lumtri", "Lumetri Basic Glow", true},
        LabelCase{"CommandLongId", "K 1 command global cmd.file.save", "cmd.file.save", "e.save",
                  "cmd file save", false},
        LabelCase{"CommandSixCharacters", "K 1 command global cmd.ab", "cmd.ab", "cmd.ab", "cmd ab",
                  false},
        LabelCase{"CommandShortId", "K 1 command global undo", "undo", "undo", "undo", false},
        LabelCase{"Shortcut", "K 1 shortcut XSOs  Save All ", "Save All", "Save All", "Save All",
                  false},
        LabelCase{"Reset", "K 1 reset 5 C", "Reset  5", "Rset 5", "Reset ", false},
        LabelCase{"FaderMaster", "P 8 chfader 0", "Mix Volume", "Mix", "Mix Volume", true},
        LabelCase{"FaderUnnamedChannel", "P 2 chfader 3", "Volume A3", "A 3", "Volume A3", true},
        LabelCase{"PanMaster", "C 1 chpan 0", "Pan Mix", "Pan M", "Pan Mix", true},
        LabelCase{"PanChannel", "C 1 chpan 3", "Pan A3", "Pan 3", "Pan A3", true},
        LabelCase{"EncoderMaster", "C 1 chencoder 0", "master", "master", "master", true},
        LabelCase{"EncoderChannel", "C 1 chencoder 2", "Pan 2", "Pan 2", "Pan 2", true}),
    CaseName());

// The short label cuts characters, not bytes: a host's name may be UTF-8.
TEST(CommandLabel, KeepsWholeCharacters) {
  // The expected label is six characters but seven bytes: the same six-character cut that gives
  // e.save for cmd.file.save. Cutting six bytes would split the two-byte character.
  const CMIDICommandAction action(nullptr, 1, 'K', "global", "Auswahl.l\xC3\xB6schen");
  EXPECT_EQ(action.ShortLabel(), "\xC3\xB6schen");
}

// --- Fields the factory sets ---------------------------------------------------------------

TEST(ActionFields, LumetriRangeAndStepFromOptions) {
  const CMIDIActionPtr action =
      CreateOrFail("P 0 lumetri Lumetri.Basic.Exposure range -1 1 step 0.1");
  ASSERT_NE(action, nullptr);
  // The options fill the range and step fields, and name keeps only the parameter without them.
  const auto& lumetri = As<CMIDISetLumetriAction>(action);
  EXPECT_EQ(lumetri.name, "Lumetri.Basic.Exposure");
  EXPECT_FLOAT_EQ(lumetri.GetRangeMin(), -1.0f);
  EXPECT_FLOAT_EQ(lumetri.GetRangeMax(), 1.0f);
  EXPECT_FLOAT_EQ(lumetri.step, 0.1f);

  // Without options the range is left for the host to give.
  const CMIDIActionPtr plain = CreateOrFail("P 0 lumetri Lumetri.Basic.Exposure");
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(As<CMIDISetLumetriAction>(plain).HasRange());
  // A step of 0 is the value the rewrite suite treats as no step.
  EXPECT_EQ(As<CMIDISetLumetriAction>(plain).step, 0.0f);
}

// Pan and encoder get the same fixed scale from the factory: 0 to 1, starting at 0.5, in steps of
// 0.02, which is 50 steps across the range.
TEST(ActionFields, PanAndEncoderRanges) {
  const CMIDIActionPtr pan = CreateOrFail("C 1 chpan 4");
  const CMIDIActionPtr encoder = CreateOrFail("C 2 chencoder 5");
  ASSERT_TRUE(pan && encoder);
  const auto& p = As<CMIDISetChannelPanAction>(pan);
  const auto& e = As<CMIDISetChannelEncoderAction>(encoder);
  EXPECT_EQ(p.channel, 4u);
  EXPECT_EQ(e.channel, 5u);
  EXPECT_EQ(p.rangeMin, 0.0f);
  EXPECT_EQ(p.rangeMax, 1.0f);
  EXPECT_EQ(p.defaultValue, 0.5f);
  EXPECT_EQ(p.step, 0.02f);
  EXPECT_EQ(e.rangeMin, 0.0f);
  EXPECT_EQ(e.rangeMax, 1.0f);
  EXPECT_EQ(e.defaultValue, 0.5f);
  EXPECT_EQ(e.step, 0.02f);
}

TEST(ActionFields, TransportJogScale) {
  // A Jog binding starts with a scale of 24 and no previous value.
  const CMIDIActionPtr action = CreateOrFail("C 60 transport Jog");
  ASSERT_NE(action, nullptr);
  const auto& transport = As<CMIDITransportAction>(action);
  EXPECT_EQ(transport.function, CMIDITransportAction::kJog);
  EXPECT_EQ(transport.jogScale, 24.0f);
  EXPECT_EQ(transport.lastValue, 0.0f);
}

TEST(ActionFields, ResetTarget) {
  // 258 keeps its low 8 bits (258 - 256 = 2), and the kind word Pitch is reduced to its first
  // letter, P.
  const CMIDIActionPtr action = CreateOrFail("K 24 reset 258 Pitch");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(As<CMIDIResetAction>(action).targetNumber, 2);
  EXPECT_EQ(As<CMIDIResetAction>(action).targetKind, 'P');
}

TEST(ActionFields, CommandWithoutContextRunsGlobally) {
  // Built directly rather than through Create, to show that an empty context is written as global.
  const CMIDICommandAction action(nullptr, 80, 'K', "", "cmd.file.save");
  EXPECT_EQ(action.Line(), "K 80 command global cmd.file.save");
}

struct ShortcutCase {
  const char* name;
  const char* line;
  bool command, control, shift, option;
  const char* key;
  friend void PrintTo(const ShortcutCase& row, std::ostream* os) { *os << row.line; }
};

class ShortcutFlags : public ::testing::TestWithParam<ShortcutCase> {};

TEST_P(ShortcutFlags, ReadFromTheFlagToken) {
  const CMIDIActionPtr action = CreateOrFail(GetParam().line);
  ASSERT_NE(action, nullptr);
  const auto& shortcut = As<CMIDIShortcutAction>(action);
  EXPECT_EQ(shortcut.commandKey, GetParam().command);
  EXPECT_EQ(shortcut.controlKey, GetParam().control);
  EXPECT_EQ(shortcut.shiftKey, GetParam().shift);
  EXPECT_EQ(shortcut.optionKey, GetParam().option);
  EXPECT_EQ(shortcut.key, GetParam().key);
}

// Flags are read by place. Position 0 is X for command or C for control, position 1 is S for
// shift, position 2 is O for option, and the rest is the key. So Xsof5 gives command with key f5,
// and CSO gives three modifiers with an empty key; a token shorter than three characters is
// rejected.
INSTANTIATE_TEST_SUITE_P(
    Tokens, ShortcutFlags,
    ::testing::Values(
        ShortcutCase{"NoModifiers", "K 82 shortcut csoe Escape", false, false, false, false, "e"},
        ShortcutCase{"Command", "K 82 shortcut Xsof5 Five", true, false, false, false, "f5"},
        ShortcutCase{"ControlAndAlt", "K 82 shortcut CsOA Letter", false, true, false, true, "A"},
        ShortcutCase{"ShiftOnly", "K 82 shortcut cSo: Colon", false, false, true, false, ":"},
        // Upper-case S and O count only in their own places.
        ShortcutCase{"LettersOutOfPlace", "K 82 shortcut SOXn Enter", false, false, false, false,
                     "n"},
        ShortcutCase{"NoKeyCode", "K 82 shortcut CSO Bare", false, true, true, true, ""}),
    CaseName());

// --- Setup: the catalogue's argument texts find the bindings they made -----------------------

struct ArgumentCase {
  const char* name;
  const char* line;
  const char* argument;
  friend void PrintTo(const ArgumentCase& row, std::ostream* os) { *os << row.line; }
};

class CatalogueArguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(CatalogueArguments, MatchTheBinding) {
  const CMIDIActionPtr action = CreateOrFail(GetParam().line);
  ASSERT_NE(action, nullptr);
  // The catalogue text must equal the binding's arguments without the leading blank and without
  // Lumetri options. Adding 1 to it must break the match, so matching is exact, not by prefix.
  EXPECT_TRUE(action->MatchesArguments(GetParam().argument));
  EXPECT_FALSE(action->MatchesArguments(std::string(GetParam().argument) + "1"));
}

INSTANTIATE_TEST_SUITE_P(
    Families, CatalogueArguments,
    ::testing::Values(
        ArgumentCase{"ChannelState", "K 8 chstate 3 Mute", "3 Mute"},
        ArgumentCase{"CommandWithTilde", "K 80 command global cmd.a~b", "global cmd.a~b"},
        ArgumentCase{"LumetriWithOptions", "P 0 lumetri Lumetri.Basic.Tint range 0 9 step 1",
                     "Lumetri.Basic.Tint"},
        ArgumentCase{"Fader", "P 8 chfader 0", "0"},
        ArgumentCase{"Marker", "K 70 marker Nudge", "Nudge"},
        // One catalogue entry without an argument stands for every shortcut or reset.
        ArgumentCase{"Shortcut", "K 82 shortcut csoe Escape", ""},
        ArgumentCase{"Reset", "K 24 reset 0 P", ""}),
    CaseName());

// --- What the controller decides -------------------------------------------------------------

// Which models use the X-Touch curve is shown by ModelCapabilityTest.
TEST(FaderCurve, StandardWithoutController) {
  // With no controller, the factory leaves xtouchCurve at 0.
  EXPECT_FALSE(CMIDISetChannelFaderAction::UsesXTouchCurve(nullptr));
  const CMIDIActionPtr action = CreateOrFail("P 8 chfader 1");
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(As<CMIDISetChannelFaderAction>(action).xtouchCurve, 0);
}

struct AssignCase {
  const char* name;
  const char* modifier;
  bool releaseMessages;
  bool assignable;
  friend void PrintTo(const AssignCase& row, std::ostream* os) { *os << row.name; }
};

class ModifierAssignable : public ::testing::TestWithParam<AssignCase> {};

// Shift and Alt are assignable only on a device that sends release messages; Marker, Panic and
// ShiftLock pass without them. The reason stays empty when the modifier is assignable and holds
// the fixed message otherwise.
TEST_P(ModifierAssignable, HeldModifiersNeedReleaseMessages) {
  CMIDIDevice device;
  // Only the release flag is set on an otherwise default-constructed device.
  device.mReleaseMessages = GetParam().releaseMessages;
  const CMIDIActionPtr action = CreateOrFail(std::string("K 1 modifier ") + GetParam().modifier);
  ASSERT_NE(action, nullptr);
  std::string reason;
  EXPECT_EQ(As<CMIDIModifierAction>(action).CheckAssignableOn(&device, reason),
            GetParam().assignable);
  EXPECT_EQ(reason, GetParam().assignable
                        ? ""
                        : "This function does not work on your controller because it does not "
                          "send a midi message when a button is released.");
  // Without a controller nothing is known against it.
  std::string none;
  // Without a device, CheckAssignable accepts each modifier tested here and leaves the reason
  // empty.
  EXPECT_TRUE(action->CheckAssignable(none));
  EXPECT_EQ(none, "");
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ModifierAssignable,
    ::testing::Values(AssignCase{"ShiftWithoutReleases", "Shift", false, false},
                      AssignCase{"AltWithoutReleases", "Alt", false, false},
                      AssignCase{"ShiftWithReleases", "Shift", true, true},
                      AssignCase{"MarkerWithoutReleases", "Marker", false, true},
                      AssignCase{"PanicWithoutReleases", "Panic", false, true},
                      AssignCase{"ShiftLockWithoutReleases", "ShiftLock", false, true}),
    CaseName());

}  // namespace
