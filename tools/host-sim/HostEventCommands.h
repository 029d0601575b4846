#pragma once

#include <cstdint>

#include "ScriptCompiler.h"

namespace hostsim {

// Script commands for what happens in the editor: tracks and their names, selection, mute, solo
// and record, faders, pan, automation, components, clip mixer, transport and playhead, Lumetri
// parameters, the command table, and notifications sent as they are. A change is made in the
// editor and then reported to the plug-in as the editor reports it.
class HostEventCommands {
 public:
  static void Register(CommandTable& commands);
  // The editor's channel id of a track; throws when the editor has no such track.
  static std::uint32_t ChannelId(Simulator& sim, const TrackRef& track);
};

}  // namespace hostsim
