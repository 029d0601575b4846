#pragma once

#include "midi/CMIDIDeviceHandler.h"

// The driver of every controller that is not a known model: it changes nothing. Such controllers
// are described by the user's mapping and their per-controller modes alone, so there is no
// system-exclusive input to collect and no reference layout to describe.
class CGenericMIDIDevice : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;

  void Initialize() override;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override;
  std::uint32_t GetSysExBufferSize() override;
  void BuildLayout(std::vector<ControlGroup>* layout) override;
};
