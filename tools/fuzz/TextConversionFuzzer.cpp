// Arbitrary bytes through the conversions between UTF-8 (text inside the program) and UTF-16
// (paths and the platform): as UTF-8 text, with and without a limit in UTF-16 units, and as
// UTF-16 units. Nothing throws; what comes out is well formed; well-formed input round-trips
// exactly; a limited conversion is the unlimited one cut at a character boundary.

#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzChecks.h"
#include "WellFormedUtf8.h"
#include "support/TextConversion.h"

namespace {

using fuzzchecks::Check;
using fuzzchecks::Escaped;

void CheckUtf8Input(const std::string& text, std::size_t limit) {
  const std::u16string wide = zv::Utf8ToUtf16(text);
  Check(fuzzchecks::IsValidUtf16(wide), "UTF-8 becomes valid UTF-16", Escaped(text));
  const std::string back = zv::Utf16ToUtf8(wide);
  Check(hostsim::IsWellFormedUtf8(back), "UTF-8 to UTF-16 to UTF-8 is valid UTF-8", Escaped(text));
  if (hostsim::IsWellFormedUtf8(text)) {
    Check(back == text, "valid UTF-8 round-trips exactly", Escaped(text) + " -> " + Escaped(back));
  }

  const std::u16string cut = zv::Utf8ToUtf16(text, limit);
  Check(cut.size() <= limit, "a limited conversion keeps to its limit");
  Check(wide.compare(0, cut.size(), cut) == 0, "a limited conversion is a prefix of the whole");
  Check(fuzzchecks::IsValidUtf16(cut), "a limited conversion never splits a character");
  // It stops only where the next character would not fit.
  if (cut.size() < wide.size()) {
    const bool pair = wide[cut.size()] >= 0xD800 && wide[cut.size()] <= 0xDBFF;
    Check(cut.size() + (pair ? 2 : 1) > limit, "a limited conversion takes all that fits");
  }
}

void CheckUtf16Input(const std::u16string& units) {
  const std::string narrow = zv::Utf16ToUtf8(units);
  Check(hostsim::IsWellFormedUtf8(narrow), "UTF-16 becomes valid UTF-8", Escaped(narrow));
  if (fuzzchecks::IsValidUtf16(units)) {
    Check(zv::Utf8ToUtf16(narrow) == units, "valid UTF-16 round-trips exactly");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte is the limit of the cut conversion; the rest is the text.
  const std::size_t limit = data[0];
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  try {
    CheckUtf8Input(text, limit);
    std::u16string units(text.size() / 2, u'\0');
    std::memcpy(units.data(), text.data(), units.size() * 2);
    CheckUtf16Input(units);
  } catch (...) {
    fuzzchecks::Fail("text conversion never throws");
  }
  return 0;
}
