#pragma once

#include <windows.h>

#include "setup_ui/win/ModalDialog.h"

class ZVSetupController;
class ZVSetupPrompts;

namespace zv::setup::win {

// "Trovia Setup": the owner-drawn list of connected controllers with their layer and fader bank,
// the layer and bank buttons, and the way to the options, the function reference and the Assign
// window. Ends with 1 on Done. Its handle is published for the refresh posts while it is open.
// Threads: the user-interface thread only.
class SetupDialog : public ModalDialog {
 public:
  SetupDialog(ZVSetupController& controller, ZVSetupPrompts& prompts);

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void FillRows();
  void DrawRow(const DRAWITEMSTRUCT& item);
  void OpenOptions();
  void OpenAssign();
  void OpenFunctionReferences();

  ZVSetupController& mController;
  ZVSetupPrompts& mPrompts;
};

// The DPI the window is shown at (the system's when the system cannot tell per window).
int WindowDpi(HWND window);

}  // namespace zv::setup::win
