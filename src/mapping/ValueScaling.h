#pragma once

#include <cstdint>

// Conversions between controller values and the values actions work with.
namespace ValueScaling {

// The pan curve: a 7-bit value to -100..+100 (63 and 64 both give 0).
int PanCurve(std::uint8_t value7);
// Its inverse: -100..+100 (clamped) to the smallest 7-bit value reaching it; 0 gives 64.
std::uint8_t InversePanCurve(int value);

}  // namespace ValueScaling
