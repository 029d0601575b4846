#include "mapping/CMIDI2FunctionMapper.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>

#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDIInternalAction.h"
#include "actions/CMIDISetChannelEncoderAction.h"
#include "actions/CMIDISetChannelFaderAction.h"
#include "actions/CMIDISetChannelPanAction.h"
#include "actions/CMIDISetLumetriAction.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIHtmlReference.h"
#include "mapping/DefaultMappings.h"
#include "mapping/HostFacade.h"
#include "mapping/NumberParsing.h"
#include "mapping/ValueScaling.h"
#include "midi/CMIDIControl.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UserFiles.h"

namespace {

bool ListLess(const CMIDIActionPtr& a, const CMIDIActionPtr& b) { return KeyLess(*a, *b); }

// The position of the first entry with the key (number, kind), or where it would go.
template <class List>
auto LowerBound(List& list, std::uint8_t number, char kind) {
  return std::lower_bound(list.begin(), list.end(), std::make_pair(number, kind),
                          [](const CMIDIActionPtr& a, const std::pair<std::uint8_t, char>& key) {
                            return a->number != key.first ? a->number < key.first
                                                          : a->kind < key.second;
                          });
}

void RemoveKey(BindingList& list, std::uint8_t number, char kind) {
  list.erase(std::remove_if(
                 list.begin(), list.end(),
                 [&](const CMIDIActionPtr& a) { return a->number == number && a->kind == kind; }),
             list.end());
}

void InsertSorted(BindingList& list, const CMIDIActionPtr& action) {
  list.insert(LowerBound(list, action->number, action->kind), action);
}

FeedbackRecord Record(std::uint32_t kind, std::uint32_t channel, std::uint32_t number,
                      std::uint32_t value) {
  FeedbackRecord r;
  r.kind = kind;
  r.channel = channel;
  r.number = number;
  r.value = value;
  return r;
}

FeedbackRecord PitchBendRecord(std::uint8_t channel, std::uint16_t value14) {
  return FeedbackRecord::PitchBend(channel, value14);
}

}  // namespace

CMIDI2FunctionMapper::CMIDI2FunctionMapper(HostFacade* hostObject, CMIDIDevice* dev)
    : host(hostObject), device(dev) {
  mLedShown.fill(-1);
  InitLayers();
  zv::filesystempath path = GetMappingFilePath();
  if (!path.empty()) {
    // A name with characters that file names cannot hold had them removed by earlier versions:
    // until this device has a file of its own, its mapping is in the file of that name.
    const zv::filesystempath read =
        zv::FileToRead(path, zv::GetUserFolder() / (zv::CleanedFileStemOf(device->mName) + ".dat"));
    if (read != path) {
      zv::Log("CMIDI2FunctionMapper() %s: reading %s; saved as %s from now on",
              device->mName.c_str(), read.u8string().c_str(), path.u8string().c_str());
      path = read;
    }
  }
  if (!LoadMappingFile(path)) LoadDefaultMapping();
}

CMIDI2FunctionMapper::~CMIDI2FunctionMapper() = default;

void CMIDI2FunctionMapper::InitLayers() {
  layerCount = kLayerCount;
  while (layers.size() < layerCount) layers.emplace_back();
  BindingsChanged();
}

zv::filesystempath CMIDI2FunctionMapper::GetMappingFilePath() const {
  zv::filesystempath folder = zv::GetUserFolder();
  if (folder.empty()) return folder;
  return folder / (zv::FileStemOf(device->mName) + ".dat");
}

void CMIDI2FunctionMapper::ClearLists() {
  keyFunctions.clear();
  mixerKeyFunctions.clear();
  for (auto& layer : layers) layer.clear();
  BindingsChanged();
}

void CMIDI2FunctionMapper::SortLists() {
  std::stable_sort(keyFunctions.begin(), keyFunctions.end(), ListLess);
  std::stable_sort(mixerKeyFunctions.begin(), mixerKeyFunctions.end(), ListLess);
  for (auto& layer : layers) std::stable_sort(layer.begin(), layer.end(), ListLess);
  BindingsChanged();
}

bool CMIDI2FunctionMapper::LoadMappingFile(const zv::filesystempath& path) {
  zv::Log("CMIDI2FunctionMapper::LoadMappingFile() %s", device->mName.c_str());
  if (path.empty()) return false;
  // The file is the user's work. Whatever is not taken from it whole is kept as a copy before
  // anything can write over it; a file that can be neither read nor copied is never written
  // until the next start (fileProtected), however this mapper is saved or reset meanwhile.
  std::string contents;
  switch (zv::ReadUserFile(path, contents)) {
    case zv::UserFileRead::kMissing:
      return false;
    case zv::UserFileRead::kUnreadable:
      KeepOrProtect(path, "could not be read; kept a copy",
                    "could be neither read nor copied; the defaults are used and the file is left "
                    "alone until the next start");
      return false;
    case zv::UserFileRead::kRead:
      break;
  }
  std::istringstream text(contents);
  const bool complete = ReadMapping(text);
  if (!complete || skippedLines > 0) {
    KeepOrProtect(path, "was not read whole; kept a copy",
                  "was not read whole and could not be copied; it is left alone until the next "
                  "start");
  }
  return complete;
}

void CMIDI2FunctionMapper::KeepOrProtect(const zv::filesystempath& path, const char* kept,
                                         const char* protectedNote) {
  const bool copied = zv::KeepBackup(path);
  if (!copied) fileProtected = true;
  zv::Log("CMIDI2FunctionMapper::LoadMappingFile() %s: %s %s", device->mName.c_str(),
          path.u8string().c_str(), copied ? kept : protectedNote);
}

bool CMIDI2FunctionMapper::ReadMapping(std::istream& in) {
  loading = true;
  skippedLines = 0;
  ClearLists();
  bool complete = true;
  std::string line;
  try {
    while (std::getline(in, line)) ApplyLine(line);
  } catch (const std::exception& e) {
    zv::Log("CMIDI2FunctionMapper::LoadMappingFile() %s: %s in line \"%s\"", device->mName.c_str(),
            e.what(), line.c_str());
    complete = false;
  }
  loading = false;
  if (!complete) return false;
  SortLists();
  ComputeBankSize();
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
  return true;
}

void CMIDI2FunctionMapper::ApplyLine(const std::string& line) {
  if (line.empty() || line[0] == '#') return;
  if (line == "_Disabled") {
    SetEnabled(false);
    return;
  }
  switch (line[0]) {
    case 'R':
      faderMax15dB = true;
      return;
    case 'O':
      if (line.size() < 2) throw std::out_of_range("invalid output port record");
      SetOutputPort(line.size() > 2 ? line.substr(2) : std::string());
      return;
    case 'T':
      ApplyTypeLine(line);
      return;
    case 'D':
      return;
    case 'L': {
      const std::uint32_t layer = NumberParsing::Stoul(line.substr(1));
      if (layer < layerCount) currentLayer = static_cast<std::uint8_t>(layer);
      return;
    }
    case 'B':
      faderBank = static_cast<std::uint8_t>(NumberParsing::Stoul(line.substr(1)));
      return;
    default:
      ApplyBindingLine(line);
      return;
  }
}

void CMIDI2FunctionMapper::ApplyBindingLine(const std::string& line) {
  if (!FileBindingLine(line)) {
    ++skippedLines;
    zv::Log("CMIDI2FunctionMapper::ApplyLine() %s: line skipped: \"%s\"", device->mName.c_str(),
            line.c_str());
  }
}

bool CMIDI2FunctionMapper::FileBindingLine(const std::string& line) {
  std::istringstream words(line);
  std::string kindToken;
  std::string numberToken;
  std::string typeToken;
  if (!(words >> kindToken >> numberToken >> typeToken)) return false;
  std::uint32_t number = 0;
  try {
    number = NumberParsing::Stoul(numberToken);
  } catch (const std::exception&) {
    return false;  // an unreadable control number drops the line only
  }
  const std::uint32_t type = ActionTypeFromKeyword(typeToken);
  if (type == kActionNone) return false;
  const auto position = words.tellg();
  if (position < 0 || static_cast<std::size_t>(position) >= line.size()) return false;
  const std::string arguments = line.substr(static_cast<std::size_t>(position));
  const char kind = kindToken[0];
  CMIDIActionPtr action =
      CreateAction(type, static_cast<std::uint8_t>(number), arguments, kind, this);
  if (!action) return false;
  if (kind == 'K') {
    AddKeyBinding(action);
  } else if (kind == 'C' || kind == 'P') {
    AddControlBinding(action);
  } else {
    return false;
  }
  return true;
}

void CMIDI2FunctionMapper::ApplyTypeLine(const std::string& line) {
  if (line.size() < 2) return;
  const char newType = line[1];
  const char oldType = device->mType;
  if (newType == oldType) return;
  if (!device->mTypeSwitched) {
    if (!device->mProtocolSwitchable) {
      // A file made for another model (copied over from another controller): this model cannot
      // switch, so the file is read as one of its own and the user's bindings stay. The file
      // is not taken whole, so a copy of it is kept before it is next written.
      ++skippedLines;
      zv::Log(
          "CMIDI2FunctionMapper::LoadMappingFile() %s: protocol change not allowed (%c to "
          "%c); the rest of the file is read for %c",
          device->mName.c_str(), oldType, newType, oldType);
      return;
    }
  }
  device->SwitchType(newType);
}

std::string CMIDI2FunctionMapper::WriteMapping() const {
  std::string text;
  auto line = [&text](const std::string& s) {
    text += s;
    text += '\n';
  };
  auto bindings = [&](const BindingList& list) {
    for (const auto& action : list) line(action->Line());
  };
  line("# Device Protocol ");
  line(std::string("T") + device->mType);
  if (!enabled) {
    line("# This device is disabled ");
    line("_Disabled");
  }
  if (faderMax15dB) line("R # Fader dB max 15dB");
  if (!outputPort.empty()) {
    line("# MIDI Output port ");
    line("O " + outputPort);
  }
  line("# Key functions ");
  line("L1");
  bindings(keyFunctions);
  line("# Mixer Key functions ");
  line("L" + std::to_string(mixerLayer));
  bindings(mixerKeyFunctions);
  line("# Control functions ");
  for (std::size_t i = 0; i < kLayerCount; ++i) {
    line("L" + std::to_string(i));
    if (i < layers.size()) bindings(layers[i]);
  }
  line("# Currently Active Layer ");
  line("L" + std::to_string(currentLayer));
  line("# Currently Active Fader Bank ");
  line("B" + std::to_string(faderBank));
  return text;
}

bool CMIDI2FunctionMapper::SaveMappingFile() {
  const zv::filesystempath path = GetMappingFilePath();
  bool saved = false;
  if (path.empty()) {
    zv::Log("CMIDI2FunctionMapper::SaveMappingFile() %s: no per-user folder",
            device->mName.c_str());
  } else if (fileProtected) {
    zv::Log(
        "CMIDI2FunctionMapper::SaveMappingFile() %s: the mapping file could not be read at "
        "start; left alone until the next start",
        device->mName.c_str());
  } else {
    saved = zv::WriteFileAtomically(path, WriteMapping());
  }
  device->SaveDeviceSettings();
  return saved;
}

void CMIDI2FunctionMapper::LoadDefaultMapping() {
  loading = true;
  ClearLists();
  InitLayers();
  currentLayer = 0;
  for (const char* const* line = DefaultMappings::LinesFor(device->mType); line && *line; ++line) {
    try {
      ApplyLine(*line);
    } catch (const std::exception& e) {
      zv::Log("CMIDI2FunctionMapper::LoadDefaultMapping() %s: %s", device->mName.c_str(), e.what());
    }
  }
  currentLayer = 0;  // the arrays end with layer records
  SortLists();
  loading = false;
  ComputeBankSize();
}

void CMIDI2FunctionMapper::ResetMapping() {
  LoadDefaultMapping();
  SaveMappingFile();
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
}

void CMIDI2FunctionMapper::SetOutputPort(const std::string& name) {
  outputPort = name;
  if (CMIDIOutput* output = CMIDIManager::GetInstance()->FindOutputByName(name)) {
    device->SetOutput(output);
  }
}

void CMIDI2FunctionMapper::SwitchDeviceProtocol(char code) {
  zv::Log("CMIDI2FunctionMapper::SwitchDeviceProtocol() %s", device->mName.c_str());
  if (code == device->mType) return;
  const char before = device->mType;
  device->ChangeType(code);
  if (device->mType == before) return;
  LoadDefaultMapping();
  SaveMappingFile();
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
}

void CMIDI2FunctionMapper::SetEnabled(bool on) {
  enabled = on;
  device->mEnabled = on;
}

// --- Filing -------------------------------------------------------------------------------------

void CMIDI2FunctionMapper::FileInto(BindingList& list, const CMIDIActionPtr& action) {
  RemoveKey(list, action->number, action->kind);
  InsertSorted(list, action);
  BindingsChanged();
}

void CMIDI2FunctionMapper::EnsureBinding(BindingList& list, const CMIDIAction& action) {
  const auto at = LowerBound(list, action.number, action.kind);
  if (at != list.end() && (*at)->number == action.number && (*at)->kind == action.kind) return;
  list.insert(at, std::make_shared<CMIDIInternalAction>(this, action.number, action.kind,
                                                        CMIDIInternalAction::kNone));
  BindingsChanged();
}

void CMIDI2FunctionMapper::AddKeyBinding(const CMIDIActionPtr& action) {
  if (currentLayer != mixerLayer) {
    FileInto(keyFunctions, action);
    EnsureBinding(mixerKeyFunctions, *action);
  } else {
    FileInto(mixerKeyFunctions, action);
    EnsureBinding(keyFunctions, *action);
  }
}

void CMIDI2FunctionMapper::AddControlBinding(const CMIDIActionPtr& action) {
  if (action->kind == 'C' && IsButton(action->number)) {
    AddKeyBinding(action);
    return;
  }
  FileInto(layers[currentLayer], action);
  for (std::uint8_t i = 0; i < layerCount; ++i) {
    if (i != currentLayer) EnsureBinding(layers[i], *action);
  }
  if (!loading) ComputeBankSize();
}

void CMIDI2FunctionMapper::CopyBinding(const CMIDIActionPtr& action, BindingList& list,
                                       bool overwrite) {
  if (!overwrite) {
    const auto at = LowerBound(list, action->number, action->kind);
    if (at != list.end() && (*at)->number == action->number && (*at)->kind == action->kind &&
        !(*at)->IsNoAction()) {
      return;
    }
  }
  FileInto(list, action);
}

void CMIDI2FunctionMapper::CopyBindings(const BindingList& source, BindingList& list,
                                        bool overwrite) {
  if (overwrite) {
    list.clear();
    for (const auto& action : source) InsertSorted(list, action);
    BindingsChanged();
    return;
  }
  for (const auto& action : source) CopyBinding(action, list, false);
}

void CMIDI2FunctionMapper::CopyKeyToOtherKeyList(char kind, std::uint8_t channel,
                                                 std::uint8_t number, bool overwrite) {
  BindingList& from = KeyListInUse();
  BindingList& to = &from == &keyFunctions ? mixerKeyFunctions : keyFunctions;
  // A copy of the pointer: the target list may be the one the binding is found in.
  if (const CMIDIActionPtr* found = FindShared(from, channel, number, kind)) {
    CopyBinding(CMIDIActionPtr(*found), to, overwrite);
  }
}

void CMIDI2FunctionMapper::CopyControlToLayer(char kind, std::uint8_t channel, std::uint8_t number,
                                              std::uint8_t layer, bool overwrite) {
  if (layer == currentLayer || layer >= layerCount) return;
  if (const CMIDIActionPtr* found = FindShared(layers[currentLayer], channel, number, kind)) {
    CopyBinding(CMIDIActionPtr(*found), layers[layer], overwrite);
  }
}

// --- Lookups ------------------------------------------------------------------------------------

const CMIDIActionPtr* CMIDI2FunctionMapper::FindShared(const BindingList& list,
                                                       std::uint8_t channel, std::uint8_t number,
                                                       char kind) {
  const std::uint8_t key = kind == 'P' ? channel : number;
  const auto at = LowerBound(list, key, kind);
  if (at == list.end() || (*at)->number != key || (*at)->kind != kind) return nullptr;
  return &*at;
}

CMIDIAction* CMIDI2FunctionMapper::FindAction(const BindingList& list, std::uint8_t channel,
                                              std::uint8_t number, char kind) {
  const CMIDIActionPtr* found = FindShared(list, channel, number, kind);
  return found ? found->get() : nullptr;
}

bool CMIDI2FunctionMapper::IsButton(std::uint8_t controller) const {
  if (device->mPerControlModes)
    return device->GetControlMode(controller) == CMIDIDevice::kModeButton;
  return device->mButtonControls.count(controller) != 0;
}

CMIDIAction* CMIDI2FunctionMapper::FindKeyAction(std::uint8_t channel, std::uint8_t note) {
  return FindAction(KeyListInUse(), channel, note, 'K');
}

CMIDIAction* CMIDI2FunctionMapper::FindControlAction(std::uint8_t channel,
                                                     std::uint8_t controller) {
  if (IsButton(controller)) return FindAction(KeyListInUse(), channel, controller, 'C');
  return FindAction(layers[currentLayer], channel, controller, 'C');
}

CMIDIAction* CMIDI2FunctionMapper::FindPitchBendAction(std::uint8_t channel) {
  return FindAction(layers[currentLayer], channel, 0, 'P');
}

CMIDIAction* CMIDI2FunctionMapper::FindActionForLayer(std::uint8_t layer,
                                                      const CMIDIControl& control) {
  if (layer >= layers.size()) return nullptr;
  BindingList& keys = layer == mixerLayer ? mixerKeyFunctions : keyFunctions;
  const auto number = static_cast<std::uint8_t>(control.number);
  switch (control.kind) {
    case CMIDIControl::kNote:
      return FindAction(keys, control.channel, number, 'K');
    case CMIDIControl::kPitchBend:
      return FindAction(layers[layer], control.channel, number, 'P');
    case CMIDIControl::kControlChange:
      if (IsButton(number)) return FindAction(keys, control.channel, number, 'C');
      return FindAction(layers[layer], control.channel, number, 'C');
    default:
      return nullptr;
  }
}

// --- Dispatch -----------------------------------------------------------------------------------

void CMIDI2FunctionMapper::KeyReleased(std::uint8_t channel, std::uint8_t note,
                                       std::uint8_t velocity) {
  if (!enabled) return;
  if (CMIDIAction* action = FindKeyAction(channel, note))
    action->OnRelease(channel, note, velocity);
}

// --- Layers and banks ---------------------------------------------------------------------------

bool CMIDI2FunctionMapper::HostGateAllows() { return host && host->LayerChangeAllowed(); }

void CMIDI2FunctionMapper::setLayer(std::uint8_t layer) {
  if (layer == currentLayer) return;
  if (!HostGateAllows()) return;
  zv::Log("CMIDI2FunctionMapper::setLayer() %d %s", layer, device->mName.c_str());
  currentLayer = layer < layerCount ? layer : 0;
  if (host) host->LayerChanged(device, currentLayer);
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
}

void CMIDI2FunctionMapper::SetFaderBank(std::uint8_t bank) {
  if (bank == faderBank) return;
  if (!HostGateAllows()) return;
  faderBank = bank;
  if (host) host->LayerChanged(device, currentLayer);
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
}

void CMIDI2FunctionMapper::IncrementFaderBank() {
  if (!HostGateAllows()) return;
  std::uint32_t count = 0;
  if (host) {
    count = host->TrackCount();
    // In component mode the banks also cover the selected channel's component.
    std::uint32_t componentCount = 0;
    if (host->InComponentMode() && host->SelectedComponentCount(componentCount) &&
        componentCount > count) {
      count = componentCount;
    }
  }
  const std::uint32_t next =
      static_cast<std::uint32_t>(bankSize) * (faderBank + 1u) < count ? faderBank + 1u : 0u;
  SetFaderBank(static_cast<std::uint8_t>(next));
}

void CMIDI2FunctionMapper::ComputeBankSize() {
  std::uint32_t largest = 0;
  for (const auto& layer : layers) {
    for (const auto& action : layer) {
      if (action->GetTypeCode() != kActionChannelFader) continue;
      const auto& fader = static_cast<const CMIDISetChannelFaderAction&>(*action);
      if (fader.channel > largest) largest = fader.channel;
    }
  }
  bankSize = largest == 0 ? 8 : static_cast<std::uint8_t>(largest);
}

std::uint32_t CMIDI2FunctionMapper::AbsoluteChannel(std::uint32_t relative) const {
  if (relative == 0) return 0;
  return static_cast<std::uint32_t>(faderBank) * bankSize + relative;
}

bool CMIDI2FunctionMapper::RelativeChannel(std::uint32_t absolute, std::uint32_t& relative) const {
  if (absolute == 0) {
    relative = 0;
    return true;
  }
  const std::uint32_t first = static_cast<std::uint32_t>(faderBank) * bankSize + 1;
  if (absolute < first || absolute >= first + bankSize) return false;
  relative = absolute - first + 1;
  return true;
}

// --- Feedback -----------------------------------------------------------------------------------

void CMIDI2FunctionMapper::UpdateController() {
  if (!enabled || layerCount == 0) return;
  zv::Log("CMIDI2FunctionMapper::UpdateController() %s", device->mName.c_str());
  ShowLayerOnDisplay(host ? host->GetTimeDisplay() : std::string("0"));
  std::vector<FeedbackRecord> batch;
  for (const auto& action : layers[currentLayer]) {
    if (action->kind == 'P') {
      if (IsFaderTouched(action->number)) continue;
      batch.push_back(PitchBendRecord(action->number, action->GetFeedback14()));
    } else {
      batch.push_back(
          Record(FeedbackRecord::kControlChange, 0, action->number, action->GetFeedback7()));
    }
  }
  device->SendFeedback(std::move(batch));
  UpdateKeyLEDs(true);
  zv::Log("CMIDI2FunctionMapper::UpdateController() END %s", device->mName.c_str());
}

void CMIDI2FunctionMapper::FaderTouched(std::uint8_t channel, bool touched) {
  if (channel >= 32) return;
  const std::uint32_t bit = 1u << channel;
  if (touched) {
    mTouchedFaders |= bit;
    return;
  }
  mTouchedFaders &= ~bit;
  // Let go: the motor takes the fader to the level the editor holds now.
  if (!enabled) return;
  if (CMIDIAction* action = FindPitchBendAction(channel)) {
    device->SendFeedback({PitchBendRecord(channel, action->GetFeedback14())});
  }
}

bool CMIDI2FunctionMapper::IsFaderTouched(std::uint8_t channel) const {
  return channel < 32 && (mTouchedFaders & (1u << channel)) != 0;
}

void CMIDI2FunctionMapper::UpdateKeyLEDs(bool full) {
  const std::vector<std::uint8_t> leds = device->mLedControls;
  const bool byControlChange = device->mLedByControlChange;
  std::vector<FeedbackRecord> batch;
  batch.reserve(leds.size());
  for (const std::uint8_t n : leds) {
    CMIDIAction* action = byControlChange ? FindControlAction(0, n) : FindKeyAction(0, n);
    batch.push_back(
        Record(byControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn, 0,
               action ? action->number : n, action && action->IsLit() ? 127 : 0));
  }
  SendLights(std::move(batch), full);
}

void CMIDI2FunctionMapper::SendLights(std::vector<FeedbackRecord> batch, bool full) {
  {
    std::lock_guard<std::mutex> lock(mLedLock);
    auto unchanged = [&](const FeedbackRecord& r) {
      std::int16_t& shown = mLedShown[r.number & 0x7F];
      const bool same = !full && shown == static_cast<std::int16_t>(r.value);
      shown = static_cast<std::int16_t>(r.value);
      return same;
    };
    batch.erase(std::remove_if(batch.begin(), batch.end(), unchanged), batch.end());
  }
  if (!batch.empty()) device->SendFeedback(std::move(batch));
}

void CMIDI2FunctionMapper::UpdateDisplayLabels() {
  const auto handler = device->Handler();
  if (!handler) return;
  const std::vector<std::uint8_t> labels = device->mLabelControls;
  for (std::size_t i = 0; i < labels.size(); ++i) {
    CMIDIAction* action = FindControlAction(0, labels[i]);
    if (!action) action = FindPitchBendAction(labels[i]);
    handler->SetStripText(static_cast<std::uint8_t>(i),
                          action ? action->ShortLabel() : std::string());
  }
  handler->FlushStripTexts();
}

void CMIDI2FunctionMapper::ShowLayerOnDisplay(const std::string& text) {
  const auto handler = device->Handler();
  if (!handler) return;
  char prefix[8];
  std::snprintf(prefix, sizeof prefix, "%02d ", (currentLayer + 1) % 100);
  handler->SetTimeDisplay((prefix + text).c_str());
}

void CMIDI2FunctionMapper::SendToPipe(const std::string& line) {
  if (host) host->SendPipeLine(line);
}

void CMIDI2FunctionMapper::ShowActionInfo(CMIDIAction* action, float value, bool showValue) {
  if (showInfo) {
    std::string text = "F" + device->mName + ": ";
    if (action) {
      text += action->InfoText();
      if (action->IsValueAction()) {
        char number[48];
        std::snprintf(number, sizeof number, ": %.1f", static_cast<double>(value));
        text += number;
      }
    } else {
      text += "No Action";
    }
    text += '\n';
    SendToPipe(text);
    if (!infoSent) {
      SendLayerInfo();
      infoSent = true;
    }
  }
  if (showValue && action && host) {
    const auto& labels = device->mLabelControls;
    const auto at = std::find(labels.begin(), labels.end(), action->number);
    if (at != labels.end()) {
      char text[48];
      ValueScaling::FormatHundredths(value, text, sizeof text);
      if (const auto handler = device->Handler()) {
        handler->ShowValue(static_cast<std::uint8_t>(at - labels.begin()), text);
      }
      host->HoldDisplayLabels();
    }
  }
}

void CMIDI2FunctionMapper::SendLayerInfo() {
  if (!host || !enabled) return;
  std::string text = "L";
  if (device->mKnownModel) {
    for (const ControlGroup& group : device->mLayout) {
      if (group.sharedKeys) {
        text +=
            CMIDIHtmlReference::MakeGroupTable(*this, group, currentLayer == 0 ? 0 : 1, true, true);
      } else {
        text += CMIDIHtmlReference::MakeGroupTable(*this, group, currentLayer, true, false);
      }
      text += "<br>";
    }
  } else {
    const bool anyBinding =
        std::any_of(layers.begin(), layers.end(), [](const BindingList& l) { return !l.empty(); });
    if (anyBinding) {
      text += CMIDIHtmlReference::MakeListTable(layers[currentLayer], currentLayer, true);
      text += "<br>";
    }
    text += CMIDIHtmlReference::MakeListTable(keyFunctions, currentLayer == 0 ? 0 : 1, true);
  }
  text += '\n';
  SendToPipe(text);
}

void CMIDI2FunctionMapper::LumetriAllChanged() {
  zv::Log("CMIDI2FunctionMapper::LumetriAllChanged() %s", device->mName.c_str());
  UpdateController();
}

// --- Host-change notifications ------------------------------------------------------------------

template <class Visit>
void CMIDI2FunctionMapper::ForEachShowing(const BindingList& list, const CMIDIAction& probe,
                                          Visit&& visit) {
  std::lock_guard<std::mutex> lock(mIndexLock);
  const std::uint64_t generation = mBindingsGeneration.load(std::memory_order_acquire);
  if (generation != mIndexedGeneration) {
    mLayerIndex.resize(layers.size());
    for (std::size_t i = 0; i < layers.size(); ++i) mLayerIndex[i].Build(layers[i]);
    mKeyIndex.Build(keyFunctions);
    mMixerKeyIndex.Build(mixerKeyFunctions);
    mIndexedGeneration = generation;
  }
  const BindingIndex* index = nullptr;
  if (&list == &keyFunctions) {
    index = &mKeyIndex;
  } else if (&list == &mixerKeyFunctions) {
    index = &mMixerKeyIndex;
  } else {
    for (std::size_t i = 0; i < layers.size() && !index; ++i) {
      if (&list == &layers[i]) index = &mLayerIndex[i];
    }
  }
  if (index) index->ForEachShowing(probe, visit);
}

void CMIDI2FunctionMapper::NotifyControlValue(const CMIDIAction& probe, float value) {
  if (!enabled || currentLayer >= layers.size()) return;
  // Every fader, knob and encoder move passes here: the batch's storage stays with the thread,
  // so a move in steady state allocates nothing.
  thread_local std::vector<FeedbackRecord> batch;
  batch.clear();
  ForEachShowing(layers[currentLayer], probe, [&](const CMIDIAction& action) {
    std::uint16_t hand = 0;
    const bool fromHand = CMIDIAction::HandValueOf(&action, hand);
    if (action.kind == 'P') {
      if (IsFaderTouched(action.number)) return;  // the hand holds it: no motor against it
      batch.push_back(PitchBendRecord(action.number, fromHand ? hand : action.ValueTo14(value)));
    } else {
      batch.push_back(
          Record(FeedbackRecord::kControlChange, 0, action.number,
                 fromHand ? static_cast<std::uint8_t>(hand & 0x7F) : action.ValueTo7(value)));
    }
  });
  if (!batch.empty()) device->SendFeedbackInPlace(batch);
}

void CMIDI2FunctionMapper::NotifyMatchingActions(const CMIDIAction& probe, bool on) {
  if (!enabled) return;
  std::vector<FeedbackRecord> batch;
  const std::uint32_t kind =
      device->mLedByControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn;
  ForEachShowing(KeyListInUse(), probe, [&](const CMIDIAction& action) {
    batch.push_back(Record(kind, 0, action.number, on ? 127 : 0));
  });
  SendLights(std::move(batch), false);
}

void CMIDI2FunctionMapper::UpdateLumetriFeedback(const std::string& name, float value) {
  if (!enabled) return;
  const CMIDISetLumetriAction probe(this, 0, 'C', name);
  NotifyControlValue(probe, value);
}

void CMIDI2FunctionMapper::UpdateFaderFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  if (!enabled || !RelativeChannel(channel, relative)) return;
  const CMIDISetChannelFaderAction probe(this, 0, 'C', relative);
  NotifyControlValue(probe, value);
}

void CMIDI2FunctionMapper::UpdateEncoderFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  if (!enabled || !RelativeChannel(channel, relative)) return;
  const CMIDISetChannelEncoderAction probe(this, 0, 'C', relative);
  NotifyControlValue(probe, value);
}

void CMIDI2FunctionMapper::UpdatePanFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  if (!enabled || !RelativeChannel(channel, relative)) return;
  const CMIDISetChannelPanAction probe(this, 0, 'C', relative);
  NotifyControlValue(probe, value);
}

void CMIDI2FunctionMapper::UpdateSelectLEDs(std::uint32_t channel) {
  std::uint32_t ignored = 0;
  if (!enabled || !RelativeChannel(channel, ignored)) return;
  const std::uint32_t kind =
      device->mLedByControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn;
  std::vector<FeedbackRecord> batch;
  for (const auto& action : KeyListInUse()) {
    if (action->GetTypeCode() != kActionChannelState) continue;
    const auto& state = static_cast<const CMIDIChannelStateAction&>(*action);
    if (state.state != CMIDIChannelStateAction::kSelect) continue;
    const bool selected = AbsoluteChannel(state.channel) == channel;
    batch.push_back(Record(kind, 0, action->number, selected ? 127 : 0));
  }
  SendLights(std::move(batch), false);
}

void CMIDI2FunctionMapper::UpdateMeterLevels(
    const std::vector<std::pair<std::uint32_t, float>>& levels) {
  if (!enabled) return;
  std::vector<float> values(bankSize, 0.0f);
  for (const auto& [channel, value] : levels) {
    std::uint32_t relative = 0;
    if (!RelativeChannel(channel, relative)) continue;
    const std::size_t at = relative == 0 ? 0 : relative - 1;
    if (at < values.size()) values[at] = value;
  }
  if (const auto handler = device->Handler()) {
    handler->SetMeterLevels(values.data(), static_cast<int>(values.size()));
  }
}
