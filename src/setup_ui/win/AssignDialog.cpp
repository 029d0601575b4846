/*
 * Runs the Assign window over ZVSetupController: the message list and the function list are filled
 * from it, and selection, search and button notifications become controller calls. While either
 * list is refilled, mFilling is set so the list's own notifications are not taken as the user's
 * choice. After anything that can change the selected message, the function list is refilled only
 * when selectedIsButton flipped. The handle is published while the window is open so
 * received-message refresh posts arrive here.
 */
#include "setup_ui/win/AssignDialog.h"

#include <vector>

#include "setup_ui/CopyFunctionsModel.h"
#include "setup_ui/MidiCCOptionsModel.h"
#include "setup_ui/WindowPlacement.h"
#include "setup_ui/ZVSetupController.h"
#include "setup_ui/win/AssignToolDialogs.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"
#include "setup_ui/win/SetupWindowHandles.h"
#include "support/Log.h"
#include "support/Platform.h"
#include "support/Settings.h"

namespace zv::setup::win {
namespace {

constexpr char kHelpPage[] = "assign-help.html";

}  // namespace

AssignDialog::AssignDialog(ZVSetupController& controller, ZVSetupPrompts& prompts)
    : ModalDialog(IDD_ASSIGN, kAssignDialogName), mController(controller), mPrompts(prompts) {}

// Ensures the HTML folder exists and asks the platform to open the page in it; it answers false,
// with a log line, when there is no folder or the open fails.
bool AssignDialog::OpenHelpPage() {
  zv::EnsureHtmlFolder();
  const zv::filesystempath folder = zv::GetUserHtmlFolder();
  if (folder.empty()) {
    zv::Log("AssignDialog: no folder for the help page");
    return false;
  }
  const zv::filesystempath page = folder / kHelpPage;
  if (!zv::platform::OpenDocument(page.native())) {
    zv::Log("AssignDialog: %s could not be opened", page.u8string().c_str());
    return false;
  }
  return true;
}

bool AssignDialog::OnInit() {
  // Published before the lists are filled and withdrawn on WM_DESTROY, so refresh posts reach only
  // a live window.
  SetupWindowHandles::Set(SetupWindow::kAssign, Handle());
  Show(IDC_CC_OPTIONS, false);
  SetControlText(Handle(), IDC_SEARCH, "");
  // The box and the filter start empty together, so the shown functions match the box.
  mController.SetFilterText("");
  FillMessages();
  FillFunctions();
  return true;
}

void AssignDialog::FillMessages() {
  // Refilling may move the controller's selection, so the button state before and after is
  // compared.
  const bool wasButton = mController.selectedIsButton;
  mFilling = true;
  FillList(IDC_MESSAGE_LIST, mController.RefillMessageList());
  const auto rows = static_cast<int>(Send(IDC_MESSAGE_LIST, LB_GETCOUNT));
  if (rows > 0) {
    // Selects the last row in the box only; the controller is not told of it here.
    Send(IDC_MESSAGE_LIST, LB_SETCURSEL, static_cast<WPARAM>(rows - 1));
    // The newest message at the bottom stays in view.
    Send(IDC_MESSAGE_LIST, LB_SETTOPINDEX, static_cast<WPARAM>(rows - 1));
  }
  mFilling = false;
  if (mController.selectedIsButton != wasButton) FillFunctions();
  UpdateCCOptionsButton();
}

void AssignDialog::FillFunctions() {
  mFilling = true;
  const std::vector<std::string> rows = mController.ListFunctions();
  FillList(IDC_FUNCTION_LIST, rows);
  // Each row's data is its index in the shown functions.
  for (std::size_t row = 0; row < rows.size(); ++row) {
    Send(IDC_FUNCTION_LIST, LB_SETITEMDATA, row, static_cast<LPARAM>(row));
  }
  mFilling = false;
}

void AssignDialog::UpdateCCOptionsButton() {
  // Hidden while nothing is learned; then shown, and enabled only for a message whose control
  // change modes can be chosen (a gap in the buttons would look like something is missing).
  const ReceivedMessage* selected = mController.SelectedMessage();
  if (selected) Show(IDC_CC_OPTIONS, true);
  // Once shown, the button stays shown; losing the selection only disables it.
  Enable(IDC_CC_OPTIONS, selected && MidiCCOptionsModel::IsAvailable(*selected));
}

void AssignDialog::AssignChosenFunction() {
  const auto row = static_cast<int>(Send(IDC_FUNCTION_LIST, LB_GETCURSEL));
  if (row == LB_ERR) return;
  const auto index = static_cast<int>(Send(IDC_FUNCTION_LIST, LB_GETITEMDATA, row));
  mController.AssignFunction(index, mPrompts);
}

void AssignDialog::OpenCCOptions() {
  const ReceivedMessage* selected = mController.SelectedMessage();
  // Nothing opens unless the selected message offers modes, matching the button's enable test.
  if (!selected || !MidiCCOptionsModel::IsAvailable(*selected)) return;
  MidiCCOptionsModel model(*selected, mController.RowText(*selected));
  MidiCCOptionsDialog dialog(model, mController.ReceivedMessages());
  // Only OK (1) changed the modes, so only then are the labels rebuilt.
  if (dialog.Run(Handle()) == 1) mController.RebuildLabels();
}

void AssignDialog::OpenCopyFunctions() {
  std::vector<CMIDI2FunctionMapper*> mappers;
  for (CMIDIDevice* device : mController.Controllers()) {
    if (CMIDI2FunctionMapper* mapper = mController.MapperOf(device)) mappers.push_back(mapper);
  }
  CopyFunctionsModel model(mappers);
  CopyFunctionsDialog dialog(model, mController.ReceivedMessages());
  // The result is unused: on OK the copy has already happened inside the dialog.
  dialog.Run(Handle());
}

void AssignDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDC_MESSAGE_LIST:
      // Skipped while refilling, so a refill cannot pick a message for the controller.
      if (code == LBN_SELCHANGE && !mFilling) {
        const bool wasButton = mController.selectedIsButton;
        mController.SelectMessage(static_cast<int>(Send(IDC_MESSAGE_LIST, LB_GETCURSEL)));
        if (mController.selectedIsButton != wasButton) FillFunctions();
        UpdateCCOptionsButton();
      }
      return;
    case IDC_SEARCH:
      if (code == EN_CHANGE && !mFilling) {
        mController.SetFilterText(ControlText(Handle(), IDC_SEARCH));
        FillFunctions();
      }
      return;
    case IDC_FUNCTION_LIST:
      // A double click, coming after the click that selected the row, assigns the same function
      // again.
      if ((code == LBN_SELCHANGE || code == LBN_DBLCLK) && !mFilling) AssignChosenFunction();
      return;
    case IDC_SUSPEND:
      if (code == BN_CLICKED) mController.SetStopPerformingFunctions(Checked(IDC_SUSPEND));
      return;
    case IDC_CLEAR:
      mController.ClearMessages();
      // Refilled at once so the emptied list shows without waiting for a post.
      FillMessages();
      return;
    case IDC_CC_OPTIONS:
      OpenCCOptions();
      return;
    case IDC_COPY_FUNCTIONS:
      OpenCopyFunctions();
      return;
    case IDC_HELP_PAGE:
      OpenHelpPage();
      return;
    case IDOK:
      End(1);
      return;
    default:
      ModalDialog::OnCommand(id, code);
  }
}

bool AssignDialog::OnMessage(UINT message, WPARAM, LPARAM, INT_PTR&) {
  switch (message) {
    // A refresh post for received messages arrives as WM_USER plus that refresh's value.
    case WM_USER + static_cast<UINT>(SetupRefresh::kReceivedMessages):
      FillMessages();
      return true;
    case WM_DESTROY:
      SetupWindowHandles::Set(SetupWindow::kAssign, nullptr);
      return false;
    default:
      return false;
  }
}

}  // namespace zv::setup::win
