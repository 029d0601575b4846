/*
 * Turns a surface-wide switch on or off. The switch is chosen by a row index shared by three
 * parallel tables of keywords, display names and short labels. FindKeyword maps a mapping-file
 * keyword to its row, and WriteArguments writes that row's keyword back, so a binding survives a
 * save and reload. A press or an acting value calls Act, which hands the row to a host call, then
 * shows the action and updates the key LEDs. IsLit reads the same host state, or the mapper's
 * fader flag, to light the button.
 */
#include "actions/CMIDIToggleAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/KeywordTable.h"

namespace {

// The tables below are sized by the enum's count, so a row added to the enum needs an entry at the
// same position in each of the three tables.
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

// The automation mode of each automation toggle (rows 1 to 4): Read, Write, Touch, Latch.
constexpr std::int32_t kAutomationModes[5] = {
    HostFacade::kAutomationOff, HostFacade::kAutomationRead, HostFacade::kAutomationWrite,
    HostFacade::kAutomationTouch, HostFacade::kAutomationLatch};

// Shown instead of entering component mode while the clip mixer is up.
constexpr char kClipMixerMessage[] =
    "Cannot use channel components in ClipMixer mode. Switch to the track mixer first.";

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

// Bindings are ordered and compared by row only, so two bindings of the same toggle are equal
// whatever the host state.
bool CMIDIToggleAction::IsLess(const CMIDIAction& other) const {
  return index < static_cast<const CMIDIToggleAction&>(other).index;
}

bool CMIDIToggleAction::IsEqual(const CMIDIAction& other) const {
  return index == static_cast<const CMIDIToggleAction&>(other).index;
}

// Only the keyword is written, and FindKeyword turns it back into the same row.
void CMIDIToggleAction::WriteArguments(std::string& out) const { out += Keyword(index); }

void CMIDIToggleAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(index); }

void CMIDIToggleAction::GetDisplayName(std::string& out) const { out += DisplayNameOf(index); }

std::uint32_t CMIDIToggleAction::GetTypeCode() const { return kActionToggle; }

float CMIDIToggleAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) Act();
  // The value is handed back unchanged, whether or not the toggle acted.
  return value;
}

void CMIDIToggleAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t velocity) {
  // Velocity 0 is the release, so one press and release switches exactly once.
  if (velocity > 0) Act();
}

void CMIDIToggleAction::Act() {
  // With no mapper or no host nothing happens, not even an LED update.
  if (!mapper || !mapper->GetHost()) return;
  switch (index) {
    case kClipMixerMode:
      ToggleClipMixer();
      break;
    case kAutomationRead:
    case kAutomationWrite:
    case kAutomationTouch:
    case kAutomationLatch:
      // kAutomationModes is indexed by the row itself, so row 2 (Write) gives kAutomationWrite.
      // Its slot 0 holds kAutomationOff and is not reached from here, because row 0 is the clip
      // mixer.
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
      // A row beyond the enum returns here, so it neither shows the action nor updates the LEDs.
      return;
  }
  // Every handled row ends here, including one that only showed a message.
  mapper->ShowActionInfo(this, 0.0f, false);
  mapper->UpdateKeyLEDs();
}

void CMIDIToggleAction::ToggleClipMixer() {
  HostFacade& host = *mapper->GetHost();
  // The state to flip is read from the host each time, so the clip mixer shows if it is hidden and
  // hides if it is shown.
  host.ShowClipMixer(!host.ClipMixerShown());
  host.RequestKeyLEDRefresh();
}

void CMIDIToggleAction::ToggleAutomation(std::int32_t mode) {
  HostFacade& host = *mapper->GetHost();
  // Only Read inside an active selection group takes the group path; every other mode, and Read
  // outside a group, goes through ToggleAutomationMode.
  if (mode != HostFacade::kAutomationRead || !host.InSelectionGroup()) {
    // Write, Touch and Latch set every channel of a selection group; a single channel toggles.
    host.ToggleAutomationMode(mode);
    return;
  }
  // Read switches a selection group off only when all of it already reads.
  host.ToggleGroupAutomationRead();
}

void CMIDIToggleAction::ToggleSelectionGroup() {
  HostFacade& host = *mapper->GetHost();
  if (host.InSelectionGroup()) {
    host.EndSelectionGroup();  // the mask stays for the next time
  } else {
    host.StartSelectionGroup();
  }
  host.RequestKeyLEDRefresh();
}

void CMIDIToggleAction::ToggleComponentMode() {
  HostFacade& host = *mapper->GetHost();
  // Leaving component mode always works; entering is refused with a message while the clip mixer
  // is shown. The display and the LEDs are refreshed in all three cases.
  if (host.InComponentMode()) {
    host.LeaveComponentMode();
  } else if (host.ClipMixerShown()) {
    host.ShowMessage(kClipMixerMessage);
  } else {
    host.EnterComponentMode();
  }
  host.RequestDisplayRefresh();
  host.RequestKeyLEDRefresh();
}

void CMIDIToggleAction::ToggleComponentBypass() {
  HostFacade& host = *mapper->GetHost();
  const std::uint32_t channel = host.SelectedChannelId();
  // A channel id of 0 means nothing is selected: the user is asked to select a channel and no
  // component changes.
  if (channel == 0) {
    host.ShowMessage(HostFacade::kSelectChannelMessage);
    return;
  }
  host.SetComponentOn(channel, !host.IsComponentOn(channel));
}

bool CMIDIToggleAction::IsLit() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return false;
  switch (index) {
    case kClipMixerMode:
      return host->ClipMixerShown();
    case kAutomationRead:
    case kAutomationWrite:
    case kAutomationTouch:
    case kAutomationLatch:
      return host->IsAutomationMode(kAutomationModes[index]);
    case kSelectionGroup:
      return host->InSelectionGroup();
    case kComponent:
      return host->InComponentMode();
    case kComponentBypass: {
      const std::uint32_t channel = host->SelectedChannelId();
      // Lit while the selected channel's component is off, that is bypassed; with no selection it
      // stays dark.
      return channel != 0 && !host->IsComponentOn(channel);
    }
    case kFader15dB:
      return mapper->faderMax15dB;
    default:
      return false;
  }
}
