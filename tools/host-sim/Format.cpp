/*
 * Text helpers for the transcript: four-character status codes, fixed-decimal floats, quoted
 * strings with escapes and space-separated hex bytes.
 */
#include "Format.h"

#include <cmath>
#include <cstdio>

namespace hostsim {

// The four bytes are read from the high byte down; if all are printable ASCII they are shown
// quoted, otherwise the whole code is shown as 8-digit hex, so 0x41424344 gives 'ABCD' and -1
// gives 0xFFFFFFFF.
std::string FormatStatus(std::int32_t status) {
  if (status == 0) return "0";
  const auto code = static_cast<std::uint32_t>(status);
  std::string chars;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const char c = static_cast<char>((code >> shift) & 0xFF);
    if (c < 0x20 || c > 0x7E) {
      char buffer[16];
      std::snprintf(buffer, sizeof buffer, "0x%08X", code);
      return buffer;
    }
    chars.push_back(c);
  }
  return "'" + chars + "'";
}

std::string FormatFloat(double value, int decimals) {
  // NaN and infinities get fixed words rather than the platform's printf spelling.
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+inf" : "-inf";
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text = buffer;
  // -0.000 reads as a different value than 0.000 in a diff; it is the same level.
  if (text.find_first_not_of("-0.") == std::string::npos && text[0] == '-') text.erase(0, 1);
  return text;
}

std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        // Other control bytes and DEL become \xNN; bytes from 0x80 up pass through unchanged, so
        // UTF-8 text stays readable.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
          char buffer[8];
          std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned char>(c));
          out += buffer;
        } else {
          out.push_back(c);
        }
    }
  }
  out += "\"";
  return out;
}

// {0x90, 0x3C, 0x7F} gives "90 3C 7F"; an empty vector gives an empty string.
std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string out;
  char buffer[4];
  for (const std::uint8_t byte : bytes) {
    if (!out.empty()) out.push_back(' ');
    std::snprintf(buffer, sizeof buffer, "%02X", byte);
    out += buffer;
  }
  return out;
}

}  // namespace hostsim
