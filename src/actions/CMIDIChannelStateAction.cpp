#include "actions/CMIDIChannelStateAction.h"

#include <map>
#include <utility>

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/KeywordTable.h"

namespace {

constexpr std::uint32_t kCount = CMIDIChannelStateAction::kCount;

constexpr const char* kKeywords[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
constexpr const char* kDisplayNames[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
constexpr const char* kShortLabels[kCount] = {"Rec", "Solo", "Mute", "Sel", "Auto"};

// The host mixer's numbers of the switchable states, by row: Record 2, Solo 1, Mute 0.
constexpr std::int32_t kHostStates[3] = {2, 1, 0};

// The host's automation modes.
constexpr std::int32_t kAutomationOff = 0;
constexpr std::int32_t kAutomationLatch = 2;
constexpr std::int32_t kAutomationWrite = 4;

constexpr std::uint32_t kNoStrip = 65535;

// While every controller's lights are refreshed after a change, each state of each strip is
// asked of the host once: the answers hold for the whole refresh, and a desk of many controllers
// would otherwise ask the same question once per light per controller.
using AskedStates = std::map<std::pair<std::uint32_t, std::uint32_t>, bool>;
thread_local AskedStates* tAsked = nullptr;

class AskOncePerRefresh {
 public:
  AskOncePerRefresh() : mPrevious(tAsked) { tAsked = &mAsked; }
  ~AskOncePerRefresh() { tAsked = mPrevious; }
  AskOncePerRefresh(const AskOncePerRefresh&) = delete;
  AskOncePerRefresh& operator=(const AskOncePerRefresh&) = delete;

 private:
  AskedStates mAsked;
  AskedStates* mPrevious;
};

// Every controller shows channel states, so every mapper refreshes after a change.
template <class Call>
void ForEveryMapper(CMIDI2FunctionMapper* own, Call call) {
  const AskOncePerRefresh once;
  ZelvaneMidi::MidiControlSurface* host = own ? own->GetHost() : nullptr;
  if (!host || !host->processor) {
    if (own) call(*own);
    return;
  }
  const auto mappers = host->processor->Mappers();
  for (const auto& mapper : *mappers) call(*mapper);
}

std::int32_t ReadAutomationMode(ZelvaneMidi::MidiControlSurface& host, std::uint32_t strip) {
  std::int32_t mode = kAutomationOff;
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->GetAutomationMode) {
    mixer->GetAutomationMode(suites.mixerRef, host.ChannelIdForStrip(strip), &mode);
  }
  return mode;
}

}  // namespace

CMIDIChannelStateAction::CMIDIChannelStateAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                                 char kind, std::uint32_t channelNumber,
                                                 std::uint32_t stateIndex)
    : CMIDIAction(mapper, number, kind), channel(channelNumber), state(stateIndex) {}

int CMIDIChannelStateAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDIChannelStateAction::Keyword(std::uint32_t i) {
  return KeywordTable::At(kKeywords, i);
}
const char* CMIDIChannelStateAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDIChannelStateAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

// State first: the buttons of one state sit together, in channel order.
bool CMIDIChannelStateAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return state != o.state ? state < o.state : channel < o.channel;
}

bool CMIDIChannelStateAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return channel == o.channel && state == o.state;
}

void CMIDIChannelStateAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
  out += ' ';
  out += Keyword(state);
}

void CMIDIChannelStateAction::GetShortLabel(std::string& out) const {
  out += ShortLabelOf(state);
  out += std::to_string(EffectiveChannel());
}

void CMIDIChannelStateAction::GetDisplayName(std::string& out) const {
  out += DisplayNameOf(state);
  out += ' ';
  out += std::to_string(EffectiveChannel());
}

std::uint32_t CMIDIChannelStateAction::GetTypeCode() const { return kActionChannelState; }

std::uint32_t CMIDIChannelStateAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}

float CMIDIChannelStateAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) Act();
  return value;
}

void CMIDIChannelStateAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  if (velocity > 0) Act();
}

void CMIDIChannelStateAction::Act() {
  if (!mapper || !mapper->GetHost()) return;
  const std::uint32_t strip = EffectiveChannel();
  switch (state) {
    case kRecord:
    case kSolo:
    case kMute:
      ToggleChannelState(strip);
      break;
    case kSelect:
      SelectChannel(strip);
      break;
    case kAutomation:
      StepAutomation(strip);
      break;
    default:
      break;
  }
}

void CMIDIChannelStateAction::ToggleChannelState(std::uint32_t strip) {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (strip > host.channelCount) {
    // No such track (any more): the buttons bound to it go dark.
    if (host.processor) host.processor->NotifyChannelState(strip, state, false);
    return;
  }
  const bool current = state == kRecord ? host.GetChannelRecord(strip)
                       : state == kSolo ? host.GetChannelSolo(strip)
                                        : host.GetChannelMute(strip);
  const bool next = !current;
  const ZelvaneMidi::HostSuites suites = host.Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  if (mixer && mixer->SetChannelState) {
    mixer->SetChannelState(suites.mixerRef, host.ChannelIdForStrip(strip), kHostStates[state],
                           next ? 1 : 0);
  }
  if (host.processor) host.processor->NotifyChannelState(strip, state, next);
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

void CMIDIChannelStateAction::SelectChannel(std::uint32_t strip) {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (strip > host.channelCount) return;
  if (host.multiSelect) {
    host.SetSelected(strip, !host.IsSelected(strip));
  } else {
    const ZelvaneMidi::HostSuites suites = host.Suites();
    const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
    if (mixer && mixer->Fn10) mixer->Fn10(suites.mixerRef, host.ChannelIdForStrip(strip));
    ForEveryMapper(mapper, [strip](CMIDI2FunctionMapper& m) { m.UpdateSelectLEDs(strip); });
  }
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

// Off, Read, Latch, Touch, Write, and round again.
void CMIDIChannelStateAction::StepAutomation(std::uint32_t strip) {
  ZelvaneMidi::MidiControlSurface& host = *mapper->GetHost();
  if (strip > host.channelCount) return;
  const std::int32_t mode = ReadAutomationMode(host, strip);
  const std::int32_t next = mode >= kAutomationOff && mode < kAutomationWrite ? mode + 1 : 0;
  host.SetAutomationMode(host.ChannelIdForStrip(strip), next);
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

namespace {

// Whether the host has the state on for the strip: the question a light asks.
bool HostStateLit(ZelvaneMidi::MidiControlSurface& host, std::uint32_t state, std::uint32_t strip) {
  switch (state) {
    case CMIDIChannelStateAction::kRecord:
      return host.GetChannelRecord(strip);
    case CMIDIChannelStateAction::kSolo:
      return host.GetChannelSolo(strip);
    case CMIDIChannelStateAction::kMute:
      return host.GetChannelMute(strip);
    case CMIDIChannelStateAction::kSelect: {
      if (host.multiSelect) return host.IsSelected(strip);
      const ZelvaneMidi::HostSuites suites = host.Suites();
      const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
      std::uint32_t id = 0;
      std::uint32_t selected = kNoStrip;
      if (mixer && mixer->GetSelectedChannel &&
          mixer->GetSelectedChannel(suites.mixerRef, &id) == 0) {
        selected = host.StripForChannelId(id);
      }
      return strip == selected;
    }
    case CMIDIChannelStateAction::kAutomation: {
      // Latch, Touch and Write change the track while playing; off and Read do not.
      const std::int32_t mode = ReadAutomationMode(host, strip);
      return mode >= kAutomationLatch && mode <= kAutomationWrite;
    }
    default:
      return false;
  }
}

}  // namespace

bool CMIDIChannelStateAction::IsLit() {
  ZelvaneMidi::MidiControlSurface* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return false;
  const std::uint32_t strip = EffectiveChannel();
  if (strip > host->channelCount) return false;
  if (!tAsked) return HostStateLit(*host, state, strip);
  const auto key = std::make_pair(state, strip);
  const auto known = tAsked->find(key);
  if (known != tAsked->end()) return known->second;
  const bool lit = HostStateLit(*host, state, strip);
  tAsked->emplace(key, lit);
  return lit;
}
