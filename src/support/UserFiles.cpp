#include "support/UserFiles.h"

#include <cstdio>
#include <system_error>

#include "support/Log.h"

namespace zv {
namespace {

// Windows refuses control characters in file names too, and a NUL would cut the name short.
bool IsRefusedInFileNames(char c) {
  if (static_cast<unsigned char>(c) < 0x20) return true;
  switch (c) {
    case '/':
    case '\\':
    case '?':
    case '%':
    case '*':
    case ':':
    case '|':
    case '"':
    case '<':
    case '>':
    case ',':
    case ';':
    case '=':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string FileStemOf(std::string_view name) {
  bool refused = false;
  for (const char c : name) refused = refused || IsRefusedInFileNames(c);
  if (!refused) return std::string(name);
  // '{' is written as a code too, so that the codes read back one way only: no two names that
  // need codes ever give the same file name.
  static const char kHex[] = "0123456789ABCDEF";
  std::string stem;
  for (const char c : name) {
    if (IsRefusedInFileNames(c) || c == '{') {
      const auto byte = static_cast<unsigned char>(c);
      stem += '{';
      stem += kHex[byte >> 4];
      stem += kHex[byte & 0x0F];
      stem += '}';
    } else {
      stem += c;
    }
  }
  return stem;
}

std::string CleanedFileStemOf(std::string_view name) {
  std::string stem;
  for (const char c : name) {
    if (!IsRefusedInFileNames(c)) stem += c;
  }
  return stem;
}

filesystempath FileToRead(const filesystempath& own, const filesystempath& earlier) {
  if (own == earlier) return own;
  std::error_code ec;
  if (std::filesystem::exists(platform::ToFsPath(own.native()), ec) || ec) return own;
  if (std::filesystem::exists(platform::ToFsPath(earlier.native()), ec) && !ec) return earlier;
  return own;
}

UserFileRead ReadUserFile(const filesystempath& path, std::string& text) {
  text.clear();
  std::error_code ec;
  const bool exists = std::filesystem::exists(platform::ToFsPath(path.native()), ec);
  // When even that question fails, something is there that cannot be looked at: never take it
  // for a missing file.
  if (!exists && !ec) return UserFileRead::kMissing;
  std::FILE* file = platform::OpenCFile(path.native(), "r");
  if (!file) return UserFileRead::kUnreadable;
  char buffer[4096];
  std::size_t count = 0;
  while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, count);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    text.clear();
    return UserFileRead::kUnreadable;
  }
  return UserFileRead::kRead;
}

bool KeepBackup(const filesystempath& path) {
  const filesystempath backup(path.u8string() + ".bak");
  std::error_code ec;
  std::filesystem::copy_file(platform::ToFsPath(path.native()), platform::ToFsPath(backup.native()),
                             std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    Log("KeepBackup() could not keep %s: %s", backup.u8string().c_str(), ec.message().c_str());
    return false;
  }
  return true;
}

}  // namespace zv
