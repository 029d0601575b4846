/*
 * Holds the process-wide modifier state in one function-local instance, and every accessor takes
 * mMutex for its single read or write. A modifier is active while it is locked or while its holder
 * set has any key.
 */
#include "mapping/ZVModifiers.h"

#include "midi/CMIDIDevice.h"

ZVModifiers& ZVModifiers::Instance() {
  static ZVModifiers instance;
  return instance;
}

// Kind goes in bits 24..31, ID in bits 16..23 and number in bits 0..7; a null device counts as ID
// 0. Kind 1, ID 2 and number 3 give 0x01020003.
std::uint32_t ZVModifiers::HolderKey(char kind, CMIDIDevice* device, std::uint8_t number) {
  const auto id = static_cast<std::uint8_t>(device ? device->GetId() : 0);
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(kind)) << 24) +
         (static_cast<std::uint32_t>(id) << 16) + number;
}

bool ZVModifiers::IsActive(Modifier modifier) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLocks[modifier] || !mHolders[modifier].empty();
}

void ZVModifiers::Hold(Modifier modifier, std::uint32_t key) {
  std::lock_guard<std::mutex> lock(mMutex);
  // A key that is already held is stored once, so a single Release ends it.
  mHolders[modifier].insert(key);
}

void ZVModifiers::Release(Modifier modifier, std::uint32_t key) {
  std::lock_guard<std::mutex> lock(mMutex);
  mHolders[modifier].erase(key);
}

void ZVModifiers::ToggleLock(Modifier modifier) {
  std::lock_guard<std::mutex> lock(mMutex);
  mLocks[modifier] = !mLocks[modifier];
}

bool ZVModifiers::GetToggle(Toggle toggle) const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mToggles[toggle];
}

void ZVModifiers::FlipToggle(Toggle toggle) {
  std::lock_guard<std::mutex> lock(mMutex);
  mToggles[toggle] = !mToggles[toggle];
}

void ZVModifiers::SetToggle(Toggle toggle, bool on) {
  std::lock_guard<std::mutex> lock(mMutex);
  mToggles[toggle] = on;
}

void ZVModifiers::Clear() {
  std::lock_guard<std::mutex> lock(mMutex);
  for (auto& holders : mHolders) holders.clear();
  for (bool& l : mLocks) l = false;
  for (bool& t : mToggles) t = false;
}
