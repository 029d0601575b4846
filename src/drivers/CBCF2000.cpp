#include "drivers/CBCF2000.h"

#include <string>

#include "midi/CMIDIDevice.h"
#include "midi/LayoutCells.h"
#include "support/Clock.h"
#include "support/Log.h"

const std::array<std::uint8_t, 8> CBCF2000::kIdentityRequest = {0xF0, 0x00, 0x20, 0x32,
                                                                0x00, 0x7F, 0x01, 0xF7};

namespace {

// An identity answer: F0 00 20 32 00 <model> 02, the unit's name, F7.
constexpr std::uint8_t kAnswerHeader[] = {0xF0, 0x00, 0x20, 0x32, 0x00};
constexpr std::uint16_t kAnswerModelByte = 5;
constexpr std::uint16_t kAnswerKindByte = 6;
constexpr std::uint8_t kIdentityAnswer = 0x02;
constexpr std::uint16_t kShortestAnswer = 8;
// The name starts after the header and ends before F7; shorter answers carry no usable name.
constexpr std::uint16_t kNameStart = 7;
constexpr std::uint16_t kShortestNamedAnswer = 11;

constexpr char kBCF2000Type = 'G';
constexpr char kBCR2000Type = 'H';

// The unit's name as the display name: padding at its end goes, and a byte that cannot stand in
// a file name (the mapping file is named after the device) becomes '_'.
std::string UnitName(const std::uint8_t* data, std::uint16_t length) {
  std::string name(reinterpret_cast<const char*>(data) + kNameStart,
                   reinterpret_cast<const char*>(data) + length - 1);
  while (!name.empty() && (name.back() == ' ' || name.back() == '\0')) name.pop_back();
  for (char& c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) c = '_';
  }
  return name;
}

}  // namespace

CBCF2000::CBCF2000(CMIDIDevice* device, BControlModel model)
    : CMIDIDeviceHandler(device), mModel(model) {
  for (auto& echo : mFaderEcho) echo = kNoEcho;
}

CBCF2000::~CBCF2000() = default;

void CBCF2000::Initialize() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  mAwaitingIdentity = true;
  SendBytes(kIdentityRequest.data(), static_cast<std::uint16_t>(kIdentityRequest.size()));
  mRequestTime = zv::GetClock().SteadyNanoseconds();
}

bool CBCF2000::IsReady() {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mAwaitingIdentity) return true;
  if (zv::GetClock().SteadyNanoseconds() - mRequestTime <= kIdentityTimeoutNanoseconds) {
    return false;
  }
  mAwaitingIdentity = false;  // no answer: a unit that does not answer counts as it is
  return true;
}

void CBCF2000::OnSysEx(const std::uint8_t* data, std::uint16_t length) {
  std::lock_guard<std::recursive_mutex> lock(mLock);
  if (!mAwaitingIdentity || !data || length < kShortestAnswer) return;
  bool header = data[kAnswerKindByte] == kIdentityAnswer;
  for (std::uint16_t i = 0; i < sizeof kAnswerHeader; ++i)
    header = header && data[i] == kAnswerHeader[i];
  char letter = 0;
  if (header && data[kAnswerModelByte] == BControlPreset::ModelByte(BControlModel::kBCF2000)) {
    zv::Log("CBCF2000 identity is kBCF2000ID\n");
    letter = kBCF2000Type;
  } else if (header &&
             data[kAnswerModelByte] == BControlPreset::ModelByte(BControlModel::kBCR2000)) {
    zv::Log("CBCF2000 identity is kBCR2000ID\n");
    letter = kBCR2000Type;
  } else {
    zv::Log("CBCF2000 identity response not recognized.\n");
    zv::LogHex("CBCF2000 identity response : ", data, length);
    return;
  }
  mAwaitingIdentity = false;

  std::string name;
  if (length < kShortestNamedAnswer) {
    zv::Log("CBCF2000 Bad response, no device name.\n");
  } else {
    name = UnitName(data, length);
    if (name.empty()) {
      zv::Log("CBCF2000 Bad response, no device name.\n");
    } else {
      zv::Log("CBCF2000 Updated device name: %s\n", name.c_str());
    }
  }
  // Not here and now: this driver is inside its own call. The device takes the model (and with
  // it, for the other model, a new driver) once the input path has left this call.
  mDevice->RequestType(letter, name);
}

std::uint32_t CBCF2000::GetSysExBufferSize() { return 512; }

void CBCF2000::OnControlInput(std::uint8_t controller, std::uint8_t value) {
  if (!FiltersFaderEchoes()) return;
  if (controller >= kFirstFader && controller < kFirstFader + kFaderCount) {
    mFaderEcho[controller - kFirstFader] = value;
  }
}

void CBCF2000::PrepareFeedback(std::vector<FeedbackRecord>& records) {
  if (!FiltersFaderEchoes()) return;
  // A motor fader sent the position it was just moved to would fight the hand moving it.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    const FeedbackRecord& record = records[i];
    if (record.kind == FeedbackRecord::kControlChange) {
      const std::uint32_t number = record.number & 0xFF;
      if (number >= kFirstFader && number < kFirstFader + kFaderCount) {
        std::atomic<std::uint8_t>& echo = mFaderEcho[number - kFirstFader];
        const auto value = static_cast<std::uint8_t>(record.value & 0xFF);
        if (value == echo) continue;
        echo = value;
      }
    }
    records[kept++] = record;
  }
  records.resize(kept);
}

std::uint8_t CBCF2000::MapButtonValue(std::uint8_t value) {
  // The buttons toggle between sending 127 and 0: every message is a press.
  (void)value;
  return 127;
}

bool CBCF2000::HasPresetDump() { return true; }

void CBCF2000::SendPresetDump() {
  const std::vector<std::string>& lines = BControlPreset::Lines(mModel);
  zv::Log("CBCF2000::SendPresetDump() %s: %u lines", mDevice->mName.c_str(),
          static_cast<unsigned>(lines.size()));
  const UploadScope upload(*this, static_cast<std::uint32_t>(lines.size()));
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::vector<std::uint8_t> message =
        BControlPreset::Message(mModel, static_cast<std::uint16_t>(index), lines[index]);
    if (!SendUploadMessage(message.data(), static_cast<std::uint16_t>(message.size()),
                           kPresetLinePauseNanoseconds)) {
      zv::Log("CBCF2000::SendPresetDump() %s: stopped after %u of %u lines, the controller is gone",
              mDevice->mName.c_str(), static_cast<unsigned>(index),
              static_cast<unsigned>(lines.size()));
      return;
    }
  }
}

void CBCF2000::BuildLayout(std::vector<ControlGroup>* layout) {
  using namespace ::layout;  // the layout below reads as the panel it describes
  if (!layout) return;
  const bool bcf = mModel == BControlModel::kBCF2000;
  const std::vector<std::string> columns = Numbered(1, 8);
  if (bcf) {
    layout->push_back(Group("Encoders and Faders", kOwnFunctions, columns,
                            {Row("Encoders 1", {CC(1, 8)}), Row("Faders", {CC(81, 88)})}));
  } else {
    layout->push_back(Group("Encoders and Faders", kOwnFunctions, columns,
                            {Row("Encoders 1", {CC(1, 8)}), Row("Row 1", {CC(81, 88)}),
                             Row("Row 2", {CC(89, 96)}), Row("Row 3", {CC(97, 104)})}));
  }
  layout->push_back(Group("Encoders", kOwnFunctions, columns,
                          {Row("Encoders 2", {CC(9, 16)}), Row("Encoders 3", {CC(17, 24)}),
                           Row("Encoders 4", {CC(25, 32)})}));
  layout->push_back(
      Group("Buttons", kSharedKeys, columns,
            {Row("Push 1", {CC(33, 40)}), Row("Push 2", {CC(41, 48)}), Row("Push 3", {CC(49, 56)}),
             Row("Push 4", {CC(57, 64)}), Row("Upper", {CC(65, 72)}), Row("Lower", {CC(73, 80)}),
             bcf ? Row("User", {CC(89, 93), Gap(3)}) : Row("User", {CC(105, 110), Gap(2)})}));
}
