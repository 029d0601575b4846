#pragma once

#include "ScriptCompiler.h"

namespace hostsim {

// Script commands that look at the run: expect (editor state, executed commands, host calls,
// MIDI sent to controllers, files; "expect not" inverts) and print.
class CheckCommands {
 public:
  static void Register(CommandTable& commands);
};

}  // namespace hostsim
