#include "setup_ui/win/SetupWindowHandles.h"

#include <atomic>

namespace zv::setup::win {
namespace {

std::atomic<HWND> gSetup{nullptr};
std::atomic<HWND> gAssign{nullptr};
std::atomic<HWND> gChooseReset{nullptr};
std::atomic<HWND> gOwner{nullptr};

std::atomic<HWND>& Slot(SetupWindow window) {
  switch (window) {
    case SetupWindow::kAssign:
      return gAssign;
    case SetupWindow::kChooseReset:
      return gChooseReset;
    case SetupWindow::kSetup:
      break;
  }
  return gSetup;
}

}  // namespace

HWND SetupWindowHandles::Get(SetupWindow window) { return Slot(window).load(); }
void SetupWindowHandles::Set(SetupWindow window, HWND handle) { Slot(window).store(handle); }
HWND SetupWindowHandles::Owner() { return gOwner.load(); }
void SetupWindowHandles::SetOwner(HWND owner) { gOwner.store(owner); }

}  // namespace zv::setup::win

namespace zv::setup {

void PostSetupRefresh(SetupWindow window, SetupRefresh refresh) {
  // PostMessage only: callers run on MIDI threads and must never wait for the window. A window
  // that ended between the read and the post makes PostMessage fail harmlessly.
  const HWND handle = win::SetupWindowHandles::Get(window);
  if (handle) PostMessageW(handle, WM_USER + static_cast<UINT>(refresh), 0, 0);
}

}  // namespace zv::setup
