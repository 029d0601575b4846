#pragma once

// Helpers of the native platform layer, for tests.

#include <string>

namespace zv::platform::native {

// The native form of a path: UTF-8 with '/' separators.
std::string NativePathString(const std::u16string& path);

}  // namespace zv::platform::native
