#pragma once

#include <cstddef>
#include <cstdint>

// Conversions between controller values and the values actions work with: the pan curve, the
// value-range scaling of pan, encoder and colour parameters, and the fader curves in dB.
// Rounding is half away from zero throughout.
namespace ValueScaling {

// The pan curve: a 7-bit value to -100..+100 (63 and 64 both give 0).
int PanCurve(std::uint8_t value7);
// Its inverse: -100..+100 (clamped) to the smallest 7-bit value reaching it; 0 gives 64.
std::uint8_t InversePanCurve(int value);

// A controller value onto [min, max]. A range that does not cross zero is scaled linearly; one
// that does (min < 0 < max) maps the controller's centre to exactly 0 and each half onto its side.
float ScaleFrom7Bit(std::uint8_t value7, float min, float max);
float ScaleFrom14Bit(std::uint16_t value14, float min, float max);
// And back; the value is clamped to the range first. An empty range (min == max) gives 0.
std::uint8_t ScaleTo7Bit(float value, float min, float max);
std::uint16_t ScaleTo14Bit(float value, float min, float max);

// Fader curves: piecewise-linear between breakpoints. `max15dB` selects the column that tops out
// at +15 dB instead of +10 dB; `xtouch` the 14-bit breakpoints of X-Touch motor faders.
float FaderDbFrom7Bit(std::uint8_t value7, bool max15dB);
float FaderDbFrom14Bit(std::uint16_t value14, bool xtouch, bool max15dB);
std::uint8_t DbTo7Bit(float db, bool max15dB);
std::uint16_t DbTo14Bit(float db, bool xtouch, bool max15dB);

// A level as the displays show it, printf's "%-3.2f" ("-6.02", "0.00", "-0.00"), into `out`
// (always terminated, cut to fit like snprintf); returns its length. A fader move shows its level
// on every message, and printf was a fifth of the move's cost.
std::size_t FormatHundredths(float value, char* out, std::size_t size);

}  // namespace ValueScaling
