#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zv {

// Text inside the program is UTF-8; paths and Win32 calls want UTF-16. Invalid input never
// throws: malformed sequences become U+FFFD, as the Windows UTF-8 code page does.

// Converts at most maxUnits UTF-16 units' worth of text (a code point is never split).
std::u16string Utf8ToUtf16(std::string_view text, std::size_t maxUnits = std::u16string::npos);
std::string Utf16ToUtf8(std::u16string_view text);
// The text with each malformed sequence replaced by U+FFFD, for receivers that take UTF-8 only.
std::string ToValidUtf8(std::string_view text);
// At most maxBytes bytes of the UTF-8 text, never ending inside a character.
std::string Utf8Prefix(std::string_view text, std::size_t maxBytes);

}  // namespace zv
