/*
 * Two modal dialogs that copy their model's fields into the controls on open and back on OK; the
 * model then acts on the received messages the dialog was given, and the dialog ends with 1. Any
 * other command goes to ModalDialog, so Cancel ends with 0 without writing to the model.
 */
#include "setup_ui/win/AssignToolDialogs.h"

#include "setup_ui/WindowPlacement.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"

namespace zv::setup::win {

// The received messages are taken by value and moved in, so the dialog holds its own vector while
// it runs.
MidiCCOptionsDialog::MidiCCOptionsDialog(MidiCCOptionsModel& model,
                                         std::vector<ReceivedMessage> received)
    : ModalDialog(IDD_CC_OPTIONS, kMidiMessageOptionsDialogName),
      mModel(model),
      mReceived(std::move(received)) {}

bool MidiCCOptionsDialog::OnInit() {
  SetControlText(Handle(), IDC_CC_ROW, mModel.RowText());
  FillCombo(IDC_CC_MODE, MidiCCOptionsModel::ModeNames(), mModel.mode);
  Check(IDC_CC_ALL, mModel.applyToAll);
  return true;
}

void MidiCCOptionsDialog::OnCommand(int id, int code) {
  if (id != IDOK) return ModalDialog::OnCommand(id, code);
  // ComboSelection gives -1 when nothing is chosen, and that -1 is stored as it is.
  mModel.mode = ComboSelection(IDC_CC_MODE);
  mModel.applyToAll = Checked(IDC_CC_ALL);
  mModel.Apply(mReceived);
  End(1);
}

CopyFunctionsDialog::CopyFunctionsDialog(CopyFunctionsModel& model,
                                         std::vector<ReceivedMessage> received)
    : ModalDialog(IDD_COPY_FUNCTIONS, kCopyDialogName),
      mModel(model),
      mReceived(std::move(received)) {}

bool CopyFunctionsDialog::OnInit() {
  FillCombo(IDC_COPY_CONTROLLER, mModel.ControllerNames(), mModel.controller);
  FillCombo(IDC_COPY_LAYER, CopyFunctionsModel::LayerNames(), mModel.layer);
  Check(IDC_COPY_BUTTONS, mModel.copyButtons);
  Check(IDC_COPY_CONTROLS, mModel.copyControls);
  Check(IDC_COPY_OVERWRITE, mModel.overwrite);
  Check(IDC_COPY_SHOWN, mModel.onlyShown);
  return true;
}

void CopyFunctionsDialog::OnCommand(int id, int code) {
  if (id != IDOK) return ModalDialog::OnCommand(id, code);
  mModel.controller = ComboSelection(IDC_COPY_CONTROLLER);
  mModel.layer = ComboSelection(IDC_COPY_LAYER);
  mModel.copyButtons = Checked(IDC_COPY_BUTTONS);
  mModel.copyControls = Checked(IDC_COPY_CONTROLS);
  mModel.overwrite = Checked(IDC_COPY_OVERWRITE);
  mModel.onlyShown = Checked(IDC_COPY_SHOWN);
  // Copy runs before End, so the placement is saved only after the copy has finished.
  mModel.Copy(mReceived);
  End(1);
}

}  // namespace zv::setup::win
