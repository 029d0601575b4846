#pragma once

#include "support/filesystempath.h"

namespace zv::testing {

// Makes an existing file impossible to read from this thread, as a file without read permission
// or one another program holds locked: natively its permissions are taken away (and, when tests
// run as root, the thread's right to override them), on Windows it is held open with no sharing.
// Release (or the destructor) gives it back.
class UnreadableFile {
 public:
  explicit UnreadableFile(const filesystempath& path);
  ~UnreadableFile();
  UnreadableFile(const UnreadableFile&) = delete;
  UnreadableFile& operator=(const UnreadableFile&) = delete;

  // False when this machine could not make the file unreadable; the test should skip.
  bool Active() const { return mActive; }
  void Release();

 private:
  filesystempath mPath;
  bool mActive = false;
  void* mHandle = nullptr;          // Windows: the handle holding the file
  unsigned mSavedCapabilities = 0;  // native: the thread's effective capabilities before
  bool mCapabilitiesDropped = false;
};

}  // namespace zv::testing
