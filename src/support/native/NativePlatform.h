#pragma once

// Helpers of the native platform layer, for tests.

#include <string>
#include <vector>

#include "support/HttpsDownload.h"

namespace zv::platform::native {

// The native form of a path: UTF-8 with '/' separators.
std::string NativePathString(const std::u16string& path);

// The documents OpenDocument was asked to open since the last call, oldest first.
std::vector<std::u16string> TakeOpenedDocuments();

// Puts a server in DownloadText's place (it fills the body; DownloadText then applies its size
// limit). An empty function takes it away again.
void SetDownloadHandler(TextDownloader handler);

}  // namespace zv::platform::native
