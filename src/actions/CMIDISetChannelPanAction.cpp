#include "actions/CMIDISetChannelPanAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDISetChannelPanAction::CMIDISetChannelPanAction(CMIDI2FunctionMapper* mapper,
                                                   std::uint8_t number, char kind,
                                                   std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind), channel(channelNumber) {}

bool CMIDISetChannelPanAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelPanAction&>(other);
  return channel < o.channel;
}

bool CMIDISetChannelPanAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelPanAction&>(other);
  return channel == o.channel;
}

std::uint32_t CMIDISetChannelPanAction::GetTypeCode() const { return kActionChannelPan; }
