#pragma once

// The one HTTPS request the plug-in makes: fetching a short text from a web server. Windows
// speaks WinHTTP (win/); the native build has no HTTPS client and answers only what a test or
// the host simulator hands it (native/, see NativePlatform.h).

#include <cstddef>
#include <functional>
#include <string>

namespace zv::platform {

// The longest body DownloadText accepts. The answers it fetches are a few bytes long; a longer
// one is not what was asked for, and holding it all would let a server fill the editor's memory.
inline constexpr std::size_t kMaxDownloadBytes = 4096;

// GETs the HTTPS URL (UTF-8; port 443 unless the URL names another) and gives its body. True
// when the body is not empty. A body longer than kMaxDownloadBytes is dropped (logged, body
// empty, false). Failures are logged with the system's error code.
bool DownloadText(const std::string& url, std::string& body);

// The download function as a value, for code that lets tests put another in its place.
using TextDownloader = std::function<bool(const std::string& url, std::string& body)>;

}  // namespace zv::platform
