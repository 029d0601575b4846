#pragma once

#include <cstdint>
#include <mutex>
#include <set>

class CMIDIDevice;

// The process-wide modifier state: Shift, Option, Control and Alt held by buttons (each button
// adds its own key, so a modifier stays held while any of its buttons is down, on any
// controller) or locked, and the Marker, Nudge and Scrub toggles.
// Threads: MIDI input and queue threads of every controller; guarded by mMutex.
class ZVModifiers {
 public:
  enum Modifier { kShift = 0, kOption = 1, kControl = 2, kAlt = 3 };
  enum Toggle { kMarker = 0, kNudge = 1, kScrub = 2 };

  static ZVModifiers& Instance();

  // (kind << 24) + (device's reported ID << 16) + control number.
  static std::uint32_t HolderKey(char kind, CMIDIDevice* device, std::uint8_t number);

  bool IsShift() const { return IsActive(kShift); }
  bool IsOption() const { return IsActive(kOption); }
  bool IsControl() const { return IsActive(kControl); }
  bool IsAlt() const { return IsActive(kAlt); }
  bool IsActive(Modifier modifier) const;

  void Hold(Modifier modifier, std::uint32_t key);
  void Release(Modifier modifier, std::uint32_t key);
  void ToggleLock(Modifier modifier);

  bool GetToggle(Toggle toggle) const;
  void FlipToggle(Toggle toggle);
  void SetToggle(Toggle toggle, bool on);

  // "Panic": no holders, no locks, no toggles.
  void Clear();

 private:
  ZVModifiers() = default;

  mutable std::mutex mMutex;
  std::set<std::uint32_t> mHolders[4];
  bool mLocks[4] = {false, false, false, false};
  bool mToggles[3] = {false, false, false};
};
