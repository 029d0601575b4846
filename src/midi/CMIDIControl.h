#pragma once

#include <cstdint>

// A control in a device layout: the message it sends. Layouts describe the controller for the
// printable reference and the layer information.
class CMIDIControl {
 public:
  enum Kind : std::uint32_t { kControlChange = 0, kNote = 3, kPitchBend = 4, kEmpty = 6 };

  CMIDIControl(std::uint32_t kind, std::uint32_t number, std::uint8_t channel)
      : kind(kind), channel(channel), number(number) {}
  virtual ~CMIDIControl() = default;
  CMIDIControl(const CMIDIControl&) = default;
  CMIDIControl& operator=(const CMIDIControl&) = default;

  std::uint32_t kind;
  std::uint8_t channel;
  std::uint32_t number;
};
