/*
 * Tests the update version helpers: TrimVersion cuts received text down to its version characters,
 * ParseVersion reads three numbers, IsNewerVersion compares against the program's own version, and
 * IsUsableVersion accepts or refuses a version string. Each helper has its own table of named
 * rows. The rows cover malformed input that must be refused rather than throw.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "CaseName.h"

#include "support/UpdateVersion.h"

namespace zv {
namespace {

struct TrimCase {
  const char* name;
  const char* text;
  const char* trimmed;
  friend void PrintTo(const TrimCase& row, std::ostream* os) { *os << row.name; }
};

class TrimVersionTest : public ::testing::TestWithParam<TrimCase> {};

TEST_P(TrimVersionTest, KeepsFirstToLastVersionCharacter) {
  std::string text = GetParam().text;
  TrimVersion(text);
  EXPECT_EQ(text, GetParam().trimmed);
}

// Everything from the first to the last version character is kept, tags included. A result shorter
// than two characters is cleared: "2" and "x2y" each keep one character and end up empty, while
// "v12" keeps "12".
INSTANTIATE_TEST_SUITE_P(Cases, TrimVersionTest,
                         ::testing::Values(TrimCase{"PrefixAndLineEnd", "v1.10.0\r\n", "1.10.0"},
                                           TrimCase{"Blanks", "  1.9.7 ", "1.9.7"},
                                           TrimCase{"SingleDigit", "2", ""},
                                           TrimCase{"SingleDigitInText", "x2y", ""},
                                           TrimCase{"NoVersionCharacters", "<html>", ""},
                                           TrimCase{"Empty", "", ""},
                                           TrimCase{"TwoCharacters", "v12", "12"},
                                           TrimCase{"InnerTextKept", "1.2<b>3", "1.2<b>3"}),
                         testing::CaseName());

struct ParseCase {
  const char* name;
  const char* text;
  bool parsed;
  int major, minor, patch;
  friend void PrintTo(const ParseCase& row, std::ostream* os) { *os << row.name; }
};

class ParseVersionTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseVersionTest, ReadsThreeNumbers) {
  // The outputs start at 7, so the rows show that ParseVersion resets every part to 0 even when it
  // refuses the text.
  int major = 7, minor = 7, patch = 7;
  EXPECT_EQ(ParseVersion(GetParam().text, major, minor, patch), GetParam().parsed);
  EXPECT_EQ(major, GetParam().major);
  EXPECT_EQ(minor, GetParam().minor);
  EXPECT_EQ(patch, GetParam().patch);
}

// Parts are kept as far as parsing got. In "1.2." major and minor stay although the patch is
// empty, but in "1.9" only the major stays, so a part counts once the dot after it is found.
// Leading blanks and one sign are accepted. Text after a number's digits is skipped, as "1x.2.3y"
// shows. A number beyond int range is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseVersionTest,
    ::testing::Values(ParseCase{"Own", "1.9.6", true, 1, 9, 6},
                      ParseCase{"TwoDigitMinor", "1.10.0", true, 1, 10, 0},
                      ParseCase{"BlanksAndSigns", " 2.\t3.+4", true, 2, 3, 4},
                      ParseCase{"Negative", "-1.0.0", true, -1, 0, 0},
                      ParseCase{"FourthPartIgnored", "1.2.3.4", true, 1, 2, 3},
                      ParseCase{"TextAfterDigits", "1x.2.3y", true, 1, 2, 3},
                      ParseCase{"NoDot", "196", false, 0, 0, 0},
                      ParseCase{"OneDotKeepsMajor", "1.9", false, 1, 0, 0},
                      // Not numbers: refused, never an exception out of the check thread.
                      ParseCase{"Letters", "a.b.c", false, 0, 0, 0},
                      ParseCase{"LetterMinor", "1.x.3", false, 1, 0, 0},
                      ParseCase{"EmptyPatch", "1.2.", false, 1, 2, 0},
                      ParseCase{"DoubleSign", "+-1.0.0", false, 0, 0, 0},
                      ParseCase{"OutOfRange", "99999999999.0.0", false, 0, 0, 0}),
    testing::CaseName());

struct CompareCase {
  const char* name;
  const char* latest;
  bool newer;
  friend void PrintTo(const CompareCase& row, std::ostream* os) { *os << row.name; }
};

class NewerVersionTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(NewerVersionTest, ComparesWithOwnVersion) {
  // The rows assume kOwnVersion is 1.9.6, as the Equal row shows. Parts compare as numbers, major
  // first, so 1.10.0 is newer although it sorts lower as text, and 0.99.99 is older despite larger
  // later parts.
  EXPECT_EQ(IsNewerVersion(GetParam().latest, kOwnVersion), GetParam().newer);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewerVersionTest,
                         ::testing::Values(CompareCase{"HigherMinorAsNumber", "1.10.0", true},
                                           CompareCase{"HigherMajor", "2.0.0", true},
                                           CompareCase{"HigherPatch", "1.9.7", true},
                                           CompareCase{"Equal", "1.9.6", false},
                                           CompareCase{"LowerPatch", "1.9.5", false},
                                           CompareCase{"LowerMajorHigherRest", "0.99.99", false},
                                           CompareCase{"LowerMinorHigherPatch", "1.8.99", false},
                                           CompareCase{"Unparsable", "1.x.0", false}),
                         testing::CaseName());

struct UsableCase {
  const char* name;
  const char* text;
  bool usable;
  friend void PrintTo(const UsableCase& row, std::ostream* os) { *os << row.name; }
};

class UsableVersionTest : public ::testing::TestWithParam<UsableCase> {};

TEST_P(UsableVersionTest, AcceptsThreeToElevenCharactersNotZero) {
  // "1.0" is refused although it is three characters long, like ParseVersion's one-dot case. 0.0.0
  // is refused, and eleven characters is the most accepted.
  EXPECT_EQ(IsUsableVersion(GetParam().text), GetParam().usable);
}

INSTANTIATE_TEST_SUITE_P(Cases, UsableVersionTest,
                         ::testing::Values(UsableCase{"Shortest", "1.0", false},
                                           UsableCase{"Plain", "1.0.0", true},
                                           UsableCase{"Zero", "0.0.0", false},
                                           UsableCase{"ElevenCharacters", "1234567.1.1", true},
                                           UsableCase{"TwelveCharacters", "12345678.1.1", false},
                                           UsableCase{"NotANumber", "1.a.0", false}),
                         testing::CaseName());

}  // namespace
}  // namespace zv
