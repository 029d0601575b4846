/*
 * Decides which keys need the extended flag and builds one key event from a virtual key.
 */
#include "support/KeyboardInput.h"

namespace zv::keyboard {

bool IsExtendedKey(std::uint8_t virtualKey) {
  switch (virtualKey) {
    case kVkPageUp:
    case kVkPageDown:
    case kVkEnd:
    case kVkHome:
    case kVkLeft:
    case kVkUp:
    case kVkRight:
    case kVkDown:
    case kVkInsert:
    case kVkDelete:
      return true;
    default:
      return false;
  }
}

KeyEvent MakeKeyEvent(std::uint8_t virtualKey, bool keyUp) {
  KeyEvent event;
  event.virtualKey = virtualKey;
  // Zero when the current layout has no key for it; the event is still built.
  event.scanCode = ScanCodeForVirtualKey(virtualKey);
  event.keyUp = keyUp;
  event.extended = IsExtendedKey(virtualKey);
  return event;
}

}  // namespace zv::keyboard
