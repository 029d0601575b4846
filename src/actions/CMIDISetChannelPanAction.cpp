#include "actions/CMIDISetChannelPanAction.h"

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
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

void CMIDISetChannelPanAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
}

void CMIDISetChannelPanAction::GetShortLabel(std::string& out) const {
  if (channel == 0) {
    out += "Pan M";
    return;
  }
  const std::uint32_t effective = EffectiveChannel();
  const ZelvaneMidi::MidiControlSurface* host = mapper ? mapper->GetHost() : nullptr;
  if (host && effective > host->channelCount) return;  // no such strip: an empty label
  out += "Pan ";
  out += std::to_string(effective);
}

void CMIDISetChannelPanAction::GetDisplayName(std::string& out) const {
  if (channel == 0) {
    out += "Pan Mix";
    return;
  }
  out += "Pan A";
  out += std::to_string(EffectiveChannel());
}

std::uint32_t CMIDISetChannelPanAction::GetTypeCode() const { return kActionChannelPan; }

bool CMIDISetChannelPanAction::IsValueAction() const { return true; }

std::uint32_t CMIDISetChannelPanAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}
