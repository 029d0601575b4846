// Native implementation of the platform seams, for tests and the host simulator on Linux.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <vector>

#include "support/Platform.h"
#include "support/TextConversion.h"
#include "support/native/NativePlatform.h"

namespace zv::platform {

namespace {

// Threads: any; guarded by gOpenedMutex.
std::mutex gOpenedMutex;
std::vector<std::u16string> gOpened;

}  // namespace

namespace native {

std::vector<std::u16string> TakeOpenedDocuments() {
  std::lock_guard<std::mutex> lock(gOpenedMutex);
  std::vector<std::u16string> opened;
  opened.swap(gOpened);
  return opened;
}

std::string NativePathString(const std::u16string& path) {
  std::string text = Utf16ToUtf8(path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  return text;
}

}  // namespace native

// Linux has no known folders. The native build finds them under a root: the one a test or the
// host simulator sets (KnownFolders.h), or, for a plug-in loaded by the host simulator, the home
// the simulator names in TROVIA_SIM_HOME. (The Windows build never reads the environment.)
std::u16string KnownFolderPath(KnownFolder folder) {
  const char* home = std::getenv("TROVIA_SIM_HOME");
  if (!home || !*home) return {};
  static const char* const kNames[] = {"AppData/Roaming", "AppData/Local", "ProgramData",
                                       "Documents"};
  const std::string path = std::string(home) + "/" + kNames[static_cast<int>(folder)];
  std::error_code ec;
  std::filesystem::create_directories(path, ec);
  return Utf8ToUtf16(path);
}

bool CreateDirectoryTree(const std::u16string& path) {
  std::error_code ec;
  const auto fsPath = ToFsPath(path);
  std::filesystem::create_directories(fsPath, ec);
  return std::filesystem::is_directory(fsPath, ec);
}

bool CopyFolderInto(const std::u16string& source, const std::u16string& destinationParent) {
  std::error_code ec;
  const auto from = ToFsPath(source);
  if (!std::filesystem::is_directory(from, ec)) return false;
  const auto to = ToFsPath(destinationParent) / from.filename();
  std::filesystem::copy(
      from, to,
      std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
      ec);
  return !ec;
}

// The native build has no shell to hand documents to and never starts a browser: it keeps the
// request for tests to see.
bool OpenDocument(const std::u16string& path) {
  std::lock_guard<std::mutex> lock(gOpenedMutex);
  gOpened.push_back(path);
  return true;
}

std::filesystem::path ToFsPath(const std::u16string& path) {
  return std::filesystem::path(native::NativePathString(path));
}

std::FILE* OpenCFile(const std::u16string& path, const char* mode) {
  return std::fopen(native::NativePathString(path).c_str(), mode);
}

bool ReplaceFileAtomically(const std::u16string& source, const std::u16string& target) {
  const std::string from = native::NativePathString(source);
  const std::string to = native::NativePathString(target);
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  ::close(fd);
  if (!synced) return false;
  if (::rename(from.c_str(), to.c_str()) != 0) return false;
  // Make the rename itself durable: sync the folder that holds both names.
  const auto slash = to.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : to.substr(0, slash + 1);
  const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
  return true;
}

unsigned long LastErrorCode() { return static_cast<unsigned long>(errno); }

}  // namespace zv::platform
