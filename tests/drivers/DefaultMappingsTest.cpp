/*
 * Checks which type letters have a built-in mapping array, which letters share one, and that a
 * generic controller saves no bindings.
 */
#include <gtest/gtest.h>

#include "DefaultMappingFixture.h"
#include "drivers/DefaultMappings.h"

namespace {

TEST(DefaultMappingsTest, GenericAndUnknownLettersHaveNoBuiltInMapping) {
  for (const char letter : {'X', 'Y', 'Z', '0', 'A', 'C', 'O', '\0'}) {
    EXPECT_EQ(DefaultMappings::LinesFor(letter), nullptr) << "letter " << letter;
  }
}

TEST(DefaultMappingsTest, MackieMainUnitsShareOneArrayAndExtendersAnother) {
  // Pointers are compared, so both letters must return the very same array, not just equal
  // contents.
  EXPECT_EQ(DefaultMappings::LinesFor('N'), DefaultMappings::LinesFor('P'));
  EXPECT_EQ(DefaultMappings::LinesFor('Q'), DefaultMappings::LinesFor('R'));
  EXPECT_NE(DefaultMappings::LinesFor('N'), DefaultMappings::LinesFor('Q'));
}

class GenericDefaultsTest : public zv::testing::DefaultMappingFixture {};

TEST_F(GenericDefaultsTest, AGenericControllerStartsWithEveryListEmpty) {
  const auto lines = DefaultMappingLines('X');
  ASSERT_FALSE(lines.empty());
  for (const std::string& line : lines) {
    // A binding line begins with K, C or P, then a space and at least one more character.
    const bool binding =
        line.size() > 2 && (line[0] == 'K' || line[0] == 'C' || line[0] == 'P') && line[1] == ' ';
    EXPECT_FALSE(binding) << line;
  }
}

}  // namespace
