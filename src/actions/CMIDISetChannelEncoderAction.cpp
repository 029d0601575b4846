#include "actions/CMIDISetChannelEncoderAction.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"

namespace {

// The encoder's pan label: the master is "master", strip n is "Pan n".
std::string PanLabel(std::uint32_t effective) {
  return effective == 0 ? std::string("master") : "Pan " + std::to_string(effective);
}

}  // namespace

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

void CMIDISetChannelEncoderAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
}

void CMIDISetChannelEncoderAction::GetShortLabel(std::string& out) const {
  out += PanLabel(EffectiveChannel());
}

void CMIDISetChannelEncoderAction::GetDisplayName(std::string& out) const {
  out += PanLabel(EffectiveChannel());
}

std::uint32_t CMIDISetChannelEncoderAction::GetTypeCode() const { return kActionChannelEncoder; }

bool CMIDISetChannelEncoderAction::IsValueAction() const { return true; }

std::uint32_t CMIDISetChannelEncoderAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}
