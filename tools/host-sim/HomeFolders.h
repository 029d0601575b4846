#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hostsim {

// The folders where the plug-in keeps its per-user files, as the simulator reaches them.
// Natively the plug-in has no known folders of its own: it takes them under the directory named
// by TROVIA_SIM_HOME, which Prepare sets before the plug-in is loaded (a private folder, by
// default a fresh temporary one). On Windows the plug-in uses the real known folders of the
// user (inside the Wine prefix under Wine) and the simulator uses the same ones.
// native/ and win/ hold the two implementations.
class HomeFolders {
 public:
  enum class Folder { kRoaming, kLocal, kProgramData, kDocuments };

  // A place the simulator reports files from: `label` is how paths under it are written
  // ("roaming:com.zelvane.trovia/" for example); `path` a folder or a single file.
  struct Watched {
    std::string label;
    std::filesystem::path path;
  };

  HomeFolders() = default;
  ~HomeFolders();
  HomeFolders(const HomeFolders&) = delete;
  HomeFolders& operator=(const HomeFolders&) = delete;

  // `root` empty: a fresh temporary folder, removed again by the destructor unless kept.
  // `message` describes the outcome for the transcript.
  bool Prepare(const std::string& root, bool keep, std::string& message);
  std::filesystem::path Path(Folder folder) const;
  std::vector<Watched> WatchedPlaces() const;

  // Installs the HTML pages of the folder `source` as the installer does: into program data +
  // "com.zelvane.trovia" + "html", replacing older copies. `message` describes the outcome.
  bool InstallHtmlPages(const std::filesystem::path& source, std::string& message) const;

  // "roaming:NAME", "local:NAME", "programdata:NAME", "documents:NAME", or a plain relative path
  // meaning "roaming:". Empty for a path that leaves its folder or is absolute.
  std::filesystem::path Resolve(const std::string& scriptPath) const;

 private:
  std::filesystem::path mRoot;
  bool mTemporary = false;
  bool mKeep = false;
  std::filesystem::path mFolders[4];
};

}  // namespace hostsim
