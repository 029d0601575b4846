// The X-Touch twin: which ports it stands for and the words it reads meters and rings as.

#include <gtest/gtest.h>

#include "ControllerTwin.h"

namespace hostsim {
namespace {

TEST(HostSimXTouchTwinTest, StandsForBothUnitsOnly) {
  EXPECT_NE(ControllerTwin::For("X-Touch"), nullptr);
  EXPECT_NE(ControllerTwin::For("X-Touch-Ext"), nullptr);
  EXPECT_EQ(ControllerTwin::For("X-Touch 2"), nullptr);
  EXPECT_EQ(ControllerTwin::For("X-TOUCH MINI"), nullptr);
}

TEST(HostSimXTouchTwinTest, ReadsMetersAndRingsAndAnswersNothing) {
  const auto twin = ControllerTwin::For("X-Touch-Ext");
  ASSERT_NE(twin, nullptr);
  struct Case {
    MidiBytes bytes;
    const char* words;  // empty: the generic decoding
  };
  const Case cases[] = {
      {{0xD0, 0x2A}, "meter strip 3 level 10"},
      {{0xD0, 0x70}, "meter strip 8 level 0"},
      {{0xB0, 0x31, 0x06}, "ring strip 2 position 6"},
      {{0xB0, 0x37, 0x5C}, "ring strip 8 position 12 mode 1 centre"},
      {{0xD1, 0x2A}, ""},        // another channel
      {{0xB0, 0x10, 0x06}, ""},  // a V-Pot's own controller
      {{0xB0, 0x38, 0x06}, ""},
      {{0xF0, 0x00, 0x00, 0x66, 0x15, 0x12, 0x00, 0x41, 0xF7}, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(twin->Describe(c.bytes), c.words);
    EXPECT_TRUE(twin->Answer(c.bytes).empty());
  }
}

}  // namespace
}  // namespace hostsim
