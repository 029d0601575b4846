#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace zv::setup::win {

// A modal dialog from one of the plug-in's templates, run by an object of a derived class: the
// window procedure hands each message to the object, which turns it into model calls. The
// dialog restores its saved placement when it opens and saves it whenever it ends, under its
// placement name ("ZVSetupDialog" ...).
// Threads: the user-interface thread only.
class ModalDialog {
 public:
  ModalDialog(int templateId, const char* placementName)
      : mTemplateId(templateId), mPlacementName(placementName) {}
  virtual ~ModalDialog() = default;
  ModalDialog(const ModalDialog&) = delete;
  ModalDialog& operator=(const ModalDialog&) = delete;

  // Runs the dialog owned by `owner`; the value End was given, or -1 when the template could not
  // be loaded.
  INT_PTR Run(HWND owner);

  HWND Handle() const { return mHandle; }

 protected:
  // WM_INITDIALOG, after the placement was restored. False when the focus was set.
  virtual bool OnInit() = 0;
  // WM_COMMAND; IDCANCEL (Escape, the close box) ends with 0 unless overridden.
  virtual void OnCommand(int id, int code);
  // Any other message; true when handled (the dialog procedure's answer then is `result`).
  virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, INT_PTR& result);

  // Saves the placement and ends the dialog.
  void End(INT_PTR result);

  bool Checked(int id) const { return IsDlgButtonChecked(mHandle, id) == BST_CHECKED; }
  void Check(int id, bool on) { CheckDlgButton(mHandle, id, on ? BST_CHECKED : BST_UNCHECKED); }
  void Show(int id, bool on) { ShowWindow(GetDlgItem(mHandle, id), on ? SW_SHOW : SW_HIDE); }
  void Enable(int id, bool on) { EnableWindow(GetDlgItem(mHandle, id), on ? TRUE : FALSE); }
  LRESULT Send(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const {
    return SendDlgItemMessageW(mHandle, id, message, wParam, lParam);
  }
  // A combo box or list box's items and selection (UTF-8 texts).
  void FillCombo(int id, const std::vector<std::string>& items, int selected);
  int ComboSelection(int id) const;
  void FillList(int id, const std::vector<std::string>& items);

 private:
  static INT_PTR CALLBACK Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

  const int mTemplateId;
  const char* const mPlacementName;
  HWND mHandle = nullptr;
};

}  // namespace zv::setup::win
