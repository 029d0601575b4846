#pragma once

#include <windows.h>

#include <string>

namespace zv::setup::win {

// The module that holds the dialog templates: the plug-in itself, whatever program loaded it.
HINSTANCE SetupModule();

// UTF-8 from the model to UTF-16 for a control, and back.
std::wstring Wide(const std::string& utf8);
std::string Narrow(const std::wstring& wide);

// A control's text as UTF-8.
std::string ControlText(HWND dialog, int controlId);
void SetControlText(HWND dialog, int controlId, const std::string& utf8);

}  // namespace zv::setup::win
