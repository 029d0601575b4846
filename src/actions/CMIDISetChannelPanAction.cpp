/*
 * Maps a mixer channel's pan, held as 0.0 (left) to 1.0 (right), onto a control. Absolute 7- and
 * 14-bit values are scaled over rangeMin..rangeMax and set on the host. Relative detents go to the
 * host's own pan spin, and the result is read back. Each change passes through Report, which shows
 * the pan on a -100..+100 scale and broadcasts it to every controller's feedback. The
 * bank-relative channel is mapped to a host channel on each call, and channel 0, the master, has
 * fixed labels.
 */
#include "actions/CMIDISetChannelPanAction.h"

#include "actions/ChannelStrips.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/ValueScaling.h"

CMIDISetChannelPanAction::CMIDISetChannelPanAction(CMIDI2FunctionMapper* mapper,
                                                   std::uint8_t number, char kind,
                                                   std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind), channel(channelNumber) {}

// Orders by the bank-relative channel only. The cast holds only when other is also of this type.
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

// Without a host there is no count check, and the label is always "Pan n". With a host, a channel
// beyond the count leaves the label empty.
void CMIDISetChannelPanAction::GetShortLabel(std::string& out) const {
  if (channel == 0) {
    out += "Pan M";
    return;
  }
  const std::uint32_t effective = EffectiveChannel();
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (host) host->RefreshChannelCount();
  if (host && effective > host->ChannelCount()) return;  // no such strip
  out += "Pan ";
  out += std::to_string(effective);
}

// Never asks the host, so it also works before one is attached. Effective channel 5 gives "Pan
// A5".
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

// Without a host the control value is ignored entirely, including display and feedback.
void CMIDISetChannelPanAction::OnAbsolute7(std::uint8_t, std::uint8_t value) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  const float pan = ValueScaling::ScaleFrom7Bit(value, rangeMin, rangeMax);
  host->SetChannelPan(EffectiveChannel(), pan);
  Report(pan);
}

void CMIDISetChannelPanAction::OnAbsolute14(std::uint8_t, std::uint16_t value) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  const float pan = ValueScaling::ScaleFrom14Bit(value, rangeMin, rangeMax);
  host->SetChannelPan(EffectiveChannel(), pan);
  Report(pan);
}

// The detent count goes to the host as a float and is not multiplied by the step field. The
// returned pan is the host's value after the spin. Returns 0 without a host.
float CMIDISetChannelPanAction::ApplyDelta(std::uint8_t, int step) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return 0.0f;
  const std::uint32_t effective = EffectiveChannel();
  host->SpinChannelPan(effective, static_cast<float>(step));
  const float pan = host->GetChannelPan(effective);
  Report(pan);
  return pan;
}

void CMIDISetChannelPanAction::Report(float pan) {
  // The info text shows the pan on the -100 (left) .. +100 (right) scale.
  mapper->ShowActionInfo(this, pan * 200.0f - 100.0f, false);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdatePanFeedback, EffectiveChannel(), pan);
}

std::uint8_t CMIDISetChannelPanAction::GetFeedback7() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  // Without a host, feedback shows the position of defaultValue, which is the centre unless it has
  // been changed.
  return ValueTo7(host ? host->GetChannelPan(EffectiveChannel()) : defaultValue);
}

std::uint16_t CMIDISetChannelPanAction::GetFeedback14() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  return ValueTo14(host ? host->GetChannelPan(EffectiveChannel()) : defaultValue);
}

std::uint8_t CMIDISetChannelPanAction::ValueTo7(float value) const {
  return ValueScaling::ScaleTo7Bit(value, rangeMin, rangeMax);
}

std::uint16_t CMIDISetChannelPanAction::ValueTo14(float value) const {
  return ValueScaling::ScaleTo14Bit(value, rangeMin, rangeMax);
}

// Sets the host, then this control's feedback, then every controller's. Unlike Report, it shows no
// info text.
void CMIDISetChannelPanAction::Reset() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  const std::uint32_t effective = EffectiveChannel();
  host->SetChannelPan(effective, defaultValue);
  SendOwnFeedback(defaultValue);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdatePanFeedback, effective, defaultValue);
}
