#include "actions/CMIDIChannelStateAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDIChannelStateAction::CMIDIChannelStateAction(CMIDI2FunctionMapper* mapper, std::uint8_t number,
                                                 char kind, std::uint32_t channelNumber,
                                                 std::uint32_t stateIndex)
    : CMIDIAction(mapper, number, kind), channel(channelNumber), state(stateIndex) {}

bool CMIDIChannelStateAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return channel != o.channel ? channel < o.channel : state < o.state;
}

bool CMIDIChannelStateAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDIChannelStateAction&>(other);
  return channel == o.channel && state == o.state;
}

std::uint32_t CMIDIChannelStateAction::GetTypeCode() const { return kActionChannelState; }
