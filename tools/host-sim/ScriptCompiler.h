#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "ScriptArgs.h"
#include "ScriptReader.h"
#include "Simulator.h"

namespace hostsim {

using StepAction = std::function<void(Simulator&)>;

// How one command word is turned into a step: its usage line and the compiler of its words.
// Everything that can be checked without running (words, numbers, names of things) is checked
// here, so a script with a mistake stops before the plug-in is loaded.
struct CommandSpec {
  std::string usage;
  std::string help;
  std::function<StepAction(ScriptArgs&)> compile;
};
using CommandTable = std::map<std::string, CommandSpec>;

// Compiles scripts into steps; the commands come from the command families (lifecycle and time,
// controllers and MIDI, editor events, checks).
class ScriptCompiler {
 public:
  static std::vector<ScriptStep> Compile(const Script& script, std::vector<ScriptError>& errors);
  static const CommandTable& Commands();
  // Every command with its usage, for --help.
  static std::string Reference();
};

}  // namespace hostsim
