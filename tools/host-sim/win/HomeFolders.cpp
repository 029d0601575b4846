// The plug-in's known folders on Windows: the user's real ones (inside the Wine prefix under
// Wine). The plug-in takes no other root there, so the simulator works in the same folders and
// reports only the plug-in's own files from them.

// windows.h first: the shell headers build on its definitions.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "HomeFolders.h"

namespace hostsim {
namespace {

std::filesystem::path KnownFolder(REFKNOWNFOLDERID id) {
  PWSTR path = nullptr;
  std::filesystem::path result;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_CREATE, nullptr, &path)) && path) {
    result = std::filesystem::path(path);
  }
  CoTaskMemFree(path);
  return result;
}

}  // namespace

HomeFolders::~HomeFolders() = default;

bool HomeFolders::Prepare(const std::string& root, bool keep, std::string& message) {
  mKeep = keep;
  mFolders[static_cast<int>(Folder::kRoaming)] = KnownFolder(FOLDERID_RoamingAppData);
  mFolders[static_cast<int>(Folder::kLocal)] = KnownFolder(FOLDERID_LocalAppData);
  mFolders[static_cast<int>(Folder::kProgramData)] = KnownFolder(FOLDERID_ProgramData);
  mFolders[static_cast<int>(Folder::kDocuments)] = KnownFolder(FOLDERID_Documents);
  for (const auto& folder : mFolders) {
    if (folder.empty()) {
      message = "cannot find the user's known folders";
      return false;
    }
  }
  message = "home folder: the user's known folders (the Windows plug-in uses no other)";
  if (!root.empty()) message += "; --home " + root + " is not used on Windows";
  return true;
}

std::vector<HomeFolders::Watched> HomeFolders::WatchedPlaces() const {
  return {{"roaming:com.zelvane.trovia/", Path(Folder::kRoaming) / "com.zelvane.trovia"},
          {"roaming:com.zelvane.MIDI/", Path(Folder::kRoaming) / "com.zelvane.MIDI"},
          {"local:com.zelvane.trovia/", Path(Folder::kLocal) / "com.zelvane.trovia"},
          {"documents:Miravent.log", Path(Folder::kDocuments) / "Miravent.log"}};
}

}  // namespace hostsim
