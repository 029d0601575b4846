#pragma once

#include <cstddef>
#include <string>

namespace zv::setup {

// The keyboard shortcut the Keyboard Shortcut dialog last stored on OK: the modifier keys, the
// key as a group of the key table and a row in it (ShortcutKeys), and the title the binding
// shows. It outlives the windows, so the dialog opens with it next time.
struct LastShortcut {
  // Longest title kept, in bytes of UTF-8.
  static constexpr std::size_t kMaxTitleBytes = 1023;

  bool ctrl = false;
  bool shift = false;
  bool alt = false;
  int group = 0;
  int key = 0;
  std::string title;
};

// The process-wide record, empty at start.
// Threads: the user-interface thread only.
LastShortcut& LastUsedShortcut();

}  // namespace zv::setup
