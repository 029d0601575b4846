// Feeds arbitrary bytes from a controller through the manager's input handling: short messages,
// buffers of any length, system-exclusive data that never ends, every controller mode.

#include <cstdint>
#include <cstdlib>
#include <memory>

#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace {

// Touches what it is given, so a wrong value or length shows up under the sanitizers.
class CheckingProcessor : public CMIDIProcessor {
 public:
  void OnControlChange(CMIDIDevice*, std::uint8_t channel, std::uint8_t,
                       std::uint8_t value) override {
    if (channel > 15 || value > 127) std::abort();
  }
  void OnControlDelta(CMIDIDevice*, std::uint8_t channel, std::uint8_t, std::uint8_t) override {
    if (channel > 15) std::abort();
  }
  void OnPitchBend(CMIDIDevice*, std::uint8_t channel, std::uint16_t value) override {
    if (channel > 15 || value > 16383) std::abort();
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CheckingProcessor processor;
  static CMIDIManager* manager = [] {
    CMIDIManager* m = CMIDIManager::GetInstance();
    m->AddProcessor(&processor);
    m->mOpen = true;
    return m;
  }();
  if (size < 2) return 0;
  CMIDIDevice device;
  device.mName = "Fuzz";
  device.mType = 'X';
  device.mReported = true;
  const std::uint8_t setup = data[0];
  device.mPerControlModes = setup & 1;
  if (setup & 2) device.mButtonControls = {data[1], 7};
  if (setup & 4) device.mDeltaControls = {data[1], 8};
  if (device.mPerControlModes) device.mControlModes[data[1]].mode = (setup >> 4) % 7;
  data += 2;
  size -= 2;
  // Alternate between whole buffers and the callback's 3-byte messages.
  std::size_t offset = 0;
  while (offset < size) {
    const std::size_t chunk = 1 + data[offset] % 40;
    const std::size_t length = chunk < size - offset ? chunk : size - offset;
    if (chunk % 2) {
      manager->ProcessMessage(data + offset, static_cast<std::uint16_t>(length), &device);
    } else {
      std::uint8_t bytes[3] = {0, 0, 0};
      for (std::size_t i = 0; i < 3 && i < length; ++i) bytes[i] = data[offset + i];
      manager->HandleShortMessage(&device, bytes);
    }
    offset += length;
  }
  if (device.mSysExBuffer.size() > CMIDIManager::kMaxSysExBytes + 3 * 40) std::abort();
  return 0;
}
