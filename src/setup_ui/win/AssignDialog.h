#pragma once

#include <windows.h>

#include "setup_ui/win/ModalDialog.h"

class ZVSetupController;
class ZVSetupPrompts;

namespace zv::setup::win {

// "Assign Controller Functions": the learned messages on the left, the searchable function list
// on the right; choosing a function binds it to the selected message. Ends with 1 on Done. Its
// handle is published for the refresh posts while it is open.
// Threads: the user-interface thread only.
class AssignDialog : public ModalDialog {
 public:
  AssignDialog(ZVSetupController& controller, ZVSetupPrompts& prompts);

  // Opens the offline page about assigning in the user's browser.
  static bool OpenHelpPage();

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;
  bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result) override;

 private:
  void FillMessages();
  void FillFunctions();
  void UpdateCCOptionsButton();
  void AssignChosenFunction();
  void OpenCCOptions();
  void OpenCopyFunctions();

  ZVSetupController& mController;
  ZVSetupPrompts& mPrompts;
  bool mFilling = false;  // the lists are being refilled: their notifications are not the user's
};

}  // namespace zv::setup::win
