#pragma once

#include <cstdint>
#include <functional>

#include "support/filesystempath.h"

namespace zv {

inline constexpr char kProductFolderName[] = "com.zelvane.trovia";
inline constexpr char kSettingsFileName[] = "settings-v2.dat";
inline constexpr char kSettingsHeader[] = "# Trovia Settings";
inline constexpr char kUpdateCheckedKey[] = "update_checked";

// The global settings kept in "settings-v2.dat".
struct Settings {
  // Calendar time (seconds since 1970) of the last successful update check.
  std::int64_t updateChecked = 0;
};

// Roaming application data + product folder, created (with any parent) whenever it is built.
// Empty when the known-folder lookup fails.
filesystempath GetUserFolder();
// Per-user folder + "settings-v2.dat"; empty when the per-user folder is unknown.
filesystempath GetSettingsPath();

// Reads the file over `settings`. A missing file or a wrong first line changes nothing; a value
// that cannot be read is ignored with a log line. Never throws.
void LoadSettings(Settings& settings, const filesystempath& path);
// Writes the file atomically. False (old file intact) when it cannot be written.
bool WriteSettingsFile(const Settings& settings, const filesystempath& path);
// Writes the settings file at GetSettingsPath(), then, whether or not that worked, lets every
// mapper save its mapping file through `saveMappings`. Returns whether the settings were written.
bool SaveSettings(const Settings& settings, const std::function<void()>& saveMappings);

// Local application data + product folder + "html": the per-user copy of the pages.
filesystempath GetUserHtmlFolder();
// Program data + product folder + "html": the installed pages.
filesystempath GetInstalledHtmlFolder();
// Makes sure the per-user copy of the installed pages exists: copied once per process, and again
// whenever the per-user folder has gone missing.
void EnsureHtmlFolder();

}  // namespace zv
