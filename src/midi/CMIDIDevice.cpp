/*
 * Implements one controller. It swaps its driver under its own lock, packs feedback records into
 * raw MIDI bytes and sends them through the manager behind a token-bucket throttle. For generic
 * controllers it keeps a mode per control, either detected from value statistics or read from a
 * settings file. A type change holds the manager's input lock and runs CreateHandler,
 * ConfigureDevice and LoadDeviceSettings in that order. Other threads only store a requested type
 * under mRequestLock, and ApplyRequestedType applies it later.
 */
#include "midi/CMIDIDevice.h"

#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/DeviceConfiguration.h"
#include "midi/DeviceIdentity.h"
#include "midi/DriverFactory.h"

#include <fstream>
#include <sstream>

#include "support/AtomicFile.h"
#include "support/Clock.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UserFiles.h"

namespace {

constexpr char kDeviceSettingsFolder[] = "com.zelvane.MIDI";
constexpr char kDeviceSettingsHeader[] = "# Device Settings ";
// Mode keywords of the settings file, by mode code 1 to 6.
constexpr const char* kModeKeywords[] = {"CCButtons",       "AbsEncoders",     "DeltaEncoders",
                                         "DeltaEncodersR1", "DeltaEncodersR2", "DeltaEncodersR3"};

// Indexed directly by mode code, with 0 being Unknown, unlike kModeKeywords.
constexpr const char* kModeNames[] = {"Unknown",    "Button",     "Absolute",  "Relative-Mackie",
                                      "Relative-1", "Relative-2", "Relative-3"};

// The send throttle: a burst of at most kFeedbackBurst sends, one token back per 25 ms.
constexpr std::uint32_t kFeedbackBurst = 10;
// One token per 25 ms sustains 40 sends a second.
constexpr double kFeedbackRefillSeconds = 0.025;
// Lets the controller act on the lights-off burst before its displays are reset.
constexpr std::int64_t kClearPauseNanoseconds = 50'000'000;

// Returns 1 to 6 by keyword position, and 0 for any other word.
std::uint32_t ModeOfKeyword(const std::string& keyword) {
  for (std::uint32_t i = 0; i < 6; ++i) {
    if (keyword == kModeKeywords[i]) return i + 1;
  }
  return 0;
}

// The settings file of that stem, in the settings folder (created when missing); empty when
// there is no roaming folder.
zv::filesystempath DeviceSettingsPathFor(const std::string& stem) {
  zv::filesystempath folder(zv::platform::KnownFolder::RoamingAppData);
  if (folder.empty()) return folder;
  folder.append(kDeviceSettingsFolder);
  zv::platform::CreateDirectoryTree(folder.native());
  return folder / (stem + "_cfg.dat");
}

// Accepts only ASCII digits, so a sign or an empty word is refused.
bool IsNumberWord(const std::string& word) {
  if (word.empty()) return false;
  for (const char c : word) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

}  // namespace

CMIDIDevice::CMIDIDevice() = default;

CMIDIDevice::~CMIDIDevice() {
  SetHandler(nullptr);  // the driver goes first: it may still talk to its device
}

// Returns a copy of the pointer, so the caller keeps the driver alive even if SetHandler replaces
// it meanwhile.
std::shared_ptr<CMIDIDeviceHandler> CMIDIDevice::Handler() const {
  std::lock_guard<std::mutex> lock(mHandlerLock);
  return mHandler;
}

void CMIDIDevice::SetHandler(std::shared_ptr<CMIDIDeviceHandler> handler) {
  std::shared_ptr<CMIDIDeviceHandler> old;
  {
    std::lock_guard<std::mutex> lock(mHandlerLock);
    old = std::move(mHandler);
    mHandler = std::move(handler);
  }
  DriverChanged();
  // The old driver is destroyed here, outside the lock (its destructor may talk to the device),
  // or later by the last call still running in it.
}

std::unique_ptr<CMIDIDeviceHandler> CMIDIDevice::CreateDriver(char type) {
  return CreateDriverFor(type, this);
}

char CMIDIDevice::GetId() {
  std::lock_guard<std::mutex> lock(mLock);
  return mId;
}

void CMIDIDevice::SetId(char id) {
  std::lock_guard<std::mutex> lock(mLock);
  mId = id;
}

void CMIDIDevice::SendFeedbackInPlace(std::vector<FeedbackRecord>& records) {
  // The driver may rewrite the batch first, since it receives the records by reference.
  if (const auto handler = Handler()) handler->PrepareFeedback(records);
  std::uint8_t buffer[kFeedbackBufferSize];
  std::size_t used = 0;
  for (const FeedbackRecord& r : records) {
    // Each message takes at most 3 bytes, so a record is started only while 3 bytes remain.
    if (used > kFeedbackBufferSize - 3) break;  // the rest of the batch is dropped
    // The channel keeps its low 4 bits; the number and value keep their low byte.
    const auto channel = static_cast<std::uint8_t>(r.channel & 0x0F);
    const auto number = static_cast<std::uint8_t>(r.number);
    auto value = static_cast<std::uint8_t>(r.value);
    switch (r.kind) {
      case FeedbackRecord::kControlChange:
        // Uses the record's own channel when the configuration says kRecordChannel, and the fixed
        // feedback channel otherwise.
        buffer[used++] = static_cast<std::uint8_t>(
            0xB0 + (mControlFeedbackChannel == DeviceConfiguration::kRecordChannel
                        ? channel
                        : mControlFeedbackChannel & 0x0F));
        buffer[used++] = number;
        buffer[used++] = value;
        break;
      case FeedbackRecord::kProgramChange:
        buffer[used++] = static_cast<std::uint8_t>(0xC0 + channel);
        buffer[used++] = number;
        break;
      case FeedbackRecord::kNoteOn:
      case FeedbackRecord::kNoteOnOrOff:
        if (mBinaryNoteFeedback && value != 0) value = 1;
        // A zero kNoteOnOrOff becomes a note-off, while a zero kNoteOn stays a note-on with
        // velocity 0.
        buffer[used++] = static_cast<std::uint8_t>(
            (r.kind == FeedbackRecord::kNoteOnOrOff && value == 0 ? 0x80 : 0x90) + channel);
        buffer[used++] = number;
        buffer[used++] = value;
        break;
      case FeedbackRecord::kPitchBend:
        buffer[used++] = static_cast<std::uint8_t>(0xE0 + channel);
        // The value's low byte goes first, then its second byte.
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
    // One Send covers the whole batch, and an empty batch sends nothing.
    CMIDIManager::GetInstance()->Send(buffer, static_cast<std::uint16_t>(used), this);
  }
}

// A token bucket timed from the last granted send. Refill happens only below a full bucket and
// after more than 25 ms. With 0 tokens and 100 ms elapsed, it refills to 4, grants the send and
// leaves 3. With 2 tokens and 300 ms, the refill of 14 exceeds the burst, so the bucket restarts
// full less the send just granted (9).
bool CMIDIDevice::CanSendFeedback() {
  if (!mEnabled) return false;
  if (!mThrottleFeedback) return true;
  const std::int64_t now = zv::GetClock().SteadyNanoseconds();
  const double elapsed = static_cast<double>(now - mLastFeedbackTime) / 1e9;
  std::uint32_t tokens = mFeedbackTokens;
  if (tokens < kFeedbackBurst && elapsed > kFeedbackRefillSeconds) {
    const double refilled = tokens + elapsed / kFeedbackRefillSeconds;
    if (refilled > kFeedbackBurst) {
      mLastFeedbackTime = now;
      mFeedbackTokens = kFeedbackBurst - 1;
      return true;
    }
    tokens = static_cast<std::uint32_t>(refilled);
    mFeedbackTokens = tokens;
  }
  if (tokens == 0) {
    // Not lost: the manager's debounced update refreshes the whole device a little later.
    CMIDIManager::GetInstance()->RequestUpdate(this);
    return false;
  }
  mLastFeedbackTime = now;
  mFeedbackTokens = tokens - 1;
  return true;
}

// Sends 0 to every LED control, as control changes or notes on channel 0 through SendFeedback,
// then blocks the calling thread for 50 ms. With a driver present, the throttle is refilled before
// the displays are reset, so the reset's sends start with a full burst.
void CMIDIDevice::ClearFeedback() {
  if (!mEnabled) return;
  if (!mLedControls.empty()) {
    std::vector<FeedbackRecord> records;
    records.reserve(mLedControls.size());
    for (const std::uint8_t number : mLedControls) {
      FeedbackRecord record;
      record.kind = mLedByControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn;
      record.channel = 0;
      record.number = number;
      record.value = 0;
      records.push_back(record);
    }
    SendFeedback(std::move(records));
    zv::Clock& clock = zv::GetClock();
    clock.SleepUntil(clock.SteadyNanoseconds() + kClearPauseNanoseconds);
  }
  if (const auto handler = Handler()) {
    mFeedbackTokens = kFeedbackBurst;
    handler->ResetDisplays();
  }
}

// Known models ask the driver; without one they fall back to the delta set (Relative-Mackie), the
// button set (Button) or Absolute. Generic controllers use their table: a control never seen is
// Absolute, a set mode wins, and otherwise the mode is guessed from the statistics.
std::uint32_t CMIDIDevice::GetControlMode(std::uint8_t controller) {
  if (!mPerControlModes) {
    if (const auto handler = Handler()) return handler->GetControlProtocol(controller);
    if (IsDeltaControl(controller)) return kModeRelativeMackie;
    return mButtonControls.count(controller) ? kModeButton : kModeAbsolute;
  }
  std::lock_guard<std::mutex> lock(mModesLock);
  const auto entry = mControlModes.find(controller);
  if (entry == mControlModes.end()) return kModeAbsolute;
  if (entry->second.mode != kModeUnknown) return entry->second.mode;
  return DetectFromStatistics(entry->second);
}

// There is no loop with GetControlMode: each function calls the other only in the branch the other
// does not take.
bool CMIDIDevice::IsDeltaControl(std::uint8_t controller) {
  if (mPerControlModes) {
    const std::uint32_t mode = GetControlMode(controller);
    return mode >= kModeRelativeMackie && mode <= kModeRelative3;
  }
  return mDeltaControls.count(controller) != 0;
}

// Ignores a mode set by hand and guesses from the statistics alone.
std::uint32_t CMIDIDevice::DetectControlMode(std::uint8_t controller) {
  if (!mPerControlModes) return kModeUnknown;
  std::lock_guard<std::mutex> lock(mModesLock);
  const auto entry = mControlModes.find(controller);
  if (entry == mControlModes.end()) return kModeUnknown;
  return DetectFromStatistics(entry->second);
}

std::uint32_t CMIDIDevice::DetectFromStatistics(const ControlModeInfo& info) {
  // Values that were all 0 or 127 mean Button. An entry with no recorded values also lands here,
  // since both counts are 0.
  if (info.countExtremes == info.total) return kModeButton;
  // Otherwise the largest count wins, with the earlier one kept on a tie, and it must cover 95% of
  // the values. With total 100, countMackie 96 and countOffset64 40, the result is
  // Relative-Mackie; with countMackie 90 it is Absolute. When the 0/127 count wins and passes the
  // share, 0 is returned.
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

void CMIDIDevice::RecordControlValue(std::uint8_t controller, std::uint8_t value) {
  if (!mPerControlModes) return;
  std::lock_guard<std::mutex> lock(mModesLock);
  // The first value creates the control's entry.
  ControlModeInfo& info = mControlModes[controller];
  const unsigned v = value;
  ++info.total;
  // One value can count for several encodings: 10 counts for Mackie, two's complement and offset
  // 16, and 65 counts for Mackie and offset 64.
  if ((v >= 65 && v <= 79) || (v >= 1 && v <= 14)) ++info.countMackie;
  if ((v >= 29 && v <= 63) || (v >= 65 && v <= 96)) ++info.countOffset64;
  if ((v >= 1 && v <= 15) || v >= 100) ++info.countTwosComplement;
  if ((v >= 7 && v <= 15) || (v >= 17 && v <= 25)) ++info.countOffset16;
  if (v == 0 || v == 127) ++info.countExtremes;
}

void CMIDIDevice::SetControlMode(std::uint8_t controller, std::uint32_t mode) {
  if (!mPerControlModes) return;
  std::lock_guard<std::mutex> lock(mModesLock);
  const auto entry = mControlModes.find(controller);
  // Only controls already seen or read from the file get a mode, and the change is marked for
  // SaveDeviceSettings.
  if (entry == mControlModes.end()) return;
  entry->second.mode = mode;
  mSettingsDirty = true;
}

// Converts each encoding to the Mackie form: 1..63 is clockwise and 65..127 counter-clockwise.
// Offset 64: 60 gives 68 (4 back) and 70 gives 6. Two's complement: 127 gives 65 (1 back). Offset
// 16: 10 gives 70 (6 back) and 20 gives 4.
std::uint8_t CMIDIDevice::NormaliseDelta(std::uint32_t mode, std::uint8_t value) {
  const unsigned v = value;
  unsigned step = v;
  switch (mode) {
    case kModeRelative1:  // offset 64
      step = v < 64 ? 128 - v : v - 64;
      break;
    case kModeRelative2:  // two's complement in 7 bits
      step = v <= 111 ? v : 192 - v;
      break;
    case kModeRelative3:  // offset 16
      step = v < 16 ? 80 - v : v - 16;
      break;
    default:  // Relative-Mackie is the normalised form already; Unknown passes unconverted
      break;
  }
  // A fast turn must not jump: at most 12 steps counter-clockwise and 13 clockwise at once.
  if (step > 76) return 76;
  if (step >= 14 && step <= 63) return 13;
  return static_cast<std::uint8_t>(step);
}

const char* CMIDIDevice::ControlModeName(std::uint32_t mode) {
  return mode < sizeof(kModeNames) / sizeof(kModeNames[0]) ? kModeNames[mode] : kModeNames[0];
}

void CMIDIDevice::IdentifyFromName() { mType = IdentifyPortName(mName, mKnownModel); }

void CMIDIDevice::CreateHandler() {
  SetHandler(nullptr);  // the old driver goes before the new one talks to the controller
  std::shared_ptr<CMIDIDeviceHandler> driver = CreateDriver(mType);
  SetHandler(driver);
  // Initialize runs only once the driver is installed as the handler.
  if (driver) driver->Initialize();
}

// Every flag is copied from the configuration, so nothing of the previous type survives. Generic
// configurations turn on per-control modes and count as not a known model, overriding what
// IdentifyFromName set. The layout comes from the built-in table, or else from the driver.
void CMIDIDevice::ConfigureDevice() {
  mLayout.clear();
  // Nothing of a previous type may survive a switch, not even to a letter without a
  // configuration: such a letter gets the values of an empty row.
  static const DeviceConfiguration kNoConfiguration;
  const DeviceConfiguration* found = FindDeviceConfiguration(mType);
  const DeviceConfiguration& config = found ? *found : kNoConfiguration;
  mLedControls = config.ledControls;
  mButtonControls = {config.buttonControls.begin(), config.buttonControls.end()};
  mDeltaControls = {config.deltaControls.begin(), config.deltaControls.end()};
  mTouchControls = {config.touchControls.begin(), config.touchControls.end()};
  mLabelControls = config.labelControls;
  mTouchControlsAreNotes = config.touchControlsAreNotes;
  mLedByControlChange = config.ledByControlChange;
  mReleaseMessages = config.releaseMessages;
  mValueFeedback = config.valueFeedback;
  mThrottleFeedback = config.throttleFeedback;
  mReferencePage = config.referencePage;
  mControlFeedbackChannel = config.controlFeedbackChannel;
  mBinaryNoteFeedback = config.binaryNoteFeedback;
  mEchoesOwnFeedback = config.echoesOwnFeedback;
  mLightsOnlyFromHost = config.lightsOnlyFromHost;
  mPressOnAnyValue = config.pressOnAnyValue;
  mReportedAfterData = config.reportedAfterData;
  mXTouchFaderCurve = config.xtouchFaderCurve;
  mProtocolSwitchable = config.protocolSwitchable;
  mPerControlModes = config.generic;
  mKnownModel = !config.generic;
  if (!found) {
    zv::Log("Bad mType=%c", mType);
    return;
  }

  if (HasBuiltInLayout(mType)) {
    mLayout = BuiltInLayout(mType);
  } else if (const auto handler = Handler(); handler && mLayout.empty()) {
    handler->BuildLayout(&mLayout);
  }
}

void CMIDIDevice::SwitchType(char letter) {
  const auto input = CMIDIManager::GetInstance()->LockInput();
  // Only the first switch records the type to go back to.
  if (!mTypeSwitched) {
    mOriginalType = mType;
    mTypeSwitched = true;
  }
  mType = letter;
  ApplyType();
}

void CMIDIDevice::ChangeType(char letter) {
  const auto input = CMIDIManager::GetInstance()->LockInput();
  if (letter == mType) return;
  if (letter == '0') {
    // "Default": whatever the name says, without counting as a switch of its own.
    const char before = mType;
    IdentifyFromName();
    // If the name gives the same type, nothing is rebuilt.
    if (mType == before) return;
    ApplyType();
    return;
  }
  SwitchType(letter);
}

void CMIDIDevice::ApplyType() {
  // The order matters: the driver comes first, since ConfigureDevice may ask it for the layout.
  // The settings come last, because they depend on the per-control flag that ConfigureDevice sets.
  const auto input = CMIDIManager::GetInstance()->LockInput();
  CreateHandler();
  ConfigureDevice();
  LoadDeviceSettings();
  // Modes that were just loaded do not count as a change to save.
  mSettingsDirty = false;
}

// Only stores the request for ApplyRequestedType; a later request replaces an earlier one that has
// not yet been applied.
void CMIDIDevice::RequestType(char letter, std::string name) {
  std::lock_guard<std::mutex> lock(mRequestLock);
  mRequestedType = letter;
  mRequestedName = std::move(name);
  mTypeRequested = true;
}

bool CMIDIDevice::ApplyRequestedType() {
  // A quick check without the lock. The flag is checked again under mRequestLock, so only one
  // caller takes the request.
  if (!mTypeRequested) return false;
  const auto input = CMIDIManager::GetInstance()->LockInput();
  char letter = 0;
  std::string name;
  {
    std::lock_guard<std::mutex> lock(mRequestLock);
    if (!mTypeRequested) return false;  // another thread was first
    mTypeRequested = false;
    letter = mRequestedType;
    name = std::move(mRequestedName);
  }
  if (!name.empty()) mName = name;
  // The ID is updated even when the type stays the same.
  SetId(letter);
  // The same model again (a second identity answer) rebuilds nothing: a new driver would only
  // ask the controller once more.
  if (letter == mType) return false;
  zv::Log("CMIDIDevice::ApplyRequestedType() %s: %c to %c", mName.c_str(), mType, letter);
  if (!mTypeSwitched) {
    mOriginalType = mType;
    mTypeSwitched = true;
  }
  mType = letter;
  ApplyType();
  return true;
}

zv::filesystempath CMIDIDevice::GetDeviceSettingsPath() const {
  // Characters Windows refuses in file names are written as codes (zv::FileStemOf), so that
  // "Port:1" and "Port1" keep settings of their own.
  return DeviceSettingsPathFor(zv::FileStemOf(mName));
}

void CMIDIDevice::LoadDeviceSettings() {
  if (!mPerControlModes) return;
  const zv::filesystempath own = GetDeviceSettingsPath();
  if (own.empty()) return;
  // Earlier versions removed those characters instead: until the device has a file of its own,
  // its settings are in the file of that name.
  const zv::filesystempath path =
      zv::FileToRead(own, DeviceSettingsPathFor(zv::CleanedFileStemOf(mName)));
  // A file that cannot be opened reads as no lines and leaves the modes as they are.
  std::ifstream in(zv::platform::ToFsPath(path.native()));
  ReadDeviceSettings(in);
}

void CMIDIDevice::ReadDeviceSettings(std::istream& in) {
  std::lock_guard<std::mutex> lock(mModesLock);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // a file edited elsewhere
    // Only lines starting with 'D' are read, so the header line, which starts with '#', is
    // skipped.
    if (line.size() < 2 || line[0] != 'D') continue;
    std::istringstream words(line.substr(2));
    std::string keyword;
    words >> keyword;
    const std::uint32_t mode = ModeOfKeyword(keyword);
    std::string word;
    // Numbers are read up to the first other word: "D AbsEncoders 7 300 x 9" sets control 7 and
    // control 44 (300 wrapped) to mode 2 and ignores 9. An unknown keyword sets mode 0.
    while (words >> word && IsNumberWord(word)) {
      unsigned controller = 0;  // numbers above 255 wrap
      for (const char c : word) {
        controller = (controller * 10 + static_cast<unsigned>(c - '0')) & 0xFF;
      }
      mControlModes[static_cast<std::uint8_t>(controller)].mode = mode;
    }
  }
}

std::string CMIDIDevice::WriteDeviceSettings() const {
  std::lock_guard<std::mutex> lock(mModesLock);
  std::string lines;
  // Writes one line per mode 1..6, such as "D CCButtons 3 5 " with a trailing space; controls in
  // any other mode are not written.
  for (std::uint32_t mode = 1; mode <= 6; ++mode) {
    std::string line;
    for (const auto& [controller, info] : mControlModes) {
      if (info.mode == mode) line += std::to_string(controller) + " ";
    }
    if (!line.empty()) lines += std::string("D ") + kModeKeywords[mode - 1] + " " + line + "\n";
  }
  // With no line at all, the result is an empty string without the header.
  if (lines.empty()) return {};
  return std::string(kDeviceSettingsHeader) + "\n" + lines;
}

void CMIDIDevice::SaveDeviceSettings() {
  if (!mPerControlModes || !mSettingsDirty) return;
  const zv::filesystempath path = GetDeviceSettingsPath();
  if (path.empty()) return;
  // When no mode is set, an empty string is handed to WriteFileAtomically too. The flag is cleared
  // after the call.
  zv::WriteFileAtomically(path, WriteDeviceSettings());
  mSettingsDirty = false;
}
