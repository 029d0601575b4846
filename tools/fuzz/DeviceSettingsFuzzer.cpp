// Feeds arbitrary text to the device-settings reader. What it reads must write back to a file
// that reads again to the same modes.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "midi/CMIDIDevice.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CMIDIDevice first;
  first.mPerControlModes = true;
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  first.ReadDeviceSettings(in);
  const std::string written = first.WriteDeviceSettings();
  CMIDIDevice second;
  second.mPerControlModes = true;
  std::istringstream again(written);
  second.ReadDeviceSettings(again);
  if (second.WriteDeviceSettings() != written) std::abort();
  for (const auto& [controller, info] : second.mControlModes) {
    if (info.mode > 6) std::abort();
    if (info.mode != 0 && first.mControlModes.at(controller).mode != info.mode) std::abort();
  }
  return 0;
}
