#pragma once

#include <string_view>

#include "support/filesystempath.h"

namespace zv {

// Writes a user's file so that a crash or a full disk never leaves half of it: the text goes to
// "NAME.tmp" in the same folder (text mode, so line ends are the platform's), reaches the disk,
// and then replaces NAME in one step. On failure the old file is untouched, the temporary file is
// removed, a log line says why, and the result is false.
bool WriteFileAtomically(const filesystempath& path, std::string_view text);

}  // namespace zv
