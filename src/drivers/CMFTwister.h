#pragma once

#include "midi/CMIDIDeviceHandler.h"

// Midi Fighter Twister: sixteen endless encoders (CC 0-15 on the first bank) whose presses are
// notes 0-15. The encoders send a burst of values per turn, so its input goes through the
// manager's paced queue, which keeps only the latest value of each control.
// Threads: no state; called from the host, MIDI input and queue threads.
class CMFTwister : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;

  void Initialize() override {}
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override {
    (void)data, (void)length;
  }
  std::uint32_t GetSysExBufferSize() override { return 512; }
  bool UsesMessageQueue() override { return true; }
  void BuildLayout(std::vector<ControlGroup>* layout) override;
};
