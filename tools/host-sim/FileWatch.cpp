/*
 * Records each watched file by size and a hash of its contents, keyed by the place's label plus
 * the path relative to it, and reports entries that are new or differ from the last Snapshot().
 * Deleted files are not reported, since only the current scan is walked.
 */
#include "FileWatch.h"

#include <fstream>
#include <functional>
#include <sstream>

namespace hostsim {
namespace {

// Reads the whole file into memory to hash it.
std::size_t HashFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return std::hash<std::string>{}(content.str());
}

}  // namespace

FileWatch::FileWatch(std::vector<HomeFolders::Watched> places) : mPlaces(std::move(places)) {}

void FileWatch::Snapshot() { mBefore = Scan(); }

std::map<std::string, FileWatch::Entry> FileWatch::Scan() const {
  std::map<std::string, Entry> files;
  for (const HomeFolders::Watched& place : mPlaces) {
    std::error_code ec;
    // A place is either one file, keyed by its label alone, or a folder walked recursively; error
    // codes keep a missing place from throwing, and a walk that hits an error stops there.
    if (std::filesystem::is_regular_file(place.path, ec)) {
      files[place.label] = {std::filesystem::file_size(place.path, ec), HashFile(place.path)};
      continue;
    }
    if (!std::filesystem::is_directory(place.path, ec)) continue;
    for (auto it = std::filesystem::recursive_directory_iterator(place.path, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
      if (!it->is_regular_file(ec)) continue;
      const std::string relative =
          std::filesystem::relative(it->path(), place.path, ec).generic_u8string();
      files[place.label + relative] = {it->file_size(ec), HashFile(it->path())};
    }
  }
  return files;
}

std::vector<FileWatch::Change> FileWatch::Changes() const {
  std::vector<Change> changes;
  for (const auto& [name, entry] : Scan()) {
    const auto before = mBefore.find(name);
    const bool created = before == mBefore.end();
    if (!created && before->second.size == entry.size && before->second.hash == entry.hash) {
      continue;
    }
    // A changed file is reported with created false and its new size and hash.
    changes.push_back({name, entry.size, created, entry.hash});
  }
  return changes;
}

}  // namespace hostsim
