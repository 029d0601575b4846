// The setup window on Windows: the graphics library around the modal setup dialog, which is
// owned by the editor's window.

#include "setup_ui/OpenSetup.h"

#include <windows.h>

#include <commctrl.h>
// What WIN32_LEAN_AND_MEAN leaves out and GDI+ needs, before GDI+ itself.
#include <objidl.h>

#include <gdiplus.h>

#include "setup_ui/win/SetupDialog.h"
#include "setup_ui/win/SetupWindowHandles.h"
#include "setup_ui/win/WinSetupPrompts.h"
#include "support/Log.h"

namespace {

// Starts GDI+ for the window's lifetime and shuts it down after; a failed start is logged and
// the window still opens (it draws with GDI).
class GraphicsLibrary {
 public:
  GraphicsLibrary() {
    Gdiplus::GdiplusStartupInput input;
    const Gdiplus::Status status = Gdiplus::GdiplusStartup(&mToken, &input, nullptr);
    if (status != Gdiplus::Ok) {
      zv::Log("OpenSetup: GdiplusStartup failed (%d)", static_cast<int>(status));
      mToken = 0;
    }
  }
  ~GraphicsLibrary() {
    if (mToken) Gdiplus::GdiplusShutdown(mToken);
  }
  GraphicsLibrary(const GraphicsLibrary&) = delete;
  GraphicsLibrary& operator=(const GraphicsLibrary&) = delete;

 private:
  ULONG_PTR mToken = 0;
};

// The editor's window for as long as the setup window exists.
class OwnerScope {
 public:
  explicit OwnerScope(HWND owner) { zv::setup::win::SetupWindowHandles::SetOwner(owner); }
  ~OwnerScope() {
    using zv::setup::SetupWindow;
    using zv::setup::win::SetupWindowHandles;
    SetupWindowHandles::SetOwner(nullptr);
    // Whatever way the windows ended, no handle outlives them.
    for (const SetupWindow window :
         {SetupWindow::kSetup, SetupWindow::kAssign, SetupWindow::kChooseReset}) {
      SetupWindowHandles::Set(window, nullptr);
    }
  }
  OwnerScope(const OwnerScope&) = delete;
  OwnerScope& operator=(const OwnerScope&) = delete;
};

}  // namespace

bool OpenSetup(ZVSetupController& controller, void* ownerWindow) {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  const HWND owner = static_cast<HWND>(ownerWindow);
  const OwnerScope ownerScope(owner);
  const GraphicsLibrary graphics;
  zv::setup::win::WinSetupPrompts prompts;
  zv::setup::win::SetupDialog dialog(controller, prompts);
  const INT_PTR result = dialog.Run(owner);
  zv::Log("OpenSetup: the setup window ended (%d)", static_cast<int>(result));
  return result == 1;
}
