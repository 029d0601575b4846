#include "setup_ui/win/SetupModule.h"

#include "support/TextConversion.h"

namespace zv::setup::win {

HINSTANCE SetupModule() {
  // Asked of the address of this function, so it is the plug-in's own handle even though the
  // host's executable is the process's main module. Looked up once: the module stays loaded
  // while any of its windows can exist.
  static const HINSTANCE module = [] {
    HMODULE handle = nullptr;
    GetModuleHandleExW(
        GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
        reinterpret_cast<LPCWSTR>(&SetupModule), &handle);
    return handle;
  }();
  return module;
}

std::wstring Wide(const std::string& utf8) {
  const std::u16string text = zv::Utf8ToUtf16(utf8);
  return std::wstring(text.begin(), text.end());
}

std::string Narrow(const std::wstring& wide) {
  return zv::Utf16ToUtf8(std::u16string(wide.begin(), wide.end()));
}

std::string ControlText(HWND dialog, int controlId) {
  const HWND control = GetDlgItem(dialog, controlId);
  const int length = control ? GetWindowTextLengthW(control) : 0;
  if (length <= 0) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int copied = GetWindowTextW(control, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return Narrow(text);
}

void SetControlText(HWND dialog, int controlId, const std::string& utf8) {
  SetDlgItemTextW(dialog, controlId, Wide(utf8).c_str());
}

}  // namespace zv::setup::win
