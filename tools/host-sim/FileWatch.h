#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "HomeFolders.h"

namespace hostsim {

// Which files in the plug-in's folders a run created or changed: a snapshot of names and
// contents before, compared with the folders afterwards.
class FileWatch {
 public:
  struct Change {
    std::string name;  // "roaming:com.zelvane.trovia/settings-v2.dat"
    std::uintmax_t size = 0;
    bool created = false;
    std::size_t contentHash = 0;
  };

  explicit FileWatch(std::vector<HomeFolders::Watched> places);

  void Snapshot();
  std::vector<Change> Changes() const;

 private:
  struct Entry {
    std::uintmax_t size = 0;
    std::size_t hash = 0;
  };
  std::map<std::string, Entry> Scan() const;

  std::vector<HomeFolders::Watched> mPlaces;
  std::map<std::string, Entry> mBefore;
};

}  // namespace hostsim
