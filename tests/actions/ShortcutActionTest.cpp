// Shortcut bindings type through the native keyboard layer, which records every send with the key
// and scan codes of a US keyboard.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ActionFixture.h"
#include "CaseName.h"
#include "actions/CMIDIShortcutAction.h"
#include "support/KeyboardInput.h"
#include "support/Log.h"
#include "support/native/NativeKeyboard.h"

namespace zv::testing {
namespace {

using keyboard::KeyEvent;
namespace kbn = keyboard::native;

// A key event as a US keyboard sends it: virtual key, scan code, release, extended.
KeyEvent Down(std::uint8_t vk, std::uint16_t scan, bool extended = false) {
  // Down and Up differ only in the release field; extended stays false unless a case passes it, as
  // the navigation-key rows do.
  return KeyEvent{vk, scan, false, extended};
}
KeyEvent Up(std::uint8_t vk, std::uint16_t scan, bool extended = false) {
  return KeyEvent{vk, scan, true, extended};
}

// The three modifier presses and releases shared by the cases below, none of them extended, so an
// expected sequence can be written from them.
const KeyEvent kControlDown = Down(0x11, 0x1D), kControlUp = Up(0x11, 0x1D);
const KeyEvent kShiftDown = Down(0x10, 0x2A), kShiftUp = Up(0x10, 0x2A);
const KeyEvent kAltDown = Down(0x12, 0x38), kAltUp = Up(0x12, 0x38);

// Renders events for a failure message: "v" for a press, "^" for a release, virtual key and scan
// code in hex, then "e" when extended. For example, Down(0x1B, 0x01) gives "v1B/01 ". Each item is
// at most 10 characters, so the 32-byte buffer is enough.
std::string Describe(const std::vector<KeyEvent>& events) {
  std::string text;
  char item[32];
  for (const KeyEvent& e : events) {
    std::snprintf(item, sizeof item, "%s%02X/%02X%s ", e.keyUp ? "^" : "v", e.virtualKey,
                  e.scanCode, e.extended ? "e" : "");
    text += item;
  }
  return text;
}

class ShortcutTest : public ActionFixture {
 protected:
  // Clears any acceptance limit and drains the record of sends, so each test sees only the sends
  // its own presses make.
  void SetUp() override {
    ActionFixture::SetUp();
    kbn::AcceptAllKeyEvents();
    kbn::TakeSentKeyEvents();
  }
  void TearDown() override {
    // Lifting a LimitAcceptedKeyEvents limit here keeps it from carrying into the next test.
    kbn::AcceptAllKeyEvents();
    ActionFixture::TearDown();
  }
};

// flagsAndKey is the text after "shortcut": three flag letters for Control, Shift and Alt, upper
// case when on, then the key code. The events field is the one send expected from a press.
struct TypingCase {
  std::string name;
  std::string flagsAndKey;
  std::vector<KeyEvent> events;
};

class ShortcutTypingTest : public ShortcutTest, public ::testing::WithParamInterface<TypingCase> {};

TEST_P(ShortcutTypingTest, OnePressSendsTheEventsInOrderInOneCall) {
  const TypingCase& c = GetParam();
  CMIDIDevice& device = AddController("Pad", 'X', "K 82 shortcut " + c.flagsAndKey + " Name");
  NoteOn(device, 82);
  NoteOff(device, 82);  // a release types nothing
  // One entry per send call; a press has to deliver modifiers and key together in a single call,
  // so a second entry would mean the events were split.
  const auto sends = kbn::TakeSentKeyEvents();
  ASSERT_EQ(sends.size(), 1u);
  EXPECT_EQ(sends[0], c.events) << Describe(sends[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ShortcutTypingTest,
    ::testing::Values(
        TypingCase{"EscapeAlone", "csoe", {Down(0x1B, 0x01), Up(0x1B, 0x01)}},
        TypingCase{"AllModifiersReleasedAfterTheKeyInTheSameOrder",
                   "CSOe",
                   {kControlDown, kShiftDown, kAltDown, Down(0x1B, 0x01), Up(0x1B, 0x01),
                    kControlUp, kShiftUp, kAltUp}},
        TypingCase{"CommandIsControl",
                   "XsOe",
                   {kControlDown, kAltDown, Down(0x1B, 0x01), Up(0x1B, 0x01), kControlUp, kAltUp}},
        TypingCase{"ShiftAlone", "cSon", {kShiftDown, Down(0x0D, 0x1C), Up(0x0D, 0x1C), kShiftUp}},
        TypingCase{"Return", "cson", {Down(0x0D, 0x1C), Up(0x0D, 0x1C)}},
        TypingCase{"F5", "csof5", {Down(0x74, 0x3F), Up(0x74, 0x3F)}},
        TypingCase{"F24", "csof24", {Down(0x87, 0x76), Up(0x87, 0x76)}},
        TypingCase{"F25IsTheLetterF", "csof25", {Down('F', 0x21), Up('F', 0x21)}},
        TypingCase{"UpperCaseAIsTheLetterA", "csoA", {Down('A', 0x1E), Up('A', 0x1E)}},
        TypingCase{"LowerCaseAIsTheSpaceBar", "csoa", {Down(0x20, 0x39), Up(0x20, 0x39)}},
        TypingCase{"GIsNotSpecial", "csog", {Down('G', 0x22), Up('G', 0x22)}},
        TypingCase{"OnlyTheFirstCharacterCounts", "csoen", {Down(0x1B, 0x01), Up(0x1B, 0x01)}},
        TypingCase{"ColonWithoutShift", "cso:", {Down(0xBA, 0x27), Up(0xBA, 0x27)}},
        TypingCase{"ColonWithShiftFromTheFlags",
                   "cSo:",
                   {kShiftDown, Down(0xBA, 0x27), Up(0xBA, 0x27), kShiftUp}},
        TypingCase{"Digit", "Cso1", {kControlDown, Down('1', 0x02), Up('1', 0x02), kControlUp}},
        // Navigation keys share their scan codes with the keypad; the flag tells them apart.
        TypingCase{"CursorLeftIsExtended", "csol", {Down(0x25, 0x4B, true), Up(0x25, 0x4B, true)}},
        TypingCase{
            "ForwardDeleteIsExtended", "csox", {Down(0x2E, 0x53, true), Up(0x2E, 0x53, true)}},
        TypingCase{"ControlAsTheKey", "csoc", {kControlDown, kControlUp}},
        TypingCase{"ShiftAsTheKey", "csoi", {kShiftDown, kShiftUp}},
        TypingCase{"AltAsTheKey", "csop", {kAltDown, kAltUp}}),
    CaseName());

// Which key code names which key, through the US layout of the native layer.
TEST(ShortcutKeyCodes, EveryNamedKeyAndFunctionKey) {
  // Lower-case letters name special keys, while upper-case letters and punctuation name
  // themselves. "f" followed by 1 to 24 gives a function key, and any other suffix falls back to
  // the letter F, as with "f0", "fx" and "f". "c" and "o" resolve to the same key. The empty code
  // and a code outside the US layout give kNoKey.
  const std::pair<const char*, int> cases[] = {{"l", 0x25},
                                               {"r", 0x27},
                                               {"u", 0x26},
                                               {"d", 0x28},
                                               {"b", 0x08},
                                               {"x", 0x2E},
                                               {"t", 0x09},
                                               {"n", 0x0D},
                                               {"e", 0x1B},
                                               {"w", 0x21},
                                               {"s", 0x22},
                                               {"h", 0x24},
                                               {"z", 0x23},
                                               {"a", 0x20},
                                               {"c", 0x11},
                                               {"o", 0x11},
                                               {"i", 0x10},
                                               {"p", 0x12},
                                               {"f1", 0x70},
                                               {"f12", 0x7B},
                                               {"f24", 0x87},
                                               {"f0", 'F'},
                                               {"fx", 'F'},
                                               {"f", 'F'},
                                               {"Z", 'Z'},
                                               {"=", 0xBB},
                                               {"/", 0xBF},
                                               {"\\", 0xDC},
                                               {"'", 0xDE},
                                               {"[", 0xDB},
                                               {"", keyboard::kNoKey},
                                               {"\xC3\xA9", keyboard::kNoKey}};
  for (const auto& [code, key] : cases) {
    EXPECT_EQ(CMIDIShortcutAction::ResolveVirtualKey(code), key) << '"' << code << '"';
  }
}

// The type field is the controller's type letter; the instantiation's case names tie 'G' and 'H'
// to the BCF2000 and BCR2000. The types field says whether the value should produce a send.
struct ValueCase {
  std::string name;
  char type;
  std::uint8_t value;
  bool types;
};

class ShortcutValueTest : public ShortcutTest, public ::testing::WithParamInterface<ValueCase> {};

// A controller value types like a press when it is above the centre, and always on a BCF2000 or
// BCR2000, whose buttons may send 0 when pressed.
TEST_P(ShortcutValueTest, TypesOnValuesThatCountAsPresses) {
  const ValueCase& c = GetParam();
  // The key code is "e" with all flags off, so a value that counts as a press makes exactly one
  // send.
  CMIDIDevice& device = AddController("Box", c.type, "C 20 shortcut csoe Escape");
  Control(device, 20, c.value);
  EXPECT_EQ(kbn::TakeSentKeyEvents().size(), c.types ? 1u : 0u);
}

// The Centre row pins the threshold: 64 does not type, so only values above 64 count on an
// ordinary controller.
INSTANTIATE_TEST_SUITE_P(Values, ShortcutValueTest,
                         ::testing::Values(ValueCase{"High", 'X', 127, true},
                                           ValueCase{"Zero", 'X', 0, false},
                                           ValueCase{"Centre", 'X', 64, false},
                                           ValueCase{"ZeroOnBcf2000", 'G', 0, true},
                                           ValueCase{"ZeroOnBcr2000", 'H', 0, true}),
                         CaseName());

TEST_F(ShortcutTest, TellsTheInfoClientWhatWasTyped) {
  // Everything after the first space following the key code is the name, inner double space
  // included. The info line is "F", the controller name, a colon, then that name.
  CMIDIDevice& device = AddController("Pad", 'X', "K 82 shortcut Csos Save  All");
  Mapper(device).showInfo = true;
  Mapper(device).infoSent = true;
  NewPipeLines();
  Press(device, 82);
  EXPECT_EQ(NewPipeLines(), std::vector<std::string>{"FPad: Save  All\n"});
}

class ShortcutFailureTest : public ShortcutTest {
 protected:
  void SetUp() override {
    ShortcutTest::SetUp();
    // The log file in Documents is emptied before it is opened, so the searches below find only
    // this test's lines.
    log = Folder(platform::KnownFolder::Documents) / kLogFileName;
    WriteText(log, "");
    OpenLog();
  }
  void TearDown() override {
    CloseLog();
    ShortcutTest::TearDown();
  }
  std::string LogText() {
    // Closing before the read makes the written lines visible in the file. Reopening keeps
    // TearDown's CloseLog paired with an open log.
    CloseLog();
    std::string text = ReadText(log);
    OpenLog();
    return text;
  }
  filesystempath log;
};

// Without a key to type, nothing is typed (not some other key) and the log says why.
TEST_F(ShortcutFailureTest, NoKeyOnTheLayoutTypesNothing) {
  // The first binding has flags but no key code. The second has a key code the US layout cannot
  // type. The log line quotes each code and puts the name in parentheses.
  CMIDIDevice& device = AddController("Pad", 'X',
                                      "K 82 shortcut Cso Empty\n"
                                      "K 83 shortcut cSo\xC3\xA9 Accent");
  Press(device, 82);
  Press(device, 83);
  // Nothing at all is sent, not even the Control modifier the first binding asks for.
  EXPECT_TRUE(kbn::TakeSentKeyEvents().empty());
  const std::string text = LogText();
  EXPECT_NE(text.find("CMIDIShortcutAction::TypeShortcut() no key for key code \"\" (Empty)"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("no key for key code \"\xC3\xA9\" (Accent)"), std::string::npos) << text;
}

TEST_F(ShortcutFailureTest, RefusedInputIsLogged) {
  // CSOe makes six events: Control and Shift down, Escape down and up, Control and Shift up. With
  // the limit at 3, only the first three go through.
  CMIDIDevice& device = AddController("Pad", 'X', "K 82 shortcut CSoe Panic");
  kbn::LimitAcceptedKeyEvents(3);
  Press(device, 82);
  const auto sends = kbn::TakeSentKeyEvents();
  ASSERT_EQ(sends.size(), 1u);
  // The accepted events still make one recorded send, cut to the limit.
  EXPECT_EQ(sends[0].size(), 3u);
  const std::string text = LogText();
  // Only the text up to "error " is checked, because the error value that follows is not fixed by
  // the test.
  EXPECT_NE(text.find("CMIDIShortcutAction::TypeShortcut() SendInput took 3 of 6 events, error "),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace zv::testing
