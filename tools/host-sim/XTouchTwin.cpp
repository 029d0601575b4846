#include "XTouchTwin.h"

namespace hostsim {

namespace {

// Channel pressure on channel 1: the strip in the high nibble, the level (0-13) in the low one.
constexpr std::uint8_t kMeterStatus = 0xD0;
// Control changes 48-55 on channel 1 set the V-Pot rings of strips 1-8: the position in the low
// nibble, the display mode in bits 4-5, the centre LED in bit 6.
constexpr std::uint8_t kControlChange = 0xB0;
constexpr std::uint8_t kFirstRing = 48;
constexpr std::uint8_t kLastRing = 55;

}  // namespace

std::unique_ptr<ControllerTwin> XTouchTwin::Create(const std::string& portName) {
  if (portName != "X-Touch" && portName != "X-Touch-Ext") return nullptr;
  return std::make_unique<XTouchTwin>();
}

std::vector<MidiBytes> XTouchTwin::Answer(const MidiBytes& sent) {
  (void)sent;
  return {};
}

std::string XTouchTwin::Describe(const MidiBytes& sent) {
  if (sent.size() == 2 && sent[0] == kMeterStatus && sent[1] < 0x80) {
    return "meter strip " + std::to_string((sent[1] >> 4) + 1) + " level " +
           std::to_string(sent[1] & 0x0F);
  }
  if (sent.size() == 3 && sent[0] == kControlChange && sent[1] >= kFirstRing &&
      sent[1] <= kLastRing && sent[2] < 0x80) {
    std::string words = "ring strip " + std::to_string(sent[1] - kFirstRing + 1) + " position " +
                        std::to_string(sent[2] & 0x0F);
    if (const int mode = (sent[2] >> 4) & 0x03) words += " mode " + std::to_string(mode);
    if (sent[2] & 0x40) words += " centre";
    return words;
  }
  return {};
}

}  // namespace hostsim
