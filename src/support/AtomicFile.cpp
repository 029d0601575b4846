/*
 * Writes the text to a sibling temporary file, then lets the platform move it over the target in
 * one step; on either failure it removes the temporary file and logs which step failed.
 */
#include "support/AtomicFile.h"

#include <fstream>
#include <system_error>

#include "support/Log.h"

namespace zv {

bool WriteFileAtomically(const filesystempath& path, std::string_view text) {
  const filesystempath temporary(path.u8string() + ".tmp");
  const auto temporaryFs = platform::ToFsPath(temporary.native());
  bool written = false;
  {
    std::ofstream out(temporaryFs, std::ios::out | std::ios::trunc);
    if (out) {
      out.write(text.data(), static_cast<std::streamsize>(text.size()));
      out.close();
      // Checked after close(), which flushes, so a failed final write also counts as not written.
      written = !out.fail();
    }
  }
  if (written && platform::ReplaceFileAtomically(temporary.native(), path.native())) return true;

  // Read before the cleanup, whose own system calls could change the error code.
  const unsigned long error = platform::LastErrorCode();
  std::error_code ec;
  std::filesystem::remove(temporaryFs, ec);
  Log("WriteFileAtomically() %s failed to %s: %lu", path.u8string().c_str(),
      written ? "replace" : "write", error);
  return false;
}

}  // namespace zv
