#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "setup_ui/LastShortcut.h"

namespace zv::setup {

// The "Keyboard Shortcut" dialog: a title, the Ctrl, Shift and Alt boxes, a group of keys and a
// key of that group.
class KeyboardShortcutDialogModel {
 public:
  // A key the dialog offers: its name in the key box and the key code a shortcut binding's flag
  // token ends with (a special-key letter, "f1" to "f22", or the printable character).
  struct Key {
    std::string name;
    std::string code;
  };
  // The longest title kept, in bytes (a character is never cut in two).
  static constexpr std::size_t kMaxTitleBytes = LastShortcut::kMaxTitleBytes;

  // "Characters", "Numbers", "Signs", "Function", "Special".
  static const std::vector<std::string>& GroupNames();
  // The keys of a group; empty for a group that does not exist.
  static const std::vector<Key>& KeysOf(int group);
  // The key code of a key, or empty when the group or key does not exist.
  static std::string KeyCode(int group, int key);

  // Opens at group 0, key 0, an empty title and no box ticked.
  KeyboardShortcutDialogModel() = default;

  int GroupIndex() const { return mGroup; }
  int KeyIndex() const { return mKey; }
  // A group change refills the key box and selects its first key. Out-of-range choices are
  // ignored.
  void SelectGroup(int group);
  void SelectKey(int key);

  // What the other controls hold.
  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  std::string title;  // UTF-8

  // "OK": the boxes, the group and key, and the title (at most kMaxTitleBytes) become the
  // last-used shortcut (LastUsedShortcut()).
  void Ok() const;

 private:
  int mGroup = 0;
  int mKey = 0;
};

}  // namespace zv::setup
