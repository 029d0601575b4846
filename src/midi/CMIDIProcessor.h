#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CMIDIDevice;

// Receives every decoded incoming message and device report from the MIDI manager. The manager
// holds its processor-list lock while it calls any slot.
class CMIDIProcessor {
 public:
  virtual ~CMIDIProcessor() = default;
  virtual void OnControlChange(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                               std::uint8_t value) {
    (void)device, (void)channel, (void)controller, (void)value;
  }
  // `step` is in sign-and-magnitude form: 1-63 clockwise, 65-127 counter-clockwise.
  virtual void OnControlDelta(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                              std::uint8_t step) {
    (void)device, (void)channel, (void)controller, (void)step;
  }
  virtual void OnControlButton(CMIDIDevice* device, std::uint8_t channel, std::uint8_t controller,
                               std::uint8_t value) {
    (void)device, (void)channel, (void)controller, (void)value;
  }
  virtual void OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                        std::uint8_t velocity) {
    (void)device, (void)channel, (void)note, (void)velocity;
  }
  virtual void OnNoteOff(CMIDIDevice* device, std::uint8_t channel, std::uint8_t note,
                         std::uint8_t velocity) {
    (void)device, (void)channel, (void)note, (void)velocity;
  }
  virtual void OnPitchBend(CMIDIDevice* device, std::uint8_t channel, std::uint16_t value) {
    (void)device, (void)channel, (void)value;
  }
  virtual bool DevicesReported(const std::vector<CMIDIDevice*>& devices) {
    (void)devices;
    return false;
  }
  // A processor with no interest in the output ports accepts them: refusing would leave every
  // device unreported, and each of its messages would start another report.
  virtual bool OutputsReported(const std::vector<std::string>& outputs) {
    (void)outputs;
    return true;
  }
  virtual void UpdateDevice(CMIDIDevice* device) { (void)device; }
};
