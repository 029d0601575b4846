/*
 * Binds a button or controller to the record, solo, mute, select or automation state of one mixer
 * strip, and lights it from the host's answer. A press or a qualifying value runs Act. Act turns
 * the bank-relative channel into a host strip through the mapper, then dispatches by state to a
 * toggle, a selection or an automation step. Each step then asks every mapper reached through the
 * host's processor to refresh its LEDs inside one AskOncePerRefresh scope. While that scope lives,
 * IsLit keeps each (state, strip) answer in a thread-local map, so many lights share one host
 * query.
 */
#include "actions/CMIDIChannelStateAction.h"

#include <map>
#include <utility>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/HostFacade.h"
#include "mapping/KeywordTable.h"

namespace {

// Sizes the three tables by the class's enum, so a row index is a State value: row 3 is Select in
// every table.
constexpr std::uint32_t kCount = CMIDIChannelStateAction::kCount;

// These are the words mapping lines carry and WriteArguments writes back; FindKeyword turns one
// into its row, which becomes the state.
constexpr const char* kKeywords[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
constexpr const char* kDisplayNames[kCount] = {"Record", "Solo", "Mute", "Select", "Automation"};
// GetShortLabel appends the strip with no blank, so "Sel" on strip 3 gives "Sel3".
constexpr const char* kShortLabels[kCount] = {"Rec", "Solo", "Mute", "Sel", "Auto"};

// StepAutomation and HostStateLit treat these as ordered numbers: stepping adds 1 until Write, and
// the range from Latch to Write counts as lit.
constexpr std::int32_t kAutomationOff = HostFacade::kAutomationOff;
constexpr std::int32_t kAutomationLatch = HostFacade::kAutomationLatch;
constexpr std::int32_t kAutomationWrite = HostFacade::kAutomationWrite;

// While every controller's lights are refreshed after a change, each state of each strip is
// asked of the host once: the answers hold for the whole refresh, and a desk of many controllers
// would otherwise ask the same question once per light per controller.
using AskedStates = std::map<std::pair<std::uint32_t, std::uint32_t>, bool>;
// Null outside a refresh, which makes IsLit ask the host every time; being thread_local, one
// thread's refresh never sees another thread's answers.
thread_local AskedStates* tAsked = nullptr;

// Scoped cache: the constructor saves the outer map and installs its own, and the destructor
// restores the outer one. A nested refresh therefore starts empty, and the answers are dropped
// when the scope ends, so the next change asks the host afresh.
class AskOncePerRefresh {
 public:
  AskOncePerRefresh() : mPrevious(tAsked) { tAsked = &mAsked; }
  ~AskOncePerRefresh() { tAsked = mPrevious; }
  // A copy would install nothing yet restore the saved pointer a second time on destruction.
  AskOncePerRefresh(const AskOncePerRefresh&) = delete;
  AskOncePerRefresh& operator=(const AskOncePerRefresh&) = delete;

 private:
  AskedStates mAsked;
  AskedStates* mPrevious;
};

// Every controller shows channel states, so every mapper refreshes after a change.
template <class Call>
void ForEveryMapper(CMIDI2FunctionMapper* own, Call call) {
  // The scope spans every mapper's callback, so the IsLit calls made during UpdateKeyLEDs on all
  // controllers share one cache.
  const AskOncePerRefresh once;
  HostFacade* host = own ? own->GetHost() : nullptr;
  CMIDIProcessorPremiere* processor = host ? host->Processor() : nullptr;
  // Without a host or processor only the acting mapper refreshes; with no mapper at all nothing is
  // called.
  if (!processor) {
    if (own) call(*own);
    return;
  }
  processor->ForEachMapper(call);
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
  // The cast assumes other is a CMIDIChannelStateAction.
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  // Example: (Solo, channel 2) sorts before (Mute, channel 1), because Solo's row 1 is below
  // Mute's row 2.
  return state != o.state ? state < o.state : channel < o.channel;
}

bool CMIDIChannelStateAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return channel == o.channel && state == o.state;
}

void CMIDIChannelStateAction::WriteArguments(std::string& out) const {
  // Writes the stored bank-relative channel, not EffectiveChannel, so channel 2 on Mute is saved
  // as "2 Mute" whatever bank is active.
  out += std::to_string(channel);
  out += ' ';
  out += Keyword(state);
}

void CMIDIChannelStateAction::GetShortLabel(std::string& out) const {
  out += ShortLabelOf(state);
  // Shows the host strip, so the label changes when the fader bank moves.
  out += std::to_string(EffectiveChannel());
}

void CMIDIChannelStateAction::GetDisplayName(std::string& out) const {
  out += DisplayNameOf(state);
  out += ' ';
  out += std::to_string(EffectiveChannel());
}

std::uint32_t CMIDIChannelStateAction::GetTypeCode() const { return kActionChannelState; }

std::uint32_t CMIDIChannelStateAction::EffectiveChannel() const {
  // Without a mapper the stored channel is used as is.
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}

float CMIDIChannelStateAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) Act();
  return value;
}

void CMIDIChannelStateAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  // A Note On with velocity 0 is a release in MIDI, so it must not switch the state a second time.
  if (velocity > 0) Act();
}

void CMIDIChannelStateAction::Act() {
  // Every helper below dereferences GetHost without checking, so this guard must stay ahead of the
  // dispatch.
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
    // State values outside the table do nothing.
    default:
      break;
  }
}

void CMIDIChannelStateAction::ToggleChannelState(std::uint32_t strip) {
  HostFacade& host = *mapper->GetHost();
  CMIDIProcessorPremiere* processor = host.Processor();
  // Strips up to and including ChannelCount pass: with 8 channels, strip 8 acts and strip 9 only
  // turns its lights off.
  if (strip > host.ChannelCount()) {
    // No such track (any more): the buttons bound to it go dark.
    if (processor) processor->NotifyChannelState(strip, state, false);
    return;
  }
  // Only Record, Solo and Mute reach here from Act, so the last branch stands for Mute.
  const bool current = state == kRecord ? host.GetChannelRecord(strip)
                       : state == kSolo ? host.GetChannelSolo(strip)
                                        : host.GetChannelMute(strip);
  const bool next = !current;
  // The host is switched before the processor is told, so listeners hear the value the host now
  // holds.
  host.SwitchChannelState(strip, state, next);
  if (processor) processor->NotifyChannelState(strip, state, next);
  // Runs after the switch, so the IsLit answers cached during the refresh already reflect the new
  // state.
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

void CMIDIChannelStateAction::SelectChannel(std::uint32_t strip) {
  HostFacade& host = *mapper->GetHost();
  if (strip > host.ChannelCount()) return;
  // In a selection group a press adds or removes this strip. Otherwise SelectStrip selects it, and
  // every mapper's select lights follow that strip.
  if (host.InSelectionGroup()) {
    host.SetSelected(strip, !host.IsSelected(strip));
  } else {
    host.SelectStrip(strip);
    ForEveryMapper(mapper, [strip](CMIDI2FunctionMapper& m) { m.UpdateSelectLEDs(strip); });
  }
  // Key LEDs refresh on both branches.
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

// Off, Read, Latch, Touch, Write, and round again.
void CMIDIChannelStateAction::StepAutomation(std::uint32_t strip) {
  HostFacade& host = *mapper->GetHost();
  if (strip > host.ChannelCount()) return;
  const std::int32_t mode = host.StripAutomationMode(strip);
  // Example: Touch steps to Write; Write, or any value outside Off to Write, goes back to Off.
  const std::int32_t next =
      mode >= kAutomationOff && mode < kAutomationWrite ? mode + 1 : kAutomationOff;
  // The mode is read by strip but set through the host's channel id for that strip.
  host.SetAutomationMode(host.ChannelIdForStrip(strip), next);
  ForEveryMapper(mapper, [](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

namespace {

// Whether the host has the state on for the strip: the question a light asks.
bool HostStateLit(HostFacade& host, std::uint32_t state, std::uint32_t strip) {
  switch (state) {
    case CMIDIChannelStateAction::kRecord:
      return host.GetChannelRecord(strip);
    case CMIDIChannelStateAction::kSolo:
      return host.GetChannelSolo(strip);
    case CMIDIChannelStateAction::kMute:
      return host.GetChannelMute(strip);
    case CMIDIChannelStateAction::kSelect:
      // In a selection group any selected strip is lit; otherwise only the one selected strip is.
      if (host.InSelectionGroup()) return host.IsSelected(strip);
      return strip == host.SelectedStrip();
    case CMIDIChannelStateAction::kAutomation: {
      // Latch, Touch and Write change the track while playing; off and Read do not.
      const std::int32_t mode = host.StripAutomationMode(strip);
      // Off, Read and any value outside Latch to Write stay dark.
      return mode >= kAutomationLatch && mode <= kAutomationWrite;
    }
    default:
      return false;
  }
}

}  // namespace

bool CMIDIChannelStateAction::IsLit() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return false;
  const std::uint32_t strip = EffectiveChannel();
  // Uses the same bound as the actions: a strip past ChannelCount is dark.
  if (strip > host->ChannelCount()) return false;
  // Outside a refresh there is no cache, so the host answers directly.
  if (!tAsked) return HostStateLit(*host, state, strip);
  // The key uses the host strip, not the stored channel, so two controllers on different banks
  // that show the same strip share one answer.
  const auto key = std::make_pair(state, strip);
  const auto known = tAsked->find(key);
  if (known != tAsked->end()) return known->second;
  const bool lit = HostStateLit(*host, state, strip);
  // Stores the answer so later lights in the same refresh skip the host.
  tAsked->emplace(key, lit);
  return lit;
}
