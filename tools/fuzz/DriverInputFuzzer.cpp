// Arbitrary bytes from a controller of each model, with that model's driver attached, through the
// manager's input handling: short messages and buffers of any length, system-exclusive data that
// ends, never ends or runs across messages. The first byte picks the type letter among every
// letter the configuration table or the driver table knows, so a model added to either is fuzzed
// with no change here: a byte that is a known letter is that letter, any other picks one by its
// value.

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzChecks.h"
#include "FuzzClock.h"
#include "ModelLetters.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace {

using fuzzchecks::Check;

// What reaches the mapping engine must be a message it can take: a channel, 7-bit values where
// the manager promises them, a 14-bit bend, and the device that sent it.
class CheckingProcessor : public CMIDIProcessor {
 public:
  void OnControlChange(CMIDIDevice* device, std::uint8_t channel, std::uint8_t,
                       std::uint8_t value) override {
    Expect(device, channel);
    Check(value <= 127, "an absolute control value has 7 bits");
  }
  void OnControlDelta(CMIDIDevice* device, std::uint8_t channel, std::uint8_t,
                      std::uint8_t step) override {
    Expect(device, channel);
    Check(step <= 76, "a relative step is clamped to the normalised form");
  }
  void OnControlButton(CMIDIDevice* device, std::uint8_t channel, std::uint8_t,
                       std::uint8_t) override {
    Expect(device, channel);
  }
  void OnNoteOn(CMIDIDevice* device, std::uint8_t channel, std::uint8_t, std::uint8_t) override {
    Expect(device, channel);
  }
  void OnNoteOff(CMIDIDevice* device, std::uint8_t channel, std::uint8_t, std::uint8_t) override {
    Expect(device, channel);
  }
  void OnPitchBend(CMIDIDevice* device, std::uint8_t channel, std::uint16_t value) override {
    Expect(device, channel);
    Check(value <= 16383, "a pitch bend has 14 bits");
  }

  CMIDIDevice* expected = nullptr;

 private:
  void Expect(CMIDIDevice* device, std::uint8_t channel) const {
    Check(device == expected, "messages come from the device that sent them");
    Check(channel <= 15, "a MIDI channel is 0-15");
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzzchecks::FuzzClock clock;
  static CheckingProcessor processor;
  static CMIDIManager* manager = [] {
    zv::SetClock(&clock);
    CMIDIManager* m = CMIDIManager::GetInstance();
    m->AddProcessor(&processor);
    m->mOpen = true;
    return m;
  }();
  if (size < 1) return 0;
  clock.Restart();
  const char type = fuzzchecks::ModelLetterFor(static_cast<char>(data[0]));
  ++data;
  --size;

  // Set up as the manager's AddDevice does.
  CMIDIDevice device;
  device.mName = "Fuzz";
  device.mPortName = "Fuzz";
  device.mType = type;
  device.SetId(type);
  device.mReported = true;
  device.CreateHandler();
  device.ConfigureDevice();
  processor.expected = &device;

  // Then chunks, each a header byte and its bytes: with the high bit set, a 3-byte short message
  // as the input callback hands it on; otherwise a buffer of (header & 0x7F) + 1 bytes. A
  // controller whose driver asks for the paced queue gets its short messages as the queue worker
  // hands them on.
  std::size_t offset = 0;
  while (offset < size) {
    const std::uint8_t header = data[offset++];
    const std::size_t wanted = header & 0x80 ? 3 : (header & 0x7F) + 1u;
    const std::size_t length = std::min(wanted, size - offset);
    if (length == 0) break;
    if (header & 0x80) {
      std::uint8_t bytes[3] = {0, 0, 0};
      std::copy(data + offset, data + offset + length, bytes);
      const auto handler = device.Handler();
      if (handler && handler->UsesMessageQueue() && !device.mInSysEx) {
        manager->ProcessMessage(bytes, 3, &device);
      } else {
        manager->HandleShortMessage(&device, bytes);
      }
    } else {
      manager->ProcessMessage(data + offset, static_cast<std::uint16_t>(length), &device);
    }
    offset += length;
    clock.Advance(1'000'000);
  }
  Check(device.mSysExBuffer.size() <= CMIDIManager::kMaxSysExBytes + 128,
        "an unended system-exclusive message is cut off");
  processor.expected = nullptr;
  return 0;
}
