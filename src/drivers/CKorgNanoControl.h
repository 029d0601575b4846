#pragma once

#include <cstdint>
#include <mutex>

#include "midi/CMIDIDeviceHandler.h"

// Korg nanoKONTROL2: makes sure the controller holds the scene the built-in mapping expects
// (knobs, faders and buttons on the control changes it binds). On start it asks for the current
// scene; when that differs from the stored one it uploads the stored scene and has the
// controller write it, trying again a limited number of times when the controller refuses.
// Threads: Initialize on the thread that creates the driver (host, device report or hot-plug
// thread), OnSysEx on the MIDI input thread; the check's state is guarded by mLock.
class CKorgNanoControl : public CMIDIDeviceHandler {
 public:
  enum State : std::int32_t {
    kIdle = 0,
    kWaitingForScene = 1,
    kWaitingForLoad = 2,
    kWaitingForWrite = 3,
    kGivenUp = 4,
  };
  static constexpr std::uint16_t kSceneLength = 402;
  // The first upload and at most nine more.
  static constexpr std::int32_t kMaxAttempts = 10;
  static const std::uint8_t kStoredScene[kSceneLength];
  static const std::uint8_t kSceneDumpRequest[11];
  static const std::uint8_t kSceneWriteRequest[11];

  using CMIDIDeviceHandler::CMIDIDeviceHandler;

  void Initialize() override;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override;
  std::uint32_t GetSysExBufferSize() override { return 512; }
  void BuildLayout(std::vector<ControlGroup>* layout) override;

  std::int32_t GetState();
  std::int32_t GetRetries();

 private:
  enum class Send { kNothing, kScene, kWriteRequest };
  // What to send after a failed acknowledgement; called with mLock held.
  Send RetryLocked();

  std::mutex mLock;
  std::int32_t mState = kIdle;  // guarded by mLock
  std::int32_t mRetries = 0;    // guarded by mLock
};
