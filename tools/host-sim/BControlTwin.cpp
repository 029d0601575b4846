/*
 * Simulates a Behringer B-Control on the simulator's end of a MIDI port. Create picks the model
 * byte and unit name from the port name. Answer replies only to an identity request aimed at every
 * model or at this one, echoing the header, then the model byte, the answer kind and the unit
 * name. Describe turns identity requests and preset-line uploads for this model into short
 * transcript text, and returns empty text for anything else. HasHeader is the shared gate for
 * both.
 */
#include "BControlTwin.h"

#include <utility>

namespace hostsim {

namespace {

// Every B-Control message starts F0 00 20 32 <device>; the model byte and the message kind follow.
constexpr std::uint8_t kHeader[] = {0xF0, 0x00, 0x20, 0x32, 0x00};
constexpr std::size_t kModelByte = 5;
constexpr std::size_t kKindByte = 6;
constexpr std::uint8_t kAnyModel = 0x7F;
constexpr std::uint8_t kIdentityRequest = 0x01;
constexpr std::uint8_t kIdentityAnswer = 0x02;
constexpr std::uint8_t kPresetLine = 0x20;

bool HasHeader(const MidiBytes& sent) {
  // At least header, model, kind and one more byte before the closing F7 (8 bytes in all) must be
  // present, so that later reads of kModelByte and kKindByte stay in range.
  if (sent.size() < kKindByte + 2 || sent.back() != 0xF7) return false;
  for (std::size_t i = 0; i < sizeof kHeader; ++i) {
    if (sent[i] != kHeader[i]) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<ControllerTwin> BControlTwin::Create(const std::string& portName) {
  if (portName.find("BCF2000") != std::string::npos) {
    return std::make_unique<BControlTwin>(0x14, kBCF2000UnitName);
  }
  if (portName.find("BCR2000") != std::string::npos) {
    return std::make_unique<BControlTwin>(0x15, kBCR2000UnitName);
  }
  return nullptr;
}

BControlTwin::BControlTwin(std::uint8_t modelByte, std::string unitName)
    : mModelByte(modelByte), mUnitName(std::move(unitName)) {}

bool BControlTwin::IsIdentityRequest(const MidiBytes& sent) const {
  // An identity request is exactly eight bytes: header, model, kind 0x01 and F7. Model 0x7F asks
  // every model, so both twins answer it.
  return HasHeader(sent) && sent.size() == 8 &&
         (sent[kModelByte] == kAnyModel || sent[kModelByte] == mModelByte) &&
         sent[kKindByte] == kIdentityRequest;
}

std::vector<MidiBytes> BControlTwin::Answer(const MidiBytes& sent) {
  if (!IsIdentityRequest(sent)) return {};
  MidiBytes answer(std::begin(kHeader), std::end(kHeader));
  answer.push_back(mModelByte);
  answer.push_back(kIdentityAnswer);
  answer.insert(answer.end(), mUnitName.begin(), mUnitName.end());
  answer.push_back(0xF7);
  return {answer};
}

std::string BControlTwin::Describe(const MidiBytes& sent) {
  if (IsIdentityRequest(sent)) return "identity request";
  if (!HasHeader(sent) || sent[kModelByte] != mModelByte || sent[kKindByte] != kPresetLine ||
      sent.size() < 10) {
    return {};
  }
  // The line number is two 7-bit bytes, high byte first. For example, bytes 0x01 0x02 give 130. A
  // size of at least 10 guarantees both bytes and one text byte exist.
  const int line = sent[7] * 128 + sent[8];
  std::string text;
  // Text runs from byte 9 up to, but not including, the closing F7. Bytes outside printable ASCII
  // show as '?'.
  for (std::size_t i = 9; i + 1 < sent.size(); ++i) {
    const auto c = static_cast<char>(sent[i]);
    text += (sent[i] >= 0x20 && sent[i] < 0x7F) ? c : '?';
  }
  return "preset line " + std::to_string(line) + ": " + text;
}

}  // namespace hostsim
