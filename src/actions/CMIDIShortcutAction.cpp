#include "actions/CMIDIShortcutAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "support/Log.h"
#include "support/Platform.h"

namespace kb = zv::keyboard;

namespace {

// Key codes that name a key by their first letter.
struct SpecialKey {
  char code;
  std::uint8_t virtualKey;
};

constexpr SpecialKey kSpecialKeys[] = {
    {'l', kb::kVkLeft},      {'r', kb::kVkRight},  {'u', kb::kVkUp},       {'d', kb::kVkDown},
    {'b', kb::kVkBackspace}, {'x', kb::kVkDelete}, {'t', kb::kVkTab},      {'n', kb::kVkReturn},
    {'e', kb::kVkEscape},    {'w', kb::kVkPageUp}, {'s', kb::kVkPageDown}, {'h', kb::kVkHome},
    {'z', kb::kVkEnd},       {'a', kb::kVkSpace},  {'c', kb::kVkControl},  {'o', kb::kVkControl},
    {'i', kb::kVkShift},     {'p', kb::kVkAlt},
};

constexpr int kFunctionKeys = 24;

// "f1" to "f24": the function key's number, else 0.
int FunctionKeyNumber(const std::string& keyCode) {
  if (keyCode.size() < 2 || keyCode.size() > 3 || keyCode[0] != 'f') return 0;
  int n = 0;
  for (std::size_t i = 1; i < keyCode.size(); ++i) {
    if (keyCode[i] < '0' || keyCode[i] > '9') return 0;
    n = n * 10 + (keyCode[i] - '0');
  }
  return n >= 1 && n <= kFunctionKeys ? n : 0;
}

constexpr char kWhiteSpace[] = " \t\r\n\v\f";

std::string Trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(kWhiteSpace);
  if (first == std::string::npos) return std::string();
  const std::size_t last = text.find_last_not_of(kWhiteSpace);
  return text.substr(first, last - first + 1);
}

char FlagLetter(const std::string& flags, std::size_t at) {
  return at < flags.size() ? flags[at] : '\0';
}

}  // namespace

CMIDIShortcutAction::CMIDIShortcutAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                         char kind, const std::string& flags,
                                         const std::string& rest)
    : CMIDIAction(mapper, number, kind),
      commandKey(FlagLetter(flags, 0) == 'X'),
      controlKey(FlagLetter(flags, 0) == 'C'),
      shiftKey(FlagLetter(flags, 1) == 'S'),
      optionKey(FlagLetter(flags, 2) == 'O'),
      key(flags.size() > kFlagLetters ? flags.substr(kFlagLetters) : std::string()),
      name(Trimmed(rest)) {}

// Only the key decides: the same key with other modifiers counts as the same shortcut.
bool CMIDIShortcutAction::IsLess(const CMIDIAction& other) const {
  return key < static_cast<const CMIDIShortcutAction&>(other).key;
}

bool CMIDIShortcutAction::IsEqual(const CMIDIAction& other) const {
  return key == static_cast<const CMIDIShortcutAction&>(other).key;
}

// The arguments stay empty (the base's), so that the setup catalogue's one "Custom Keyboard
// Shortcut" entry, which has no argument, matches every shortcut binding.
void CMIDIShortcutAction::WriteLine(std::string& out) const {
  CMIDIAction::WriteLine(out);
  out += commandKey ? 'X' : controlKey ? 'C' : 'c';
  out += shiftKey ? 'S' : 's';
  out += optionKey ? 'O' : 'o';
  out += key;
  out += ' ';
  out += name;
}

void CMIDIShortcutAction::GetShortLabel(std::string& out) const { out += name; }

void CMIDIShortcutAction::GetDisplayName(std::string& out) const { out += name; }

std::uint32_t CMIDIShortcutAction::GetTypeCode() const { return kActionShortcut; }

int CMIDIShortcutAction::ResolveVirtualKey(const std::string& keyCode) {
  if (keyCode.empty()) return kb::kNoKey;
  const char first = keyCode[0];
  for (const SpecialKey& special : kSpecialKeys) {
    if (special.code == first) return special.virtualKey;
  }
  if (const int f = FunctionKeyNumber(keyCode)) return kb::kVkF1 + f - 1;
  // Upper-case letters are lowered: the key is the same, and Shift comes from the flags only.
  const char c = first >= 'A' && first <= 'Z' ? static_cast<char>(first - 'A' + 'a') : first;
  return kb::VirtualKeyForCharacter(c);
}

std::vector<kb::KeyEvent> CMIDIShortcutAction::BuildKeyEvents(std::uint8_t virtualKey) const {
  // On Windows the command key of the flags is Control too.
  const bool control = commandKey || controlKey;
  std::vector<kb::KeyEvent> events;
  events.reserve(8);
  if (control) events.push_back(kb::MakeKeyEvent(kb::kVkControl, false));
  if (shiftKey) events.push_back(kb::MakeKeyEvent(kb::kVkShift, false));
  if (optionKey) events.push_back(kb::MakeKeyEvent(kb::kVkAlt, false));
  events.push_back(kb::MakeKeyEvent(virtualKey, false));
  events.push_back(kb::MakeKeyEvent(virtualKey, true));
  if (control) events.push_back(kb::MakeKeyEvent(kb::kVkControl, true));
  if (shiftKey) events.push_back(kb::MakeKeyEvent(kb::kVkShift, true));
  if (optionKey) events.push_back(kb::MakeKeyEvent(kb::kVkAlt, true));
  return events;
}

void CMIDIShortcutAction::TypeShortcut() {
  const int virtualKey = ResolveVirtualKey(key);
  if (virtualKey == kb::kNoKey) {
    // An empty key code, or a character the keyboard layout cannot type: typing some other key
    // instead would be worse than typing nothing.
    zv::Log("CMIDIShortcutAction::TypeShortcut() no key for key code \"%s\" (%s)", key.c_str(),
            name.c_str());
    return;
  }
  const std::vector<kb::KeyEvent> events = BuildKeyEvents(static_cast<std::uint8_t>(virtualKey));
  const std::size_t sent = kb::SendKeyEvents(events);
  if (sent < events.size()) {
    const unsigned long error = zv::platform::LastErrorCode();
    zv::Log("CMIDIShortcutAction::TypeShortcut() SendInput took %u of %u events, error %lu (%s)",
            static_cast<unsigned>(sent), static_cast<unsigned>(events.size()), error, name.c_str());
  }
  if (mapper) mapper->ShowActionInfo(this, 0.0f, false);
}

float CMIDIShortcutAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) TypeShortcut();
  return value;
}

void CMIDIShortcutAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t) { TypeShortcut(); }
