#include "actions/CMIDISetChannelEncoderAction.h"

#include "mapping/CMIDIActionFactory.h"

CMIDISetChannelEncoderAction::CMIDISetChannelEncoderAction(CMIDI2FunctionMapper* mapper,
                                                           std::uint8_t number, char kind,
                                                           std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind), channel(channelNumber) {}

bool CMIDISetChannelEncoderAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelEncoderAction&>(other);
  return channel < o.channel;
}

bool CMIDISetChannelEncoderAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelEncoderAction&>(other);
  return channel == o.channel;
}

std::uint32_t CMIDISetChannelEncoderAction::GetTypeCode() const { return kActionChannelEncoder; }
