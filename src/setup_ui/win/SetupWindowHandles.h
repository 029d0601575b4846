#pragma once

#include <windows.h>

#include "setup_ui/SetupWindowPosts.h"

namespace zv::setup::win {

// The process-wide handles of the setup windows and of the editor's window that owns them. A
// window publishes its handle while it exists, so that any thread can post refreshes to it.
// Threads: set and cleared on the user-interface thread; read from any thread (MIDI threads
// post through them); each handle is one atomic word.
class SetupWindowHandles {
 public:
  static HWND Get(SetupWindow window);
  static void Set(SetupWindow window, HWND handle);
  static HWND Owner();
  static void SetOwner(HWND owner);
};

}  // namespace zv::setup::win
