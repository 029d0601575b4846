#pragma once

#include <cstdint>

#include "actions/CMIDIChannelStateAction.h"
#include "host/HostAbi.h"

// The plug-in's strips and components, and how its channel states meet the host's: the one
// place the host facade takes these numbers from.
namespace ZelvaneMidi::MixerStrips {

// Strip 0 is the master strip; 1 to the channel count are the visible mixer strips.
constexpr std::uint32_t kMasterStrip = 0;
// The strip of a channel the mixer shows on no strip, or of a lookup that failed.
constexpr std::uint32_t kNoStrip = 65535;

// The components the encoders step through in component mode: the effect slots, then the sends.
constexpr std::uint32_t kFirstComponent = kHostFirstEffectComponent;
constexpr std::uint32_t kLastComponent = kHostLastSendComponent;

// The component after `component` going up or down, across the gap between the two ranges;
// 0 past either end.
constexpr std::uint32_t NextComponent(std::uint32_t component, bool up) {
  if (up) {
    if (component == kHostLastEffectComponent) return kHostFirstSendComponent;
    return component + 1 > kLastComponent ? 0 : component + 1;
  }
  if (component == kHostFirstSendComponent) return kHostLastEffectComponent;
  return component - 1 < kFirstComponent ? 0 : component - 1;
}

// A channel-state kind of the bindings (CMIDIChannelStateAction: Record, Solo, Mute) as the
// host's state, and back. The bindings number them in the order of their buttons; the host in
// its own.
struct ChannelStateRow {
  std::uint32_t kind;
  HostChannelState host;
};
constexpr ChannelStateRow kChannelStates[] = {
    {CMIDIChannelStateAction::kRecord, kHostChannelRecord},
    {CMIDIChannelStateAction::kSolo, kHostChannelSolo},
    {CMIDIChannelStateAction::kMute, kHostChannelMute},
};

// False for a kind the host has no state for (Select, Automation).
constexpr bool HostStateOf(std::uint32_t kind, HostChannelState& host) {
  for (const ChannelStateRow& row : kChannelStates) {
    if (row.kind == kind) {
      host = row.host;
      return true;
    }
  }
  return false;
}

// False for a host state the bindings do not show.
constexpr bool KindOfHostState(std::int32_t host, std::uint32_t& kind) {
  for (const ChannelStateRow& row : kChannelStates) {
    if (row.host == host) {
      kind = row.kind;
      return true;
    }
  }
  return false;
}

}  // namespace ZelvaneMidi::MixerStrips
