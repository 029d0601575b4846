#include "mapping/ValueScaling.h"

#include <array>

namespace ValueScaling {
namespace {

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

}  // namespace ValueScaling
