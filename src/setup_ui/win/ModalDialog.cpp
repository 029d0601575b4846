/*
 * Drives a template dialog through DialogBoxParamW, passing the object as the creation parameter
 * and storing it in DWLP_USER so the static Procedure can route each message to the object's
 * virtual handlers. The handle is set on WM_INITDIALOG and cleared when Run returns. The placement
 * is saved inside End, so each close that goes through End writes the file.
 */
#include "setup_ui/win/ModalDialog.h"

#include <exception>

#include "setup_ui/win/DialogPlacement.h"
#include "setup_ui/win/SetupModule.h"
#include "support/Log.h"

namespace zv::setup::win {

INT_PTR ModalDialog::Run(HWND owner) {
  const INT_PTR result = DialogBoxParamW(SetupModule(), MAKEINTRESOURCEW(mTemplateId), owner,
                                         Procedure, reinterpret_cast<LPARAM>(this));
  if (result == -1) {
    zv::Log("ModalDialog: dialog %d could not be shown (error %lu)", mTemplateId,
            static_cast<unsigned long>(GetLastError()));
  }
  // Cleared so no later call uses the destroyed window's handle.
  mHandle = nullptr;
  return result;
}

void ModalDialog::OnCommand(int id, int /*code*/) {
  if (id == IDCANCEL) End(0);
}

bool ModalDialog::OnMessage(UINT, WPARAM, LPARAM, INT_PTR&) { return false; }

void ModalDialog::End(INT_PTR result) {
  SavePlacement(mHandle, mPlacementName);
  EndDialog(mHandle, result);
}

void ModalDialog::FillCombo(int id, const std::vector<std::string>& items, int selected) {
  Send(id, CB_RESETCONTENT);
  for (const std::string& item : items) {
    // The temporary from Wide(item) lives until the end of the full expression, so its pointer
    // stays valid while the message is sent.
    Send(id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  // A selected index of -1 leaves no item selected.
  Send(id, CB_SETCURSEL, static_cast<WPARAM>(selected));
}

int ModalDialog::ComboSelection(int id) const {
  const auto selected = static_cast<int>(Send(id, CB_GETCURSEL));
  return selected == CB_ERR ? -1 : selected;
}

void ModalDialog::FillList(int id, const std::vector<std::string>& items) {
  // Redraw is off during the refill so a long list does not repaint for each item; the box is then
  // invalidated once.
  SendDlgItemMessageW(mHandle, id, WM_SETREDRAW, FALSE, 0);
  Send(id, LB_RESETCONTENT);
  for (const std::string& item : items) {
    Send(id, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Wide(item).c_str()));
  }
  SendDlgItemMessageW(mHandle, id, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(GetDlgItem(mHandle, id), nullptr, TRUE);
}

INT_PTR CALLBACK ModalDialog::Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* self = reinterpret_cast<ModalDialog*>(GetWindowLongPtrW(dialog, DWLP_USER));
  if (message == WM_INITDIALOG) {
    self = reinterpret_cast<ModalDialog*>(lParam);
    SetWindowLongPtrW(dialog, DWLP_USER, lParam);
    self->mHandle = dialog;
  }
  if (!self) return FALSE;  // messages before WM_INITDIALOG (WM_SETFONT and the like)
  // No exception may leave a window procedure: it would unwind through the system's code.
  try {
    switch (message) {
      case WM_INITDIALOG:
        RestorePlacement(dialog, self->mPlacementName);
        // Placement is restored before OnInit runs, so OnInit sees the dialog where it will show.
        return self->OnInit() ? TRUE : FALSE;
      case WM_COMMAND:
        self->OnCommand(LOWORD(wParam), HIWORD(wParam));
        return TRUE;
      default: {
        INT_PTR result = 0;
        if (!self->OnMessage(message, wParam, lParam, result)) return FALSE;
        // A handled message's answer goes in DWLP_MSGRESULT, since a dialog procedure returns TRUE
        // and leaves its result there.
        SetWindowLongPtrW(dialog, DWLP_MSGRESULT, result);
        return TRUE;
      }
    }
  } catch (const std::exception& e) {
    zv::Log("ModalDialog: message %u failed: %s", message, e.what());
  } catch (...) {
    zv::Log("ModalDialog: message %u failed", message);
  }
  // After a caught exception, the message counts as unhandled.
  return FALSE;
}

}  // namespace zv::setup::win
