// The value scaling and fader curves at the values that matter: breakpoints, centres, ends and
// the rounding between them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "mapping/ValueScaling.h"

namespace {

using namespace ValueScaling;

struct Fader7Case {
  int value;
  bool max15;
  float db;
};

TEST(FaderCurveTest, SevenBitBreakpointsAndBetween) {
  const Fader7Case cases[] = {
      {0, false, -70.0f}, {24, false, -40.0f}, {32, false, -30.0f}, {64, false, -10.0f},
      {96, false, 0.0f},  {127, false, 10.0f}, {12, false, -55.0f}, {100, false, 1.25f},
      {0, true, -70.0f},  {64, true, -5.0f},   {80, true, 0.0f},    {127, true, 15.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FaderDbFrom7Bit(static_cast<std::uint8_t>(c.value), c.max15), c.db, 1e-4)
        << c.value << (c.max15 ? " max 15 dB" : "");
  }
}

struct Fader14Case {
  int value;
  bool xtouch;
  bool max15;
  float db;
};

TEST(FaderCurveTest, FourteenBitRowsColumnsAndTop) {
  const Fader14Case cases[] = {
      {0, false, false, -70.0f},
      {512, false, false, -60.0f},
      {8192, false, false, -10.0f + 5.0f * 752.0f / 2816.0f},
      {12496, false, false, 0.0f},
      {16368, false, false, 10.0f},
      {16369, false, false, 10.0f},  // above the last breakpoint: the top
      {16369, true, false, 10.0f},   // also on the X-Touch row, whose last point is higher
      {16383, true, true, 15.0f},
      {10652, true, false, -5.0f},
      {12772, true, false, 0.0f},
      {12496, false, true, 5.0f},
      {256, false, false, -65.0f},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(FaderDbFrom14Bit(static_cast<std::uint16_t>(c.value), c.xtouch, c.max15), c.db,
                1e-3)
        << c.value << (c.xtouch ? " x-touch" : "") << (c.max15 ? " max 15 dB" : "");
  }
}

TEST(FaderCurveTest, DbBackToControllerValues) {
  EXPECT_EQ(DbTo7Bit(0.0f, false), 96);
  EXPECT_EQ(DbTo7Bit(0.0f, true), 80);
  EXPECT_EQ(DbTo7Bit(-70.0f, false), 0);
  EXPECT_EQ(DbTo7Bit(-71.0f, false), 0);
  EXPECT_EQ(DbTo7Bit(11.0f, false), 127);
  EXPECT_EQ(DbTo7Bit(11.0f, true), 115);  // within the 15 dB column: interpolated
  EXPECT_EQ(DbTo7Bit(-10.0f, false), 64);
  EXPECT_EQ(DbTo7Bit(-55.0f, false), 12);
  EXPECT_EQ(DbTo7Bit(std::nanf(""), false), 0);

  EXPECT_EQ(DbTo14Bit(0.0f, false, false), 12496);
  EXPECT_EQ(DbTo14Bit(0.0f, true, false), 12772);
  EXPECT_EQ(DbTo14Bit(99.0f, false, false), 16368);
  EXPECT_EQ(DbTo14Bit(99.0f, true, false), 16380);
  EXPECT_EQ(DbTo14Bit(-80.0f, true, true), 0);
  EXPECT_EQ(DbTo14Bit(-65.0f, false, false), 256);
  // Every 7-bit position survives the round trip through dB.
  for (int v = 0; v < 128; ++v) {
    for (bool max15 : {false, true}) {
      EXPECT_EQ(DbTo7Bit(FaderDbFrom7Bit(static_cast<std::uint8_t>(v), max15), max15), v) << v;
    }
  }
}

TEST(ValueScalingTest, SevenBitOntoUnipolarAndBipolarRanges) {
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(64, 0.0f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(63, 0.0f, 1.0f), 0.5f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(0, 0.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(127, 0.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(127, 10.0f, 20.0f), 20.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(64, 10.0f, 20.0f), 15.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(0, -1.0f, 0.0f), -1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(0, -1.0f, 4.0f), -1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(64, -1.0f, 4.0f), 0.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(127, -1.0f, 4.0f), 4.0f);
  EXPECT_FLOAT_EQ(ScaleFrom7Bit(90, -1.0f, 4.0f), 26.0f * 4.0f / 100.0f);
}

TEST(ValueScalingTest, FourteenBitOntoRanges) {
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(8191, -1.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(8192, -1.0f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(0, -1.0f, 1.0f), -1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(16383, -1.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(16383, 0.0f, 1.0f), 1.0f);
  EXPECT_FLOAT_EQ(ScaleFrom14Bit(0, 2.0f, 4.0f), 2.0f);
  EXPECT_NEAR(ScaleFrom14Bit(8192, 0.0f, 1.0f), 0.50003f, 1e-5);
}

TEST(ValueScalingTest, BackToControllerValues) {
  EXPECT_EQ(ScaleTo14Bit(0.0f, -1.0f, 1.0f), 8192);
  EXPECT_EQ(ScaleTo14Bit(-1.0f, -1.0f, 1.0f), 0);
  EXPECT_EQ(ScaleTo14Bit(1.0f, -1.0f, 1.0f), 16383);
  EXPECT_EQ(ScaleTo14Bit(5.0f, -1.0f, 1.0f), 16383);  // clamped first
  EXPECT_EQ(ScaleTo14Bit(0.5f, 0.0f, 1.0f), 8192);    // 8191.5 rounds away from zero
  EXPECT_EQ(ScaleTo7Bit(0.5f, 0.0f, 1.0f), 64);
  EXPECT_EQ(ScaleTo7Bit(0.0f, 0.0f, 1.0f), 0);
  EXPECT_EQ(ScaleTo7Bit(1.0f, 0.0f, 1.0f), 127);
  EXPECT_EQ(ScaleTo7Bit(0.0f, -1.0f, 4.0f), 64);
  EXPECT_EQ(ScaleTo7Bit(-0.25f, -1.0f, 4.0f), 38);  // -25 on the pan scale
  EXPECT_EQ(ScaleTo7Bit(-2.0f, -1.0f, 4.0f), 0);
  // An empty range (a colour parameter the host does not list) shows the bottom, never NaN.
  EXPECT_EQ(ScaleTo7Bit(3.0f, 0.0f, 0.0f), 0);
  EXPECT_EQ(ScaleTo14Bit(3.0f, 0.0f, 0.0f), 0);
  // The 7-bit positions of a pan come back where they were.
  for (int v = 0; v < 128; ++v) {
    if (v == 63) continue;  // 63 and 64 are both the centre
    EXPECT_EQ(ScaleTo7Bit(ScaleFrom7Bit(static_cast<std::uint8_t>(v), 0.0f, 1.0f), 0.0f, 1.0f), v)
        << v;
  }
}

// The displays show levels as printf's "%-3.2f" always did: the same text for every level a
// fader curve gives, for exact ties (0.125 rounds to even) and for the sign of zero.
TEST(LevelTextTest, WritesWhatPrintfWrites) {
  std::vector<float> values = {0.0f,    -0.0f,      -0.001f,  0.125f,   0.375f,   -2.625f,
                               0.005f,  9.995f,     -69.995f, 15.0f,    -70.0f,   1e-30f,
                               -1e-30f, 123456.78f, 1e12f,    -3.4e38f, INFINITY, -INFINITY};
  for (int value = 0; value < 16384; ++value) {
    values.push_back(FaderDbFrom14Bit(static_cast<std::uint16_t>(value), false, false));
    values.push_back(FaderDbFrom14Bit(static_cast<std::uint16_t>(value), true, true));
  }
  for (int value = 0; value < 128; ++value) {
    values.push_back(FaderDbFrom7Bit(static_cast<std::uint8_t>(value), false));
  }
  for (const float value : values) {
    char expected[48];
    std::snprintf(expected, sizeof expected, "%-3.2f", static_cast<double>(value));
    char text[48];
    EXPECT_EQ(FormatHundredths(value, text, sizeof text), std::strlen(expected));
    ASSERT_STREQ(text, expected) << value;
  }
  // Cut to fit, as snprintf cuts, and always terminated.
  char small[4];
  EXPECT_EQ(FormatHundredths(-12.5f, small, sizeof small), 3u);
  EXPECT_STREQ(small, "-12");
}

}  // namespace
