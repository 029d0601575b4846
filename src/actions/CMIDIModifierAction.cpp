#include "actions/CMIDIModifierAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/KeywordTable.h"
#include "midi/CMIDIDevice.h"

namespace {

constexpr std::uint32_t kCount = CMIDIModifierAction::kCount;

constexpr const char* kKeywords[kCount] = {"Shift",     "Option",     "Control",     "Alt",
                                           "Marker",    "Nudge",      "Scrub",       "Panic",
                                           "ShiftLock", "OptionLock", "ControlLock", "AltLock"};

constexpr const char* kDisplayNames[kCount] = {
    "Shift Modifier",     "Option Modifier",   "Control Modifier", "Alt Modifier",
    "Marker Toggle <<>>", "Nudge Toggle <<>>", "Scrub Toggle",     "! Clear Modifiers",
    "Shift Lock",         "Option Lock",       "Control Lock",     "Alt Lock"};

constexpr const char* kShortLabels[kCount] = {"Shft",  "Opt", "Ctrl", "Alt", "Mrkr", "Nudge",
                                              "Scrub", "!!",  "Shft", "Opt", "Ctrl", "Alt"};

constexpr char kNoReleaseMessages[] =
    "This function does not work on your controller because it does not send a midi message "
    "when a button is released.";

}  // namespace

CMIDIModifierAction::CMIDIModifierAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                         char kind, std::uint32_t tableIndex)
    : CMIDIAction(mapper, number, kind), index(tableIndex) {}

int CMIDIModifierAction::FindKeyword(const std::string& keyword) {
  return KeywordTable::Find(kKeywords, keyword);
}

const char* CMIDIModifierAction::Keyword(std::uint32_t i) { return KeywordTable::At(kKeywords, i); }
const char* CMIDIModifierAction::DisplayNameOf(std::uint32_t i) {
  return KeywordTable::At(kDisplayNames, i);
}
const char* CMIDIModifierAction::ShortLabelOf(std::uint32_t i) {
  return KeywordTable::At(kShortLabels, i);
}

bool CMIDIModifierAction::IsLess(const CMIDIAction& other) const {
  return index < static_cast<const CMIDIModifierAction&>(other).index;
}

bool CMIDIModifierAction::IsEqual(const CMIDIAction& other) const {
  return index == static_cast<const CMIDIModifierAction&>(other).index;
}

bool CMIDIModifierAction::CheckAssignable(std::string& reason) const {
  return CheckAssignableOn(mapper ? mapper->GetDevice() : nullptr, reason);
}

bool CMIDIModifierAction::CheckAssignableOn(const CMIDIDevice* device, std::string& reason) const {
  // A held modifier is let go on the button's release; a controller that never reports releases
  // would leave it held for good.
  const bool held = index <= kAlt;
  if (held && device && !device->mReleaseMessages) {
    reason = kNoReleaseMessages;
    return false;
  }
  return true;
}

void CMIDIModifierAction::WriteArguments(std::string& out) const { out += Keyword(index); }

void CMIDIModifierAction::GetShortLabel(std::string& out) const { out += ShortLabelOf(index); }

void CMIDIModifierAction::GetDisplayName(std::string& out) const { out += DisplayNameOf(index); }

// "marker" lines create this class too; they are written back as "modifier".
std::uint32_t CMIDIModifierAction::GetTypeCode() const { return kActionModifier; }
