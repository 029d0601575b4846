#include "support/UpdateVersion.h"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string_view>

#include "support/Log.h"

namespace zv {

namespace {

// A decimal int as the standard library's string-to-int reads it: leading white space, an
// optional sign, then at least one digit; anything after the digits is ignored. False instead of
// an exception for text that is not a number or a number out of range.
bool ReadDecimal(std::string_view text, int& value) {
  std::size_t at = 0;
  while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at]))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    negative = text[at] == '-';
    ++at;
  }
  long long magnitude = 0;
  const char* first = text.data() + at;
  const char* last = text.data() + text.size();
  if (first == last || !std::isdigit(static_cast<unsigned char>(*first))) return false;
  const auto [end, error] = std::from_chars(first, last, magnitude);
  if (error != std::errc() || end == first) return false;
  const long long signedValue = negative ? -magnitude : magnitude;
  if (signedValue < std::numeric_limits<int>::min() ||
      signedValue > std::numeric_limits<int>::max()) {
    return false;
  }
  value = static_cast<int>(signedValue);
  return true;
}

}  // namespace

bool ParseVersion(const std::string& text, int& major, int& minor, int& patch) {
  major = minor = patch = 0;
  const std::size_t firstDot = text.find('.');
  if (firstDot == std::string::npos) return false;
  if (!ReadDecimal(std::string_view(text).substr(0, firstDot), major)) return false;
  const std::size_t secondDot = text.find('.', firstDot + 1);
  if (secondDot == std::string::npos) return false;
  if (!ReadDecimal(std::string_view(text).substr(firstDot + 1, secondDot - firstDot - 1), minor)) {
    return false;
  }
  const std::size_t thirdDot = text.find('.', secondDot + 1);
  const std::size_t patchEnd = thirdDot == std::string::npos ? text.size() : thirdDot;
  return ReadDecimal(std::string_view(text).substr(secondDot + 1, patchEnd - secondDot - 1), patch);
}

void TrimVersion(std::string& text) {
  static constexpr char kVersionCharacters[] = "0123456789.";
  const std::size_t first = text.find_first_of(kVersionCharacters);
  const std::size_t last = text.find_last_of(kVersionCharacters);
  if (first == std::string::npos || first >= last) {
    text.clear();
    return;
  }
  text = text.substr(first, last - first + 1);
}

bool IsNewerVersion(const std::string& latest, const std::string& own) {
  int latestMajor = 0, latestMinor = 0, latestPatch = 0;
  int ownMajor = 0, ownMinor = 0, ownPatch = 0;
  if (!ParseVersion(latest, latestMajor, latestMinor, latestPatch)) return false;
  if (!ParseVersion(own, ownMajor, ownMinor, ownPatch)) return false;
  if (latestMajor != ownMajor) return latestMajor > ownMajor;
  if (latestMinor != ownMinor) return latestMinor > ownMinor;
  return latestPatch > ownPatch;
}

bool IsUsableVersion(const std::string& text) {
  if (text.size() < 3 || text.size() > 11) return false;
  int major = 0, minor = 0, patch = 0;
  if (!ParseVersion(text, major, minor, patch)) return false;
  return major != 0 || minor != 0 || patch != 0;
}

bool FetchLatestVersion(std::string& text, const platform::TextDownloader& download,
                        const std::string& url) {
  std::string body;
  if (!download || !download(url, body)) return false;
  // The platform download already refuses long bodies; a downloader put in its place is held to
  // the same limit, so a long answer that happens to trim to a version is never taken.
  if (body.size() > platform::kMaxDownloadBytes) {
    Log("FetchLatestVersion answer of %zu bytes ignored", body.size());
    return false;
  }
  TrimVersion(body);
  if (!IsUsableVersion(body)) return false;
  text = body;
  return true;
}

bool FetchLatestVersion(std::string& text) {
  return FetchLatestVersion(text, platform::DownloadText, kUpdateEndpoint);
}

}  // namespace zv
