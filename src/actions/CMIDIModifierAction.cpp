/*
 * Turns a button into a control of the modifier state shared through the ZVModifiers singleton.
 * Rows 0–3 hold Shift, Option, Control or Alt while the button is down, rows 4–6 flip the Marker,
 * Nudge and Scrub toggles, row 7 clears everything, and rows 8–11 flip a modifier lock. OnPress
 * and OnRelease change that state and IsLit reads it back, so every controller's lights show the
 * same modifiers; ShowChange follows each change with info text and LEDs. Held rows pass a holder
 * key with Hold and Release, and CheckAssignableOn refuses them on devices that send no release
 * message.
 */
#include "actions/CMIDIModifierAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/KeywordTable.h"
#include "mapping/ZVModifiers.h"
#include "midi/CMIDIDevice.h"

namespace {

constexpr std::uint32_t kCount = CMIDIModifierAction::kCount;

// Row order must match the Modifier enum, since the helpers below turn a row into a modifier by
// offset.
constexpr const char* kKeywords[kCount] = {"Shift",     "Option",     "Control",     "Alt",
                                           "Marker",    "Nudge",      "Scrub",       "Panic",
                                           "ShiftLock", "OptionLock", "ControlLock", "AltLock"};

constexpr const char* kDisplayNames[kCount] = {
    "Shift Modifier",     "Option Modifier",   "Control Modifier", "Alt Modifier",
    "Marker Toggle <<>>", "Nudge Toggle <<>>", "Scrub Toggle",     "! Clear Modifiers",
    "Shift Lock",         "Option Lock",       "Control Lock",     "Alt Lock"};

// Lock rows reuse the held rows' labels, so a short label alone does not tell Shift from Shift
// Lock.
constexpr const char* kShortLabels[kCount] = {"Shft",  "Opt", "Ctrl", "Alt", "Mrkr", "Nudge",
                                              "Scrub", "!!",  "Shft", "Opt", "Ctrl", "Alt"};

// The modifier state's names for the rows of the table: held modifiers and locks share the
// modifier, toggles their flag.
ZVModifiers::Modifier HeldModifier(std::uint32_t index) {
  // Each helper is valid only for rows in its own range: Shift (0), Marker (4) and ShiftLock (8)
  // all map to 0. Callers check the range first.
  return static_cast<ZVModifiers::Modifier>(index - CMIDIModifierAction::kShift);
}
ZVModifiers::Modifier LockedModifier(std::uint32_t index) {
  return static_cast<ZVModifiers::Modifier>(index - CMIDIModifierAction::kShiftLock);
}
ZVModifiers::Toggle ToggleOf(std::uint32_t index) {
  return static_cast<ZVModifiers::Toggle>(index - CMIDIModifierAction::kMarker);
}

// Handed back as the reason when a held modifier is refused.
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
  // Without a mapper there is no device, and binding is allowed.
  return CheckAssignableOn(mapper ? mapper->GetDevice() : nullptr, reason);
}

bool CMIDIModifierAction::CheckAssignableOn(const CMIDIDevice* device, std::string& reason) const {
  // A held modifier is let go on the button's release; a controller that never reports releases
  // would leave it held for good.
  const bool held = index <= kAlt;
  // An unknown device allows the binding; only a device known to send no releases refuses it.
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

std::uint32_t CMIDIModifierAction::HolderKey() const {
  // Press and release must produce the same key, so it is built from the action's own kind and
  // number, not from the incoming message.
  return ZVModifiers::HolderKey(kind, mapper ? mapper->GetDevice() : nullptr, number);
}

void CMIDIModifierAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t) {
  ZVModifiers& modifiers = ZVModifiers::Instance();
  // The branches follow the row ranges 0–3, 4–6, 7 and 8–11; any row above 11 only shows the
  // change.
  if (index <= kAlt) {
    modifiers.Hold(HeldModifier(index), HolderKey());
  } else if (index <= kScrub) {
    modifiers.FlipToggle(ToggleOf(index));
  } else if (index == kPanic) {
    modifiers.Clear();
  } else if (index <= kAltLock) {
    modifiers.ToggleLock(LockedModifier(index));
  }
  // Shows the change after every press, even when nothing was changed.
  ShowChange();
}

void CMIDIModifierAction::OnRelease(std::uint8_t, std::uint8_t, std::uint8_t) {
  // Only held modifiers end with the button; toggles and locks wait for the next press.
  if (index <= kAlt) ZVModifiers::Instance().Release(HeldModifier(index), HolderKey());
  // Every row refreshes on release, although only held rows change anything.
  ShowChange();
}

bool CMIDIModifierAction::IsLit() {
  const ZVModifiers& modifiers = ZVModifiers::Instance();
  if (index <= kAlt) return modifiers.IsActive(HeldModifier(index));
  if (index <= kScrub) return modifiers.GetToggle(ToggleOf(index));
  if (index >= kShiftLock && index <= kAltLock) return modifiers.IsActive(LockedModifier(index));
  // Panic and any row above 11 stay dark.
  return false;  // Panic
}

void CMIDIModifierAction::ShowChange() {
  if (!mapper) return;
  mapper->ShowActionInfo(this, 0.0f, false);
  mapper->UpdateKeyLEDs();
  // Without a host only this controller's LEDs are refreshed.
  if (HostFacade* host = mapper->GetHost()) host->RequestKeyLEDRefresh();
}
