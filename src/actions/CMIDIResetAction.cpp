#include "actions/CMIDIResetAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"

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
  if (targetKind == 'C') return mapper->FindControlAction(0, targetNumber);
  if (targetKind == 'P') return mapper->FindPitchBendAction(targetNumber);
  return nullptr;
}
