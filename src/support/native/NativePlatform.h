#pragma once

// Controls of the native platform layer, for tests and the host simulator: opening a document
// goes to a handler.

#include <functional>
#include <string>

namespace zv::platform::native {

// Receives every document the program opens. Without a handler, opening reports failure.
using OpenDocumentHandler = std::function<bool(const std::string& utf8Path)>;
void SetOpenDocumentHandler(OpenDocumentHandler handler);

// The native form of a path: UTF-8 with '/' separators.
std::string NativePathString(const std::u16string& path);

}  // namespace zv::platform::native
