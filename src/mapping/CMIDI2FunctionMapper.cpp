/*
 * Turns one controller's MIDI input into editor actions and keeps that controller's lights, motor
 * faders, displays and the pipe's info lines in step with the host. Bindings live in mBindings,
 * and mCodec reads and writes the mapping file. The constructor loads the user's file, or the
 * device type's defaults when that fails. Lookups pick a list by currentLayer: mixerLayer selects
 * the mixer key list, and button controls are looked up in the key lists. UpdateController
 * repaints everything; NotifyControlValue and the Update*Feedback calls reach single bindings
 * through the index; SendLights drops lights already showing their value. Channels from the host
 * are mapped to strips through the fader bank.
 */
#include "mapping/CMIDI2FunctionMapper.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

#include "drivers/DefaultMappings.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIHtmlReference.h"
#include "mapping/HostFacade.h"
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
  // -1 matches no light value, so the first SendLights sends every light.
  mLedShown.fill(-1);
  // The layers must exist before any line is filed, since AddControlBinding indexes layers by
  // currentLayer.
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
      // Only reading is redirected. SaveMappingFile recomputes GetMappingFilePath, so the next
      // save goes to this device's own file.
      path = read;
    }
  }
  // Defaults load when the file is missing, unreadable or incomplete. A file read in full but with
  // skipped lines still counts as loaded.
  if (!LoadMappingFile(path)) LoadDefaultMapping();
}

CMIDI2FunctionMapper::~CMIDI2FunctionMapper() = default;

void CMIDI2FunctionMapper::InitLayers() {
  // EnsureLayers only grows, so resetting layerCount leaves any extra layers in place.
  layerCount = kLayerCount;
  mBindings.EnsureLayers(layerCount);
}

zv::filesystempath CMIDI2FunctionMapper::GetMappingFilePath() const {
  zv::filesystempath folder = zv::GetUserFolder();
  // With no user folder the path is empty, and loading and saving both treat that as "no file".
  if (folder.empty()) return folder;
  return folder / (zv::FileStemOf(device->mName) + ".dat");
}

void CMIDI2FunctionMapper::ClearLists() { mBindings.Clear(); }

void CMIDI2FunctionMapper::SortLists() { mBindings.Sort(); }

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
  // An incomplete read returns false, so the constructor replaces the partial lists with the
  // defaults. Skipped lines alone keep the file's bindings but still trigger the backup.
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
  // fileProtected is only ever set here, so SaveMappingFile refuses to write for the rest of the
  // run.
  if (!copied) fileProtected = true;
  zv::Log("CMIDI2FunctionMapper::LoadMappingFile() %s: %s %s", device->mName.c_str(),
          path.u8string().c_str(), copied ? kept : protectedNote);
}

bool CMIDI2FunctionMapper::ReadMapping(std::istream& in) {
  // While loading is set, AddControlBinding skips ComputeBankSize on every line; it runs once
  // below instead.
  loading = true;
  skippedLines = 0;
  ClearLists();
  const bool complete = mCodec.ReadLines(in);
  loading = false;
  if (!complete) return false;
  // Sorting comes first because every lookup below, including the ones behind the labels and the
  // layer info, is a binary search.
  SortLists();
  ComputeBankSize();
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController();
  return true;
}

void CMIDI2FunctionMapper::ApplyLine(const std::string& line) { mCodec.ApplyLine(line); }

std::string CMIDI2FunctionMapper::WriteMapping() const { return mCodec.WriteMapping(); }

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
  // Device settings are saved whatever happened to the mapping. The return value says only whether
  // the mapping file was written.
  device->SaveDeviceSettings();
  return saved;
}

void CMIDI2FunctionMapper::LoadDefaultMapping() {
  loading = true;
  ClearLists();
  InitLayers();
  // The lines file into currentLayer, so it must start at 0 before they run.
  currentLayer = 0;
  // LinesFor may return null, in which case the lists stay empty.
  for (const char* const* line = DefaultMappings::LinesFor(device->mType); line && *line; ++line) {
    // A failing line is logged and skipped, so one bad line does not lose the rest of the
    // defaults.
    try {
      ApplyLine(*line);
    } catch (const std::exception& e) {
      zv::Log("CMIDI2FunctionMapper::LoadDefaultMapping() %s: %s", device->mName.c_str(), e.what());
    }
  }
  currentLayer = 0;  // the arrays end with layer records
  SortLists();
  loading = false;
  // Nothing is sent to the device here. ResetMapping and SwitchDeviceProtocol refresh afterwards,
  // while the constructor leaves that to its caller.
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
  // The name is kept even when no output of that name exists yet.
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
  // ChangeType may decline the code. When the type stays the same, the mapping is not replaced.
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

void CMIDI2FunctionMapper::AddKeyBinding(const CMIDIActionPtr& action) {
  // While the mixer layer is current, key bindings are filed in the mixer key list.
  mBindings.AddKeyBinding(action, currentLayer == mixerLayer);
}

void CMIDI2FunctionMapper::AddControlBinding(const CMIDIActionPtr& action) {
  // A control change on a button control is filed as a key binding, matching FindControlAction,
  // which looks buttons up in the key list.
  if (action->kind == 'C' && IsButton(action->number)) {
    AddKeyBinding(action);
    return;
  }
  mBindings.AddControlBinding(action, currentLayer, layerCount);
  if (!loading) ComputeBankSize();
}

void CMIDI2FunctionMapper::CopyBinding(const CMIDIActionPtr& action, BindingList& list,
                                       bool overwrite) {
  mBindings.CopyBinding(action, list, overwrite);
}

void CMIDI2FunctionMapper::CopyBindings(const BindingList& source, BindingList& list,
                                        bool overwrite) {
  mBindings.CopyBindings(source, list, overwrite);
}

void CMIDI2FunctionMapper::CopyKeyToOtherKeyList(char kind, std::uint8_t channel,
                                                 std::uint8_t number, bool overwrite) {
  BindingList& from = KeyListInUse();
  // The target is whichever key list is not in use.
  BindingList& to = &from == &keyFunctions ? mixerKeyFunctions : keyFunctions;
  // A copy of the pointer: the target list may be the one the binding is found in.
  if (const CMIDIActionPtr* found = FindShared(from, channel, number, kind)) {
    CopyBinding(CMIDIActionPtr(*found), to, overwrite);
  }
}

void CMIDI2FunctionMapper::CopyControlToLayer(char kind, std::uint8_t channel, std::uint8_t number,
                                              std::uint8_t layer, bool overwrite) {
  // Copying onto the current layer, or onto a layer at or past layerCount, is ignored.
  if (layer == currentLayer || layer >= layerCount) return;
  if (const CMIDIActionPtr* found = FindShared(layers[currentLayer], channel, number, kind)) {
    CopyBinding(CMIDIActionPtr(*found), layers[layer], overwrite);
  }
}

// --- Lookups ------------------------------------------------------------------------------------

bool CMIDI2FunctionMapper::IsButton(std::uint8_t controller) const {
  // Devices with per-control modes are asked about the control's mode; other devices list their
  // button controls.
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
  // The layer is checked against layers.size(), not layerCount.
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
  // A layer past layerCount falls back to 0: with 4 layers, setLayer(6) from layer 2 selects layer
  // 0.
  currentLayer = layer < layerCount ? layer : 0;
  if (host) host->LayerChanged(device, currentLayer);
  UpdateDisplayLabels();
  SendLayerInfo();
  // All lights are repainted unless the device takes its lights only from the host.
  UpdateController(!device->mLightsOnlyFromHost);
}

void CMIDI2FunctionMapper::SetFaderBank(std::uint8_t bank) {
  if (bank == faderBank) return;
  if (!HostGateAllows()) return;
  faderBank = bank;
  if (host) host->LayerChanged(device, currentLayer);
  UpdateDisplayLabels();
  SendLayerInfo();
  UpdateController(!device->mLightsOnlyFromHost);
}

void CMIDI2FunctionMapper::IncrementFaderBank() {
  if (!HostGateAllows()) return;
  // Without a host, count stays 0, so the bank always wraps to 0.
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
  // Steps up while the next bank still starts below count, and wraps otherwise. With bankSize 8
  // and 20 tracks, banks go 0→1 (8<20), 1→2 (16<20), then 2→0 (24≥20).
  const std::uint32_t next =
      static_cast<std::uint32_t>(bankSize) * (faderBank + 1u) < count ? faderBank + 1u : 0u;
  SetFaderBank(static_cast<std::uint8_t>(next));
}

// The bank size is the highest relative channel any channel-fader binding uses, on any layer:
// faders on channels 1 to 4 give 4. With no such binding it is 8.
void CMIDI2FunctionMapper::ComputeBankSize() {
  std::uint32_t largest = 0;
  for (const auto& layer : layers) {
    for (const auto& action : layer) {
      if (action->GetTypeCode() != kActionChannelFader) continue;
      const auto channel = static_cast<std::uint32_t>(FeedbackKeyOf(*action, kActionChannelFader));
      if (channel > largest) largest = channel;
    }
  }
  bankSize = largest == 0 ? 8 : static_cast<std::uint8_t>(largest);
}

std::uint32_t CMIDI2FunctionMapper::AbsoluteChannel(std::uint32_t relative) const {
  // Channel 0 is never bank-relative. Otherwise, bank 2 of size 8 maps relative 3 to 2·8+3 = 19.
  if (relative == 0) return 0;
  return static_cast<std::uint32_t>(faderBank) * bankSize + relative;
}

bool CMIDI2FunctionMapper::RelativeChannel(std::uint32_t absolute, std::uint32_t& relative) const {
  if (absolute == 0) {
    relative = 0;
    return true;
  }
  // Bank 2 of size 8 covers absolute channels 17 to 24: 19 gives 3, and 25 is refused.
  const std::uint32_t first = static_cast<std::uint32_t>(faderBank) * bankSize + 1;
  if (absolute < first || absolute >= first + bankSize) return false;
  relative = absolute - first + 1;
  return true;
}

// --- Feedback -----------------------------------------------------------------------------------

void CMIDI2FunctionMapper::UpdateController(bool allLights) {
  if (!enabled || layerCount == 0) return;
  zv::Log("CMIDI2FunctionMapper::UpdateController() %s", device->mName.c_str());
  ShowLayerOnDisplay(host ? host->GetTimeDisplay() : std::string("0"));
  std::vector<FeedbackRecord> batch;
  // Every binding of the current layer is sent, placeholders included. Pitch bends carry 14-bit
  // values and everything else a 7-bit control change; faders held by a hand are skipped.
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
  UpdateKeyLEDs(allLights);
  zv::Log("CMIDI2FunctionMapper::UpdateController() END %s", device->mName.c_str());
}

void CMIDI2FunctionMapper::FaderTouched(std::uint8_t channel, bool touched) {
  // The touch mask has 32 bits, so higher channels are ignored.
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
  // Lights are looked up on channel 0. A light with no binding is still sent, as off, so it does
  // not stay lit from an earlier binding.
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
    // Only the comparison runs under the lock, and sending happens after it is released.
    std::lock_guard<std::mutex> lock(mLedLock);
    // The predicate records each value in mLedShown as it goes, so every record updates the shown
    // state, including dropped ones. With full set, nothing is dropped. For example, light 20
    // showing 127 drops a new 127 but sends a new 0.
    auto unchanged = [&](const FeedbackRecord& r) {
      // Masking to 7 bits keeps the index inside mLedShown's 128 entries.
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
    // Strip i shows the label of control labels[i]: a control-change binding first, else a pitch
    // bend on channel labels[i], else empty text. One flush follows all the strips.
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
  // The layer appears 1-based in two digits: layer 0 gives "01 ", and layer 104 wraps to "05 ".
  std::snprintf(prefix, sizeof prefix, "%02d ", (currentLayer + 1) % 100);
  handler->SetTimeDisplay((prefix + text).c_str());
}

void CMIDI2FunctionMapper::SendToPipe(const std::string& line) {
  if (host) host->SendPipeLine(line);
}

void CMIDI2FunctionMapper::ShowActionInfo(CMIDIAction* action, float value, bool showValue) {
  if (showInfo) {
    // Each info line starts with "F" and the device name. Value actions add the value to one
    // decimal place.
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
    // The layer info is sent once, after the first info line.
    if (!infoSent) {
      SendLayerInfo();
      infoSent = true;
    }
  }
  if (showValue && action && host) {
    const auto& labels = device->mLabelControls;
    // Only actions on a label control show their value, on the strip at that control's index, and
    // the host is then asked to hold the labels.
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
  // The "L" line carries HTML tables. For a known model there is one per control group; groups
  // with shared keys pass 0 on layer 0 and 1 on any other layer.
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
    // For an unknown model, the layer table is shown only when some layer has bindings, while the
    // key table is always shown.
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

void CMIDI2FunctionMapper::NotifyControlValue(const CMIDIAction& probe, float value) {
  NotifyControlValue(BindingIndex::Showing(probe), value);
}

void CMIDI2FunctionMapper::NotifyControlValue(const BindingIndex::Query& query, float value) {
  // One read: a layer key on another thread may switch it meanwhile.
  const std::uint8_t layer = currentLayer;
  if (!enabled || layer >= layers.size()) return;
  // Every fader, knob and encoder move passes here: the batch's storage stays with the thread,
  // so a move in steady state allocates nothing.
  thread_local std::vector<FeedbackRecord> batch;
  batch.clear();
  // The visitor runs under the index lock and only collects records. Sending happens after
  // ForEachShowing returns and the lock is released.
  mBindings.ForEachShowing(layers[layer], query, [&](const CMIDIAction& action) {
    std::uint16_t hand = 0;
    // When HandValueOf supplies a value, it is sent instead of scaling value. For control changes
    // it is masked to 7 bits.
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

// Sets the lights of the in-use key bindings that match type and key to 127 or 0. Lights already
// showing that value are dropped.
void CMIDI2FunctionMapper::NotifyMatchingActions(std::uint32_t type, std::uint64_t key, bool on) {
  if (!enabled) return;
  const BindingIndex::Query query{type, key, nullptr};
  std::vector<FeedbackRecord> batch;
  const std::uint32_t kind =
      device->mLedByControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn;
  mBindings.ForEachShowing(KeyListInUse(), query, [&](const CMIDIAction& action) {
    batch.push_back(Record(kind, 0, action.number, on ? 127 : 0));
  });
  SendLights(std::move(batch), false);
}

void CMIDI2FunctionMapper::UpdateLumetriFeedback(const std::string& name, float value) {
  if (!enabled) return;
  // Rare next to fader moves: a probe compares the parameter, whose key is only a hash.
  const CMIDIActionPtr probe = CreateLumetriProbe(this, name);
  NotifyControlValue(*probe, value);
}

void CMIDI2FunctionMapper::UpdateFaderFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  // The host's absolute channel becomes a strip of the current bank. Channels outside the bank
  // have no strip and are dropped.
  if (!enabled || !RelativeChannel(channel, relative)) return;
  NotifyControlValue(BindingIndex::Query{kActionChannelFader, relative, nullptr}, value);
}

void CMIDI2FunctionMapper::UpdateEncoderFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  if (!enabled || !RelativeChannel(channel, relative)) return;
  NotifyControlValue(BindingIndex::Query{kActionChannelEncoder, relative, nullptr}, value);
}

void CMIDI2FunctionMapper::UpdatePanFeedback(std::uint32_t channel, float value) {
  std::uint32_t relative = 0;
  if (!enabled || !RelativeChannel(channel, relative)) return;
  NotifyControlValue(BindingIndex::Query{kActionChannelPan, relative, nullptr}, value);
}

// Each key binding that selects a strip is lit only if that strip maps to channel, and every other
// one is turned off. With bank 1 of size 8, channel 11 lights the binding that selects strip 3.
void CMIDI2FunctionMapper::UpdateSelectLEDs(std::uint32_t channel) {
  std::uint32_t ignored = 0;
  if (!enabled || !RelativeChannel(channel, ignored)) return;
  const std::uint32_t kind =
      device->mLedByControlChange ? FeedbackRecord::kControlChange : FeedbackRecord::kNoteOn;
  std::vector<FeedbackRecord> batch;
  for (const auto& action : KeyListInUse()) {
    std::uint32_t selects = 0;
    if (!SelectsChannel(*action, selects)) continue;
    const bool selected = AbsoluteChannel(selects) == channel;
    batch.push_back(Record(kind, 0, action->number, selected ? 127 : 0));
  }
  SendLights(std::move(batch), false);
}

void CMIDI2FunctionMapper::UpdateMeterLevels(
    const std::vector<std::pair<std::uint32_t, float>>& levels) {
  if (!enabled) return;
  // One slot per strip, zero-filled, so strips the host did not report read as 0.
  std::vector<float> values(bankSize, 0.0f);
  for (const auto& [channel, value] : levels) {
    std::uint32_t relative = 0;
    if (!RelativeChannel(channel, relative)) continue;
    // Relative channel r goes to slot r-1, and channel 0 goes to slot 0.
    const std::size_t at = relative == 0 ? 0 : relative - 1;
    if (at < values.size()) values[at] = value;
  }
  if (const auto handler = device->Handler()) {
    handler->SetMeterLevels(values.data(), static_cast<int>(values.size()));
  }
}
