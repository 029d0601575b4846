/*
 * Converts decimal text to numbers in the manner of std::stoul and std::stof:
 * std::invalid_argument when no number is read, std::out_of_range when the value does not fit,
 * with any text after the number accepted.
 */
#include "mapping/NumberParsing.h"

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

namespace NumberParsing {

std::uint32_t Stoul(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const unsigned long long value = std::strtoull(begin, &end, 10);
  if (end == begin) throw std::invalid_argument("invalid stoul argument");
  // strtoull wraps a leading '-'; as a 32-bit conversion "-1" means 0xFFFFFFFF.
  const char* p = begin;
  while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
  const bool negative = *p == '-';
  if (errno == ERANGE) throw std::out_of_range("stoul argument out of range");
  // Example: "-5" makes strtoull return 2^64 - 5, so the magnitude is 5 and the result is
  // 0xFFFFFFFB; "-4294967296" throws.
  if (negative) {
    const unsigned long long magnitude = 0ULL - value;
    if (magnitude > 0xFFFFFFFFULL) throw std::out_of_range("stoul argument out of range");
    return static_cast<std::uint32_t>(0U - static_cast<std::uint32_t>(magnitude));
  }
  // "4294967296" fits strtoull but not 32 bits, so it throws.
  if (value > 0xFFFFFFFFULL) throw std::out_of_range("stoul argument out of range");
  return static_cast<std::uint32_t>(value);
}

float Stof(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  const float value = std::strtof(begin, &end);
  if (end == begin) throw std::invalid_argument("invalid stof argument");
  if (errno == ERANGE) throw std::out_of_range("stof argument out of range");
  return value;
}

}  // namespace NumberParsing
