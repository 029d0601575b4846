#include "actions/CMIDIToggleAction.h"

#include <vector>

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/KeywordTable.h"

namespace {

constexpr std::uint32_t kCount = CMIDIToggleAction::kCount;

constexpr const char* kKeywords[kCount] = {"clipMixerMode",   "AutomationRead",  "AutomationWrite",
                                           "AutomationTouch", "AutomationLatch", "SelectionGroup",
                                           "Component",       "ComponentBypass", "Fader15dB"};

constexpr const char* kDisplayNames[kCount] = {
    "Toggle Clip Mixer",  "Automation Read",  "Automation Write",
    "Automation Touch",   "Automation Latch", "Automation Selection Group",
    "Channel Components", "Component Bypass", "FaderMax 15dB"};

constexpr const char* kShortLabels[kCount] = {"ClipMx", "Read", "Write",  "Touch", "Latch",
                                              "Group",  "Comp", "Bypass", "F15dB"};

// The host's automation mode of each automation toggle (rows 1 to 4): Read, Write, Touch, Latch.
constexpr std::int32_t kAutomationModes[5] = {0, 1, 4, 3, 2};
constexpr std::int32_t kModeOff = 0;
constexpr std::int32_t kModeRead = 1;

constexpr std::uint32_t kFirstComponent = 101;

constexpr char kClipMixerMessage[] =
    "Cannot use channel components in ClipMixer mode. Switch to the track mixer first.";

bool IsClipMixer(ZelvaneMidi::MidiControlSurface& host) {
  TroviaBool on = 0;
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->GetClipMixer) mixer->GetClipMixer(suites.mixerRef, &on);
  return on != 0;
}

std::uint32_t SelectedChannelId(ZelvaneMidi::MidiControlSurface& host) {
  std::uint32_t id = 0;
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->GetSelectedChannel) mixer->GetSelectedChannel(suites.mixerRef, &id);
  return id;
}

// The host answers whether the component is on; a component it cannot answer for counts as on.
bool IsComponentOn(ZelvaneMidi::MidiControlSurface& host, std::uint32_t channelId) {
  TroviaBool on = 1;
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->GetComponentOn) {
    mixer->GetComponentOn(suites.mixerRef, channelId, host.componentIndex, &on);
  }
  return on != 0;
}

}  // namespace

CMIDIToggleAction::CMIDIToggleAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                                     std::uint32_t tableIndex)
    : CMIDIAction(mapper, number, kind), index(tableIndex) {}

int CMIDIToggleAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDIToggleAction::Keyword(std::uint32_t i) { return KeywordTable::At(kKeywords, i); }
const char* CMIDIToggleAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDIToggleAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

bool CMIDIToggleAction::IsLess(const CMIDIAction& other) const {
  return index < static_cast<const CMIDIToggleAction&>(other).index;
}

bool CMIDIToggleAction::IsEqual(const CMIDIAction& other) const {
  return index == static_cast<const CMIDIToggleAction&>(other).index;
}

void CMIDIToggleAction::WriteArguments(std::string& out) const { out += Keyword(index); }

void CMIDIToggleAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(index); }

void CMIDIToggleAction::GetDisplayName(std::string& out) const { out += DisplayNameOf(index); }

std::uint32_t CMIDIToggleAction::GetTypeCode() const { return kActionToggle; }

float CMIDIToggleAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) Act();
  return value;
}

void CMIDIToggleAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  if (velocity > 0) Act();
}

void CMIDIToggleAction::Act() {
  if (!mapper || !mapper->GetHost()) return;
  switch (index) {
    case kClipMixerMode:
      ToggleClipMixer();
      break;
    case kAutomationRead:
    case kAutomationWrite:
    case kAutomationTouch:
    case kAutomationLatch:
      ToggleAutomation(kAutomationModes[index]);
      break;
    case kSelectionGroup:
      ToggleSelectionGroup();
      break;
    case kComponent:
      ToggleComponentMode();
      break;
    case kComponentBypass:
      ToggleComponentBypass();
      break;
    case kFader15dB:
      // The fader curve changed: every fader goes to its new position.
      mapper->faderMax15dB = !mapper->faderMax15dB;
      mapper->UpdateController();
      break;
    default:
      return;
  }
  mapper->ShowActionInfo(this, 0.0f, false);
  mapper->UpdateKeyLEDs();
}

void CMIDIToggleAction::ToggleClipMixer() {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  const bool on = IsClipMixer(host);
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->SetClipMixer) mixer->SetClipMixer(suites.mixerRef, on ? 0 : 1);
  host.keyLEDsDirty = true;
}

void CMIDIToggleAction::ToggleAutomation(std::int32_t mode) {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (mode != kModeRead || !host.multiSelect) {
    // Write, Touch and Latch set every channel of a selection group; a single channel toggles.
    host.ToggleAutomationMode(mode);
    return;
  }
  // Read switches a selection group off only when all of it already reads.
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (!mixer || !mixer->GetAutomationMode) return;
  std::vector<std::uint32_t> selected;
  const std::uint32_t strips = host.channelCount;
  for (std::uint32_t strip = 1; strip <= strips; ++strip) {
    if (host.IsSelected(strip)) selected.push_back(host.ChannelIdForStrip(strip));
  }
  bool allRead = true;
  for (const std::uint32_t id : selected) {
    std::int32_t current = kModeOff;
    mixer->GetAutomationMode(suites.mixerRef, id, &current);
    if (current != kModeRead) allRead = false;
  }
  for (const std::uint32_t id : selected) {
    host.SetAutomationMode(id, allRead ? kModeOff : kModeRead);
  }
}

void CMIDIToggleAction::ToggleSelectionGroup() {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (host.multiSelect) {
    host.multiSelect = false;  // the mask stays for the next time
  } else {
    host.RefreshChannelCount();
    host.ResizeSelectionMask(static_cast<std::size_t>(host.channelCount) + 1);
    host.multiSelect = true;
  }
  host.keyLEDsDirty = true;
}

void CMIDIToggleAction::ToggleComponentMode() {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (host.componentMode) {
    host.componentMode = false;
  } else if (IsClipMixer(host)) {
    host.ShowMessage(kClipMixerMessage);
  } else {
    host.componentMode = true;
    host.componentIndex = kFirstComponent;
  }
  host.mixerDirty = true;
  host.keyLEDsDirty = true;
  host.layerInfoDirty = true;
}

void CMIDIToggleAction::ToggleComponentBypass() {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  const std::uint32_t channel = SelectedChannelId(host);
  if (channel == 0) {
    host.ShowMessage(ZelvaneMidi::MidiControlSurface::kSelectChannelMessage);
    return;
  }
  const bool on = IsComponentOn(host, channel);
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->SetComponentOn) {
    mixer->SetComponentOn(suites.mixerRef, channel, host.componentIndex, on ? 0 : 1);
  }
}

bool CMIDIToggleAction::IsLit() {
  ZelvaneMidi::MidiControlSurface* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return false;
  switch (index) {
    case kClipMixerMode:
      return IsClipMixer(*host);
    case kAutomationRead:
    case kAutomationWrite:
    case kAutomationTouch:
    case kAutomationLatch:
      return host->IsAutomationMode(kAutomationModes[index]);
    case kSelectionGroup:
      return host->multiSelect;
    case kComponent:
      return host->componentMode;
    case kComponentBypass: {
      const std::uint32_t channel = SelectedChannelId(*host);
      return channel != 0 && !IsComponentOn(*host, channel);
    }
    case kFader15dB:
      return mapper->faderMax15dB;
    default:
      return false;
  }
}
