/*
 * Overwrites the shared last-used shortcut record, field by field, with the dialog's modifiers,
 * group, key and title.
 */
#include "setup_ui/win/ShortcutHandOver.h"

#include "setup_ui/LastShortcut.h"

namespace zv::setup::win {

void HandOverShortcut(bool ctrl, bool shift, bool alt, int group, int key,
                      const std::string& title) {
  LastShortcut& last = LastUsedShortcut();
  last.ctrl = ctrl;
  last.shift = shift;
  last.alt = alt;
  last.group = group;
  last.key = key;
  last.title = title;
}

}  // namespace zv::setup::win
