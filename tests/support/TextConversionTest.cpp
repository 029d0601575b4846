/*
 * Tests the UTF-8 and UTF-16 converters: table-driven decoding of valid and malformed UTF-8, round
 * trips of valid text, repairing UTF-8 without changing its encoding, unpaired surrogates on the
 * way back, and the output limit of Utf8ToUtf16.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include "support/TextConversion.h"

namespace zv {
namespace {

struct ConversionCase {
  const char* name;
  std::string utf8;
  std::u16string utf16;
  friend void PrintTo(const ConversionCase& row, std::ostream* os) { *os << row.name; }
};

class Utf8ToUtf16Test : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Utf8ToUtf16Test, Converts) { EXPECT_EQ(Utf8ToUtf16(GetParam().utf8), GetParam().utf16); }

// An incomplete or invalid sequence gives one U+FFFD for the whole sequence, not one per byte: the
// truncated three-byte sequence at the end yields a single replacement.
INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8ToUtf16Test,
    ::testing::Values(
        ConversionCase{"Empty", "", u""}, ConversionCase{"Ascii", "X-Touch", u"X-Touch"},
        ConversionCase{"TwoAndThreeBytes", "Gr\xC3\xB6\xC3\x9F\xE2\x82\xAC",
                       u"Gr\u00F6\u00DF\u20AC"},
        ConversionCase{"Supplementary", "\xF0\x9F\x8E\xB9", u"\xD83C\xDFB9"},
        // Malformed input never throws: each bad sequence becomes U+FFFD and decoding goes on.
        ConversionCase{"StrayContinuation", "a\x80z", u"a\uFFFDz"},
        ConversionCase{"TruncatedAtEnd", "a\xE2\x82", u"a\uFFFD"},
        ConversionCase{"InterruptedSequence", "\xC3z", u"\uFFFDz"},
        ConversionCase{"Overlong", "\xC0\xAF", u"\uFFFD"},
        ConversionCase{"EncodedSurrogate", "\xED\xA0\x80", u"\uFFFD"}),
    zv::testing::CaseName());

TEST(TextConversionTest, RoundTripsValidText) {
  const std::string text =
      "Ma\xC3\xB1"
      "ana \xF0\x9F\x8E\xB9 \xE2\x82\xAC";
  EXPECT_EQ(Utf16ToUtf8(Utf8ToUtf16(text)), text);
}

TEST(TextConversionTest, ValidUtf8KeepsGoodTextAndReplacesBadBytes) {
  EXPECT_EQ(ToValidUtf8("cmd.file.save \xE2\x82\xAC"), "cmd.file.save \xE2\x82\xAC");
  // Each bad byte, including a lone lead byte at the end, becomes the three-byte UTF-8 form of
  // U+FFFD, while valid text passes through byte for byte.
  EXPECT_EQ(ToValidUtf8("a\xFFz\xC3"), "a\xEF\xBF\xBDz\xEF\xBF\xBD");
}

TEST(TextConversionTest, UnpairedSurrogateBecomesReplacement) {
  EXPECT_EQ(Utf16ToUtf8(u"a\xD800z"), "a\xEF\xBF\xBDz");
}

TEST(TextConversionTest, LimitNeverSplitsASurrogatePair) {
  // The limit counts UTF-16 units. "ab" takes two, and the supplementary character needs a pair of
  // two more, so a limit of 3 drops the whole pair instead of keeping half, while 4 fits it.
  EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x8E\xB9", 3), u"ab");
  EXPECT_EQ(Utf8ToUtf16("ab\xF0\x9F\x8E\xB9", 4), u"ab\xD83C\xDFB9");
}

}  // namespace
}  // namespace zv
