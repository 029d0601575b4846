#include "host/ScopedHostString.h"

#include <exception>

#include "support/Log.h"

namespace ZelvaneMidi {

ScopedHostString::~ScopedHostString() {
  try {
    Reset();
  } catch (const std::exception& e) {
    zv::Log("ScopedHostString: the host failed to dispose a string: %s", e.what());
  } catch (...) {
    zv::Log("ScopedHostString: the host failed to dispose a string");
  }
}

void ScopedHostString::Reset() {
  // Forgotten first: a host that throws out of Dispose never gets the same string twice.
  const bool held = std::exchange(mHeld, false);
  HostString string = std::exchange(mString, HostString{});
  if (held && mStrings && mStrings->Dispose) mStrings->Dispose(&string);
}

}  // namespace ZelvaneMidi
