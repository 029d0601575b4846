/*
 * Drives the setup window: an owner-drawn list box whose item count comes from SetupListModel,
 * plus buttons that forward to the setup controller. OnInit publishes the handle and sizes rows
 * for the window's DPI, and FillRows rebuilds the items. For each WM_DRAWITEM, SetupListModel
 * gives the colours and text bands of one row, which DrawRow paints with GDI. Posted refresh
 * messages either reselect the controller's row or refill the list. The options and Assign windows
 * refill the list once they close.
 */
#include "setup_ui/win/SetupDialog.h"

#include <vector>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIHtmlReference.h"
#include "midi/CMIDIDevice.h"
#include "setup_ui/SetupListModel.h"
#include "setup_ui/WindowPlacement.h"
#include "setup_ui/ZVSetupController.h"
#include "setup_ui/win/AssignDialog.h"
#include "setup_ui/win/ControllerOptionsDialog.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupResources.h"
#include "setup_ui/win/SetupWindowHandles.h"
#include "support/UpdateVersion.h"

namespace zv::setup::win {
namespace {

// The odd-row tint is a fixed RGB; every other colour is a system colour, and kWindow or any other
// value gives COLOR_WINDOW.
COLORREF ColourOf(SetupListModel::Colour colour) {
  switch (colour) {
    case SetupListModel::Colour::kHighlight:
      return GetSysColor(COLOR_HIGHLIGHT);
    case SetupListModel::Colour::kHighlightText:
      return GetSysColor(COLOR_HIGHLIGHTTEXT);
    case SetupListModel::Colour::kInactiveCaptionText:
      return GetSysColor(COLOR_INACTIVECAPTIONTEXT);
    case SetupListModel::Colour::kGrayText:
      return GetSysColor(COLOR_GRAYTEXT);
    case SetupListModel::Colour::kWindowText:
      return GetSysColor(COLOR_WINDOWTEXT);
    case SetupListModel::Colour::kOddRow:
      return RGB(SetupListModel::kOddRowRed, SetupListModel::kOddRowGreen,
                 SetupListModel::kOddRowBlue);
    case SetupListModel::Colour::kWindow:
      break;
  }
  return GetSysColor(COLOR_WINDOW);
}

}  // namespace

int WindowDpi(HWND window) {
  // Per-window DPI exists from Windows 10 on; looked up at run time so older systems still load
  // the plug-in.
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  // Looked up once: the static keeps the pointer, which is null where user32 has no such export.
  static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFunction>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
  if (getDpiForWindow && window) {
    const UINT dpi = getDpiForWindow(window);
    if (dpi > 0) return static_cast<int>(dpi);
  }
  const HDC screen = GetDC(nullptr);
  // Fallback: the screen's vertical DPI, or kBaseDpi when there is no screen DC or the value is
  // not positive.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : SetupListModel::kBaseDpi;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : SetupListModel::kBaseDpi;
}

SetupDialog::SetupDialog(ZVSetupController& controller, ZVSetupPrompts& prompts)
    : ModalDialog(IDD_SETUP, kSetupDialogName), mController(controller), mPrompts(prompts) {}

bool SetupDialog::OnInit() {
  // Published first so refresh posts from MIDI threads can reach this window; WM_DESTROY clears
  // it.
  SetupWindowHandles::Set(SetupWindow::kSetup, Handle());
  SetControlText(Handle(), IDC_VERSION, std::string("v") + zv::kOwnVersion);
  // LB_SETTABSTOPS takes a pointer to an INT array, hence the local copy of the model's two stops.
  INT tabStops[] = {SetupListModel::kTabStops[0], SetupListModel::kTabStops[1]};
  Send(IDC_CONTROLLER_LIST, LB_SETTABSTOPS, 2, reinterpret_cast<LPARAM>(tabStops));
  // The rows were measured before this object could answer: set their height now.
  Send(IDC_CONTROLLER_LIST, LB_SETITEMHEIGHT, 0,
       MAKELPARAM(SetupListModel::RowHeight(WindowDpi(Handle())), 0));
  FillRows();
  return true;
}

void SetupDialog::FillRows() {
  const std::size_t controllers = mController.Controllers().size();
  const int count = SetupListModel::ItemCount(controllers);
  // Redraw stays off while the items are rebuilt, and the list is invalidated once at the end.
  Send(IDC_CONTROLLER_LIST, WM_SETREDRAW, FALSE);
  Send(IDC_CONTROLLER_LIST, LB_RESETCONTENT);
  // Owner-drawn rows without strings: each item's data is its row number.
  for (int row = 0; row < count; ++row) {
    Send(IDC_CONTROLLER_LIST, LB_ADDSTRING, 0, static_cast<LPARAM>(row));
  }
  Send(IDC_CONTROLLER_LIST, LB_SETCURSEL,
       static_cast<WPARAM>(controllers > 0 ? mController.SelectedControllerRow() : 0));
  Send(IDC_CONTROLLER_LIST, WM_SETREDRAW, TRUE);
  InvalidateRect(GetDlgItem(Handle(), IDC_CONTROLLER_LIST), nullptr, TRUE);
}

void SetupDialog::DrawRow(const DRAWITEMSTRUCT& item) {
  // An itemID of -1 comes for an empty list box that only needs its focus drawn, so nothing is
  // painted.
  if (item.itemID == static_cast<UINT>(-1)) return;
  const int row = static_cast<int>(item.itemID);
  const int dpi = WindowDpi(Handle());
  const std::vector<CMIDIDevice*> devices = mController.Controllers();
  SetupListModel::Controller controller;
  const SetupListModel::Controller* shown = nullptr;
  // For rows past the device list, or devices without a mapper, a null controller is passed and
  // SetupListModel decides the look.
  if (row < static_cast<int>(devices.size())) {
    if (CMIDI2FunctionMapper* mapper =
            mController.MapperOf(devices[static_cast<std::size_t>(row)])) {
      controller = SetupListModel::ControllerOf(*mapper);
      shown = &controller;
    }
  }
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  const SetupListModel::Row drawn = SetupListModel::Draw(row, selected, shown, dpi);

  const HDC dc = item.hDC;
  // A new brush for each row, deleted right after FillRect so no GDI object is left behind.
  const HBRUSH background = CreateSolidBrush(ColourOf(drawn.background));
  FillRect(dc, &item.rcItem, background);
  DeleteObject(background);
  // Transparent text keeps the filled background. Mode and colour are restored below because the
  // DC belongs to the list box.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColour = SetTextColor(dc, ColourOf(drawn.text));
  for (const SetupListModel::Band& band : drawn.bands) {
    RECT area{item.rcItem.left + band.left, item.rcItem.top, item.rcItem.left + band.right,
              item.rcItem.bottom};
    std::wstring text = Wide(band.text);
    // The name band expands tabs and ends in an ellipsis when too wide; other bands are plain
    // single lines.
    if (band.isName) {
      DRAWTEXTPARAMS layout{};
      layout.cbSize = sizeof layout;
      layout.iTabLength = SetupListModel::kNameTabLength;
      layout.iLeftMargin = SetupListModel::kNameLeftMargin;
      layout.iRightMargin = SetupListModel::kNameRightMargin;
      DrawTextExW(
          dc, text.data(), static_cast<int>(text.size()), &area,
          DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_EXPANDTABS | DT_TABSTOP | DT_NOPREFIX,
          &layout);
    } else {
      DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    }
  }
  SetTextColor(dc, oldColour);
  SetBkMode(dc, oldMode);
  if (item.itemState & ODS_FOCUS) DrawFocusRect(dc, &item.rcItem);
}

void SetupDialog::OnCommand(int id, int code) {
  switch (id) {
    case IDC_CONTROLLER_LIST:
      if (code == LBN_SELCHANGE) {
        const auto row = static_cast<int>(Send(IDC_CONTROLLER_LIST, LB_GETCURSEL));
        // The controller answers with the row it actually selects. When that differs from the
        // clicked row, the list moves to it.
        const int shown = mController.SelectControllerRow(row);
        if (shown != row) Send(IDC_CONTROLLER_LIST, LB_SETCURSEL, static_cast<WPARAM>(shown));
      } else if (code == LBN_DBLCLK) {
        OpenOptions();
      }
      return;
    case IDC_LAYER_UP:
      mController.NextLayer();
      return;
    case IDC_LAYER_DOWN:
      mController.PreviousLayer();
      return;
    case IDC_BANK_UP:
      mController.NextFaderBank();
      return;
    case IDC_BANK_DOWN:
      mController.PreviousFaderBank();
      return;
    case IDC_OPTIONS:
      OpenOptions();
      return;
    case IDC_FUNCTIONS:
      OpenFunctionReferences();
      return;
    case IDC_ASSIGN:
      OpenAssign();
      return;
    case IDOK:
      End(1);
      return;
    default:
      ModalDialog::OnCommand(id, code);
  }
}

bool SetupDialog::OnMessage(UINT message, WPARAM /*wParam*/, LPARAM lParam, INT_PTR& result) {
  switch (message) {
    case WM_MEASUREITEM: {
      auto* item = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
      // Only the controller list is measured here; returning false leaves other controls to
      // default handling.
      if (item->CtlID != IDC_CONTROLLER_LIST) return false;
      item->itemHeight = static_cast<UINT>(SetupListModel::RowHeight(WindowDpi(Handle())));
      result = TRUE;
      return true;
    }
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item->CtlID != IDC_CONTROLLER_LIST) return false;
      DrawRow(*item);
      result = TRUE;
      return true;
    }
    // Posted by PostSetupRefresh as WM_USER plus the refresh value. This one moves only the
    // selection and leaves the items as they are.
    case WM_USER + static_cast<UINT>(SetupRefresh::kReceivedMessages):
      // A message from another controller may have moved the selection.
      Send(IDC_CONTROLLER_LIST, LB_SETCURSEL,
           static_cast<WPARAM>(mController.SelectedControllerRow()));
      return true;
    case WM_USER + static_cast<UINT>(SetupRefresh::kControllerList):
    case WM_USER + static_cast<UINT>(SetupRefresh::kControllerState):
      FillRows();
      return true;
    case WM_DESTROY:
      SetupWindowHandles::Set(SetupWindow::kSetup, nullptr);
      // Returns false so the base class still handles WM_DESTROY after the handle is cleared.
      return false;
    default:
      return false;
  }
}

void SetupDialog::OpenOptions() {
  const auto row = static_cast<int>(Send(IDC_CONTROLLER_LIST, LB_GETCURSEL));
  // LB_GETCURSEL gives negative LB_ERR when nothing is selected, and the controller may also
  // refuse the row.
  if (row < 0 || !mController.ChooseControllerForOptions(row)) return;
  CMIDI2FunctionMapper* mapper = mController.MapperOf(mController.SelectedDevice());
  if (!mapper) return;
  ControllerOptionsDialog dialog(*mapper, mPrompts);
  dialog.Run(Handle());
  // The options may change what the rows show, so the list is rebuilt.
  FillRows();
}

void SetupDialog::OpenAssign() {
  AssignDialog dialog(mController, mPrompts);
  const INT_PTR result = dialog.Run(Handle());
  mController.AssignWindowClosed(result == 1);
  FillRows();
}

void SetupDialog::OpenFunctionReferences() {
  for (CMIDIDevice* device : mController.Controllers()) {
    // One reference for each controller that has a mapper; the others are skipped.
    if (CMIDI2FunctionMapper* mapper = mController.MapperOf(device)) {
      CMIDIHtmlReference::GenerateReference(*mapper);
    }
  }
}

}  // namespace zv::setup::win
