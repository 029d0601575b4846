#include "actions/CMIDISetChannelFaderAction.h"

#include "host/MidiControlSurface.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "midi/CMIDIDevice.h"

CMIDISetChannelFaderAction::CMIDISetChannelFaderAction(CMIDI2FunctionMapper* mapper,
                                                       std::uint8_t number, char kind,
                                                       std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind),
      channel(channelNumber),
      xtouchCurve(UsesXTouchCurve(mapper ? mapper->GetDevice() : nullptr) ? 1 : 0) {}

bool CMIDISetChannelFaderAction::UsesXTouchCurve(const CMIDIDevice* device) {
  return device && (device->mType == 'N' || device->mType == 'R');
}

bool CMIDISetChannelFaderAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelFaderAction&>(other);
  return channel < o.channel;
}

bool CMIDISetChannelFaderAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelFaderAction&>(other);
  return channel == o.channel;
}

void CMIDISetChannelFaderAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
}

// A channel the host gives no name is shown as "A" and its number.
void CMIDISetChannelFaderAction::GetShortLabel(std::string& out) const {
  if (channel == 0) {
    out += "Mix";
    return;
  }
  const std::uint32_t effective = EffectiveChannel();
  const ZelvaneMidi::MidiControlSurface* host = mapper ? mapper->GetHost() : nullptr;
  if (host && effective > host->channelCount) return;  // no such strip: an empty label
  out += "A ";
  out += std::to_string(effective);
}

void CMIDISetChannelFaderAction::GetDisplayName(std::string& out) const {
  if (channel == 0) {
    out += "Mix Volume";
    return;
  }
  out += "Volume A";
  out += std::to_string(EffectiveChannel());
}

std::uint32_t CMIDISetChannelFaderAction::GetTypeCode() const { return kActionChannelFader; }

bool CMIDISetChannelFaderAction::IsValueAction() const { return true; }

std::uint32_t CMIDISetChannelFaderAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}
