/*
 * Holds the paths of the four per-user folders in mFolders, turns prefixed script paths into paths
 * under those folders, and copies a page directory into program data. Resolve is the gate for
 * paths a script gives. It picks the folder from a prefix, refuses empty, rooted or '..'-climbing
 * paths, and returns an empty path when the chosen folder itself has no path, so callers treat an
 * empty result as a refusal. Path and InstallHtmlPages read mFolders as they stand.
 */
#include "HomeFolders.h"

#include <system_error>

namespace hostsim {

std::filesystem::path HomeFolders::Path(Folder folder) const {
  // The enum values 0..3 index mFolders directly, so the enum order and the array of four must
  // stay in step.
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
  // When no prefix matches, kRoaming stays and the whole text is the relative path, so "notes.txt"
  // resolves like "roaming:notes.txt".
  Folder folder = Folder::kRoaming;
  std::string rest = scriptPath;
  for (const auto& entry : kPrefixes) {
    const std::string prefix = entry.prefix;
    // A path shorter than a prefix compares fewer characters and fails, so it never matches that
    // prefix.
    if (scriptPath.compare(0, prefix.size(), prefix) == 0) {
      folder = entry.folder;
      rest = scriptPath.substr(prefix.size());
      break;
    }
  }
  const std::filesystem::path relative = std::filesystem::u8path(rest);
  // A bare prefix such as "local:" leaves rest empty and is refused. On Windows "C:x" has a root
  // name without being absolute, hence the extra root checks.
  if (rest.empty() || relative.is_absolute() || relative.has_root_name() ||
      relative.has_root_directory()) {
    return {};
  }
  for (const auto& part : relative) {
    // Any ".." element is refused, even one that would stay inside the folder, such as "a/../b".
    if (part == "..") return {};
  }
  const std::filesystem::path base = Path(folder);
  // An unset folder gives an empty result rather than a path relative to the current directory.
  return base.empty() ? std::filesystem::path() : base / relative;
}

bool HomeFolders::InstallHtmlPages(const std::filesystem::path& source,
                                   std::string& message) const {
  std::error_code ec;
  if (!std::filesystem::is_directory(source, ec)) {
    message = "no HTML pages at " + source.u8string() + "; none installed";
    return false;
  }
  const std::filesystem::path target = Path(Folder::kProgramData) / "com.zelvane.trovia" / "html";
  // A failure here skips the copy, and ec carries whichever step failed into the message below.
  std::filesystem::create_directories(target, ec);
  if (!ec) {
    // Files of the same name are replaced, and other files already in the target are left in
    // place.
    std::filesystem::copy(source, target,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
  }
  if (ec) {
    message = "cannot install the HTML pages: " + ec.message();
    return false;
  }
  message = "HTML pages installed in programdata:com.zelvane.trovia/html";
  return true;
}

}  // namespace hostsim
