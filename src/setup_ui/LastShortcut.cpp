/*
 * Holds the one last-used shortcut record, made on first use.
 */
#include "setup_ui/LastShortcut.h"

namespace zv::setup {

LastShortcut& LastUsedShortcut() {
  static LastShortcut last;
  return last;
}

}  // namespace zv::setup
