/*
 * Finds the per-user and installed product folders, reads and writes a line-based settings file
 * whose only recognised key is the update-check time, and keeps a per-user copy of the installed
 * pages. EnsureHtmlFolder keeps a once-per-process copy flag under gHtmlMutex, cleared when the
 * per-user folder disappears.
 */
#include "support/Settings.h"

#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>

#include "support/AtomicFile.h"
#include "support/Log.h"

namespace zv {
namespace {

// Whole word as an unsigned 64-bit decimal number, with an optional sign as the C library's
// conversion accepts it (a '-' wraps, so negative values written by SaveSettings read back).
bool ParseUnsigned64(const std::string& word, std::uint64_t& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  if (i == word.size()) return false;
  std::uint64_t value = 0;
  for (; i < word.size(); ++i) {
    const char c = word[i];
    if (c < '0' || c > '9') return false;
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Refuses values above UINT64_MAX: "18446744073709551616" fails at its last digit, while
    // "18446744073709551615" is accepted.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  // Negation wraps modulo 2^64, so "-5" gives 2^64 - 5, which the cast in ReadSettings turns back
  // into -5.
  out = negative ? 0 - value : value;
  return true;
}

void ReadSettings(Settings& settings, const filesystempath& path) {
  std::ifstream in(platform::ToFsPath(path.native()));
  if (!in) return;
  std::string line;
  // Only a file whose first line is exactly the header is read.
  if (!std::getline(in, line) || line != kSettingsHeader) return;
  while (std::getline(in, line)) {
    // Of each remaining line only the first two whitespace-separated words count; a key alone on
    // its line leaves the value empty, which fails and is logged, and when the key repeats, the
    // last readable value wins.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string key;
    std::string value;
    words >> key >> value;
    if (key != kUpdateCheckedKey) continue;
    std::uint64_t parsed = 0;
    if (ParseUnsigned64(value, parsed)) {
      settings.updateChecked = static_cast<std::int64_t>(parsed);
    } else {
      Log("LoadSettings() ignored %s value \"%s\"", kUpdateCheckedKey, value.c_str());
    }
  }
}

// Threads: host UI thread and the update-check thread; guarded by gHtmlMutex.
std::mutex gHtmlMutex;
bool gHtmlCopied = false;

}  // namespace

filesystempath GetUserFolder() {
  filesystempath folder(platform::KnownFolder::RoamingAppData);
  if (folder.empty()) return folder;
  folder.append(kProductFolderName);
  platform::CreateDirectoryTree(folder.native());  // a failure shows when the files are used
  return folder;
}

filesystempath GetSettingsPath() {
  filesystempath folder = GetUserFolder();
  if (folder.empty()) return folder;
  return folder / kSettingsFileName;
}

void LoadSettings(Settings& settings, const filesystempath& path) {
  try {
    ReadSettings(settings, path);
  } catch (const std::exception& e) {
    Log("LoadSettings() %s", e.what());
  } catch (...) {
    Log("LoadSettings() unknown error");
  }
}

bool WriteSettingsFile(const Settings& settings, const filesystempath& path) {
  std::string text = kSettingsHeader;
  text += '\n';
  text += kUpdateCheckedKey;
  text += ' ';
  // Written as a signed number, so a negative time reads back through ParseUnsigned64's wrap.
  text += std::to_string(settings.updateChecked);
  text += '\n';
  return WriteFileAtomically(path, text);
}

bool SaveSettings(const Settings& settings, const std::function<void()>& saveMappings) {
  const filesystempath path = GetSettingsPath();
  bool written = false;
  if (path.empty()) {
    Log("SaveSettings() no per-user folder");
  } else {
    written = WriteSettingsFile(settings, path);
  }
  // Runs even when there is no settings path or the write failed.
  if (saveMappings) saveMappings();
  return written;
}

filesystempath GetUserHtmlFolder() {
  filesystempath folder(platform::KnownFolder::LocalAppData);
  if (folder.empty()) return folder;
  return folder.append(kProductFolderName).append("html");
}

filesystempath GetInstalledHtmlFolder() {
  filesystempath folder(platform::KnownFolder::ProgramData);
  if (folder.empty()) return folder;
  return folder.append(kProductFolderName).append("html");
}

void EnsureHtmlFolder() {
  std::lock_guard<std::mutex> lock(gHtmlMutex);
  const filesystempath userHtml = GetUserHtmlFolder();
  if (userHtml.empty()) {
    Log("EnsureHtmlFolder() no local application data folder");
    return;
  }
  std::error_code ec;
  // A missing per-user folder is recreated and the flag cleared, so the pages are copied again
  // even if this process copied them before.
  if (!std::filesystem::is_directory(platform::ToFsPath(userHtml.native()), ec)) {
    platform::CreateDirectoryTree(userHtml.native());
    gHtmlCopied = false;
  }
  if (gHtmlCopied) return;
  const filesystempath installed = GetInstalledHtmlFolder();
  // The destination is the product folder, not html itself, because CopyFolderInto places the
  // source folder inside the given parent; the installed html folder thus becomes the per-user
  // html folder.
  const filesystempath destination =
      filesystempath(platform::KnownFolder::LocalAppData) / kProductFolderName;
  if (installed.empty() || !platform::CopyFolderInto(installed.native(), destination.native())) {
    Log("EnsureHtmlFolder() copy of %s failed", installed.u8string().c_str());
  }
  // Set even after a failed copy, so the copy is not retried in this process unless the per-user
  // folder goes missing again.
  gHtmlCopied = true;
}

}  // namespace zv
