#include "midi/CMIDIDevice.h"

#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"

#include <fstream>
#include <sstream>

#include "support/AtomicFile.h"
#include "support/Settings.h"

namespace {

constexpr char kDeviceSettingsFolder[] = "com.zelvane.MIDI";
constexpr char kDeviceSettingsHeader[] = "# Device Settings ";
// Mode keywords of the settings file, by mode code 1 to 6.
constexpr const char* kModeKeywords[] = {"CCButtons",       "AbsEncoders",     "DeltaEncoders",
                                         "DeltaEncodersR1", "DeltaEncodersR2", "DeltaEncodersR3"};

std::uint32_t ModeOfKeyword(const std::string& keyword) {
  for (std::uint32_t i = 0; i < 6; ++i) {
    if (keyword == kModeKeywords[i]) return i + 1;
  }
  return 0;
}

}  // namespace

CMIDIDevice::CMIDIDevice() = default;

CMIDIDevice::~CMIDIDevice() {
  mHandler.reset();  // the driver goes first: it may still talk to its device
}

char CMIDIDevice::GetId() {
  std::lock_guard<std::mutex> lock(mLock);
  return mId;
}

void CMIDIDevice::SetId(char id) {
  std::lock_guard<std::mutex> lock(mLock);
  mId = id;
}

void CMIDIDevice::SendFeedback(std::vector<FeedbackRecord> records) {
  if (mHandler) mHandler->PrepareFeedback(records);
  std::uint8_t buffer[kFeedbackBufferSize];
  std::size_t used = 0;
  for (const FeedbackRecord& r : records) {
    if (used > kFeedbackBufferSize - 3) break;  // the rest of the batch is dropped
    const auto channel = static_cast<std::uint8_t>(r.channel & 0x0F);
    const auto number = static_cast<std::uint8_t>(r.number);
    auto value = static_cast<std::uint8_t>(r.value);
    switch (r.kind) {
      case FeedbackRecord::kControlChange:
        buffer[used++] = mType == 'E'   ? 0xBF
                         : mType == 'F' ? 0xBA
                                        : static_cast<std::uint8_t>(0xB0 + channel);
        buffer[used++] = number;
        buffer[used++] = value;
        break;
      case FeedbackRecord::kProgramChange:
        buffer[used++] = static_cast<std::uint8_t>(0xC0 + channel);
        buffer[used++] = number;
        break;
      case FeedbackRecord::kNoteOn:
      case FeedbackRecord::kNoteOnOrOff:
        if (mType == 'F' && value != 0) value = 1;
        buffer[used++] = static_cast<std::uint8_t>(
            (r.kind == FeedbackRecord::kNoteOnOrOff && value == 0 ? 0x80 : 0x90) + channel);
        buffer[used++] = number;
        buffer[used++] = value;
        break;
      case FeedbackRecord::kPitchBend:
        buffer[used++] = static_cast<std::uint8_t>(0xE0 + channel);
        buffer[used++] = static_cast<std::uint8_t>(r.value & 0xFF);
        buffer[used++] = static_cast<std::uint8_t>((r.value >> 8) & 0xFF);
        break;
      case FeedbackRecord::kChannelPressure:
        buffer[used++] = static_cast<std::uint8_t>(0xD0 + channel);
        buffer[used++] = static_cast<std::uint8_t>(r.value & 0xFF);
        break;
      default:
        break;
    }
  }
  if (used > 0) {
    CMIDIManager::GetInstance()->Send(buffer, static_cast<std::uint16_t>(used), this);
  }
}

std::uint32_t CMIDIDevice::GetControlMode(std::uint8_t controller) {
  if (!mPerControlModes) {
    if (mHandler) return mHandler->GetControlProtocol(controller);
    if (IsDeltaControl(controller)) return kModeRelativeMackie;
    return mButtonControls.count(controller) ? kModeButton : kModeAbsolute;
  }
  const auto entry = mControlModes.find(controller);
  if (entry == mControlModes.end()) return kModeAbsolute;
  if (entry->second.mode != kModeUnknown) return entry->second.mode;
  return DetectControlMode(controller);
}

bool CMIDIDevice::IsDeltaControl(std::uint8_t controller) {
  if (mPerControlModes) {
    const std::uint32_t mode = GetControlMode(controller);
    return mode >= kModeRelativeMackie && mode <= kModeRelative3;
  }
  return mDeltaControls.count(controller) != 0;
}

std::uint32_t CMIDIDevice::DetectControlMode(std::uint8_t controller) {
  if (!mPerControlModes) return kModeUnknown;
  const auto entry = mControlModes.find(controller);
  if (entry == mControlModes.end()) return kModeUnknown;
  const ControlModeInfo& info = entry->second;
  if (info.countExtremes == info.total) return kModeButton;
  std::uint32_t best =
      info.countMackie > info.countExtremes ? info.countMackie : info.countExtremes;
  std::uint32_t candidate =
      info.countMackie > info.countExtremes ? std::uint32_t{kModeRelativeMackie} : 0u;
  if (info.countOffset64 > best) best = info.countOffset64, candidate = kModeRelative1;
  if (info.countTwosComplement > best) best = info.countTwosComplement, candidate = kModeRelative2;
  if (info.countOffset16 > best) best = info.countOffset16, candidate = kModeRelative3;
  const float share = static_cast<float>(best) / static_cast<float>(info.total);
  if (static_cast<double>(share) < 0.95) return kModeAbsolute;
  return candidate;
}

void CMIDIDevice::SwitchType(char letter) {
  if (!mTypeSwitched) {
    mOriginalType = mType;
    mTypeSwitched = true;
  }
  mType = letter;
  mSettingsDirty = false;
}

void CMIDIDevice::ChangeType(char letter) {
  if (letter == '0') letter = mTypeSwitched ? mOriginalType : mType;
  if (letter == mType) return;
  SwitchType(letter);
}

zv::filesystempath CMIDIDevice::GetDeviceSettingsPath() const {
  zv::filesystempath folder(zv::platform::KnownFolder::RoamingAppData);
  if (folder.empty()) return folder;
  folder.append(kDeviceSettingsFolder);
  zv::platform::CreateDirectoryTree(folder.native());
  return folder / (mName + "_cfg.dat");
}

void CMIDIDevice::LoadDeviceSettings() {
  if (!mPerControlModes) return;
  const zv::filesystempath path = GetDeviceSettingsPath();
  if (path.empty()) return;
  std::ifstream in(zv::platform::ToFsPath(path.native()));
  std::string line;
  while (std::getline(in, line)) {
    if (line.size() < 2 || line[0] != 'D') continue;
    std::istringstream words(line.substr(2));
    std::string keyword;
    words >> keyword;
    const std::uint32_t mode = ModeOfKeyword(keyword);
    std::string word;
    while (words >> word) {
      if (word[0] < '0' || word[0] > '9') break;
      unsigned controller = 0;  // numbers above 255 wrap, as they always did
      for (std::size_t i = 0; i < word.size() && word[i] >= '0' && word[i] <= '9'; ++i) {
        controller = (controller * 10 + static_cast<unsigned>(word[i] - '0')) & 0xFF;
      }
      mControlModes[static_cast<std::uint8_t>(controller)].mode = mode;
    }
  }
}

std::string CMIDIDevice::WriteDeviceSettings() const {
  std::string lines;
  for (std::uint32_t mode = 1; mode <= 6; ++mode) {
    std::string line;
    for (const auto& [controller, info] : mControlModes) {
      if (info.mode == mode) line += std::to_string(controller) + " ";
    }
    if (!line.empty()) lines += std::string("D ") + kModeKeywords[mode - 1] + " " + line + "\n";
  }
  if (lines.empty()) return {};
  return std::string(kDeviceSettingsHeader) + "\n" + lines;
}

void CMIDIDevice::SaveDeviceSettings() {
  if (!mPerControlModes || !mSettingsDirty) return;
  const zv::filesystempath path = GetDeviceSettingsPath();
  if (path.empty()) return;
  zv::WriteFileAtomically(path, WriteDeviceSettings());
  mSettingsDirty = false;
}
