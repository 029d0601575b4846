/*
 * Wraps one Windows module handle: Open converts a UTF-8 path to UTF-16, turns forward slashes
 * into backslashes and loads the library, Symbol looks up exports in it, and Close or the
 * destructor frees it. Failures come back through the caller's error string as the numeric code
 * plus the system's text for it. Open closes any earlier module first, so an object holds at most
 * one handle. Release forgets the handle without freeing it, so the module stays loaded after this
 * object is gone.
 */
#include "DynamicLibrary.h"

#include <windows.h>

#include <string>

namespace hostsim {
namespace {

std::wstring Widen(const std::string& text) {
  // An empty string needs no conversion and skips both calls.
  if (text.empty()) return {};
  // The first call, with no buffer, only measures the UTF-16 length; the second fills a string of
  // exactly that size, with no terminator counted because the source length is explicit.
  const int length =
      MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

std::string ErrorText(DWORD code) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  // The text always starts with the code, e.g. "error 126", and gains ": " and the system's
  // message only when FormatMessageW finds one.
  std::string text = "error " + std::to_string(code);
  if (length && buffer) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), nullptr, 0,
                                          nullptr, nullptr);
    std::string message(static_cast<std::size_t>(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, buffer, static_cast<int>(length), message.data(), bytes,
                        nullptr, nullptr);
    // Trailing line breaks are trimmed so the whole error stays on one line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
      message.pop_back();
    }
    text += ": " + message;
  }
  // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocated the buffer, and it has to go back
  // through LocalFree.
  if (buffer) LocalFree(buffer);
  return text;
}

}  // namespace

DynamicLibrary::~DynamicLibrary() { Close(); }

bool DynamicLibrary::Open(const std::string& path, std::string& error) {
  Close();
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  // The plug-in's own dependencies are looked for beside it, as the editor loads plug-ins.
  HMODULE module = LoadLibraryExW(wide.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  // When the first load fails, a plain load with the default search order is tried before giving
  // up.
  if (!module) module = LoadLibraryW(wide.c_str());
  if (!module) {
    // The reported error is the one from the second attempt.
    error = ErrorText(GetLastError());
    return false;
  }
  mHandle = module;
  return true;
}

void* DynamicLibrary::Symbol(const char* name, std::string& error) const {
  if (!mHandle) {
    error = "no library loaded";
    return nullptr;
  }
  FARPROC symbol = GetProcAddress(static_cast<HMODULE>(mHandle), name);
  if (!symbol) {
    error = ErrorText(GetLastError());
    return nullptr;
  }
  return reinterpret_cast<void*>(symbol);
}

void DynamicLibrary::Close() {
  if (mHandle) FreeLibrary(static_cast<HMODULE>(mHandle));
  mHandle = nullptr;
}

void DynamicLibrary::Release() { mHandle = nullptr; }

}  // namespace hostsim
