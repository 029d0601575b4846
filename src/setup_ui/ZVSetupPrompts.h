#pragma once

#include <string>
#include <vector>

// What the setup model asks of the user: the small modal dialogs, message boxes and file
// dialogs. The Windows layer answers with real dialogs; tests answer from a script. Every
// question may be cancelled, which the model treats as "change nothing".
// Threads: the user-interface thread only.
class ZVSetupPrompts {
 public:
  enum class Icon { kInformation, kWarning, kError };

  virtual ~ZVSetupPrompts() = default;

  // "Choose Control to Reset": the labels of the resettable controls. The chosen row, or -1
  // when cancelled.
  virtual int ChooseResetTarget(const std::vector<std::string>& labels) = 0;
  // "Keyboard Shortcut": on OK the dialog has stored the last-used shortcut; false if cancelled.
  virtual bool AskKeyboardShortcut() = 0;
  // "Step Count": shows and edits `stepCount` under `title`; false if cancelled.
  virtual bool AskStepCount(const std::string& title, unsigned& stepCount) = 0;
  // "Value Range": shows and edits the range under `title`; false if cancelled.
  virtual bool AskValueRange(const std::string& title, float& minimum, float& maximum) = 0;
  // A message box captioned "Trovia".
  virtual void ShowMessage(const std::string& text, Icon icon) = 0;
  // A box with OK and Cancel; true on OK.
  virtual bool Confirm(const std::string& text, const std::string& caption, Icon icon) = 0;
  // The system's open and save dialogs, starting in the user's Documents folder. The chosen
  // path (UTF-16, as zv::filesystempath holds it), or empty when cancelled.
  virtual std::u16string ChooseFileToOpen() = 0;
  virtual std::u16string ChooseFileToSave(const std::string& proposedName) = 0;
};
