#include "actions/CMIDIShortcutAction.h"

#include "mapping/CMIDIActionFactory.h"

namespace {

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
