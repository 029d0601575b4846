#pragma once

// The few operating-system services the portable core needs, as free functions. Each is
// implemented once for Windows (win/) and once natively (native/) for tests and the host
// simulator. Paths are the UTF-16 strings of zv::filesystempath, with '\' separators.

#include <cstdio>
#include <filesystem>
#include <string>

namespace zv::platform {

enum class KnownFolder { RoamingAppData, LocalAppData, ProgramData, Documents };

// The folder's path, or empty when the lookup fails.
std::u16string KnownFolderPath(KnownFolder folder);

// Creates the folder and any missing parent. True when it exists afterwards.
bool CreateDirectoryTree(const std::u16string& path);

// Copies the folder `source` (with its contents) into the existing folder `destinationParent`,
// replacing files of the same name without asking anybody. True on success.
bool CopyFolderInto(const std::u16string& source, const std::u16string& destinationParent);

// Opens a document (an HTML page) with the program the user chose for it.
bool OpenDocument(const std::u16string& path);

// A path that std::filesystem and file streams accept on this platform.
std::filesystem::path ToFsPath(const std::u16string& path);

// fopen for a UTF-16 path. Null on failure.
std::FILE* OpenCFile(const std::u16string& path, const char* mode);

// Pushes the file's contents to the disk, then moves `source` over `target` in one step, so that
// readers see either the complete old file or the complete new one. False (with the old target
// untouched) when any step fails; the caller removes the source.
bool ReplaceFileAtomically(const std::u16string& source, const std::u16string& target);

// The last error of the operating system as a number, for log lines.
unsigned long LastErrorCode();

}  // namespace zv::platform
