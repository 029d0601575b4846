/*
 * Connects a channel's rotary encoder to the host. Absolute 7- and 14-bit control values are
 * scaled over rangeMin..rangeMax and set directly. Relative detents are handed to the host's own
 * spin, and the resulting value is read back. Each change passes through Report, which sends the
 * host's text as an info message and to the channel's display strip, then broadcasts the value to
 * every controller's feedback. The bank-relative channel is mapped to a host channel on each call.
 * Without a mapper or host, labels fall back to fixed pan names and feedback falls back to
 * defaultValue.
 */
#include "actions/CMIDISetChannelEncoderAction.h"

#include "actions/ChannelStrips.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/ValueScaling.h"

namespace {

// The encoder's pan label without a host: the master is "master", strip n is "Pan n".
std::string PanLabel(std::uint32_t effective) {
  // For example, effective channel 3 gives "Pan 3" and effective channel 0 gives "master".
  return effective == 0 ? std::string("master") : "Pan " + std::to_string(effective);
}

}  // namespace

CMIDISetChannelEncoderAction::CMIDISetChannelEncoderAction(CMIDI2FunctionMapper* mapper,
                                                           std::uint8_t number, char kind,
                                                           std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind), channel(channelNumber) {}

// Orders by the bank-relative channel alone. The cast holds only when other is also of this type.
bool CMIDISetChannelEncoderAction::IsLess(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelEncoderAction&>(other);
  return channel < o.channel;
}

// Range, default and step are not part of the identity, so two encoders on one channel with
// different ranges count as equal.
bool CMIDISetChannelEncoderAction::IsEqual(const CMIDIAction& other) const {
  const auto& o = static_cast<const CMIDISetChannelEncoderAction&>(other);
  return channel == o.channel;
}

// Writes the channel as it appears in the mapping line, not the effective host channel.
void CMIDISetChannelEncoderAction::WriteArguments(std::string& out) const {
  out += std::to_string(channel);
}

// In channel-component mode the host names the component (encoder 1) or its parameter.
void CMIDISetChannelEncoderAction::GetShortLabel(std::string& out) const {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  // Asks the host for a name of at most 6 characters, against 12 in GetDisplayName.
  out += host ? host->GetChannelName(EffectiveChannel(), 6, true) : PanLabel(EffectiveChannel());
}

void CMIDISetChannelEncoderAction::GetDisplayName(std::string& out) const {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  out += host ? host->GetChannelName(EffectiveChannel(), 12, true) : PanLabel(EffectiveChannel());
}

std::uint32_t CMIDISetChannelEncoderAction::GetTypeCode() const { return kActionChannelEncoder; }

bool CMIDISetChannelEncoderAction::IsValueAction() const { return true; }

// Computed on each call rather than stored, so a bank switch takes effect without rebuilding the
// action.
std::uint32_t CMIDISetChannelEncoderAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}

void CMIDISetChannelEncoderAction::OnAbsolute7(std::uint8_t, std::uint8_t value) {
  SetValue(ValueScaling::ScaleFrom7Bit(value, rangeMin, rangeMax));
}

void CMIDISetChannelEncoderAction::OnAbsolute14(std::uint8_t, std::uint16_t value) {
  SetValue(ValueScaling::ScaleFrom14Bit(value, rangeMin, rangeMax));
}

// Without a host the value is dropped, with no display or feedback. Otherwise the host's returned
// text is reported together with the value that was asked for, not a value read back.
void CMIDISetChannelEncoderAction::SetValue(float value) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  Report(host->SetEncoderValue(EffectiveChannel(), value), value);
}

// The detent count goes to the host as a float, not multiplied by the step field. The value that
// is shown and returned is read back after the spin, so it includes whatever limits the host
// applies. Returns 0 when there is no host.
float CMIDISetChannelEncoderAction::ApplyDelta(std::uint8_t, int step) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return 0.0f;
  const std::uint32_t effective = EffectiveChannel();
  const std::string text = host->SpinEncoder(effective, static_cast<float>(step));
  const float value = host->GetEncoderValue(effective);
  Report(text, value);
  return value;
}

void CMIDISetChannelEncoderAction::Report(const std::string& text, float value) {
  // Sent first, so the info message still appears in component mode, where the return below skips
  // the strip and the feedback.
  ShowValueText(text);
  const std::uint32_t effective = EffectiveChannel();
  // In channel-component mode encoder 1 steps through the components: there is no value to show.
  if (effective == 1 && mapper->GetHost()->InComponentMode()) return;
  // The master encoder has no display strip of its own.
  if (channel > 0) {
    // The strip index is the bank-relative channel minus one, so channel 1 writes to strip 0
    // whatever bank is selected.
    ChannelStrips::ShowOnStrip(*mapper, static_cast<std::uint8_t>(channel - 1), text);
  }
  // Keyed by the effective channel, so every controller mapped to that host channel follows.
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateEncoderFeedback, effective, value);
}

// Does nothing when there is no host or the host wants no info messages. For example, name "Vox"
// with text "L12" gives "Vox : L12", and an empty text leaves just the name.
void CMIDISetChannelEncoderAction::ShowValueText(const std::string& text) {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host || !host->InfoMessagesWanted()) return;
  std::string message = host->GetChannelName(EffectiveChannel(), 100, true);
  if (!text.empty()) message += " : " + text;
  host->SendInfoMessage(message);
}

// Reads the host's current value, so the feedback also follows changes made in the host itself.
std::uint8_t CMIDISetChannelEncoderAction::GetFeedback7() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  return ValueTo7(host ? host->GetEncoderValue(EffectiveChannel()) : defaultValue);
}

std::uint16_t CMIDISetChannelEncoderAction::GetFeedback14() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  return ValueTo14(host ? host->GetEncoderValue(EffectiveChannel()) : defaultValue);
}

std::uint8_t CMIDISetChannelEncoderAction::ValueTo7(float value) const {
  return ValueScaling::ScaleTo7Bit(value, rangeMin, rangeMax);
}

std::uint16_t CMIDISetChannelEncoderAction::ValueTo14(float value) const {
  return ValueScaling::ScaleTo14Bit(value, rangeMin, rangeMax);
}

// Sets the host, then this control's own feedback, then every other controller's. Unlike Report,
// it shows no text.
void CMIDISetChannelEncoderAction::Reset() {
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) return;
  const std::uint32_t effective = EffectiveChannel();
  host->SetEncoderValue(effective, defaultValue);
  SendOwnFeedback(defaultValue);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateEncoderFeedback, effective, defaultValue);
}
