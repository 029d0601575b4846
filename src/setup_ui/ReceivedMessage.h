#pragma once

#include <cstdint>
#include <string>

class CMIDIDevice;

// One distinct message learned while the setup window is open: what the Assign window lists and
// what a function is bound to. The letters are those of the mapping file.
struct ReceivedMessage {
  char kind = 'C';  // 'K' note, 'C' control change, 'P' pitch bend
  std::uint8_t channel = 0;
  std::uint8_t number = 0;        // 0 for pitch bend
  std::uint8_t isButton = 0;      // 1 when it came through a button path of the processor interface
  std::uint32_t ccMode = 0;       // for 'C' on the control-change path: the device's mode index
  CMIDIDevice* device = nullptr;  // devices live as long as the process
  std::string label;
  std::string spare;  // always empty; kept so the record matches what the windows carry

  // Same message from the same device (the label and the flags aside).
  bool SameControl(const ReceivedMessage& other) const {
    return kind == other.kind && channel == other.channel && number == other.number &&
           device == other.device;
  }
};
