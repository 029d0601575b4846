#pragma once

#include <windows.h>

#include "setup_ui/ZVSetupPrompts.h"

namespace zv::setup::win {

// What the setup model asks of the user, answered with the plug-in's dialogs, message boxes
// captioned "Trovia" and the system's file dialogs. Each dialog is owned by the setup window
// that is active at the time (the Assign window while it is open), so that window stays
// disabled while the question is open.
// Threads: the user-interface thread only.
class WinSetupPrompts : public ZVSetupPrompts {
 public:
  int ChooseResetTarget(const std::vector<std::string>& labels) override;
  bool AskKeyboardShortcut() override;
  bool AskStepCount(const std::string& title, unsigned& stepCount) override;
  bool AskValueRange(const std::string& title, float& minimum, float& maximum) override;
  void ShowMessage(const std::string& text, Icon icon) override;
  bool Confirm(const std::string& text, const std::string& caption, Icon icon) override;
  std::u16string ChooseFileToOpen() override;
  std::u16string ChooseFileToSave(const std::string& proposedName) override;

  // The window a question is owned by.
  static HWND Owner();
};

}  // namespace zv::setup::win
