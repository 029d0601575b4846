#pragma once

#include <windows.h>

#include "setup_ui/ControllerOptionsModel.h"
#include "setup_ui/win/ModalDialog.h"

class CMIDI2FunctionMapper;

namespace zv::setup::win {

// "Controller Options" for one controller: shows ControllerOptionsModel's state, hands OK and
// the buttons to it, and runs the preset upload behind a progress window.
// Threads: the user-interface thread; the upload runs on the progress window's worker.
class ControllerOptionsDialog : public ModalDialog {
 public:
  ControllerOptionsDialog(CMIDI2FunctionMapper& mapper, ZVSetupPrompts& prompts);
  ~ControllerOptionsDialog() override;

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  void SendPresetDump();

  CMIDI2FunctionMapper& mMapper;
  ControllerOptionsModel mModel;
  HFONT mTitleFont = nullptr;
};

}  // namespace zv::setup::win
