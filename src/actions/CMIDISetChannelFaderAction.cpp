#include "actions/CMIDISetChannelFaderAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDISetChannelFaderAction::CMIDISetChannelFaderAction(CMIDI2FunctionMapper* mapper,
                                                       std::uint8_t number, char kind,
                                                       std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind), channel(channelNumber) {}

bool CMIDISetChannelFaderAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelFaderAction&>(other);
  return channel < o.channel;
}

bool CMIDISetChannelFaderAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelFaderAction&>(other);
  return channel == o.channel;
}

std::uint32_t CMIDISetChannelFaderAction::GetTypeCode() const { return kActionChannelFader; }
