/*
 * Holds the fixed table of keys a shortcut binding can type and turns the dialog's chosen group
 * and row back into the code a mapping line stores. MakeGroups builds the five groups in the order
 * the dialog shows them. ShortcutKeyGroups builds them once, on first use, in a function-local
 * static that every caller shares. ShortcutKeyCode looks a group and row up in that same table, so
 * the dialog's group and row indices must follow the table's order.
 */
#include "setup_ui/ShortcutKeys.h"

namespace zv::setup {

namespace {

// For letters, digits and signs the code and the shown name are the same text; function keys pair
// a lower-case code with an upper-case name, and special keys pair a one-letter code with a
// descriptive name.
std::vector<ShortcutKeyGroup> MakeGroups() {
  // Letters are written upper case: a lower-case first letter of a key code names a special key.
  static const char* const kLetters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                         "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                         "S", "T", "U", "V", "W", "X", "Y", "Z"};
  // Digits run 1 to 9 and then 0, as on the keyboard, so row 9 of "Numbers" is "0".
  static const char* const kDigits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  // "\\" is a single backslash character.
  static const char* const kSigns[] = {"=", "-", "/", "\\", ";", ":", ".", ",", "[", "]", "'"};
  static const char* const kFunctionCodes[] = {
      "f1",  "f2",  "f3",  "f4",  "f5",  "f6",  "f7",  "f8",  "f9",  "f10", "f11",
      "f12", "f13", "f14", "f15", "f16", "f17", "f18", "f19", "f20", "f21", "f22"};
  static const char* const kFunctionNames[] = {
      "F1",  "F2",  "F3",  "F4",  "F5",  "F6",  "F7",  "F8",  "F9",  "F10", "F11",
      "F12", "F13", "F14", "F15", "F16", "F17", "F18", "F19", "F20", "F21", "F22"};
  std::vector<ShortcutKeyGroup> groups;
  groups.push_back({"Characters", {}});
  for (const char* letter : kLetters) groups.back().keys.push_back({letter, letter});
  groups.push_back({"Numbers", {}});
  for (const char* digit : kDigits) groups.back().keys.push_back({digit, digit});
  groups.push_back({"Signs", {}});
  for (const char* sign : kSigns) groups.back().keys.push_back({sign, sign});
  groups.push_back({"Function", {}});
  // The two function-key arrays are read at the same index, so they must stay the same length and
  // in the same order.
  for (std::size_t i = 0; i < sizeof kFunctionCodes / sizeof kFunctionCodes[0]; ++i) {
    groups.back().keys.push_back({kFunctionCodes[i], kFunctionNames[i]});
  }
  // Each special key's code is one lower-case letter, the form the Characters comment reserves for
  // special keys.
  groups.push_back({"Special",
                    {{"l", "Cursor Left"},
                     {"r", "Cursor Right"},
                     {"u", "Cursor Up"},
                     {"d", "Cursor Down"},
                     {"b", "Backspace"},
                     {"x", "Forward Delete Key"},
                     {"t", "Tab Key"},
                     {"n", "Return Key"},
                     {"e", "Escape Key"},
                     {"w", "Page Up Key"},
                     {"s", "Page Down Key"},
                     {"h", "Home Key"},
                     {"z", "End Key"},
                     {"a", "Space Bar"}}});
  return groups;
}

}  // namespace

const std::vector<ShortcutKeyGroup>& ShortcutKeyGroups() {
  // A function-local static is built once, even when several threads call at the same time; the
  // code and name pointers refer to string literals, so they stay valid for the whole run.
  static const std::vector<ShortcutKeyGroup> groups = MakeGroups();
  return groups;
}

std::string ShortcutKeyCode(int group, int key) {
  const auto& groups = ShortcutKeyGroups();
  // A group that is negative or past the last one gives an empty string, as does an invalid row
  // below.
  if (group < 0 || static_cast<std::size_t>(group) >= groups.size()) return {};
  const auto& keys = groups[static_cast<std::size_t>(group)].keys;
  if (key < 0 || static_cast<std::size_t>(key) >= keys.size()) return {};
  // For example, (1, 9) gives "0" and (3, 0) gives "f1".
  return keys[static_cast<std::size_t>(key)].code;
}

}  // namespace zv::setup
