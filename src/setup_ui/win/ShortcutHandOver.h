#pragma once

#include <string>

namespace zv::setup::win {

// The Keyboard Shortcut dialog's choice as the setup controller reads it when it builds the
// shortcut binding. The dialog's model keeps a last-used record of its own; this copies the
// choice into the controller's, so the binding is made from what the user chose.
// Threads: the user-interface thread only.
void HandOverShortcut(bool ctrl, bool shift, bool alt, int group, int key,
                      const std::string& title);

}  // namespace zv::setup::win
