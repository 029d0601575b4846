// The plug-in's known folders in the native build: one private directory with the Windows
// layout under it, announced to the plug-in through TROVIA_SIM_HOME.

#include <stdlib.h>

#include <system_error>

#include "HomeFolders.h"

namespace hostsim {

HomeFolders::~HomeFolders() {
  // Only a temporary root that is not kept is deleted; a root the caller named is never removed.
  if (mTemporary && !mKeep && !mRoot.empty()) {
    std::error_code ec;
    std::filesystem::remove_all(mRoot, ec);
  }
}

bool HomeFolders::Prepare(const std::string& root, bool keep, std::string& message) {
  std::error_code ec;
  mKeep = keep;
  if (root.empty()) {
    // mkdtemp replaces the XXXXXX in place, so pattern then holds the created folder's name.
    std::string pattern =
        (std::filesystem::temp_directory_path(ec) / "trovia-host-sim-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      message = "cannot create a temporary home folder";
      return false;
    }
    mRoot = pattern;
    mTemporary = true;
    message =
        keep ? "home folder " + mRoot.string() + " (kept)" : "home folder: a fresh temporary one";
  } else {
    // The named root is read as UTF-8 and made absolute; it need not exist yet, as
    // create_directories below makes it.
    mRoot = std::filesystem::absolute(std::filesystem::u8path(root), ec);
    message = "home folder " + mRoot.string();
  }
  // The same layout as the plug-in's known-folder root.
  mFolders[static_cast<int>(Folder::kRoaming)] = mRoot / "AppData" / "Roaming";
  mFolders[static_cast<int>(Folder::kLocal)] = mRoot / "AppData" / "Local";
  mFolders[static_cast<int>(Folder::kProgramData)] = mRoot / "ProgramData";
  mFolders[static_cast<int>(Folder::kDocuments)] = mRoot / "Documents";
  // The first folder that cannot be made ends Prepare with false; folders made before it stay.
  for (const auto& folder : mFolders) {
    std::filesystem::create_directories(folder, ec);
    if (ec) {
      message = "cannot create " + folder.string() + ": " + ec.message();
      return false;
    }
  }
  // Overwrites any value already set; the plug-in finds its home through this variable, so it must
  // be set before the plug-in loads.
  setenv("TROVIA_SIM_HOME", mRoot.c_str(), 1);
  return true;
}

std::vector<HomeFolders::Watched> HomeFolders::WatchedPlaces() const {
  return {{"roaming:", Path(Folder::kRoaming)},
          {"local:", Path(Folder::kLocal)},
          {"programdata:", Path(Folder::kProgramData)},
          {"documents:", Path(Folder::kDocuments)}};
}

}  // namespace hostsim
