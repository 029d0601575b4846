#pragma once

// Small text helpers shared by the transcript writers: statuses, numbers, quoted text, bytes.

#include <cstdint>
#include <string>
#include <vector>

namespace hostsim {

// 0 as "0"; a four-character code as 'Parm' (first character in the most significant byte);
// anything else in hexadecimal.
std::string FormatStatus(std::int32_t status);

// A fixed number of decimals, so transcripts compare equal from run to run; NaN and infinities
// spelled out.
std::string FormatFloat(double value, int decimals = 3);

// Text in double quotes, with quotes, backslashes and control characters escaped.
std::string Quote(const std::string& text);

// "F0 00 7F" style.
std::string HexBytes(const std::vector<std::uint8_t>& bytes);

// A four-character code from its characters, first character in the most significant byte.
constexpr std::int32_t FourCharCode(char a, char b, char c, char d) {
  return static_cast<std::int32_t>(
      (static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 24) |
      (static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 16) |
      (static_cast<std::uint32_t>(static_cast<unsigned char>(c)) << 8) |
      static_cast<std::uint32_t>(static_cast<unsigned char>(d)));
}

}  // namespace hostsim
