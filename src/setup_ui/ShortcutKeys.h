#pragma once

#include <string>
#include <vector>

namespace zv::setup {

// The keys a shortcut binding can type, in the groups the Keyboard Shortcut dialog offers them:
// "Characters", "Numbers", "Signs", "Function", "Special". Each key has the code a shortcut
// binding's mapping line holds (CMIDIShortcutAction) and the name the dialog shows.
struct ShortcutKey {
  const char* code;
  const char* name;
};

struct ShortcutKeyGroup {
  const char* name;
  std::vector<ShortcutKey> keys;
};

// The five groups, in the dialog's order.
const std::vector<ShortcutKeyGroup>& ShortcutKeyGroups();

// The code of a group's key, or empty when the group or the row does not exist.
std::string ShortcutKeyCode(int group, int key);

}  // namespace zv::setup
