// Windows keyboard layer: the current thread's layout and SendInput.

#include "support/win/KeyboardInputWin.h"

namespace zv::keyboard {

namespace win {

std::vector<INPUT> BuildKeyboardInputs(const std::vector<KeyEvent>& events) {
  std::vector<INPUT> inputs(events.size());
  for (std::size_t i = 0; i < events.size(); ++i) {
    INPUT& input = inputs[i];
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = 0;
    input.ki.wScan = events[i].scanCode;
    input.ki.dwFlags = KEYEVENTF_SCANCODE;
    if (events[i].keyUp) input.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (events[i].extended) input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    input.ki.time = 0;
    input.ki.dwExtraInfo = 0;
  }
  return inputs;
}

}  // namespace win

int VirtualKeyForCharacter(char character) {
  const SHORT scan = VkKeyScanExA(character, GetKeyboardLayout(0));
  // The low byte is the key, the high byte the shift state it needs (dropped). Both bytes are
  // 0xFF when the layout has no key for the character.
  const int key = scan & 0xFF;
  return key == 0xFF ? kNoKey : key;
}

std::uint16_t ScanCodeForVirtualKey(std::uint8_t virtualKey) {
  return static_cast<std::uint16_t>(MapVirtualKeyA(virtualKey, MAPVK_VK_TO_VSC));
}

std::size_t SendKeyEvents(const std::vector<KeyEvent>& events) {
  if (events.empty()) return 0;
  std::vector<INPUT> inputs = win::BuildKeyboardInputs(events);
  return SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

}  // namespace zv::keyboard
