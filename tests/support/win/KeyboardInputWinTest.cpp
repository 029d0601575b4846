// The Windows keyboard layer: the INPUT records it builds and a real SendInput call.

#include <gtest/gtest.h>

#include "support/KeyboardInput.h"
#include "support/win/KeyboardInputWin.h"

namespace zv::keyboard {
namespace {

TEST(KeyboardInputWin, RecordsCarryScanCodesOnly) {
  const std::vector<KeyEvent> events = {{kVkShift, 0x2A, false, false},
                                        {kVkLeft, 0x4B, false, true},
                                        {kVkLeft, 0x4B, true, true},
                                        {kVkShift, 0x2A, true, false}};
  const std::vector<INPUT> inputs = win::BuildKeyboardInputs(events);
  ASSERT_EQ(inputs.size(), events.size());
  const DWORD flags[] = {KEYEVENTF_SCANCODE, KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY,
                         KEYEVENTF_SCANCODE | KEYEVENTF_EXTENDEDKEY | KEYEVENTF_KEYUP,
                         KEYEVENTF_SCANCODE | KEYEVENTF_KEYUP};
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    EXPECT_EQ(inputs[i].type, static_cast<DWORD>(INPUT_KEYBOARD)) << i;
    EXPECT_EQ(inputs[i].ki.wVk, 0) << i;
    EXPECT_EQ(inputs[i].ki.wScan, events[i].scanCode) << i;
    EXPECT_EQ(inputs[i].ki.dwFlags, flags[i]) << i;
    EXPECT_EQ(inputs[i].ki.time, 0u) << i;
    EXPECT_EQ(inputs[i].ki.dwExtraInfo, 0u) << i;
  }
  // The values the shortcut bindings rely on.
  EXPECT_EQ(inputs[0].ki.dwFlags, 8u);
  EXPECT_EQ(inputs[3].ki.dwFlags, 10u);
}

// The layout answers of the system, as the shortcut bindings use them.
TEST(KeyboardInputWin, LayoutGivesKeysAndScanCodes) {
  EXPECT_EQ(VirtualKeyForCharacter('a'), 'A');
  EXPECT_EQ(VirtualKeyForCharacter('7'), '7');
  EXPECT_EQ(ScanCodeForVirtualKey(kVkShift), 0x2A);
  EXPECT_EQ(ScanCodeForVirtualKey(kVkEscape), 0x01);
  EXPECT_EQ(ScanCodeForVirtualKey('A'), 0x1E);
  const KeyEvent left = MakeKeyEvent(kVkLeft, true);
  EXPECT_EQ(left.scanCode, 0x4B);
  EXPECT_TRUE(left.extended);
  EXPECT_TRUE(left.keyUp);
}

// A harmless key (F24 is on no keyboard of the test machines) goes through the real input queue.
TEST(KeyboardInputWin, SendInputTakesEveryEvent) {
  const std::uint8_t f24 = kVkF1 + 23;
  const std::vector<KeyEvent> events = {MakeKeyEvent(f24, false), MakeKeyEvent(f24, true)};
  EXPECT_EQ(SendKeyEvents(events), events.size()) << "error " << GetLastError();
  EXPECT_EQ(SendKeyEvents({}), 0u);
}

}  // namespace
}  // namespace zv::keyboard
