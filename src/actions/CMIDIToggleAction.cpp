#include "actions/CMIDIToggleAction.h"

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
