/*
 * Drives a mixer channel's volume in dB from a fader. Absolute values go through the fader curve
 * and then SetLevel. The 14-bit curve flag is fixed at construction, and both widths use a +15 dB
 * top when the mapper asks for it. Relative detents go to ApplyDelta, which steps from the host's
 * cached level with a step size that depends on the distance from 0 dB. Both paths set the host,
 * show the level and broadcast it to every controller's feedback. Feedback converts the cached
 * level back through the same curve.
 */
#include "actions/CMIDISetChannelFaderAction.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "actions/ChannelStrips.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIActionFactory.h"
#include "mapping/HostFacade.h"
#include "mapping/ValueScaling.h"
#include "midi/CMIDIDevice.h"
#include "support/Log.h"

namespace {

// Relative steps never leave this range, whichever top the fader curves use.
constexpr double kLowestDb = -90.0;
constexpr double kHighestDb = 15.0;

}  // namespace

CMIDISetChannelFaderAction::CMIDISetChannelFaderAction(CMIDI2FunctionMapper* mapper,
                                                       std::uint8_t number, char kind,
                                                       std::uint32_t channelNumber)
    : CMIDIAction(mapper, number, kind),
      channel(channelNumber),
      xtouchCurve(UsesXTouchCurve(mapper ? mapper->GetDevice() : nullptr) ? 1 : 0) {}

bool CMIDISetChannelFaderAction::UsesXTouchCurve(const CMIDIDevice* device) {
  return device && device->mXTouchFaderCurve;
}

// Orders by the bank-relative channel only. The cast holds only when other is also of this type.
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

void CMIDISetChannelFaderAction::GetShortLabel(std::string& out) const {
  // Channel 0 is never banked, so its labels are fixed and need no host.
  if (channel == 0) {
    out += "Mix";
    return;
  }
  const std::uint32_t effective = EffectiveChannel();
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (!host) {
    // Nothing to ask: the name a strip without a host name gets.
    out += "A " + std::to_string(effective);
    return;
  }
  // Refreshes the count before comparing with it. When the effective channel lies beyond the
  // count, nothing is appended and the label stays empty.
  host->RefreshChannelCount();
  if (effective > host->ChannelCount()) return;  // no such strip
  out += host->GetChannelName(effective, 10, false);
}

// Unlike GetShortLabel, this makes no channel-count check. Without a host, or with an empty host
// name, effective channel 3 gives "Volume A3".
void CMIDISetChannelFaderAction::GetDisplayName(std::string& out) const {
  if (channel == 0) {
    out += "Mix Volume";
    return;
  }
  const std::uint32_t effective = EffectiveChannel();
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  const std::string name = host ? host->GetChannelNameText(effective, 10) : std::string();
  out += "Volume ";
  out += name.empty() ? "A" + std::to_string(effective) : name;
}

std::uint32_t CMIDISetChannelFaderAction::GetTypeCode() const { return kActionChannelFader; }

bool CMIDISetChannelFaderAction::IsValueAction() const { return true; }

std::uint32_t CMIDISetChannelFaderAction::EffectiveChannel() const {
  return mapper ? mapper->AbsoluteChannel(channel) : channel;
}

// False when there is no mapper.
bool CMIDISetChannelFaderAction::Max15dB() const { return mapper && mapper->faderMax15dB; }

float CMIDISetChannelFaderAction::CachedLevel() const {
  float level = 0.0f;
  HostFacade* host = mapper ? mapper->GetHost() : nullptr;
  if (host) host->FaderCacheValue(EffectiveChannel(), level);
  return level;
}

void CMIDISetChannelFaderAction::OnAbsolute7(std::uint8_t, std::uint8_t value) {
  // The scope object lives until SetLevel returns, so it covers the whole update.
  const HandValueScope hand(this, value);
  SetLevel(ValueScaling::FaderDbFrom7Bit(value, Max15dB()));
}

void CMIDISetChannelFaderAction::OnAbsolute14(std::uint8_t, std::uint16_t value) {
  const HandValueScope hand(this, value);
  // Only the 14-bit path passes the curve flag, while the 7-bit curve depends on the top alone.
  SetLevel(ValueScaling::FaderDbFrom14Bit(value, xtouchCurve != 0, Max15dB()));
}

// Without a mapper nothing happens. Without a host the display and feedback still update with the
// level that was asked for.
void CMIDISetChannelFaderAction::SetLevel(float db) {
  if (!mapper) return;
  const std::uint32_t effective = EffectiveChannel();
  if (HostFacade* host = mapper->GetHost()) {
    host->SetChannelFaderValue(effective, db);
  }
  // Holds the level in hundredths of a dB plus the terminator.
  char text[12];  // at most 11 characters
  ValueScaling::FormatHundredths(db, text, sizeof text);
  // Strips 1-8 land in a Mackie Control unit's lower display row.
  ChannelStrips::ShowOnStrip(*mapper, static_cast<std::uint8_t>(channel + 7), text);
  ShowValueText(text);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateFaderFeedback, effective, db);
}

float CMIDISetChannelFaderAction::ApplyDelta(std::uint8_t, int step) {
  if (!mapper) return 0.0f;
  const std::uint32_t effective = EffectiveChannel();
  // The step starts from the cached level, not from a value read fresh from the host.
  const double current = CachedLevel();
  // Finer near 0 dB: 0.1 dB per detent within 2 dB of it, 0.5 dB at -10 dB, 3.5 dB at -70 dB.
  const double increment = std::max(std::floor(std::fabs(current)) / 20.0, 0.1);
  // For example, at -10.3 dB one detent up gives an increment of floor(10.3)/20 = 0.5 and a new
  // level of -9.8 dB.
  double level = step * increment + current;
  zv::Log("delta = %d, value = %f, incr = %f, new = %f  ", step, current, increment, level);
  // A step across 0 dB stops there, so that unity gain is always reachable.
  if (std::fabs(current) < increment &&
      ((current > 0.0 && step < 0) || (current < 0.0 && step > 0))) {
    level = 0.0;
    zv::Log(" [0.0] ");
  }
  // Rounds to the nearest 0.05 dB. For example, -9.83 becomes floor(-196.6 + 0.5) / 20 = -9.85.
  level = std::floor(level * 20.0 + 0.5) / 20.0;
  zv::Log("rounded value = %f ", level);
  level = std::clamp(level, kLowestDb, kHighestDb);
  const auto db = static_cast<float>(level);
  if (HostFacade* host = mapper->GetHost()) {
    host->SetChannelFaderValue(effective, db);
  }
  zv::Log("value = %f, incr = %f, new = %f\n", current, increment, level);
  // Unlike SetLevel, this shows the level through the mapper's info display and writes no strip
  // text.
  mapper->ShowActionInfo(this, db, false);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateFaderFeedback, effective, db);
  // Returns the new level even when there is no host to take it.
  return db;
}

// Feedback follows the cache, which stays 0 dB while the host has reported nothing.
std::uint8_t CMIDISetChannelFaderAction::GetFeedback7() { return ValueTo7(CachedLevel()); }

std::uint16_t CMIDISetChannelFaderAction::GetFeedback14() { return ValueTo14(CachedLevel()); }

std::uint8_t CMIDISetChannelFaderAction::ValueTo7(float value) const {
  return ValueScaling::DbTo7Bit(value, Max15dB());
}

std::uint16_t CMIDISetChannelFaderAction::ValueTo14(float value) const {
  return ValueScaling::DbTo14Bit(value, xtouchCurve != 0, Max15dB());
}

// Restores unity gain, 0 dB, rather than a configurable default. The order is host first, then own
// feedback, then broadcast.
void CMIDISetChannelFaderAction::Reset() {
  if (!mapper) return;
  const std::uint32_t effective = EffectiveChannel();
  if (HostFacade* host = mapper->GetHost()) {
    host->SetChannelFaderValue(effective, 0.0f);
  }
  SendOwnFeedback(0.0f);
  BroadcastFeedback(&CMIDI2FunctionMapper::UpdateFaderFeedback, effective, 0.0f);
}
