#pragma once

#include "ScriptCompiler.h"

namespace hostsim {

// Script commands for virtual controllers: plugging them in and out, and playing MIDI into the
// current one. Channels are numbered 0-15, as in mapping files.
class MidiCommands {
 public:
  static void Register(CommandTable& commands);
};

}  // namespace hostsim
