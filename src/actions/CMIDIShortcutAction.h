#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mapping/CMIDIAction.h"
#include "support/KeyboardInput.h"

// "shortcut": types a keyboard shortcut into the host. The mapping line holds a flag token of
// three letters ("X" or "C" for Control, "S" for Shift, "O" for Alt; lower case: not pressed)
// directly followed by the key code, then the name shown for the binding.
class CMIDIShortcutAction : public CMIDIAction {
 public:
  // `flags` is the flag token (three letters and the key code; missing letters press nothing),
  // `rest` the remainder of the line, trimmed into the name.
  CMIDIShortcutAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                      const std::string& flags, const std::string& rest);

  // A flag token needs its three letters.
  static constexpr std::size_t kFlagLetters = 3;

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteLine(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  float ApplyValue(std::uint8_t num, float value) override;
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;

  // The virtual key of a key code: a special-key letter, "f1" to "f24", or else its first
  // character (A to Z lowered) through the current keyboard layout. kNoKey when there is none.
  static int ResolveVirtualKey(const std::string& keyCode);
  // The events typing `virtualKey` with this binding's modifier keys: Control, Shift and Alt
  // down, the key down and up, then Control, Shift and Alt up.
  std::vector<zv::keyboard::KeyEvent> BuildKeyEvents(std::uint8_t virtualKey) const;
  // Types the shortcut into whatever has the keyboard focus.
  void TypeShortcut();

  bool commandKey = false;
  bool controlKey = false;
  bool shiftKey = false;
  bool optionKey = false;
  std::string key;   // the key code: a special-key letter, "f1" to "f24" or a printable character
  std::string name;  // without leading and trailing white space
};
