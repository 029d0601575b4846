#pragma once

// Controls of the native platform layer, for tests and the host simulator: the known folders
// become sub-folders of one root directory, and opening a document goes to a handler.

#include <functional>
#include <string>

namespace zv::platform::native {

// Known folders live under this directory: AppData/Roaming, AppData/Local, ProgramData and
// Documents. An empty root makes every lookup fail, as a failing shell would.
void SetKnownFolderRoot(const std::string& root);
std::string KnownFolderRoot();

// Receives every document the program opens. Without a handler, opening reports failure.
using OpenDocumentHandler = std::function<bool(const std::string& utf8Path)>;
void SetOpenDocumentHandler(OpenDocumentHandler handler);

// The native form of a path: UTF-8 with '/' separators.
std::string NativePathString(const std::u16string& path);

}  // namespace zv::platform::native
