#pragma once

// Version numbers of the weekly update check: reading the server's answer and comparing it with
// the plug-in's own version.

#include <cstdint>
#include <string>

#include "support/HttpsDownload.h"

namespace zv {

// The plug-in's own version, also written to the log at startup.
inline constexpr char kOwnVersion[] = "1.9.6";
// Where the latest released version is published: its body is the version as plain text.
inline constexpr char kUpdateEndpoint[] = "https://updates.zelvane.com/currentversion/trovia";
// The check runs only when more than this has passed since the last successful one.
inline constexpr std::int64_t kUpdateCheckIntervalSeconds = 604800;

// Reads "major.minor.patch" (each a decimal integer: leading white space and a sign allowed,
// text after the digits ignored). All outputs start at 0; numbers read before a failure stay.
// False when a '.' is missing or a part is not a number (or does not fit an int).
bool ParseVersion(const std::string& text, int& major, int& minor, int& patch);

// Keeps the text from the first to the last of "0123456789.", or makes it empty when there are
// fewer than two such characters.
void TrimVersion(std::string& text);

// Whether `latest` is a higher version than `own`; false when either does not parse.
bool IsNewerVersion(const std::string& latest, const std::string& own);

// Whether a trimmed answer is a usable version: 3 to 11 characters, parses, and is not 0.0.0.
bool IsUsableVersion(const std::string& text);

// Downloads `url` through `download`, trims the body and gives it in `text` when usable (text is
// left unchanged otherwise). An answer longer than the download limit counts as unusable.
bool FetchLatestVersion(std::string& text, const platform::TextDownloader& download,
                        const std::string& url);
// The same from the update endpoint with the platform's DownloadText.
bool FetchLatestVersion(std::string& text);

}  // namespace zv
