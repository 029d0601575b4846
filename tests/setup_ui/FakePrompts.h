#pragma once

#include <deque>
#include <string>
#include <vector>

#include "setup_ui/ZVSetupPrompts.h"

namespace zv::testing {

// Answers the model's questions from a script and keeps what the user was shown.
class FakePrompts : public ZVSetupPrompts {
 public:
  struct Shown {
    std::string text;
    std::string caption;  // empty for a plain message box
    Icon icon;
  };

  int ChooseResetTarget(const std::vector<std::string>&) override { return -1; }
  bool AskKeyboardShortcut() override { return false; }
  bool AskStepCount(const std::string&, unsigned&) override { return false; }
  bool AskValueRange(const std::string&, float&, float&) override { return false; }
  void ShowMessage(const std::string& text, Icon icon) override {
    shown.push_back({text, std::string(), icon});
  }
  bool Confirm(const std::string& text, const std::string& caption, Icon icon) override {
    shown.push_back({text, caption, icon});
    return confirm;
  }
  std::u16string ChooseFileToOpen() override { return Next(); }
  std::u16string ChooseFileToSave(const std::string& proposedName) override {
    proposedNames.push_back(proposedName);
    return Next();
  }

  // Paths the file dialogs answer, in turn; an empty one (or none left) is a cancel.
  std::deque<std::u16string> files;
  bool confirm = false;
  std::vector<Shown> shown;
  std::vector<std::string> proposedNames;

 private:
  std::u16string Next() {
    if (files.empty()) return std::u16string();
    std::u16string next = files.front();
    files.pop_front();
    return next;
  }
};

}  // namespace zv::testing
