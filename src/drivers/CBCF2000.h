#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "drivers/BControlPreset.h"
#include "midi/CMIDIDeviceHandler.h"

// The driver of the Behringer B-Control controllers, BCF2000 and BCR2000. It asks the unit who it
// is (the answer names the model and the unit), keeps motor faders from being sent the position
// they were just moved to, and uploads the preset that sets every control to the numbers the
// built-in mappings expect. Which model it drives comes from the drivers' table.
// Threads: the input thread (identity answer, control input) and the device report's readiness
// poll, guarded by mLock; feedback threads filter fader echoes (atomic); the preset upload runs on
// the thread that asked for it.
class CBCF2000 : public CMIDIDeviceHandler {
 public:
  CBCF2000(CMIDIDevice* device, BControlModel model);
  ~CBCF2000() override;

  void Initialize() override;
  bool IsReady() override;
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override;
  std::uint32_t GetSysExBufferSize() override;
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override;
  void OnControlInput(std::uint8_t controller, std::uint8_t value) override;
  std::uint8_t MapButtonValue(std::uint8_t value) override;
  void SendPresetDump() override;
  bool HasPresetDump() override;
  void BuildLayout(std::vector<ControlGroup>* layout) override;

  BControlModel Model() const { return mModel; }

  // The identity request every B-Control unit answers.
  static const std::array<std::uint8_t, 8> kIdentityRequest;
  // How long the device waits for the answer before it counts as ready without one.
  static constexpr std::int64_t kIdentityTimeoutNanoseconds = 100'000'000;
  // The pause after each preset line, so the controller keeps up.
  static constexpr std::int64_t kPresetLinePauseNanoseconds = 40'000'000;

 private:
  // The BCF2000's motor faders, controllers 81-88.
  static constexpr std::uint8_t kFirstFader = 81;
  static constexpr std::size_t kFaderCount = 8;
  // Outside the 7-bit range: no fader position received yet, so nothing counts as its echo.
  static constexpr std::uint8_t kNoEcho = 0xFF;

  bool FiltersFaderEchoes() const { return mModel == BControlModel::kBCF2000; }

  const BControlModel mModel;
  std::recursive_mutex mLock;
  bool mAwaitingIdentity = false;  // guarded by mLock
  std::int64_t mRequestTime = 0;   // guarded by mLock
  std::array<std::atomic<std::uint8_t>, kFaderCount> mFaderEcho;
};
