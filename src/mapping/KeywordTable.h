#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The keyword tables of the binding families: parallel arrays of mapping-file keywords, display
// names and short labels, selected by one row index.
namespace KeywordTable {

// The first row whose keyword equals the text exactly (case-sensitive), or -1.
template <std::size_t N>
int Find(const char* const (&keywords)[N], const std::string& keyword) {
  for (std::size_t i = 0; i < N; ++i) {
    if (keyword == keywords[i]) return static_cast<int>(i);
  }
  return -1;
}

// A row index that is safe to read: out of range reads the first row.
template <std::size_t N>
const char* At(const char* const (&column)[N], std::uint32_t index) {
  return column[index < N ? index : 0];
}

}  // namespace KeywordTable
