/*
 * Four modal dialogs that ask for what a binding needs. Each OnInit copies its model into the
 * controls, and OK copies the controls back. The shortcut dialog refills its key list whenever the
 * key group changes. The range and step dialogs let their model judge the typed text, then either
 * end with 1 or write the model's text back and stay open. The reset chooser publishes its handle
 * while open and keeps the chosen row for Chosen().
 */
#include "setup_ui/win/ParameterDialogs.h"

#include "setup_ui/WindowPlacement.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"
#include "setup_ui/win/SetupWindowHandles.h"

namespace zv::setup::win {

// --- Keyboard Shortcut ---------------------------------------------------------------------------

ShortcutDialog::ShortcutDialog() : ModalDialog(IDD_SHORTCUT, kShortcutDialogName) {}

bool ShortcutDialog::OnInit() {
  SetControlText(Handle(), IDC_SHORTCUT_TITLE, mModel.title);
  Check(IDC_CTRL, mModel.ctrl);
  Check(IDC_SHIFT, mModel.shift);
  Check(IDC_ALT, mModel.alt);
  // The group combo is filled before FillKeys, because the key list depends on the model's current
  // group index.
  FillCombo(IDC_KEY_GROUP, KeyboardShortcutDialogModel::GroupNames(), mModel.GroupIndex());
  FillKeys();
  return true;
}

void ShortcutDialog::FillKeys() {
  std::vector<std::string> names;
  for (const auto& key : KeyboardShortcutDialogModel::KeysOf(mModel.GroupIndex())) {
    names.push_back(key.name);
  }
  FillCombo(IDC_KEY, names, mModel.KeyIndex());
}

void ShortcutDialog::OnCommand(int id, int code) {
  if (id == IDC_KEY_GROUP && code == CBN_SELCHANGE) {
    // The model learns the new group before FillKeys, so the key list shown belongs to the chosen
    // group.
    mModel.SelectGroup(ComboSelection(IDC_KEY_GROUP));
    FillKeys();
  } else if (id == IDOK) {
    // Every control is copied into the model before Ok() runs; the key is an index into the
    // current group's list.
    mModel.SelectKey(ComboSelection(IDC_KEY));
    mModel.ctrl = Checked(IDC_CTRL);
    mModel.shift = Checked(IDC_SHIFT);
    mModel.alt = Checked(IDC_ALT);
    mModel.title = ControlText(Handle(), IDC_SHORTCUT_TITLE);
    mModel.Ok();
    End(1);
  } else {
    ModalDialog::OnCommand(id, code);
  }
}

// --- Value Range ---------------------------------------------------------------------------------

ValueRangeDialog::ValueRangeDialog(const std::string& title, float minimum, float maximum)
    : ModalDialog(IDD_VALUE_RANGE, kRangeDialogName), mModel(title, minimum, maximum) {}

bool ValueRangeDialog::OnInit() {
  SetControlText(Handle(), IDC_PARAMETER_TITLE, mModel.Title());
  SetControlText(Handle(), IDC_MINIMUM, mModel.MinimumText());
  SetControlText(Handle(), IDC_MAXIMUM, mModel.MaximumText());
  return true;
}

void ValueRangeDialog::OnCommand(int id, int code) {
  if (id != IDOK) return ModalDialog::OnCommand(id, code);
  const ValueRangeDialogModel::Outcome outcome =
      mModel.Ok(ControlText(Handle(), IDC_MINIMUM), ControlText(Handle(), IDC_MAXIMUM));
  // When the model rejects the input it supplies the text for both fields, and the dialog stays
  // open.
  if (outcome.accepted) return End(1);
  SetControlText(Handle(), IDC_MINIMUM, outcome.minimumText);
  SetControlText(Handle(), IDC_MAXIMUM, outcome.maximumText);
}

// --- Step Count ----------------------------------------------------------------------------------

StepCountDialog::StepCountDialog(const std::string& title, unsigned stepCount)
    : ModalDialog(IDD_STEP_COUNT, kStepDialogName), mModel(title, stepCount) {}

bool StepCountDialog::OnInit() {
  SetControlText(Handle(), IDC_PARAMETER_TITLE, mModel.Title());
  // No row is selected (-1). The count is then written as the edit text, so it shows even when it
  // is not one of the choices.
  FillCombo(IDC_STEPS, StepCountDialogModel::Choices(), -1);
  SetControlText(Handle(), IDC_STEPS, mModel.Text());
  return true;
}

void StepCountDialog::OnCommand(int id, int code) {
  if (id != IDOK) return ModalDialog::OnCommand(id, code);
  const StepCountDialogModel::Outcome outcome = mModel.Ok(ControlText(Handle(), IDC_STEPS));
  // A rejected entry is replaced by the model's text and the dialog stays open.
  if (outcome.accepted) return End(1);
  SetControlText(Handle(), IDC_STEPS, outcome.text);
}

// --- Choose Control to Reset ---------------------------------------------------------------------

ChooseResetDialog::ChooseResetDialog(std::vector<std::string> labels)
    : ModalDialog(IDD_CHOOSE_RESET, kChooseMessageDialogName), mLabels(std::move(labels)) {}

bool ChooseResetDialog::OnInit() {
  SetupWindowHandles::Set(SetupWindow::kChooseReset, Handle());
  FillList(IDC_RESET_TARGETS, mLabels);
  // The last row starts selected. With no labels LB_GETCURSEL gives LB_ERR, so OK does nothing.
  if (!mLabels.empty()) Send(IDC_RESET_TARGETS, LB_SETCURSEL, mLabels.size() - 1);
  return true;
}

void ChooseResetDialog::OnCommand(int id, int code) {
  if (id == IDOK || (id == IDC_RESET_TARGETS && code == LBN_DBLCLK)) {
    const auto row = static_cast<int>(Send(IDC_RESET_TARGETS, LB_GETCURSEL));
    if (row == LB_ERR) return;  // nothing chosen yet: the dialog stays
    mChosen = row;
    // The published handle is cleared before End, so refresh posts stop reaching the closing
    // window.
    SetupWindowHandles::Set(SetupWindow::kChooseReset, nullptr);
    End(1);
  } else if (id == IDCANCEL) {
    SetupWindowHandles::Set(SetupWindow::kChooseReset, nullptr);
    End(0);
  }
}

}  // namespace zv::setup::win
