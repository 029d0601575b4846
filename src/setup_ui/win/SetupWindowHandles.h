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

// Publishes a window's handle for its lifetime: construct in WM_INITDIALOG's wake, destroy
// when the window ends (the dialog functions keep one on their stack around DialogBoxParam).
class PublishedWindow {
 public:
  explicit PublishedWindow(SetupWindow window) : mWindow(window) {}
  ~PublishedWindow() { SetupWindowHandles::Set(mWindow, nullptr); }
  PublishedWindow(const PublishedWindow&) = delete;
  PublishedWindow& operator=(const PublishedWindow&) = delete;
  void Publish(HWND handle) { SetupWindowHandles::Set(mWindow, handle); }

 private:
  SetupWindow mWindow;
};

}  // namespace zv::setup::win
