#pragma once

#include <string>
#include <string_view>

#include "support/Platform.h"

namespace zv {

// The known folder's path: under the root set below when there is one, otherwise the system's
// folder. Empty when the lookup fails (always the case natively without a root).
std::u16string ResolveKnownFolder(platform::KnownFolder folder);

// Puts every known folder under one directory (UTF-8), as AppData\Roaming, AppData\Local,
// ProgramData and Documents, created when first used. Tests give each run a private root; the
// host simulator gives the plug-in a home of its own. An empty root restores the system folders.
void SetKnownFolderRoot(std::string_view utf8Root);
std::string KnownFolderRoot();

}  // namespace zv
