#pragma once

#include "ScriptCompiler.h"

namespace hostsim {

// Script commands for the plug-in's life (load, connect, suspend, unload, ...), for time (wait,
// idle, settle, sleep-real), for files in the plug-in's folders and for the editor's behaviour.
class LifecycleCommands {
 public:
  static void Register(CommandTable& commands);
};

}  // namespace hostsim
