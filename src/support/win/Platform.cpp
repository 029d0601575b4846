// Windows implementation of the platform seams.

#include <windows.h>
// (windows.h first)
#include <knownfolders.h>
#include <objbase.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shobjidl.h>

#include <cstdio>

#include "support/Platform.h"

namespace zv::platform {
namespace {

// The cast works because wchar_t is 16 bits on Windows. The pointer is valid only while `text`
// lives and is unchanged.
const wchar_t* Wide(const std::u16string& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// Copies each UTF-16 unit unchanged into a wide character.
std::wstring WideString(const std::u16string& text) {
  return std::wstring(text.begin(), text.end());
}

// Documents, and any value not listed in the switch, fall through to FOLDERID_Documents.
const KNOWNFOLDERID& FolderId(KnownFolder folder) {
  switch (folder) {
    case KnownFolder::RoamingAppData:
      return FOLDERID_RoamingAppData;
    case KnownFolder::LocalAppData:
      return FOLDERID_LocalAppData;
    case KnownFolder::ProgramData:
      return FOLDERID_ProgramData;
    case KnownFolder::Documents:
      break;
  }
  return FOLDERID_Documents;
}

// The shell's file operation: no questions, no progress window, no error boxes. A copy that
// asked whether to replace files would leave a modal box hanging over the editor.
constexpr DWORD kQuietFileOperation = FOF_NO_UI;

// Each COM step runs only while every earlier one succeeded, and the first failing HRESULT is
// kept. The objects that were created are released in reverse order whatever failed.
bool CopyWithFileOperation(const std::u16string& source, const std::u16string& destinationParent) {
  IFileOperation* operation = nullptr;
  IShellItem* from = nullptr;
  IShellItem* to = nullptr;
  HRESULT hr = CoCreateInstance(CLSID_FileOperation, nullptr, CLSCTX_ALL, IID_PPV_ARGS(&operation));
  if (SUCCEEDED(hr)) hr = operation->SetOperationFlags(kQuietFileOperation);
  if (SUCCEEDED(hr)) hr = SHCreateItemFromParsingName(Wide(source), nullptr, IID_PPV_ARGS(&from));
  if (SUCCEEDED(hr))
    hr = SHCreateItemFromParsingName(Wide(destinationParent), nullptr, IID_PPV_ARGS(&to));
  if (SUCCEEDED(hr)) hr = operation->CopyItem(from, to, nullptr, nullptr);
  if (SUCCEEDED(hr)) hr = operation->PerformOperations();
  BOOL aborted = FALSE;
  // PerformOperations can report success even when some items were skipped. The abort flag turns
  // that case into a failure, so that CopyFolderInto falls back to the older copy.
  if (SUCCEEDED(hr) && SUCCEEDED(operation->GetAnyOperationsAborted(&aborted)) && aborted)
    hr = E_ABORT;
  if (to) to->Release();
  if (from) from->Release();
  if (operation) operation->Release();
  return SUCCEEDED(hr);
}

// The older shell copy, for shells that do not implement IFileOperation.
bool CopyWithShFileOperation(const std::u16string& source,
                             const std::u16string& destinationParent) {
  // Both lists end with two zero characters.
  std::wstring from = WideString(source);
  // std::wstring keeps its own terminator after this pushed zero, which gives the double zero both
  // lists need.
  from.push_back(L'\0');
  std::wstring to = WideString(destinationParent);
  to.push_back(L'\0');
  SHFILEOPSTRUCTW op{};
  op.wFunc = FO_COPY;
  op.pFrom = from.c_str();
  op.pTo = to.c_str();
  op.fFlags = static_cast<FILEOP_FLAGS>(kQuietFileOperation);
  // A copy counts only when the call returns 0 and nothing was aborted.
  return SHFileOperationW(&op) == 0 && !op.fAnyOperationsAborted;
}

}  // namespace

// Returns an empty string when the lookup fails.
std::u16string KnownFolderPath(KnownFolder folder) {
  PWSTR path = nullptr;
  std::u16string result;
  if (SUCCEEDED(SHGetKnownFolderPath(FolderId(folder), 0, nullptr, &path)) && path)
    result.assign(reinterpret_cast<const char16_t*>(path));
  CoTaskMemFree(path);  // also required when the lookup failed
  return result;
}

bool CreateDirectoryTree(const std::u16string& path) {
  const int rc = SHCreateDirectoryExW(nullptr, Wide(path), nullptr);
  // A name that already exists counts only if it is a folder. A file of that name gives false.
  if (rc == ERROR_SUCCESS || rc == ERROR_ALREADY_EXISTS || rc == ERROR_FILE_EXISTS) {
    const DWORD attributes = GetFileAttributesW(Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
  }
  // Stores the failure code so that LastErrorCode reports it.
  SetLastError(static_cast<DWORD>(rc));
  return false;
}

bool CopyFolderInto(const std::u16string& source, const std::u16string& destinationParent) {
  // CoInitializeEx also returns a success code when COM is already set up on this thread, so every
  // successful call is balanced by CoUninitialize. When it fails, for example because the thread
  // uses another apartment model, the copy is still tried but COM is not uninitialised.
  const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  bool copied = CopyWithFileOperation(source, destinationParent);
  if (!copied) copied = CopyWithShFileOperation(source, destinationParent);
  if (SUCCEEDED(init)) CoUninitialize();
  return copied;
}

bool OpenDocument(const std::u16string& path) {
  const auto result = reinterpret_cast<INT_PTR>(
      ShellExecuteW(nullptr, nullptr, Wide(path), nullptr, nullptr, SW_SHOWNORMAL));
  // ShellExecuteW reports success with a value above 32.
  return result > 32;
}

std::filesystem::path ToFsPath(const std::u16string& path) {
  return std::filesystem::path(WideString(path));
}

std::FILE* OpenCFile(const std::u16string& path, const char* mode) {
  std::wstring wideMode;
  for (const char* c = mode; *c; ++c) wideMode.push_back(static_cast<wchar_t>(*c));
  return _wfopen(Wide(path), wideMode.c_str());
}

bool ReplaceFileAtomically(const std::u16string& source, const std::u16string& target) {
  const HANDLE file = CreateFileW(Wide(source), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  // The data is flushed to disk before the name is replaced, so the target never names a file
  // whose contents were not yet written.
  const BOOL flushed = FlushFileBuffers(file);
  // Saved before CloseHandle, which can overwrite the last error.
  const DWORD flushError = GetLastError();
  CloseHandle(file);
  if (!flushed) {
    SetLastError(flushError);
    return false;
  }
  // MOVEFILE_WRITE_THROUGH makes the call return only after the move itself is on disk.
  return MoveFileExW(Wide(source), Wide(target),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

unsigned long LastErrorCode() { return GetLastError(); }

}  // namespace zv::platform
