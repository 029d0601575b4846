#pragma once

#include <utility>

#include "host/HostAbi.h"

namespace ZelvaneMidi {

// A host string the plug-in holds, given back through the string suite it came from when it
// leaves scope. It holds one only once the editor made it: MakeFromUTF8 or a call that fills it
// answered success. A refused call made none, and nothing is disposed for it.
// Movable, not copyable: one owner disposes each string once.
// Threads: used by one thread at a time, like the host string it holds.
class ScopedHostString {
 public:
  ScopedHostString() = default;
  explicit ScopedHostString(const StringSuite* strings) : mStrings(strings) {}
  // A host that throws out of Dispose here is logged: nothing may leave a destructor.
  ~ScopedHostString();
  ScopedHostString(ScopedHostString&& other) noexcept
      : mStrings(other.mStrings), mString(other.mString), mHeld(std::exchange(other.mHeld, false)) {
    other.mString = HostString{};
  }
  ScopedHostString& operator=(ScopedHostString&& other) noexcept {
    if (this != &other) {
      Reset();
      mStrings = other.mStrings;
      mString = std::exchange(other.mString, HostString{});
      mHeld = std::exchange(other.mHeld, false);
    }
    return *this;
  }
  ScopedHostString(const ScopedHostString&) = delete;
  ScopedHostString& operator=(const ScopedHostString&) = delete;

  // Where a host call writes a new string; one held before is given back first.
  HostString* Slot() {
    Reset();
    return &mString;
  }
  // Takes the string a call wrote to Slot() and answered success for.
  void Hold() { mHeld = true; }
  // Calls `fill(Slot())` and holds the string when it answers success; gives its status.
  template <class Fill>
  TroviaStatus Receive(Fill&& fill) {
    const TroviaStatus status = std::forward<Fill>(fill)(Slot());
    if (status == 0) Hold();
    return status;
  }

  bool Held() const { return mHeld; }
  const HostString& Get() const { return mString; }
  // Gives the string back now, when one is held.
  void Reset();

 private:
  const StringSuite* mStrings = nullptr;
  HostString mString{};
  bool mHeld = false;
};

}  // namespace ZelvaneMidi
