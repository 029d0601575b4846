#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "midi/CMIDIDeviceHandler.h"

// Behringer X-TOUCH MINI in its standard mode. The controller has two layers of its own (A and
// B, chosen on the panel) and shows the lights and rings of the active one only, so each
// feedback pass rewrites both layers and leaves the controller on the layer the user chose.
// Layer A: encoders CC 1-8, fader CC 9, encoder presses notes 0-7, buttons notes 8-23; layer B:
// encoders CC 11-18, fader CC 10, presses notes 24-31, buttons notes 32-47. On the way out the
// buttons of either layer are notes 0-15 after the program change that selects the layer.
// Threads: input (OnNoteInput, OnControlInput) on the MIDI input thread, PrepareFeedback on
// whichever thread produces feedback (host, input, queue); the record maps are guarded by mLock.
class CXTouchMini : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;

  // Standard mode, then both layers' rings centred and lights off, ending on layer A.
  static std::vector<std::uint8_t> StartupMessage();

  void Initialize() override;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override {
    (void)data, (void)length;
  }
  void OnNoteInput(std::uint8_t note) override { mLayerA = note < 24; }
  void OnControlInput(std::uint8_t controller, std::uint8_t value) override {
    (void)value;
    mLayerA = controller < 10;
  }
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override;
  std::uint32_t GetSysExBufferSize() override { return 512; }
  void BuildLayout(std::vector<ControlGroup>* layout) override;

  bool IsLayerAActive() const { return mLayerA; }

 private:
  std::atomic<bool> mLayerA{true};
  std::mutex mLock;
  // The last record sent for each number, kept for every later pass.
  std::map<std::uint32_t, FeedbackRecord> mControls;  // guarded by mLock
  std::map<std::uint32_t, FeedbackRecord> mNotes;     // guarded by mLock
};
