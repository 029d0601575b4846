/*
 * Registers script commands that change the simulated editor and then notify the loaded plug-in.
 * Each parser runs when the script is compiled, checks its arguments through ScriptArgs and
 * returns a StepAction that captures the checked values; the action runs later against a
 * Simulator. Most actions change EditorState inside Editor().WithState, then call a PluginLoader
 * method and pass its result to Told. Tracks become channel ids only when the action runs, so a
 * track added by an earlier step is found. The notify command calls the plug-in without changing
 * the editor.
 */
#include "HostEventCommands.h"

#include <algorithm>
#include <stdexcept>

#include "Format.h"
#include "HostWords.h"

namespace hostsim {
namespace {

// A notification reaches the plug-in only while it is connected.
void Told(Simulator& sim, bool sent) {
  // Only a note is written and nothing here throws, so a step whose notification was not delivered
  // still completes.
  if (!sent) sim.Note("not connected: the plug-in is not told");
}

// Tells the plug-in which transport states changed, in the order of its transport suite.
void TellTransport(Simulator& sim, const TransportState& before, const TransportState& after) {
  // Each row pairs one transport flag before and after the action with the suite function that
  // reports it.
  const struct {
    bool before;
    bool after;
    SurfaceTransportFunction function;
  } changes[] = {{before.stopped, after.stopped, kSurfaceStopState},
                 {before.playing, after.playing, kSurfacePlayState},
                 {before.recording, after.recording, kSurfaceRecordState},
                 {before.rewinding, after.rewinding, kSurfaceRewindState},
                 {before.forwarding, after.forwarding, kSurfaceForwardState},
                 {before.cycle, after.cycle, kSurfaceCycleState},
                 {before.paused, after.paused, kSurfacePauseState}};
  // told starts true and is ANDed after each call, with the call first, so every changed flag is
  // still sent after an earlier failure. A step that changes no flag sends nothing and counts as
  // told.
  bool told = true;
  for (const auto& change : changes) {
    if (change.before != change.after) {
      told = sim.Plugin().Transport(change.function, change.after ? 1 : 0) && told;
    }
  }
  Told(sim, told);
}

// A time given as HH:MM:SS:FF (at the editor's frame rate) or as a duration.
struct TimeValue {
  // timecode selects which representation is used: parts holds HH, MM, SS and FF; milliseconds
  // holds a duration.
  bool timecode = false;
  int parts[4] = {0, 0, 0, 0};
  std::int64_t milliseconds = 0;

  // Example: 00:01:02:10 at 25 fps gives 60 + 2 + 10/25 = 62.4 seconds, and a duration of 1500 ms
  // gives 1.5.
  double Seconds(int framesPerSecond) const {
    if (!timecode) return static_cast<double>(milliseconds) / 1000.0;
    return parts[0] * 3600.0 + parts[1] * 60.0 + parts[2] +
           static_cast<double>(parts[3]) / framesPerSecond;
  }
};

// A word without a colon must be a duration. A word with a colon must have exactly four
// colon-separated fields, each 0..99.
TimeValue ReadTime(ScriptArgs& args) {
  const std::string word = args.Word("time");
  TimeValue time;
  if (word.find(':') == std::string::npos) {
    if (!ScriptArgs::ParseDuration(word, time.milliseconds)) {
      args.Error("time \"" + word + "\" is neither HH:MM:SS:FF nor a duration");
    }
    return time;
  }
  time.timecode = true;
  std::size_t start = 0;
  for (int i = 0; i < 4; ++i) {
    const std::size_t end = word.find(':', start);
    long long value = 0;
    // The equality fails when a colon is missing before the last field ("1:2:3") and when a fifth
    // field follows the fourth ("1:2:3:4:5").
    if ((i < 3) == (end == std::string::npos) ||
        !ScriptArgs::ParseInteger(word.substr(start, end - start), value) || value < 0 ||
        value > 99) {
      args.Error("time \"" + word + "\" is not HH:MM:SS:FF");
    }
    time.parts[i] = static_cast<int>(value);
    start = end + 1;
  }
  return time;
}

std::int32_t ReadState(ScriptArgs& args) {
  const std::string word = args.Word("state");
  std::int32_t state = 0;
  // kChannelStateWords supplies the host state number for mute, solo and record.
  if (NumberOf(kChannelStateWords, word, state)) return state;
  args.Error("state must be mute, solo or record");
}

// The id comes from ChannelId, and the lookup happens within the same editor state.
EditorChannel& ChannelOf(EditorState& state, std::uint32_t id) { return *state.Channel(id); }

}  // namespace

std::uint32_t HostEventCommands::ChannelId(Simulator& sim, const TrackRef& track) {
  // The index is checked inside WithState, so it is measured against the track list as it is when
  // the step runs.
  return sim.Editor().WithState([&](EditorState& state) {
    // The master is found by its flag rather than an index, so it resolves whatever the track
    // count is.
    if (track.master) return state.master.id;
    // The index is zero-based into state.tracks, and Text() gives the track as the script wrote it
    // for the error.
    if (track.index >= state.tracks.size()) {
      throw std::runtime_error("the editor has no track " + track.Text() + " (it has " +
                               std::to_string(state.tracks.size()) + ")");
    }
    return state.tracks[track.index].id;
  });
}

void HostEventCommands::Register(CommandTable& commands) {
  commands["tracks"] = {
      "tracks COUNT", "sets the number of audio tracks (new ones are named Audio N)",
      [](ScriptArgs& args) {
        // The count is 0..128 tracks. The plug-in is told count + 1 channels because the master is
        // one of them; for example, "tracks 8" sends 9.
        const auto count = static_cast<std::size_t>(args.Integer("track count", 0, 128));
        args.End();
        return StepAction([count](Simulator& sim) {
          sim.Editor().WithState([count](EditorState& state) { state.SetTrackCount(count); });
          // Because of &&, MixerChanged is sent only when SetChannelCount was delivered.
          Told(sim, sim.Plugin().SetChannelCount(static_cast<std::uint32_t>(count + 1)) &&
                        sim.Plugin().MixerChanged());
        });
      }};
  commands["name"] = {
      "name TRACK TEXT", "renames a track", [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const std::string name = args.Word("name");
        args.End();
        return StepAction([track, name](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState([&](EditorState& state) { ChannelOf(state, id).name = name; });
          Told(sim, sim.Plugin().MixerChanged());
        });
      }};
  commands["select"] = {
      "select TRACK|none", "selects a track in the editor", [](ScriptArgs& args) {
        // "none" writes channel id 0 to state.selected instead of reading a track.
        const bool none = args.Accept("none");
        const TrackRef track = none ? TrackRef{} : args.Track("track");
        args.End();
        return StepAction([none, track](Simulator& sim) {
          const std::uint32_t id = none ? 0 : ChannelId(sim, track);
          sim.Editor().WithState([id](EditorState& state) { state.selected = id; });
          Told(sim, sim.Plugin().SelectionChanged());
        });
      }};
  // One command is made for each word in kChannelStateWords, for example "mute 2 on". The word and
  // number are copied into the lambdas because named is a loop variable.
  for (const HostWord& named : kChannelStateWords) {
    const char* const word = named.word;
    const std::int32_t state = named.number;
    commands[word] = {std::string(word) + " TRACK on|off",
                      std::string("switches ") + word + " of a track in the editor",
                      [word, state](ScriptArgs& args) {
                        const TrackRef track = args.Track("track");
                        const bool on = args.OnOff(word);
                        args.End();
                        return StepAction([state, track, on](Simulator& sim) {
                          const std::uint32_t id = ChannelId(sim, track);
                          sim.Editor().WithState([&](EditorState& editor) {
                            EditorChannel& channel = ChannelOf(editor, id);
                            (state == kHostChannelMute   ? channel.mute
                             : state == kHostChannelSolo ? channel.solo
                                                         : channel.record) = on;
                          });
                          Told(sim, sim.Plugin().SetChannelState(id, state, on));
                        });
                      }};
  }
  commands["fader"] = {
      "fader TRACK LEVEL", "moves a fader in the editor (level in dB)", [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const float level = args.Decibels("level");
        args.End();
        return StepAction([track, level](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState([&](EditorState& state) { ChannelOf(state, id).faderDb = level; });
          // The level goes to the volume component's volume parameter in dB, exactly as given.
          Told(sim, sim.Plugin().SetComponentParameter(id, kHostComponentVolume,
                                                       kHostVolumeParameter, level));
        });
      }};
  commands["pan"] = {
      "pan TRACK VALUE", "pans a track in the editor (0 left, 0.5 centre, 1 right)",
      [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const float pan = args.Number("pan");
        // Out-of-range pans are refused when the script is compiled rather than clamped.
        if (pan < 0.0f || pan > 1.0f) args.Error("pan must be within 0..1");
        args.End();
        return StepAction([track, pan](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState([&](EditorState& state) { ChannelOf(state, id).pan = pan; });
          Told(sim,
               sim.Plugin().SetComponentParameter(id, kHostComponentPan, kHostPanParameter, pan));
        });
      }};
  commands["automation"] = {
      "automation TRACK off|read|latch|touch|write",
      "sets a track's automation mode, then the editor's notice that channel states changed "
      "(mixer notification 5)",
      [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const std::string word = args.Word("mode");
        std::int32_t mode = 0;
        // The mode number comes from kAutomationWords. The plug-in then receives only MixerFn5,
        // not the mode itself.
        if (!NumberOf(kAutomationWords, word, mode)) {
          args.Error("unknown automation mode \"" + word + "\"");
        }
        args.End();
        return StepAction([track, mode](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState(
              [&](EditorState& state) { ChannelOf(state, id).automation = mode; });
          Told(sim, sim.Plugin().MixerFn5());
        });
      }};
  commands["meter"] = {
      "meter TRACK LEVEL",
      "sets a track's meter level in dB (the plug-in reads meters with the time "
      "display)",
      [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const float level = args.Decibels("level");
        args.End();
        // No notification is sent here; only the editor's meter level changes.
        return StepAction([track, level](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState([&](EditorState& state) { ChannelOf(state, id).meterDb = level; });
        });
      }};
  commands["param"] = {
      "param TRACK COMPONENT PARAMETER VALUE",
      "sets a component parameter in the editor (component 0 is the volume, 1 the pan)",
      [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const auto component = static_cast<std::uint32_t>(args.Integer("component", 0, 1000));
        const auto parameter = static_cast<std::uint32_t>(args.Integer("parameter", 0, 1000));
        const float value = args.Number("value");
        args.End();
        return StepAction([=](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          float now = 0.0f;
          // The plug-in is sent the value read back after SetParameter, which is the value the
          // editor now holds rather than the script's literal.
          const bool set = sim.Editor().WithState([&](EditorState& state) {
            if (!state.SetParameter(id, component, parameter, value)) return false;
            now = *state.Parameter(id, component, parameter);
            return true;
          });
          // A false result from SetParameter means the track has no such component/parameter pair,
          // and the step throws.
          if (!set) {
            throw std::runtime_error(track.Text() + " has no parameter " +
                                     std::to_string(component) + "/" + std::to_string(parameter));
          }
          Told(sim, sim.Plugin().SetComponentParameter(id, component, parameter, now));
        });
      }};
  commands["component"] = {
      "component TRACK NUMBER NAME [on|off] [PARAMETER=VALUE...] | component TRACK NUMBER remove",
      "defines a track's component 101-116 or 201-216 with its parameters (values 0..1)",
      [](ScriptArgs& args) {
        const TrackRef track = args.Track("track");
        const auto number = static_cast<std::uint32_t>(args.Integer("component", 101, 216));
        // Integer already limits the number to 101..216, and this refuses the gap 117..200.
        if ((number > 116 && number < 201)) args.Error("components are 101-116 and 201-216");
        const bool remove = args.Accept("remove");
        EditorComponent component;
        if (!remove) {
          component.name = args.Word("component name");
          // On is the default, so the word "on" is optional and only "off" changes the component.
          if (args.Accept("off")) {
            component.on = false;
          } else {
            args.Accept("on");
          }
          // Every remaining word must be NAME=VALUE. rfind splits at the last '=', so "a=b=0.3"
          // names the parameter "a=b".
          while (!args.Empty()) {
            const std::string word = args.Word("parameter");
            const auto equals = word.rfind('=');
            double value = 0.5;
            // equals == 0 refuses an empty name such as "=0.5".
            if (equals == std::string::npos || equals == 0 ||
                !ScriptArgs::ParseNumber(word.substr(equals + 1), value)) {
              args.Error("parameter \"" + word + "\" is not NAME=VALUE");
            }
            EditorParameter parameter;
            parameter.name = word.substr(0, equals);
            // Values are clamped, not refused; for example, gain=1.4 is stored as 1.0.
            parameter.value = static_cast<float>(std::clamp(value, 0.0, 1.0));
            component.parameters.push_back(parameter);
          }
        }
        args.End();
        return StepAction([track, number, remove, component](Simulator& sim) {
          const std::uint32_t id = ChannelId(sim, track);
          sim.Editor().WithState([&](EditorState& state) {
            auto& components = ChannelOf(state, id).components;
            if (remove) {
              // Removing a number that is not defined does nothing. Defining one replaces the
              // whole component, including its parameter list.
              components.erase(number);
            } else {
              components[number] = component;
            }
          });
          Told(sim, sim.Plugin().MixerChanged());
        });
      }};
  commands["clip-mixer"] = {
      "clip-mixer on|off", "shows the clip mixer instead of the track mixer", [](ScriptArgs& args) {
        const bool on = args.OnOff("clip mixer");
        args.End();
        return StepAction([on](Simulator& sim) {
          sim.Editor().WithState([on](EditorState& state) { state.clipMixer = on; });
          Told(sim, sim.Plugin().MixerChanged());
        });
      }};
  commands["channel-offset"] = {
      "channel-offset N", "tells the plug-in the first track index its strips show",
      [](ScriptArgs& args) {
        // Negative offsets are passed through to the plug-in as given.
        const auto offset = static_cast<std::int32_t>(args.Integer("offset", -1000, 1000));
        args.End();
        return StepAction(
            [offset](Simulator& sim) { Told(sim, sim.Plugin().SetChannelOffset(offset)); });
      }};
  commands["channel-count"] = {
      "channel-count N", "tells the plug-in how many channels the mixer shows (strips + master)",
      [](ScriptArgs& args) {
        // Unlike tracks, this sends the count unchanged, without adding one for the master, and
        // leaves the editor as it is.
        const auto count = static_cast<std::uint32_t>(args.Integer("count", 0, 1000));
        args.End();
        return StepAction(
            [count](Simulator& sim) { Told(sim, sim.Plugin().SetChannelCount(count)); });
      }};
  commands["transport"] = {
      "transport play|stop|record|pause|cycle|goto-start|next-edit|previous-edit | transport "
      "rewind|forward on|off",
      "operates the editor's transport and tells the plug-in which states changed",
      [](ScriptArgs& args) {
        const std::string word = args.Word("transport action");
        std::int32_t action = 0;
        // rewind and forward take on|off and map to start or stop actions. Every other action word
        // is looked up in kTransportActionWords.
        if (word == "rewind") {
          action = args.OnOff(word.c_str()) ? kHostTransportStartRewind : kHostTransportStopRewind;
        } else if (word == "forward") {
          action =
              args.OnOff(word.c_str()) ? kHostTransportStartForward : kHostTransportStopForward;
        } else if (!NumberOf(kTransportActionWords, word, action)) {
          args.Error("unknown transport action \"" + word + "\"");
        }
        args.End();
        return StepAction([action](Simulator& sim) {
          TransportState before;
          TransportState after;
          // Both snapshots are taken in one WithState call, so the difference reflects only this
          // action.
          sim.Editor().WithState([&](EditorState& state) {
            before = state.transport;
            state.TransportAction(action);
            after = state.transport;
          });
          TellTransport(sim, before, after);
          sim.SendTimeDisplay(true);
        });
      }};
  commands["time"] = {"time HH:MM:SS:FF|DURATION",
                      "moves the editor's playhead and sends the time display",
                      [](ScriptArgs& args) {
                        const TimeValue time = ReadTime(args);
                        args.End();
                        return StepAction([time](Simulator& sim) {
                          sim.Editor().WithState([&](EditorState& state) {
                            // The frame rate in effect when the step runs converts the frames, so
                            // an earlier fps step changes what FF means.
                            state.position = time.Seconds(state.framesPerSecond);
                          });
                          sim.SendTimeDisplay(true);
                        });
                      }};
  commands["fps"] = {
      "fps N", "the editor's frame rate for the time display (25)", [](ScriptArgs& args) {
        // The lower bound of 1 keeps TimeValue::Seconds from dividing by zero.
        const int fps = static_cast<int>(args.Integer("frame rate", 1, 120));
        args.End();
        return StepAction([fps](Simulator& sim) {
          sim.Editor().WithState([fps](EditorState& state) { state.framesPerSecond = fps; });
        });
      }};
  commands["edit-points"] = {
      "edit-points TIME...", "the edit points the transport's previous/next edit jump between",
      [](ScriptArgs& args) {
        std::vector<TimeValue> times;
        while (!args.Empty()) times.push_back(ReadTime(args));
        return StepAction([times](Simulator& sim) {
          sim.Editor().WithState([&](EditorState& state) {
            state.editPoints.clear();
            for (const TimeValue& time : times) {
              // Each time is converted at the frame rate in effect when the step runs. The list is
              // then sorted, and duplicates are kept.
              state.editPoints.push_back(time.Seconds(state.framesPerSecond));
            }
            std::sort(state.editPoints.begin(), state.editPoints.end());
          });
        });
      }};
  commands["lumetri"] = {
      "lumetri NAME VALUE", "changes a Lumetri parameter in the editor and tells the plug-in",
      [](ScriptArgs& args) {
        const std::string name = args.Word("parameter name");
        const float value = args.Number("value");
        args.End();
        return StepAction([name, value](Simulator& sim) {
          // The value is clamped to the parameter's range and the stored value is returned, so the
          // plug-in hears what the editor holds. The result is nullopt when no entry has that
          // name.
          const auto now = sim.Editor().WithState([&](EditorState& state) -> std::optional<float> {
            LumetriParameter* parameter = state.FindLumetri(name);
            if (!parameter) return std::nullopt;
            parameter->value = std::clamp(value, parameter->minimum, parameter->maximum);
            return parameter->value;
          });
          if (!now) throw std::runtime_error("no Lumetri parameter " + name);
          Told(sim, sim.Plugin().LumetriParameterChanged(name, *now));
        });
      }};
  commands["lumetri-param"] = {
      "lumetri-param NAME MIN MAX DEFAULT [DISPLAY-NAME]",
      "adds or redefines a Lumetri parameter (its value becomes the default)",
      [](ScriptArgs& args) {
        LumetriParameter parameter;
        parameter.name = args.Word("parameter name");
        parameter.minimum = args.Number("minimum");
        parameter.maximum = args.Number("maximum");
        parameter.defaultValue = args.Number("default");
        parameter.value = parameter.defaultValue;
        // The display name defaults to the parameter name.
        parameter.displayName = args.Empty() ? parameter.name : args.Word("display name");
        args.End();
        // Example: MIN 0 MAX 1 DEFAULT 2 is refused, while MIN, MAX and DEFAULT all equal is
        // accepted.
        if (parameter.minimum > parameter.maximum || parameter.defaultValue < parameter.minimum ||
            parameter.defaultValue > parameter.maximum) {
          args.Error("the default must lie within MIN..MAX");
        }
        return StepAction([parameter](Simulator& sim) {
          sim.Editor().WithState([&](EditorState& state) {
            // Redefining replaces the whole entry, so the current value resets to the new default.
            if (LumetriParameter* existing = state.FindLumetri(parameter.name)) {
              *existing = parameter;
            } else {
              state.lumetri.push_back(parameter);
            }
          });
        });
      }};
  commands["command"] = {
      "command ID DISPLAY-NAME [CONTEXT]",
      "adds a command to the editor's table (the plug-in reads the table when "
      "it connects)",
      [](ScriptArgs& args) {
        EditorCommand command;
        command.id = args.Word("command id");
        command.displayName = args.Word("display name");
        // The context defaults to "global", and commands added here always get the category
        // "Script".
        command.context = args.Empty() ? "global" : args.Word("context");
        command.category = "Script";
        args.End();
        return StepAction([command](Simulator& sim) {
          // The command is only appended, with no notification. A repeated id adds a second entry.
          sim.Editor().WithState([&](EditorState& state) { state.commands.push_back(command); });
        });
      }};
  commands["notify"] = {
      "notify mixer-changed|selection-changed|mixer-fn5|lumetri-changed | notify time [TEXT] "
      "[format N] | notify channel-state TRACK mute|solo|record on|off | notify component "
      "TRACK COMPONENT PARAMETER VALUE | notify lumetri NAME VALUE | notify transport "
      "stop|play|record|rewind|forward|cycle|pause on|off | notify channel-offset N | notify "
      "channel-count N",
      "sends one notification as given, without changing the editor",
      [](ScriptArgs& args) -> StepAction {
        // The explicit StepAction return type is needed because each branch returns a lambda of a
        // different type.
        const std::string kind = args.Word("notification");
        if (kind == "mixer-changed" || kind == "selection-changed" || kind == "mixer-fn5" ||
            kind == "lumetri-changed") {
          args.End();
          return [kind](Simulator& sim) {
            PluginLoader& plugin = sim.Plugin();
            Told(sim, kind == "mixer-changed"       ? plugin.MixerChanged()
                      : kind == "selection-changed" ? plugin.SelectionChanged()
                      : kind == "mixer-fn5"         ? plugin.MixerFn5()
                                                    : plugin.LumetriChanged());
          };
        }
        if (kind == "time") {
          std::string text;
          // A first word other than "format" is the text. Without text, the editor's TimeText is
          // sent, computed when the step runs.
          if (!args.Empty() && args.Peek() != "format") text = args.Word("time text");
          const auto format = args.Accept("format")
                                  ? static_cast<std::int32_t>(args.Integer("format", -1000, 1000))
                                  : static_cast<std::int32_t>(kHostTimeFormatText);
          args.End();
          return [text, format](Simulator& sim) {
            const std::string shown =
                text.empty() ? sim.Editor().WithState([](EditorState& s) { return s.TimeText(); })
                             : text;
            Told(sim, sim.Plugin().SetTimeDisplay(format, shown));
          };
        }
        if (kind == "channel-state") {
          const TrackRef track = args.Track("track");
          const std::int32_t state = ReadState(args);
          const bool on = args.OnOff("value");
          args.End();
          return [track, state, on](Simulator& sim) {
            // The track is still resolved to a channel id, so a track the editor lacks throws here
            // too.
            Told(sim, sim.Plugin().SetChannelState(ChannelId(sim, track), state, on));
          };
        }
        if (kind == "component") {
          const TrackRef track = args.Track("track");
          const auto component = static_cast<std::uint32_t>(args.Integer("component", 0, 1000));
          const auto parameter = static_cast<std::uint32_t>(args.Integer("parameter", 0, 1000));
          const float value = args.Number("value");
          args.End();
          return [=](Simulator& sim) {
            Told(sim, sim.Plugin().SetComponentParameter(ChannelId(sim, track), component,
                                                         parameter, value));
          };
        }
        if (kind == "lumetri") {
          const std::string name = args.Word("parameter name");
          const float value = args.Number("value");
          args.End();
          return [name, value](Simulator& sim) {
            Told(sim, sim.Plugin().LumetriParameterChanged(name, value));
          };
        }
        if (kind == "transport") {
          const std::string word = args.Word("transport state");
          std::int32_t function = 0;
          if (!NumberOf(kTransportStateWords, word, function)) {
            args.Error("unknown transport state \"" + word + "\"");
          }
          const bool on = args.OnOff("value");
          args.End();
          return [function, on](Simulator& sim) {
            Told(sim, sim.Plugin().Transport(function, on ? 1 : 0));
          };
        }
        if (kind == "channel-offset" || kind == "channel-count") {
          // Both notifications share one range check.
          const long long value = args.Integer("value", -1000, 1000);
          args.End();
          return [kind, value](Simulator& sim) {
            Told(sim, kind == "channel-offset"
                          ? sim.Plugin().SetChannelOffset(static_cast<std::int32_t>(value))
                          : sim.Plugin().SetChannelCount(static_cast<std::uint32_t>(value)));
          };
        }
        // Any other kind ends in args.Error, so no action is built for it.
        args.Error("unknown notification \"" + kind + "\"");
      }};
}

}  // namespace hostsim
