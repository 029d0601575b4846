#include "HomeFolders.h"

namespace hostsim {

std::filesystem::path HomeFolders::Path(Folder folder) const {
  return mFolders[static_cast<int>(folder)];
}

std::filesystem::path HomeFolders::Resolve(const std::string& scriptPath) const {
  static const struct {
    const char* prefix;
    Folder folder;
  } kPrefixes[] = {{"roaming:", Folder::kRoaming},
                   {"local:", Folder::kLocal},
                   {"programdata:", Folder::kProgramData},
                   {"documents:", Folder::kDocuments}};
  Folder folder = Folder::kRoaming;
  std::string rest = scriptPath;
  for (const auto& entry : kPrefixes) {
    const std::string prefix = entry.prefix;
    if (scriptPath.compare(0, prefix.size(), prefix) == 0) {
      folder = entry.folder;
      rest = scriptPath.substr(prefix.size());
      break;
    }
  }
  const std::filesystem::path relative = std::filesystem::u8path(rest);
  if (rest.empty() || relative.is_absolute() || relative.has_root_name() ||
      relative.has_root_directory()) {
    return {};
  }
  for (const auto& part : relative) {
    if (part == "..") return {};
  }
  const std::filesystem::path base = Path(folder);
  return base.empty() ? std::filesystem::path() : base / relative;
}

}  // namespace hostsim
