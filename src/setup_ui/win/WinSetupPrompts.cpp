/*
 * Shows the setup controller's questions as Windows dialogs: message boxes, the parameter dialogs,
 * and the common open and save file dialogs. Each prompt is owned by the window that Owner picks.
 * Each Ask method writes its output arguments only when its dialog ended with 1. File choices come
 * back as UTF-16 paths, empty when the user cancels or the dialog fails.
 */
#include "setup_ui/win/WinSetupPrompts.h"

#include <commdlg.h>

#include <string>

#include "setup_ui/win/ParameterDialogs.h"
#include "setup_ui/win/SetupModule.h"
#include "setup_ui/win/SetupWindowHandles.h"
#include "support/KnownFolders.h"
#include "support/Log.h"

namespace zv::setup::win {
namespace {

constexpr wchar_t kCaption[] = L"Trovia";
// Mapping files are ".dat" text files.
constexpr wchar_t kFilter[] = L"Mapping files (*.dat)\0*.dat\0All files (*.*)\0*.*\0";
// Size of the path buffer in UTF-16 units, terminating zero included.
constexpr DWORD kPathUnits = 32768;

UINT IconStyle(ZVSetupPrompts::Icon icon) {
  switch (icon) {
    case ZVSetupPrompts::Icon::kWarning:
      return MB_ICONWARNING;
    case ZVSetupPrompts::Icon::kError:
      return MB_ICONERROR;
    case ZVSetupPrompts::Icon::kInformation:
      break;
  }
  return MB_ICONINFORMATION;
}

std::wstring DocumentsFolder() {
  const std::u16string folder = zv::ResolveKnownFolder(zv::platform::KnownFolder::Documents);
  return std::wstring(folder.begin(), folder.end());
}

std::u16string ToU16(const wchar_t* text) {
  const std::wstring wide(text);
  return std::u16string(wide.begin(), wide.end());
}

// A device name as a file name to propose: the characters file names cannot hold become '_'.
std::wstring ProposedFileName(const std::string& name) {
  std::wstring wide = Wide(name);
  for (wchar_t& c : wide) {
    // Control characters and reserved characters become '_', so "A/B: X" is proposed as "A_B_ X".
    if (c < 32 || std::wstring(L"<>:\"/\\|?*").find(c) != std::wstring::npos) c = L'_';
  }
  return wide;
}

std::u16string RunFileDialog(bool save, const std::string& proposedName) {
  std::wstring path(kPathUnits, L'\0');
  if (save) {
    // Cut to one unit less than the buffer so a terminating zero follows the proposed name.
    const std::wstring proposed = ProposedFileName(proposedName).substr(0, kPathUnits - 1);
    path.replace(0, proposed.size(), proposed);
  }
  const std::wstring folder = DocumentsFolder();
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = WinSetupPrompts::Owner();
  dialog.lpstrFilter = kFilter;
  // Index 1 picks the first filter pair, *.dat. lpstrDefExt below adds .dat to a name typed
  // without an extension.
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = kPathUnits;
  dialog.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  dialog.lpstrDefExt = L"dat";
  // OFN_NOCHANGEDIR leaves the process's current directory as the host had it.
  dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                 (save ? OFN_OVERWRITEPROMPT : OFN_FILEMUSTEXIST);
  const BOOL chosen = save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
  if (!chosen) {
    // Zero means the user cancelled, which is not logged; both cases return an empty path.
    const DWORD error = CommDlgExtendedError();
    if (error != 0) zv::Log("File dialog failed (error %lu)", static_cast<unsigned long>(error));
    return {};
  }
  return ToU16(path.c_str());
}

}  // namespace

HWND WinSetupPrompts::Owner() {
  // The innermost open setup window: questions come from the Assign window while it is open.
  for (const SetupWindow window : {SetupWindow::kAssign, SetupWindow::kSetup}) {
    const HWND handle = SetupWindowHandles::Get(window);
    // A disabled window is passed over, so the search goes on from Assign to Setup.
    if (handle && IsWindowEnabled(handle)) return handle;
  }
  // With no usable setup window, the active window is used, or else the published editor owner.
  const HWND active = GetActiveWindow();
  return active ? active : SetupWindowHandles::Owner();
}

int WinSetupPrompts::ChooseResetTarget(const std::vector<std::string>& labels) {
  ChooseResetDialog dialog(labels);
  const INT_PTR result = dialog.Run(Owner());
  // Cleared again here because the dialog clears its own handle only on OK, a double-click or
  // Cancel.
  SetupWindowHandles::Set(SetupWindow::kChooseReset, nullptr);
  return result == 1 ? dialog.Chosen() : -1;
}

bool WinSetupPrompts::AskKeyboardShortcut() {
  ShortcutDialog dialog;
  return dialog.Run(Owner()) == 1;
}

bool WinSetupPrompts::AskStepCount(const std::string& title, unsigned& stepCount) {
  StepCountDialog dialog(title, stepCount);
  if (dialog.Run(Owner()) != 1) return false;
  stepCount = dialog.StepCount();
  return true;
}

bool WinSetupPrompts::AskValueRange(const std::string& title, float& minimum, float& maximum) {
  ValueRangeDialog dialog(title, minimum, maximum);
  if (dialog.Run(Owner()) != 1) return false;
  minimum = dialog.Minimum();
  maximum = dialog.Maximum();
  return true;
}

void WinSetupPrompts::ShowMessage(const std::string& text, Icon icon) {
  MessageBoxW(Owner(), Wide(text).c_str(), kCaption, MB_OK | IconStyle(icon));
}

bool WinSetupPrompts::Confirm(const std::string& text, const std::string& caption, Icon icon) {
  // Only OK counts as consent; Cancel or closing the box gives false.
  return MessageBoxW(Owner(), Wide(text).c_str(), Wide(caption).c_str(),
                     MB_OKCANCEL | IconStyle(icon)) == IDOK;
}

std::u16string WinSetupPrompts::ChooseFileToOpen() { return RunFileDialog(false, {}); }

std::u16string WinSetupPrompts::ChooseFileToSave(const std::string& proposedName) {
  return RunFileDialog(true, proposedName);
}

}  // namespace zv::setup::win
