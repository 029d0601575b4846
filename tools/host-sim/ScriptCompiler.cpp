/*
 * Turns parsed script lines into runnable steps by looking up each line's first word in a command
 * table, and renders that table as help text. The table is assembled once from the lifecycle,
 * MIDI, host-event and check command families. Compile goes on after a bad line, so all the
 * mistakes in a script are collected in one pass. A line yields no step when its command is
 * unknown, when it carries a here-document but is not a "file" line, or when the command's
 * compiler throws a ScriptError.
 */
#include "ScriptCompiler.h"

#include "CheckCommands.h"
#include "HostEventCommands.h"
#include "LifecycleCommands.h"
#include "MidiCommands.h"

namespace hostsim {

const CommandTable& ScriptCompiler::Commands() {
  // Built on the first call only; a function-local static is initialised exactly once, even when
  // several threads reach it together.
  static const CommandTable table = [] {
    CommandTable commands;
    LifecycleCommands::Register(commands);
    MidiCommands::Register(commands);
    HostEventCommands::Register(commands);
    CheckCommands::Register(commands);
    return commands;
  }();
  return table;
}

std::vector<ScriptStep> ScriptCompiler::Compile(const Script& script,
                                                std::vector<ScriptError>& errors) {
  std::vector<ScriptStep> steps;
  for (const ScriptLine& line : script.lines) {
    // words[0] always exists here, because ScriptReader::Read drops lines that have no words.
    const auto found = Commands().find(line.words[0]);
    if (found == Commands().end()) {
      errors.push_back({line.number, "unknown command \"" + line.words[0] + "\""});
      continue;
    }
    if (line.hasBody && line.words[0] != "file") {
      errors.push_back({line.number, "only a file line takes a here-document"});
      continue;
    }
    try {
      ScriptArgs args(line, found->second.usage);
      steps.push_back({line.number, line.text, found->second.compile(args)});
    } catch (const ScriptError& error) {
      errors.push_back(error);
    }
  }
  return steps;
}

namespace {

// Breaks text into lines of at most `width` characters (words longer than that stay whole).
std::string Wrap(const std::string& text, const std::string& indent, std::size_t width) {
  std::string out;
  std::string line = indent;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // A line that still holds only the indent takes the next word whatever its length, so a word
    // wider than `width` stands alone on its own line instead of stalling the loop.
    if (line.size() > indent.size() && line.size() + 1 + word.size() > width) {
      out += line + "\n";
      line = indent;
    }
    line += (line.size() > indent.size() ? " " : "") + word;
    start = end + 1;
  }
  return out + line + "\n";
}

}  // namespace

std::string ScriptCompiler::Reference() {
  std::string text;
  for (const auto& [name, command] : Commands()) {
    text += Wrap(command.usage, "  ", 100);
    if (!command.help.empty()) text += Wrap(command.help, "      ", 100);
  }
  return text;
}

}  // namespace hostsim
