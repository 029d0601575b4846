#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "setup_ui/KeyboardShortcutDialogModel.h"
#include "setup_ui/StepCountDialogModel.h"
#include "setup_ui/ValueRangeDialogModel.h"
#include "setup_ui/win/ModalDialog.h"

// The small dialogs that ask for what a function needs before it is bound: the keyboard
// shortcut, the value range, the step count and the control a reset button resets. Each only
// moves its model's state into the controls and the user's input back.
// Threads: the user-interface thread only.
namespace zv::setup::win {

// "Keyboard Shortcut": OK stores the last-used shortcut and ends with 1.
class ShortcutDialog : public ModalDialog {
 public:
  ShortcutDialog();

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  void FillKeys();
  KeyboardShortcutDialogModel mModel;
};

// "Value Range": OK ends with 1 once both fields hold a valid range.
class ValueRangeDialog : public ModalDialog {
 public:
  ValueRangeDialog(const std::string& title, float minimum, float maximum);
  float Minimum() const { return mModel.Minimum(); }
  float Maximum() const { return mModel.Maximum(); }

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  ValueRangeDialogModel mModel;
};

// "Step Count": OK ends with 1 once the box holds a step count in range.
class StepCountDialog : public ModalDialog {
 public:
  StepCountDialog(const std::string& title, unsigned stepCount);
  unsigned StepCount() const { return mModel.StepCount(); }

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  StepCountDialogModel mModel;
};

// "Choose Control to Reset": OK ends with 1 when a row is chosen. The window's handle is
// published for the refresh posts while it is open.
class ChooseResetDialog : public ModalDialog {
 public:
  explicit ChooseResetDialog(std::vector<std::string> labels);
  int Chosen() const { return mChosen; }

 protected:
  bool OnInit() override;
  void OnCommand(int id, int code) override;

 private:
  std::vector<std::string> mLabels;
  int mChosen = -1;
};

}  // namespace zv::setup::win
