#pragma once

#include <cstdint>

#include "midi/CMIDIDeviceHandler.h"

// Arturia BeatStep: the parameter upload makes the large encoder CC 0 and the sixteen encoders
// CC 1-16, all relative (the controller's third relative encoding), and the sixteen pads notes
// 1-16.
// Threads: no state; the upload runs on the thread that asks for it (the setup window), input
// and feedback calls on the MIDI input, queue and host threads.
class CBeatStep : public CMIDIDeviceHandler {
 public:
  static constexpr std::int64_t kUploadPauseNanoseconds = 40'000'000;
  static constexpr int kUploadMessageCount = 132;

  using CMIDIDeviceHandler::CMIDIDeviceHandler;

  void Initialize() override {}
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override {
    (void)data, (void)length;
  }
  std::uint32_t GetSysExBufferSize() override { return 512; }
  bool HasPresetDump() override { return true; }
  void SendPresetDump() override;
  std::uint32_t GetControlProtocol(std::uint8_t controller) override {
    (void)controller;
    return 6;  // Relative-3
  }
  void BuildLayout(std::vector<ControlGroup>* layout) override;
};
