#pragma once

#include <windows.h>

#include <functional>
#include <string>

namespace zv::setup::win {

// Runs long work (a preset upload of many seconds) on a worker thread while a small modal window
// with a bar pumps the user-interface thread's messages, so the editor's windows stay painted.
// Threads: created and ended on the user-interface thread; the work runs on its own thread and
// reaches the window only by posting.
class ProgressWindow {
 public:
  // `progress` answers 0..1 (negative when unknown: the bar then only shows activity); it is
  // called on the user-interface thread while the work runs. Returns when the work has ended.
  static void Run(HWND owner, const std::string& text, const std::function<void()>& work,
                  const std::function<float()>& progress);
};

}  // namespace zv::setup::win
