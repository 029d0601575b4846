#include "UnreadableFile.h"

#include <windows.h>

namespace zv::testing {

// Held open with no sharing, as another program may hold a file the plug-in wants at start-up.
UnreadableFile::UnreadableFile(const filesystempath& path) : mPath(path) {
  const std::wstring name(path.native().begin(), path.native().end());
  HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  mHandle = handle;
  mActive = true;
}

UnreadableFile::~UnreadableFile() { Release(); }

void UnreadableFile::Release() {
  if (mHandle) CloseHandle(static_cast<HANDLE>(mHandle));
  mHandle = nullptr;
  mActive = false;
}

}  // namespace zv::testing
