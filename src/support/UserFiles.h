#pragma once

#include <string>
#include <string_view>

#include "support/filesystempath.h"

// Naming, reading and keeping the files the user owns (mapping files, device settings).
namespace zv {

// The start of a file name made from a device name. A name holding none of the characters
// Windows refuses in file names ('/', '\', '?', '%', '*', ':', '|', '"', '<', '>', ',', ';',
// '=') is used as it is. In any other name each of those characters, and each '{', is written
// as '{', two upper-case hex digits and '}' ("Desk:1" gives "Desk{3A}1"), so two names never
// share a file because of the characters they lost, and a device finds its file again whatever
// order the controllers are plugged in.
std::string FileStemOf(std::string_view name);

// The start of the file name earlier versions made from a device name: the name with those
// characters removed ("Desk:1" gave "Desk1"). Equal to FileStemOf for a name without them.
std::string CleanedFileStemOf(std::string_view name);

// The file to read for a device: its own file `own`, or `earlier` (the file of the name earlier
// versions gave it) while `own` does not exist yet and `earlier` does. A file that cannot even be
// looked at counts as there, so it is never passed over for another.
filesystempath FileToRead(const filesystempath& own, const filesystempath& earlier);

enum class UserFileRead { kRead, kMissing, kUnreadable };

// Reads a whole file in text mode. kMissing when no such file exists; kUnreadable when something
// is there that could not be opened or read to its end (no permission, locked by another
// program, a folder in its place); `text` then holds nothing useful.
UserFileRead ReadUserFile(const filesystempath& path, std::string& text);

// Copies the file, byte for byte, to the same name with ".bak" appended, replacing an earlier
// copy. False (with a log line) when no copy could be made.
bool KeepBackup(const filesystempath& path);

}  // namespace zv
