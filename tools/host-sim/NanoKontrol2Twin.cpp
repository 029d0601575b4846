/*
 * Plays a nanoKONTROL2 for the simulator: it answers the host's scene messages from two byte
 * buffers and puts outgoing messages into panel words. A dump request returns the held scene. An
 * uploaded 402-byte scene dump is parked in mLoaded and acknowledged, and a later write request
 * moves it into mScene, so the upload must come before the write. A write with nothing parked gets
 * a different acknowledgement. Describe recognises the same messages plus the channel-1 control
 * changes that light buttons.
 */
#include "NanoKontrol2Twin.h"

#include <algorithm>
#include <cstdint>

namespace hostsim {

namespace {

// Full scene dump length counting the F0 and F7 framing; FactoryScene pads to exactly this and
// IsSceneDump requires it exactly.
constexpr std::size_t kSceneLength = 402;
// Korg, global channel 1, nanoKONTROL2.
const MidiBytes kHeader = {0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00};
const MidiBytes kDumpRequest = {0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x1F, 0x10, 0x00, 0xF7};
const MidiBytes kWriteRequest = {0xF0, 0x42, 0x40, 0x00, 0x01, 0x13, 0x00, 0x1F, 0x11, 0x00, 0xF7};

bool HasHeader(const MidiBytes& m) {
  // Strictly longer than the header, so the bare seven header bytes alone never match.
  return m.size() > kHeader.size() && std::equal(kHeader.begin(), kHeader.end(), m.begin());
}

bool IsSceneDump(const MidiBytes& m) {
  // Bytes 7 to 9 must be 7F 7F 02 right after the header, the same three bytes FactoryScene
  // writes.
  return m.size() == kSceneLength && HasHeader(m) && m[7] == 0x7F && m[8] == 0x7F && m[9] == 0x02 &&
         m.back() == 0xF7;
}

MidiBytes Acknowledgement(std::uint8_t code) {
  // Always 11 bytes (header, 5F, the code, 00, F7); Describe relies on that length to spot any
  // other acknowledgement.
  MidiBytes m = kHeader;
  m.insert(m.end(), {0x5F, code, 0x00, 0xF7});
  return m;
}

// The scene the controller comes with here: the dump header and a blank body, which is
// certainly not the plug-in's scene.
MidiBytes FactoryScene() {
  MidiBytes scene = kHeader;
  scene.insert(scene.end(), {0x7F, 0x7F, 0x02});
  // Pads with zeros to one short of the full length so that the closing F7 lands at index 401.
  scene.resize(kSceneLength - 1, 0x00);
  scene.push_back(0xF7);
  return scene;
}

// The panel's name of a lit button (control change on channel 1), or empty.
std::string ButtonName(std::uint8_t number) {
  // Each bank of eight numbers maps to a strip numbered from 1, e.g. 33 gives S2 and 48 gives M1.
  if (number >= 32 && number <= 39) return "S" + std::to_string(number - 31);
  if (number >= 48 && number <= 55) return "M" + std::to_string(number - 47);
  if (number >= 64 && number <= 71) return "R" + std::to_string(number - 63);
  switch (number) {
    case 41:
      return "PLAY";
    case 42:
      return "STOP";
    case 43:
      return "REW";
    case 44:
      return "FF";
    case 45:
      return "REC";
    case 46:
      return "CYCLE";
    case 58:
      return "TRACK <";
    case 59:
      return "TRACK >";
    case 60:
      return "MARKER SET";
    case 61:
      return "MARKER <";
    case 62:
      return "MARKER >";
    default:
      return {};
  }
}

}  // namespace

std::unique_ptr<ControllerTwin> NanoKontrol2Twin::Create(const std::string& portName) {
  if (portName.find("nanoKONTROL2") == std::string::npos) return nullptr;
  return std::make_unique<NanoKontrol2Twin>();
}

NanoKontrol2Twin::NanoKontrol2Twin() : mScene(FactoryScene()) {}

std::vector<MidiBytes> NanoKontrol2Twin::Answer(const MidiBytes& sent) {
  // Compared byte for byte, so only exactly these eleven bytes count as the request.
  if (sent == kDumpRequest) return {mScene};
  if (IsSceneDump(sent)) {
    mLoaded = sent;
    return {Acknowledgement('#')};
  }
  if (sent == kWriteRequest) {
    if (mLoaded.empty()) return {Acknowledgement(0x24)};  // nothing loaded to write
    // The parked scene replaces the held one and is then cleared, so a second write without a new
    // upload is refused.
    mScene = mLoaded;
    mLoaded.clear();
    return {Acknowledgement('!')};
  }
  return {};
}

std::string NanoKontrol2Twin::Describe(const MidiBytes& sent) {
  if (sent == kDumpRequest) return "nanoKONTROL2 current scene data dump request";
  if (sent == kWriteRequest) return "nanoKONTROL2 scene write request";
  if (IsSceneDump(sent)) return "nanoKONTROL2 scene data dump (402 bytes)";
  if (sent == Acknowledgement('#')) return "nanoKONTROL2 data load completed (#)";
  if (sent == Acknowledgement('!')) return "nanoKONTROL2 scene write completed (!)";
  // Any other acknowledgement built by Acknowledgement, such as the one sent for a write with
  // nothing loaded.
  if (sent.size() == 11 && HasHeader(sent) && sent[7] == 0x5F) {
    return "nanoKONTROL2 request refused";
  }
  // Only three-byte control changes with status B0 whose number ButtonName knows; a value of zero
  // reads as off, any other as on.
  if (sent.size() == 3 && sent[0] == 0xB0) {
    const std::string name = ButtonName(sent[1]);
    if (!name.empty()) return "nanoKONTROL2 " + name + (sent[2] ? " light on" : " light off");
  }
  return {};
}

}  // namespace hostsim
