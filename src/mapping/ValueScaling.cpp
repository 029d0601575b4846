/*
 * Converts between controller values and action values. The pan curve and its inverse are built
 * once into tables through function-local statics. Range scaling sends 7-bit values through that
 * curve and splits a range that crosses zero into two halves meeting at the controller's centre.
 * The fader functions interpolate between fixed breakpoint rows in both directions, and
 * FormatHundredths prints two decimals of a finite value without printf.
 */
#include "mapping/ValueScaling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

namespace ValueScaling {
namespace {

// Five linear pieces: 0..37 step by 2 from -100, 38..62 step by 1 from -25, 63 and 64 give 0,
// 65..89 give 1..25, and 90..127 step by 2 from 26 up to 100 (value 100 gives 46).
std::array<int, 128> MakePanTable() {
  std::array<int, 128> table{};
  for (int v = 0; v < 128; ++v) {
    if (v <= 37) {
      table[v] = -100 + 2 * v;
    } else if (v <= 62) {
      table[v] = -25 + (v - 38);
    } else if (v <= 64) {
      table[v] = 0;
    } else if (v <= 89) {
      table[v] = 1 + (v - 65);
    } else {
      table[v] = 26 + 2 * (v - 90);
    }
  }
  return table;
}

const std::array<int, 128>& PanTable() {
  static const std::array<int, 128> table = MakePanTable();
  return table;
}

// Each target gets the first index whose entry reaches it, so a target between two entries of a
// 2-step piece rounds up: -99 finds index 1, which gives -98. Target 0 takes 64, where the search
// would stop at 63.
std::array<std::uint8_t, 201> MakeInverseTable() {
  std::array<std::uint8_t, 201> inverse{};
  const auto& pan = PanTable();
  for (int r = -100; r <= 100; ++r) {
    std::uint8_t found = 127;
    for (int v = 0; v < 128; ++v) {
      if (pan[v] >= r) {
        found = static_cast<std::uint8_t>(v);
        break;
      }
    }
    inverse[r + 100] = r == 0 ? 64 : found;
  }
  return inverse;
}

}  // namespace

int PanCurve(std::uint8_t value7) { return PanTable()[value7 & 0x7F]; }

std::uint8_t InversePanCurve(int value) {
  static const std::array<std::uint8_t, 201> inverse = MakeInverseTable();
  if (value < -100) value = -100;
  if (value > 100) value = 100;
  return inverse[value + 100];
}

namespace {

// Fader curve breakpoints.
constexpr int kCurve7[8] = {0, 24, 32, 64, 80, 96, 112, 127};
constexpr int kDb7[2][8] = {{-70, -40, -30, -10, -5, 0, 5, 10},  // normal
                            {-70, -40, -30, -5, 0, 5, 10, 15}};  // 15 dB maximum
constexpr int kCurve14[2][11] = {
    {0, 512, 1392, 2336, 3792, 5120, 7440, 10256, 12496, 14544, 16368},    // standard
    {0, 1200, 2200, 3200, 4200, 6400, 8404, 10652, 12772, 14840, 16380}};  // X-Touch
constexpr int kDb14[2][11] = {{-70, -60, -50, -40, -30, -20, -10, -5, 0, 5, 10},
                              {-70, -50, -40, -30, -25, -15, -5, 0, 5, 10, 15}};

bool IsUnipolar(float min, float max) { return min >= 0.0f || max <= 0.0f; }

double Interpolate(const int* from, const int* to, int segment, double x) {
  const int i = segment;
  return to[i - 1] +
         static_cast<double>(to[i] - to[i - 1]) / (from[i] - from[i - 1]) * (x - from[i - 1]);
}

// dB onto a breakpoint row: below the first breakpoint 0, above the last the row's top value.
int DbToRow(double db, const int* row, const int* dbs, int count) {
  if (std::isnan(db) || db < dbs[0]) return 0;
  if (db > dbs[count - 1]) return row[count - 1];
  // The loop stops at the first breakpoint not below db. For -20 dB on the normal 7-bit column it
  // stops at -10, so the slope is (64 - 32) / 20 = 1.6 and the result is 32 + 16 = 48.
  int i = 1;
  while (i < count - 1 && dbs[i] < db) ++i;
  const double slope = static_cast<double>(row[i] - row[i - 1]) / (dbs[i] - dbs[i - 1]);
  return row[i - 1] + static_cast<int>(std::round((db - dbs[i - 1]) * slope));
}

}  // namespace

// The value goes through the pan curve first, for unipolar ranges too. With min -10 and max 20,
// value 100 gives pan 46 and then 46 * 20 / 100 = 9.2; values 63 and 64 give exactly 0.
float ScaleFrom7Bit(std::uint8_t value7, float min, float max) {
  const double v = PanCurve(value7);
  if (IsUnipolar(min, max)) {
    if (min != 0.0f) return static_cast<float>((max - min) * ((v + 100.0) / 200.0) + min);
    return static_cast<float>((v + 100.0) * (max / 200.0));
  }
  if (v < 0.0) return static_cast<float>(v * (min / -100.0));
  if (v > 0.0) return static_cast<float>(v * (max / 100.0));
  return 0.0f;
}

float ScaleFrom14Bit(std::uint16_t value14, float min, float max) {
  const double d = static_cast<double>(value14) / 16383.0;
  if (IsUnipolar(min, max)) {
    if (min != 0.0f) return static_cast<float>((max - min) * d + min);
    return static_cast<float>(d * max);
  }
  if (value14 == 8191 || value14 == 8192) return 0.0f;
  if (d < 0.5) return static_cast<float>(min - 2.0 * min * d);
  return static_cast<float>((d - 0.5) * 2.0 * max);
}

std::uint8_t ScaleTo7Bit(float value, float min, float max) {
  // Also taken for an inverted range or a NaN bound, and InversePanCurve(-100) is 0. A NaN value
  // counts as min.
  if (!(max > min)) return InversePanCurve(-100);  // an empty range: nothing to show
  double v = std::isnan(value) ? min : std::clamp(value, min, max);
  double r = 0.0;
  if (IsUnipolar(min, max)) {
    r = std::round((v - min) / (static_cast<double>(max) - min) * 200.0 - 100.0);
  } else if (v < 0.0) {
    r = std::round(v / min * -100.0);
  } else if (v > 0.0) {
    r = std::round(v / max * 100.0);
  }
  return InversePanCurve(static_cast<int>(std::clamp(r, -100.0, 100.0)));
}

std::uint16_t ScaleTo14Bit(float value, float min, float max) {
  if (!(max > min)) return 0;  // an empty range: nothing to show
  const double v = std::isnan(value) ? min : std::clamp(value, min, max);
  double r = 0.0;
  if (IsUnipolar(min, max)) {
    r = std::round((v - min) / (static_cast<double>(max) - min) * 16383.0);
  } else if (v < 0.0) {
    // The negative half fills 0..8192 and the rest, 0 included, fills 8192..16383. With min -4 and
    // max 4, -2 gives 4096 and 0 gives 8192.
    r = std::round((v - min) / -static_cast<double>(min) * 8192.0);
  } else {
    r = std::round(v / max * 8191.0 + 8192.0);
  }
  return static_cast<std::uint16_t>(std::clamp(r, 0.0, 16383.0));
}

// Segment 1 covers 0..24; above that, the search stops at the first breakpoint not below the
// value. Value 100 stops at 112 and gives 5 / 16 * 4 = 1.25 dB on the normal column.
float FaderDbFrom7Bit(std::uint8_t value7, bool max15dB) {
  const int v = value7 & 0x7F;
  int i = 1;
  if (v > kCurve7[1]) {
    i = 2;
    while (i < 7 && kCurve7[i] < v) ++i;
  }
  return static_cast<float>(Interpolate(kCurve7, kDb7[max15dB ? 1 : 0], i, v));
}

float FaderDbFrom14Bit(std::uint16_t value14, bool xtouch, bool max15dB) {
  const int* row = kCurve14[xtouch ? 1 : 0];
  const int* dbs = kDb14[max15dB ? 1 : 0];
  const int v = value14;
  // Above 16368 the column's top dB is returned without interpolating, on either breakpoint row.
  if (v > 16368) return static_cast<float>(dbs[10]);
  int i = 1;
  if (v > row[1]) {
    i = 2;
    while (i < 10 && row[i] < v) ++i;
  }
  return static_cast<float>(Interpolate(row, dbs, i, v));
}

std::uint8_t DbTo7Bit(float db, bool max15dB) {
  return static_cast<std::uint8_t>(DbToRow(db, kCurve7, kDb7[max15dB ? 1 : 0], 8));
}

std::uint16_t DbTo14Bit(float db, bool xtouch, bool max15dB) {
  return static_cast<std::uint16_t>(
      DbToRow(db, kCurve14[xtouch ? 1 : 0], kDb14[max15dB ? 1 : 0], 11));
}

std::size_t FormatHundredths(float value, char* out, std::size_t size) {
  if (!out || size == 0) return 0;
  // A float times 100 is exact in a double (24 + 7 bits), so rounding it to the nearest integer,
  // ties to even as printf rounds an exact tie, gives printf's two decimals.
  const double scaled = static_cast<double>(value) * 100.0;
  // Infinity, NaN and magnitudes from 1e15 up go through snprintf, and the bound keeps the
  // hundredths within unsigned long long. snprintf reports the untruncated length, hence the cap
  // at size - 1.
  if (!std::isfinite(scaled) || std::fabs(scaled) >= 1e17) {
    const int written = std::snprintf(out, size, "%-3.2f", static_cast<double>(value));
    return written < 0 ? 0 : std::min(static_cast<std::size_t>(written), size - 1);
  }
  // Ties go to even in the default rounding mode. For example, -6.0234 scales to about -602.34 and
  // gives 602.
  auto hundredths = static_cast<unsigned long long>(std::fabs(std::nearbyint(scaled)));
  char reversed[24];
  std::size_t count = 0;
  for (int decimal = 0; decimal < 2; ++decimal) {
    reversed[count++] = static_cast<char>('0' + hundredths % 10);
    hundredths /= 10;
  }
  reversed[count++] = '.';
  // At least one integer digit is written, so 0.5 prints as 0.50.
  do {
    reversed[count++] = static_cast<char>('0' + hundredths % 10);
    hundredths /= 10;
  } while (hundredths != 0);
  if (std::signbit(value)) reversed[count++] = '-';  // printf keeps the sign of -0.001 and -0
  // At least "0.00": wider than the field of 3, so there is never padding.
  std::size_t length = 0;
  while (count > 0 && length + 1 < size) out[length++] = reversed[--count];
  // The reversed copy stops one short of size, so a short buffer keeps the leading characters, as
  // snprintf would.
  out[length] = '\0';
  return length;
}

}  // namespace ValueScaling
