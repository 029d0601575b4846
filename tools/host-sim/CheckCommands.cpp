/*
 * Registers the script commands expect and print for the host simulator. For expect, an optional
 * not comes first; ReadCheck then parses the rest of the line at script-load time into a Check
 * closure with its arguments captured by value, and the StepAction runs that closure later against
 * the Simulator and reports through Expect. Checks on executed commands and sent MIDI mark the
 * event they match, so that a later expectation cannot match it again, but only when not negated.
 * For print, PrintTopic writes editor state, calls, unmatched MIDI or files, unless the first word
 * is no topic, in which case the words are echoed.
 */
#include "CheckCommands.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "Format.h"
#include "HostEventCommands.h"
#include "HostWords.h"

namespace hostsim {
namespace {

// What an expectation found: whether it holds and what was seen.
struct Finding {
  bool holds = false;
  std::string detail;
};
using Check = std::function<Finding(Simulator&, bool negated)>;

// How long an expected message may take to arrive from a sending thread of the plug-in.
constexpr std::chrono::milliseconds kSentWait{2000};

// Reads an optional "within TOL" and returns fallback when it is absent; every caller here passes
// 0.001. A negative tolerance is reported as a script error while parsing, not when the step runs.
float Tolerance(ScriptArgs& args, float fallback) {
  if (!args.Accept("within")) return fallback;
  const float tolerance = args.Number("tolerance");
  if (tolerance < 0.0f) args.Error("the tolerance must not be negative");
  return tolerance;
}

// Holds when |actual - expected| <= tolerance, so a tolerance of 0 demands an exact float match.
// For example, actual -6.0004 against expected -6 within 0.001 holds, because the difference is
// 0.0004.
Finding Near(const std::string& what, float actual, float expected, float tolerance) {
  const bool holds = std::fabs(actual - expected) <= tolerance;
  return {holds, what + " is " + FormatFloat(actual) + " (expected " + FormatFloat(expected) +
                     " within " + FormatFloat(tolerance, 4) + ")"};
}

std::string OnOffText(bool value) { return value ? "on" : "off"; }

// A pattern for one message sent to a controller.
struct SentPattern {
  // kind decides which of the fields below are consulted. A negative channel, data1, data2, bend
  // or lcdRow matches any value, and Field shows it as '*'.
  enum class Kind { kAny, kShort, kNoteOff, kBend, kLcd, kTime, kExact } kind = Kind::kAny;
  int status = 0;  // high nibble for kShort
  int channel = -1;
  int data1 = -1;
  int data2 = -1;
  int bend = -1;
  // Allowed distance from bend in 14-bit units; 0 demands the exact value.
  int bendTolerance = 0;
  int lcdRow = -1;  // 0 upper, 1 lower
  std::string text;
  MidiBytes bytes;
  std::string description;

  // A recorded entry that carries time display text is matched only by any or time patterns. Every
  // other entry is judged on its raw bytes.
  bool Matches(const SentMessage& sent) const {
    if (!sent.timeDisplay.empty()) {
      if (kind == Kind::kAny) return true;
      if (kind != Kind::kTime) return false;
      std::string shown = sent.timeDisplay;
      while (!shown.empty() && shown.back() == ' ') shown.pop_back();
      return shown == text;
    }
    const MidiBytes& m = sent.bytes;
    const auto field = [](int want, int have) { return want < 0 || want == have; };
    switch (kind) {
      case Kind::kAny:
        return true;
      case Kind::kExact:
        return m == bytes;
      case Kind::kLcd: {
        const auto lcd = MidiDecoder::ParseLcd(m);
        if (!lcd) return false;
        // Segments at offset 56 or beyond count as the lower row; for example, offset 60 satisfies
        // "lower" and offset 10 satisfies "upper". The pattern text only has to appear somewhere
        // in the decoded segment.
        if (lcdRow >= 0 && (lcd->offset >= 56 ? 1 : 0) != lcdRow) return false;
        return lcd->text.find(text) != std::string::npos;
      }
      case Kind::kTime:
        // Time patterns match only time display entries, which are handled above.
        return false;
      default:
        break;
    }
    // The remaining kinds need a three-byte channel message with status 0x80..0xEF whose channel
    // matches the pattern.
    if (m.size() != 3 || !(m[0] & 0x80) || m[0] >= 0xF0 || !field(channel, m[0] & 0x0F)) {
      return false;
    }
    const int high = m[0] & 0xF0;
    switch (kind) {
      case Kind::kShort:
        return high == status && field(data1, m[1]) && field(data2, m[2]);
      case Kind::kNoteOff:
        // A note on with velocity 0 counts as a note off, as MIDI allows.
        return (high == 0x80 || (high == 0x90 && m[2] == 0)) && field(data1, m[1]);
      case Kind::kBend:
        // The bend value is the LSB in m[1] plus the MSB in m[2] times 128. For example, bytes
        // 0x00 0x40 give 8192, and "within 5" then accepts 8187..8197.
        return high == 0xE0 && (bend < 0 || std::abs(m[2] * 128 + m[1] - bend) <= bendTolerance);
      default:
        return false;
    }
  }
};

std::string Field(int value) { return value < 0 ? "*" : std::to_string(value); }

// Parses the words after "sent [to X]" into a pattern and its description. cc and note share
// kShort, with status 0xB0 or 0x90. sysex and bytes are the same exact-bytes match. Any other word
// is reported through args.Error.
SentPattern ReadPattern(ScriptArgs& args) {
  SentPattern p;
  const std::string kind = args.Word("message kind");
  if (kind == "any") {
    p.description = "any message";
  } else if (kind == "cc" || kind == "note") {
    p.kind = SentPattern::Kind::kShort;
    p.status = kind == "cc" ? 0xB0 : 0x90;
    p.channel = args.IntegerOrAny("channel", 0, 15);
    p.data1 = args.IntegerOrAny("number", 0, 127);
    p.data2 = args.IntegerOrAny(kind == "cc" ? "value" : "velocity", 0, 127);
    p.description = kind + " " + Field(p.channel) + " " + Field(p.data1) + " " + Field(p.data2);
  } else if (kind == "noteoff") {
    p.kind = SentPattern::Kind::kNoteOff;
    p.channel = args.IntegerOrAny("channel", 0, 15);
    p.data1 = args.IntegerOrAny("number", 0, 127);
    p.description = "noteoff " + Field(p.channel) + " " + Field(p.data1);
  } else if (kind == "bend") {
    p.kind = SentPattern::Kind::kBend;
    p.channel = args.IntegerOrAny("channel", 0, 15);
    p.bend = args.IntegerOrAny("value", 0, 16383);
    // The tolerance is optional and stays 0 without "within", so the description mentions it only
    // when it is nonzero.
    if (args.Accept("within"))
      p.bendTolerance = static_cast<int>(args.Integer("tolerance", 0, 16383));
    p.description = "bend " + Field(p.channel) + " " + Field(p.bend) +
                    (p.bendTolerance ? " within " + std::to_string(p.bendTolerance) : "");
  } else if (kind == "lcd") {
    p.kind = SentPattern::Kind::kLcd;
    if (args.Accept("upper")) {
      p.lcdRow = 0;
    } else if (args.Accept("lower")) {
      p.lcdRow = 1;
    }
    p.text = args.Word("text");
    p.description = std::string("LCD") +
                    (p.lcdRow == 0   ? " upper"
                     : p.lcdRow == 1 ? " lower"
                                     : "") +
                    " text " + Quote(p.text);
  } else if (kind == "time") {
    p.kind = SentPattern::Kind::kTime;
    p.text = args.Word("time display text");
    p.description = "time display " + Quote(p.text);
  } else if (kind == "sysex" || kind == "bytes") {
    p.kind = SentPattern::Kind::kExact;
    p.bytes = args.HexBytes("bytes");
    p.description = "bytes " + HexBytes(p.bytes);
  } else {
    args.Error("unknown message kind \"" + kind + "\"");
  }
  return p;
}

// Parses one expectation and returns a closure that is evaluated when the step runs. Track
// references are resolved to channel ids through ChannelId only inside the closures, so the id
// reflects the editor state at that step. An unknown expectation word reaches the Error at the
// end.
Check ReadCheck(ScriptArgs& args) {
  const std::string kind = args.Word("what to expect");
  if (kind == "fader" || kind == "pan") {
    const TrackRef track = args.Track("track");
    // A fader level is read as decibels and a pan as a plain number; both are compared within a
    // tolerance, 0.001 unless one is given.
    const float expected = kind == "fader" ? args.Decibels("level") : args.Number("pan");
    const float tolerance = Tolerance(args, 0.001f);
    return [kind, track, expected, tolerance](Simulator& sim, bool) {
      const std::uint32_t id = HostEventCommands::ChannelId(sim, track);
      const float actual = sim.Editor().WithState([&](EditorState& state) {
        const EditorChannel* channel = state.Channel(id);
        return kind == "fader" ? channel->faderDb : channel->pan;
      });
      return Near(kind + " " + track.Text(), actual, expected, tolerance);
    };
  }
  if (kind == "mute" || kind == "solo" || kind == "record") {
    const TrackRef track = args.Track("track");
    const bool expected = args.OnOff(kind.c_str());
    return [kind, track, expected](Simulator& sim, bool) {
      const std::uint32_t id = HostEventCommands::ChannelId(sim, track);
      const bool actual = sim.Editor().WithState([&](EditorState& state) {
        const EditorChannel* c = state.Channel(id);
        // One closure serves all three flags; the captured kind chooses which channel flag is
        // compared.
        return kind == "mute" ? c->mute : kind == "solo" ? c->solo : c->record;
      });
      return Finding{actual == expected, kind + " " + track.Text() + " is " + OnOffText(actual)};
    };
  }
  if (kind == "selected") {
    const bool none = args.Accept("none");
    const TrackRef track = none ? TrackRef{} : args.Track("track");
    return [none, track](Simulator& sim, bool) {
      // "selected none" expects id 0, which the state also uses for no selection. Label is only
      // asked for a nonzero id.
      const std::uint32_t want = none ? 0 : HostEventCommands::ChannelId(sim, track);
      const auto [have, label] = sim.Editor().WithState([](EditorState& state) {
        return std::make_pair(state.selected,
                              state.selected ? state.Label(state.selected) : std::string("none"));
      });
      return Finding{have == want, "selected track is " + label};
    };
  }
  if (kind == "automation") {
    const TrackRef track = args.Track("track");
    const std::string word = args.Word("mode");
    std::int32_t mode = 0;
    // The mode word is turned into its number through kAutomationWords at parse time, so a
    // misspelt mode fails the script before anything runs.
    if (!NumberOf(kAutomationWords, word, mode)) {
      args.Error("unknown automation mode \"" + word + "\"");
    }
    return [track, mode](Simulator& sim, bool) {
      const std::uint32_t id = HostEventCommands::ChannelId(sim, track);
      const std::int32_t actual =
          sim.Editor().WithState([&](EditorState& state) { return state.Channel(id)->automation; });
      // A mode number that has no word in the table is shown as its number.
      const char* const seen = WordOf(kAutomationWords, actual);
      const std::string name = seen ? seen : std::to_string(actual);
      return Finding{actual == mode, "automation " + track.Text() + " is " + name};
    };
  }
  if (kind == "param") {
    const TrackRef track = args.Track("track");
    const auto component = static_cast<std::uint32_t>(args.Integer("component", 0, 1000));
    const auto parameter = static_cast<std::uint32_t>(args.Integer("parameter", 0, 1000));
    const float expected = args.Number("value");
    const float tolerance = Tolerance(args, 0.001f);
    return [=](Simulator& sim, bool) {
      const std::uint32_t id = HostEventCommands::ChannelId(sim, track);
      const auto actual = sim.Editor().WithState(
          [&](EditorState& state) { return state.Parameter(id, component, parameter); });
      const std::string what = "parameter " + track.Text() + " " + std::to_string(component) + "/" +
                               std::to_string(parameter);
      // A missing component or parameter fails the check instead of comparing a value.
      if (!actual) return Finding{false, what + " does not exist"};
      return Near(what, *actual, expected, tolerance);
    };
  }
  if (kind == "clip-mixer") {
    const bool expected = args.OnOff("clip mixer");
    return [expected](Simulator& sim, bool) {
      const bool actual =
          sim.Editor().WithState([](EditorState& state) { return state.clipMixer; });
      return Finding{actual == expected, "clip mixer is " + OnOffText(actual)};
    };
  }
  if (kind == "lumetri") {
    const std::string name = args.Word("parameter name");
    const float expected = args.Number("value");
    const float tolerance = Tolerance(args, 0.001f);
    return [=](Simulator& sim, bool) {
      const auto actual = sim.Editor().WithState([&](EditorState& state) -> std::optional<float> {
        const LumetriParameter* parameter = state.FindLumetri(name);
        return parameter ? std::optional<float>(parameter->value) : std::nullopt;
      });
      if (!actual) return Finding{false, "no Lumetri parameter " + name};
      return Near(name, *actual, expected, tolerance);
    };
  }
  if (kind == "transport") {
    const std::string state = args.Word("transport state");
    static const char* const states[] = {"stopped", "playing",   "recording", "paused",
                                         "cycle",   "rewinding", "forwarding"};
    // The state word is checked against the list while parsing, so the chain below always ends in
    // a real flag.
    if (std::find(std::begin(states), std::end(states), state) == std::end(states)) {
      args.Error("unknown transport state \"" + state + "\"");
    }
    return [state](Simulator& sim, bool) {
      const TransportState t = sim.Editor().WithState([](EditorState& s) { return s.transport; });
      // Each transport state is a separate flag, so "playing" and "cycle" can hold at the same
      // time. The caller inverts the finding for "not".
      const bool actual = state == "stopped"     ? t.stopped
                          : state == "playing"   ? t.playing
                          : state == "recording" ? t.recording
                          : state == "paused"    ? t.paused
                          : state == "cycle"     ? t.cycle
                          : state == "rewinding" ? t.rewinding
                                                 : t.forwarding;
      return Finding{actual, "transport " + state + " is " + OnOffText(actual)};
    };
  }
  if (kind == "time") {
    const std::string expected = args.Word("time text");
    return [expected](Simulator& sim, bool) {
      const std::string actual =
          sim.Editor().WithState([](EditorState& state) { return state.TimeText(); });
      return Finding{actual == expected, "time is " + actual};
    };
  }
  if (kind == "command") {
    const std::string id = args.Word("command id");
    const std::string scope = args.Accept("scope") ? args.Word("scope") : "";
    return [id, scope](Simulator& sim, bool negated) {
      const bool found = sim.Editor().WithState([&](EditorState& state) {
        // Takes the first executed command with this id, and with this scope if one is given, that
        // no earlier positive expectation has consumed. An empty scope matches any scope.
        for (ExecutedCommand& executed : state.executed) {
          if (!executed.checked && executed.id == id &&
              (scope.empty() || executed.scope == scope)) {
            // A positive expectation marks the command as checked, so expecting it twice needs two
            // executions. A negated one leaves it for later checks.
            executed.checked = !negated;
            return true;
          }
        }
        return false;
      });
      return Finding{found, "command " + id + (scope.empty() ? "" : " in " + scope) +
                                (found ? " was executed" : " was not executed")};
    };
  }
  if (kind == "pipe") {
    const std::string fragment = args.Word("line text");
    return [fragment](Simulator& sim, bool negated) {
      // The plug-in writes from a thread of its own: a line may still be on its way.
      const bool found = sim.MatchPipeLine(fragment, negated, negated ? 300 : 3000);
      return Finding{found, "a line with " + Quote(fragment) + (found ? " was" : " was not") +
                                " sent to the display"};
    };
  }
  if (kind == "call") {
    const std::string fragment = args.Word("call text");
    return [fragment](Simulator& sim, bool negated) {
      const bool found = sim.Editor().MatchCall(fragment, !negated);
      return Finding{
          found, "a host call with " + Quote(fragment) + (found ? " was" : " was not") + " made"};
    };
  }
  if (kind == "host-errors") {
    const long long expected = args.Integer("count", 0, 1000000);
    return [expected](Simulator& sim, bool negated) {
      const int actual = sim.Editor().Errors();
      // The errors are acknowledged with the simulator only when a positive expectation saw
      // exactly that count.
      if (actual == expected && !negated) sim.AcknowledgeErrors(actual);
      return Finding{actual == expected, std::to_string(actual) + " host-interface errors"};
    };
  }
  if (kind == "file") {
    const std::string path = args.Word("path");
    const bool contains = args.Accept("contains");
    const std::string text = contains ? args.Word("text") : "";
    return [path, contains, text](Simulator& sim, bool) {
      const std::filesystem::path target = sim.Home().Resolve(path);
      std::ifstream in(target, std::ios::binary);
      // An empty resolved path is reported as missing, just like a file that does not open.
      if (target.empty() || !in) return Finding{false, "file " + path + " does not exist"};
      if (!contains) return Finding{true, "file " + path + " exists"};
      std::ostringstream content;
      content << in.rdbuf();
      // The whole file is read as raw bytes and searched for the text as a plain substring.
      const bool found = content.str().find(text) != std::string::npos;
      return Finding{found, "file " + path + (found ? " contains " : " lacks ") + Quote(text)};
    };
  }
  if (kind == "sent") {
    std::string controller;
    if (args.Accept("to")) controller = args.Word("controller");
    const SentPattern pattern = ReadPattern(args);
    return [controller, pattern](Simulator& sim, bool negated) -> Finding {
      // Without "to", the controller current when the step runs is used. With none attached, the
      // step throws instead of producing a failed finding.
      const std::string name = controller.empty() ? sim.CurrentController() : controller;
      if (name.empty()) throw std::runtime_error("no controller attached");
      // The plug-in may send from a thread of its own (long messages on Windows): a message that
      // has not arrived yet gets a moment of real time to come.
      const auto deadline = std::chrono::steady_clock::now() + kSentWait;
      for (;;) {
        // Scans everything recorded for the controller and skips entries already matched. The
        // first match wins, and only a positive expectation consumes it.
        for (SentMessage& sent : sim.Sent(name)) {
          if (sent.matched || !pattern.Matches(sent)) continue;
          sent.matched = !negated;
          return {true, Quote(name) + " got " +
                            (sent.timeDisplay.empty() ? MidiDecoder::Describe(sent.bytes)
                                                      : "time display " + Quote(sent.timeDisplay))};
        }
        // A negated check makes a single pass over what has already arrived. Otherwise it polls
        // every 5 ms and drains pending MIDI into the record before each new pass, until 2 s after
        // the step began.
        if (negated || std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        sim.DrainMidi();
      }
      return {false, Quote(name) + " got no " + pattern.description};
    };
  }
  args.Error("cannot expect \"" + kind + "\"");
}

// One line for the channel's mixer values, then an indented line for each component, with its on
// state and every parameter as name=value. An automation mode without a word shows as '?'.
std::string ChannelLine(const EditorState& state, const EditorChannel& c) {
  const char* const automation = WordOf(kAutomationWords, c.automation);
  std::string line = state.Label(c.id) + " " + Quote(c.name) + " fader " + FormatFloat(c.faderDb) +
                     " dB, pan " + FormatFloat(c.pan) + ", mute " + OnOffText(c.mute) + ", solo " +
                     OnOffText(c.solo) + ", record " + OnOffText(c.record) + ", automation " +
                     (automation ? automation : "?");
  for (const auto& [number, component] : c.components) {
    line += "\n    " + std::to_string(number) + " " + Quote(component.name) +
            (component.on ? "" : " (off)") + ":";
    for (const EditorParameter& parameter : component.parameters) {
      line += " " + parameter.name + "=" + FormatFloat(parameter.value);
    }
  }
  return line;
}

// Builds each report inside WithState and prints it afterwards. An unknown topic prints nothing,
// but Register passes only words from its topic set.
void PrintTopic(Simulator& sim, const std::string& topic, const std::string& argument) {
  if (topic == "mixer") {
    const std::string text = sim.Editor().WithState([](EditorState& state) {
      std::string out = "mixer: " + std::to_string(state.tracks.size()) + " tracks, selected " +
                        (state.selected ? state.Label(state.selected) : "none") + ", clip mixer " +
                        OnOffText(state.clipMixer);
      for (const EditorChannel& track : state.tracks) out += "\n  " + ChannelLine(state, track);
      // The master channel is listed after all tracks, in the same format.
      out += "\n  " + ChannelLine(state, state.master);
      return out;
    });
    sim.Print(text);
  } else if (topic == "transport") {
    sim.Print(sim.Editor().WithState([](EditorState& s) {
      const TransportState& t = s.transport;
      std::string states;
      const std::pair<bool, const char*> flags[] = {
          {t.stopped, "stopped"},      {t.playing, "playing"}, {t.recording, "recording"},
          {t.paused, "paused"},        {t.cycle, "cycle"},     {t.rewinding, "rewinding"},
          {t.forwarding, "forwarding"}};
      for (const auto& [on, name] : flags) {
        // The flags that are set are joined with commas; with none set, the report says "idle".
        if (on) states += std::string(states.empty() ? "" : ", ") + name;
      }
      return "transport: " + (states.empty() ? std::string("idle") : states) + "; time " +
             s.TimeText() + " at " + std::to_string(s.framesPerSecond) + " fps; speed " +
             FormatFloat(s.Speed());
    }));
  } else if (topic == "lumetri") {
    sim.Print(sim.Editor().WithState([](EditorState& s) {
      std::string out = "lumetri:";
      for (const LumetriParameter& p : s.lumetri) {
        out += "\n  " + p.name + " = " + FormatFloat(p.value) + " (" + FormatFloat(p.minimum) +
               ".." + FormatFloat(p.maximum) + ", default " + FormatFloat(p.defaultValue) + ")";
      }
      return out;
    }));
  } else if (topic == "commands") {
    sim.Print(sim.Editor().WithState([](EditorState& s) {
      std::string out = "commands executed:";
      for (const ExecutedCommand& c : s.executed) {
        out += "\n  " + c.scope + " " + c.id + (c.known ? "" : " (not in the table)");
      }
      if (s.executed.empty()) out += " none";
      return out;
    }));
  } else if (topic == "calls") {
    std::string out = "host calls" + (argument.empty() ? "" : " with " + Quote(argument)) + ":";
    for (const std::string& call : sim.Editor().Calls()) {
      // An empty filter matches every call, because find of an empty string returns 0.
      if (call.find(argument) != std::string::npos) out += "\n  " + call;
    }
    sim.Print(out);
  } else if (topic == "sent") {
    // Only messages that no expectation has consumed are listed, which shows what a script has not
    // yet accounted for.
    std::string out = "sent to controllers, not matched yet:";
    for (const auto& [name, messages] : sim.AllSent()) {
      for (const SentMessage& sent : messages) {
        if (sent.matched) continue;
        out += "\n  [" + name + "] " +
               (sent.timeDisplay.empty() ? MidiDecoder::Describe(sent.bytes)
                                         : "time display " + Quote(sent.timeDisplay));
      }
    }
    sim.Print(out);
  } else if (topic == "file") {
    const std::filesystem::path target = sim.Home().Resolve(argument);
    std::ifstream in(target, std::ios::binary);
    // Unlike "expect file", a missing file here throws and stops the step rather than failing a
    // check.
    if (target.empty() || !in) throw std::runtime_error("no file " + argument);
    std::ostringstream content;
    content << in.rdbuf();
    std::string text = content.str();
    // One trailing newline is dropped so the transcript gets no empty line after the file.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    sim.Print("file " + argument + ":\n" + text);
  } else if (topic == "files") {
    std::string out = "files the plug-in wrote so far:";
    const auto changes = sim.FileChanges();
    for (const FileWatch::Change& change : changes) {
      out += "\n  " + change.name + " (" + std::to_string(change.size) + " bytes)";
    }
    if (changes.empty()) out += " none";
    sim.Print(out);
  }
}

}  // namespace

void CheckCommands::Register(CommandTable& commands) {
  commands["expect"] = {
      "expect [not] WHAT ...",
      "WHAT: fader TRACK LEVEL [within TOL] | pan TRACK VALUE [within TOL] | mute|solo|record "
      "TRACK on|off | selected TRACK|none | automation TRACK MODE | param TRACK COMPONENT "
      "PARAMETER VALUE [within TOL] | clip-mixer on|off | lumetri NAME VALUE [within TOL] | "
      "transport stopped|playing|recording|paused|cycle|rewinding|forwarding | time TEXT | "
      "command ID [scope SCOPE] | call TEXT | pipe TEXT | host-errors N | file PATH [contains "
      "TEXT] | sent "
      "[to CONTROLLER] cc|note CH NUM VALUE, noteoff CH NUM, bend CH VALUE [within N], lcd "
      "[upper|lower] TEXT, time TEXT, sysex|bytes HEX..., any ('*' for any number). command, "
      "call and sent match each event once.",
      [](ScriptArgs& args) {
        // "not" is accepted only as the first word. The next word is peeked before ReadCheck
        // consumes it, to learn whether this is a MIDI check.
        const bool negated = args.Accept("not");
        const bool midi = args.Peek() == "sent";
        Check check = ReadCheck(args);
        args.End();
        return StepAction([negated, midi, check](Simulator& sim) {
          // Checks on sent MIDI are skipped, not failed, when the build gives the plug-in no MIDI.
          if (midi && !sim.MidiAvailable()) {
            sim.Skip("no MIDI to the plug-in in this build");
            return;
          }
          const Finding finding = check(sim, negated);
          // The step passes when holds differs from negated: under "not", a finding that holds is
          // a failure, and its detail is shown with a "not: " prefix.
          sim.Expect(finding.holds != negated, (negated ? "not: " : "") + finding.detail);
        });
      }};
  commands["print"] = {
      "print mixer|transport|lumetri|commands|sent|files | print calls [TEXT] | print file "
      "PATH | print TEXT...",
      "writes editor state, host calls, unmatched MIDI or a file into the transcript, or the "
      "words given",
      [](ScriptArgs& args) {
        static const std::set<std::string> topics = {"mixer", "transport", "lumetri", "commands",
                                                     "sent",  "files",     "calls",   "file"};
        // When the first word is no topic, the whole rest of the line is printed as literal text,
        // so "print hello world" writes "hello world".
        if (!topics.count(args.Peek())) {
          std::string text;
          while (!args.Empty()) text += (text.empty() ? "" : " ") + args.Word("text");
          return StepAction([text](Simulator& sim) { sim.Print(text); });
        }
        const std::string topic = args.Word("topic");
        std::string argument;
        // "file" needs a path, while "calls" takes an optional filter text; every other topic
        // takes no argument, and End rejects extra words.
        if (topic == "file") argument = args.Word("path");
        if (topic == "calls" && !args.Empty()) argument = args.Word("text");
        args.End();
        return StepAction([topic, argument](Simulator& sim) { PrintTopic(sim, topic, argument); });
      }};
}

}  // namespace hostsim
