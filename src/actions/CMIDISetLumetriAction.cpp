#include "actions/CMIDISetLumetriAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDISetLumetriAction::CMIDISetLumetriAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                             char kind, const std::string& parameterName)
    : CMIDIAction(mapper, number, kind), name(parameterName) {}

bool CMIDISetLumetriAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetLumetriAction&>(other);
  return name < o.name;
}

bool CMIDISetLumetriAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetLumetriAction&>(other);
  return name == o.name;
}

std::uint32_t CMIDISetLumetriAction::GetTypeCode() const { return kActionLumetri; }
