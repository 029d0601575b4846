#include "UnreadableFile.h"

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>

#include "support/native/NativePlatform.h"

namespace zv::testing {
namespace {

// Capabilities belong to a thread; the raw calls keep the test free of libcap.
bool GetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capget, &header, data) == 0;
}

bool SetCapabilities(__user_cap_data_struct (&data)[2]) {
  __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
  return syscall(SYS_capset, &header, data) == 0;
}

constexpr unsigned kOverrides = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH);

}  // namespace

UnreadableFile::UnreadableFile(const filesystempath& path) : mPath(path) {
  const std::string name = platform::native::NativePathString(path.native());
  if (::chmod(name.c_str(), 0) != 0) return;
  mActive = true;
  // Root reads whatever the permissions say: this thread gives up that right for a while.
  __user_cap_data_struct caps[2]{};
  if (GetCapabilities(caps) && (caps[0].effective & kOverrides)) {
    mSavedCapabilities = caps[0].effective;
    caps[0].effective &= ~kOverrides;
    mCapabilitiesDropped = SetCapabilities(caps);
  }
  if (std::FILE* file = std::fopen(name.c_str(), "r")) {
    std::fclose(file);
    Release();  // still readable: nothing this test can do here
  }
}

UnreadableFile::~UnreadableFile() { Release(); }

void UnreadableFile::Release() {
  if (mCapabilitiesDropped) {
    __user_cap_data_struct caps[2]{};
    if (GetCapabilities(caps)) {
      caps[0].effective = mSavedCapabilities;
      SetCapabilities(caps);
    }
    mCapabilitiesDropped = false;
  }
  if (mActive) {
    ::chmod(platform::native::NativePathString(mPath.native()).c_str(), 0644);
    mActive = false;
  }
}

}  // namespace zv::testing
