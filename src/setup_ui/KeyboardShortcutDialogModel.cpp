/*
 * Presents the shared shortcut key table to the dialog and keeps its selection. The group and key
 * lists are built once from ShortcutKeyGroups, the selectors are checked against them, and Ok
 * writes the choice into the process-wide last-used shortcut.
 */
#include "setup_ui/KeyboardShortcutDialogModel.h"

#include "setup_ui/LastShortcut.h"
#include "setup_ui/ShortcutKeys.h"
#include "support/TextConversion.h"

namespace zv::setup {
namespace {

using Key = KeyboardShortcutDialogModel::Key;

// The dialog's view of the one key table the shortcut bindings are made from.
const std::vector<std::vector<Key>>& Groups() {
  // Built on the first call and kept, so the references KeysOf hands out stay valid.
  static const std::vector<std::vector<Key>> groups = [] {
    std::vector<std::vector<Key>> made;
    for (const ShortcutKeyGroup& group : ShortcutKeyGroups()) {
      made.emplace_back();
      for (const ShortcutKey& key : group.keys) made.back().push_back({key.name, key.code});
    }
    return made;
  }();
  return groups;
}

}  // namespace

const std::vector<std::string>& KeyboardShortcutDialogModel::GroupNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> made;
    for (const ShortcutKeyGroup& group : ShortcutKeyGroups()) made.emplace_back(group.name);
    return made;
  }();
  return names;
}

const std::vector<Key>& KeyboardShortcutDialogModel::KeysOf(int group) {
  static const std::vector<Key> none;
  const auto& groups = Groups();
  // An out-of-range group gives the static empty list rather than failing.
  if (group < 0 || group >= static_cast<int>(groups.size())) return none;
  return groups[group];
}

std::string KeyboardShortcutDialogModel::KeyCode(int group, int key) {
  return ShortcutKeyCode(group, key);
}

void KeyboardShortcutDialogModel::SelectGroup(int group) {
  // A group with no keys, whether or not it exists, is refused; the key resets to 0 only on an
  // accepted change.
  if (KeysOf(group).empty()) return;
  mGroup = group;
  mKey = 0;
}

void KeyboardShortcutDialogModel::SelectKey(int key) {
  // The bounds are those of the group currently selected.
  if (key < 0 || key >= static_cast<int>(KeysOf(mGroup).size())) return;
  mKey = key;
}

void KeyboardShortcutDialogModel::Ok() const {
  LastShortcut& last = LastUsedShortcut();
  last.ctrl = ctrl;
  last.shift = shift;
  last.alt = alt;
  last.group = mGroup;
  last.key = mKey;
  // The title is cut to kMaxTitleBytes, 1023 bytes.
  last.title = Utf8Prefix(title, kMaxTitleBytes);
}

}  // namespace zv::setup
