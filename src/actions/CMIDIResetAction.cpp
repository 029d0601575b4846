#include "actions/CMIDIResetAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "support/Log.h"

CMIDIResetAction::CMIDIResetAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                                   std::uint8_t resetNumber, char resetKind)
    : CMIDIAction(mapper, number, kind), targetNumber(resetNumber), targetKind(resetKind) {}

bool CMIDIResetAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIResetAction&>(other);
  return targetNumber != o.targetNumber ? targetNumber < o.targetNumber : targetKind < o.targetKind;
}

bool CMIDIResetAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIResetAction&>(other);
  return targetNumber == o.targetNumber && targetKind == o.targetKind;
}

// The arguments stay empty (the base's), so that the setup catalogue's one "Reset Target
// Control" entry, which has no argument, matches every reset binding.
void CMIDIResetAction::WriteLine(std::string& out) const {
  CMIDIAction::WriteLine(out);
  out += std::to_string(targetNumber);
  out += ' ';
  // A line without a target kind reads back the same way; a NUL must not reach the file.
  if (targetKind != '\0') out += targetKind;
}

void CMIDIResetAction::GetShortLabel(std::string& out) const {
  out += "Rset ";
  out += std::to_string(targetNumber);
}

void CMIDIResetAction::GetDisplayName(std::string& out) const {
  out += "Reset  ";
  out += std::to_string(targetNumber);
}

void CMIDIResetAction::GetInfoText(std::string& out) const {
  out += "Reset ";
  if (const CMIDIAction* target = FindTarget()) {
    out += ' ';
    target->GetReadableName(out);
  }
}

std::uint32_t CMIDIResetAction::GetTypeCode() const { return kActionReset; }

CMIDIAction* CMIDIResetAction::FindTarget() const {
  if (!mapper) return nullptr;
  CMIDIAction* target = nullptr;
  if (targetKind == 'C') target = mapper->FindControlAction(0, targetNumber);
  if (targetKind == 'P') target = mapper->FindPitchBendAction(targetNumber);
  // A control bound on another layer only holds a placeholder here: nothing to reset.
  return target && !target->IsNoAction() ? target : nullptr;
}

void CMIDIResetAction::ResetTarget() {
  if (targetKind != 'C' && targetKind != 'P') {
    zv::Log("CMIDIResetAction::ResetTarget() %c %d: no target kind C or P", kind, number);
    return;
  }
  CMIDIAction* target = FindTarget();
  if (!target) return;
  target->Reset();
  mapper->ShowActionInfo(this, 0.0f, false);
}

float CMIDIResetAction::ApplyValue(std::uint8_t, float value) {
  if (ActsOnValue(value)) ResetTarget();
  return value;
}

void CMIDIResetAction::OnPress(std::uint8_t, std::uint8_t, std::uint8_t) { ResetTarget(); }
