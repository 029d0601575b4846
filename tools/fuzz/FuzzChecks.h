#pragma once

// What the fuzz targets check beyond the sanitizers: a broken invariant stops the run with a
// line saying which, so the fuzzer keeps the input as a crash.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace fuzzchecks {

[[noreturn]] inline void Fail(const char* invariant, const std::string& detail = {}) {
  std::fprintf(stderr, "\n== broken invariant: %s\n", invariant);
  if (!detail.empty()) std::fprintf(stderr, "%s\n", detail.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void Check(bool holds, const char* invariant, const std::string& detail = {}) {
  if (!holds) Fail(invariant, detail);
}

// Valid UTF-16: every surrogate in a high-low pair.
inline bool IsValidUtf16(std::u16string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t u = text[i];
    if (u >= 0xDC00 && u <= 0xDFFF) return false;
    if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) return false;
      ++i;
    }
  }
  return true;
}

// A folder of this process's own for files a target reads and writes, removed at exit: in memory
// where the system offers it, since a settings write waits for the disk. The path is never
// destroyed, so it is still there when the exit handler runs.
inline const std::filesystem::path& ScratchFolder() {
  static const std::filesystem::path* const folder = [] {
    std::error_code ec;
    std::filesystem::path base("/dev/shm");
    if (!std::filesystem::is_directory(base, ec)) base = std::filesystem::temp_directory_path();
    const auto* made = new std::filesystem::path(
        base / ("trovia-fuzz-" + std::to_string(static_cast<long>(getpid()))));
    std::filesystem::create_directories(*made);
    return made;
  }();
  static const bool cleanup = (std::atexit([] {
                                 std::error_code ignored;
                                 std::filesystem::remove_all(*folder, ignored);
                               }),
                               true);
  (void)cleanup;
  return *folder;
}

// The bytes as printable text for a failure message.
inline std::string Escaped(std::string_view bytes) {
  std::string out;
  char hex[8];
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F && u != '\\') {
      out += c;
    } else {
      std::snprintf(hex, sizeof hex, "\\x%02X", u);
      out += hex;
    }
  }
  return out;
}

}  // namespace fuzzchecks
