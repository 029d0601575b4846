#pragma once

// Synthesised keyboard input: key presses and releases sent to the system's input queue as scan
// codes, the way a keyboard would send them. Implemented once for Windows (win/) and once natively
// (native/: a recorder with a fixed US layout, for tests and the host simulator).
// Threads: any; the calls are independent of each other.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv::keyboard {

// Windows virtual-key codes; the shortcut bindings name their keys by these numbers on every
// platform layer.
inline constexpr std::uint8_t kVkBackspace = 0x08;
inline constexpr std::uint8_t kVkTab = 0x09;
inline constexpr std::uint8_t kVkReturn = 0x0D;
inline constexpr std::uint8_t kVkShift = 0x10;
inline constexpr std::uint8_t kVkControl = 0x11;
inline constexpr std::uint8_t kVkAlt = 0x12;
inline constexpr std::uint8_t kVkEscape = 0x1B;
inline constexpr std::uint8_t kVkSpace = 0x20;
inline constexpr std::uint8_t kVkPageUp = 0x21;
inline constexpr std::uint8_t kVkPageDown = 0x22;
inline constexpr std::uint8_t kVkEnd = 0x23;
inline constexpr std::uint8_t kVkHome = 0x24;
inline constexpr std::uint8_t kVkLeft = 0x25;
inline constexpr std::uint8_t kVkUp = 0x26;
inline constexpr std::uint8_t kVkRight = 0x27;
inline constexpr std::uint8_t kVkDown = 0x28;
inline constexpr std::uint8_t kVkInsert = 0x2D;
inline constexpr std::uint8_t kVkDelete = 0x2E;
inline constexpr std::uint8_t kVkF1 = 0x70;    // F1 to F24 follow one another up to 0x87
inline constexpr std::uint8_t kVkOem1 = 0xBA;  // ";" and ":" on a US keyboard

// One press or release of one key.
struct KeyEvent {
  std::uint8_t virtualKey = 0;  // the key meant; the event itself travels as its scan code
  std::uint16_t scanCode = 0;
  bool keyUp = false;
  // A key of the navigation block or the arrows. Their scan codes are those of the numeric
  // keypad; only this flag tells them apart, or "Cursor Left" would type a 4 with Num Lock on.
  bool extended = false;

  bool operator==(const KeyEvent& other) const {
    return virtualKey == other.virtualKey && scanCode == other.scanCode && keyUp == other.keyUp &&
           extended == other.extended;
  }
};

// What VirtualKeyForCharacter answers when the layout has no key for the character.
inline constexpr int kNoKey = -1;

// The virtual key that types `character` on the current keyboard layout. Only the key counts:
// the Shift or AltGr state the layout would need for the character is dropped. kNoKey when the
// layout has no such key.
int VirtualKeyForCharacter(char character);

// The scan code of a virtual key on the current keyboard layout; 0 when there is none.
std::uint16_t ScanCodeForVirtualKey(std::uint8_t virtualKey);

// Whether the key is one whose scan code needs the extended flag (see KeyEvent::extended).
bool IsExtendedKey(std::uint8_t virtualKey);

// The event pressing (keyUp false) or releasing a virtual key: its scan code on the current
// layout and its extended flag.
KeyEvent MakeKeyEvent(std::uint8_t virtualKey, bool keyUp);

// Sends all events in one call, with no pause between them. Returns how many the system took;
// fewer than given means it refused the rest (the reason is in platform::LastErrorCode()).
std::size_t SendKeyEvents(const std::vector<KeyEvent>& events);

}  // namespace zv::keyboard
