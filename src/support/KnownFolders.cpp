/*
 * Resolves a known folder from the system or, when a root is set, as a fixed subfolder of that
 * root, created on demand; the root is shared between threads under gRootMutex.
 */
#include "support/KnownFolders.h"

#include <mutex>

#include "support/TextConversion.h"

namespace zv {
namespace {

// Threads: any; guarded by gRootMutex.
std::mutex gRootMutex;
std::string gRoot;

const char16_t* RootedName(platform::KnownFolder folder) {
  switch (folder) {
    case platform::KnownFolder::RoamingAppData:
      return u"AppData\\Roaming";
    case platform::KnownFolder::LocalAppData:
      return u"AppData\\Local";
    case platform::KnownFolder::ProgramData:
      return u"ProgramData";
    case platform::KnownFolder::Documents:
      break;
  }
  return u"Documents";
}

}  // namespace

std::u16string ResolveKnownFolder(platform::KnownFolder folder) {
  // A copy taken under the lock, so a concurrent SetKnownFolderRoot cannot change it midway.
  const std::string root = KnownFolderRoot();
  if (root.empty()) return platform::KnownFolderPath(folder);
  std::u16string path = Utf8ToUtf16(root);
  // The root is not empty here, so path has a last unit; for example root "D:\t" and
  // RoamingAppData give "D:\t\AppData\Roaming".
  if (path.back() != u'\\' && path.back() != u'/') path.push_back(u'\\');
  path += RootedName(folder);
  // A system known folder always exists; a rooted one must too.
  if (!platform::CreateDirectoryTree(path)) return {};
  return path;
}

void SetKnownFolderRoot(std::string_view utf8Root) {
  std::lock_guard<std::mutex> lock(gRootMutex);
  gRoot = utf8Root;
}

std::string KnownFolderRoot() {
  std::lock_guard<std::mutex> lock(gRootMutex);
  return gRoot;
}

}  // namespace zv
