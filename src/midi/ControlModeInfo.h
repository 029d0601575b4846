#pragma once

#include <cstdint>

// What is known about one controller of a generic device: value statistics and its mode.
struct ControlModeInfo {
  std::uint32_t total = 0;
  std::uint32_t countMackie = 0;
  std::uint32_t countOffset64 = 0;
  std::uint32_t countTwosComplement = 0;
  std::uint32_t countOffset16 = 0;
  std::uint32_t countExtremes = 0;
  std::uint32_t mode = 0;  // 0 = not decided
};
