#pragma once

// Helpers of the native platform layer, for tests.

#include <string>
#include <vector>

namespace zv::platform::native {

// The native form of a path: UTF-8 with '/' separators.
std::string NativePathString(const std::u16string& path);

// The documents OpenDocument was asked to open since the last call, oldest first.
std::vector<std::u16string> TakeOpenedDocuments();

}  // namespace zv::platform::native
