#include "actions/CMIDITransportAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDITransportAction::CMIDITransportAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                           char kind, std::uint32_t tableIndex)
    : CMIDIAction(mapper, number, kind), index(tableIndex) {}

bool CMIDITransportAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDITransportAction&>(other);
  return index < o.index;
}

bool CMIDITransportAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDITransportAction&>(other);
  return index == o.index;
}

std::uint32_t CMIDITransportAction::GetTypeCode() const { return kActionTransport; }
