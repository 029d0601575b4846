/*
 * Registers script commands by name in the command table, each with a usage line, a help text and
 * a factory. The factory runs while a script is compiled: it reads and checks the line's words,
 * reports a mistake through ScriptArgs, and returns a StepAction closure holding the parsed
 * values. That closure runs later against the Simulator, when the line's turn comes. So problems
 * with the script itself are found before anything runs, while problems that depend on the
 * simulator's state are found only at run time. The simulator's state includes whether the plug-in
 * is loaded, which files exist and the platform.
 */
#include "LifecycleCommands.h"

#include <fstream>
#include <functional>

#include "Format.h"

namespace hostsim {
namespace {

// Calls End() at compile time so that extra words on a line are reported as a script mistake, then
// hands back the action unchanged to run later.
StepAction Simple(ScriptArgs& args, std::function<void(Simulator&)> action) {
  args.End();
  return action;
}

// Checked when the step runs, not when it is compiled, because a load earlier in the same script
// can change the answer.
void RequireLoaded(Simulator& sim, const char* what) {
  if (!sim.Plugin().IsLoaded())
    throw std::runtime_error(std::string(what) + ": the plug-in is not loaded");
}

// A file of the plug-in's folders as scripts name it: relative to roaming application data unless
// it starts with a folder's prefix.
std::string ScriptFileName(const std::string& path) {
  // A path with no colon gets the roaming prefix, so "maps/a.txt" becomes "roaming:maps/a.txt",
  // while "local:x" stays as written. This name is used only for the transcript and
  // ScriptWroteFile.
  return path.find(':') == std::string::npos ? "roaming:" + path : path;
}

std::filesystem::path ResolveScriptPath(Simulator& sim, const std::string& path) {
  // An empty result from Resolve means the path would lead out of its folder; this is turned into
  // a failure of the step rather than a write or delete elsewhere.
  std::filesystem::path target = sim.Home().Resolve(path);
  if (target.empty()) throw std::runtime_error("the path " + path + " leaves its folder");
  return target;
}

}  // namespace

// A later assignment to the same key would replace an earlier one, so each command name appears
// once here.
void LifecycleCommands::Register(CommandTable& commands) {
  commands["load"] = {
      "load", "loads the plug-in: EntryPoint, Startup, suite list, instance",
      [](ScriptArgs& args) { return Simple(args, [](Simulator& sim) { sim.Load(); }); }};
  commands["connect"] = {
      "connect [bare]",
      "loads the plug-in when needed and connects it; then the editor announces its state "
      "(channel count and offset, mixer, selection, transport, time) unless bare, and waits "
      "until the plug-in is quiet",
      [](ScriptArgs& args) {
        // bare is optional and must come before End() checks for leftovers.
        const bool bare = args.Accept("bare");
        return Simple(args, [bare](Simulator& sim) { sim.Connect(bare); });
      }};
  commands["disconnect"] = {"disconnect", "", [](ScriptArgs& args) {
                              return Simple(args, [](Simulator& sim) { sim.Disconnect(); });
                            }};
  commands["suspend"] = {"suspend", "", [](ScriptArgs& args) {
                           return Simple(args, [](Simulator& sim) {
                             RequireLoaded(sim, "suspend");
                             sim.Plugin().Suspend();
                           });
                         }};
  commands["resume"] = {"resume", "", [](ScriptArgs& args) {
                          return Simple(args, [](Simulator& sim) {
                            RequireLoaded(sim, "resume");
                            sim.Plugin().Resume();
                          });
                        }};
  commands["settings-dialog"] = {
      "settings-dialog",
      "asks the plug-in to show its settings window (on Windows the window opens and the run "
      "waits until it is closed)",
      [](ScriptArgs& args) {
        return Simple(args, [](Simulator& sim) {
          RequireLoaded(sim, "settings-dialog");
          sim.Plugin().ShowSettingsDialog();
        });
      }};
  commands["setup-window"] = {
      "setup-window open|wait [LIMIT]",
      "open: the plug-in's settings window opens on a window thread of its own and the script's "
      "later lines (MIDI from the controllers among them) run while it is open; wait: waits in "
      "real time until the window is closed (at most LIMIT, then the line fails). disconnect and "
      "unload wait for it too. Without windows (native builds) open says so and the plug-in's "
      "answer "
      "comes at once",
      [](ScriptArgs& args) {
        // Exactly one of open or wait must follow. LIMIT is read only after wait; after open a
        // further word is left for End() to reject. -1 is passed when wait has no LIMIT.
        const bool open = args.Accept("open");
        if (!open && !args.Accept("wait")) args.Error("setup-window open or setup-window wait");
        const std::int64_t limit = !open && !args.Empty() ? args.Duration("limit") : -1;
        return Simple(args, [open, limit](Simulator& sim) {
          RequireLoaded(sim, "setup-window");
#ifdef _WIN32
          // On Windows, opening a second window while one is open fails the step. A wait that runs
          // past its limit fails it too.
          if (open) {
            if (!sim.Plugin().OpenSettingsDialog()) sim.Fail("the settings window is open already");
          } else if (!sim.Plugin().WaitSettingsDialog(limit)) {
            sim.Fail("the settings window is still open");
          }
#else
          // The plug-in is still asked, as the editor would; it answers at once.
          if (open) {
            // Without windows the step only notes this and still makes the plain settings call, so
            // the plug-in's side runs the same way.
            sim.Note("there is no setup window on this platform");
            sim.Plugin().ShowSettingsDialog();
          }
          (void)limit;
#endif
        });
      }};
  commands["unload"] = {
      "unload",
      "disconnects when connected, deletes the instance, shuts the plug-in down "
      "and unloads it",
      [](ScriptArgs& args) { return Simple(args, [](Simulator& sim) { sim.Unload(); }); }};
  commands["host-mode"] = {
      "host-mode N", "the host mode EntryPoint receives on the next load (1: full MIDI)",
      [](ScriptArgs& args) {
        // Accepts the full unsigned 32-bit range, checked as a 64-bit integer before narrowing.
        const auto mode = static_cast<std::uint32_t>(args.Integer("host mode", 0, 0xFFFFFFFFLL));
        return Simple(args, [mode](Simulator& sim) {
          // The mode is stored even when the plug-in is loaded, since EntryPoint reads it only on
          // the next load.
          if (sim.Plugin().IsLoaded()) sim.Note("host mode applies from the next load");
          sim.SetHostMode(mode);
        });
      }};
  commands["display"] = {
      "display on|off",
      "plays the display program: the lines the plug-in sends to it show as \"pipe: ...\" "
      "(before connect: the plug-in looks for the display once a second)",
      [](ScriptArgs& args) {
        const bool on = args.OnOff("display");
        return Simple(args, [on](Simulator& sim) {
          if (on) {
            sim.StartDisplay();
          } else {
            sim.StopDisplay();
          }
        });
      }};
  commands["wait"] = {"wait DURATION",
                      "advances the simulated clock (e.g. 250ms, 2s), with an idle tick at every "
                      "multiple of the tick interval",
                      [](ScriptArgs& args) {
                        const std::int64_t ms = args.Duration("duration");
                        return Simple(args, [ms](Simulator& sim) { sim.Wait(ms); });
                      }};
  commands["tick"] = {"tick DURATION", "sets the idle tick interval (default 50ms; 0 for none)",
                      [](ScriptArgs& args) {
                        const std::int64_t ms = args.Duration("interval");
                        return Simple(args, [ms](Simulator& sim) { sim.SetTick(ms); });
                      }};
  commands["idle"] = {"idle [COUNT]", "idle ticks without moving the clock", [](ScriptArgs& args) {
                        // With no COUNT one tick runs; COUNT is limited to 1 through 10000.
                        const int count =
                            args.Empty() ? 1 : static_cast<int>(args.Integer("count", 1, 10000));
                        return Simple(args, [count](Simulator& sim) { sim.Idle(count); });
                      }};
  commands["settle"] = {"settle [LIMIT]",
                        "waits in real time until the plug-in has gone quiet (no host call, no "
                        "MIDI), at most LIMIT (default 5s)",
                        [](ScriptArgs& args) {
                          // 0 is passed when no LIMIT is given.
                          const std::int64_t limit = args.Empty() ? 0 : args.Duration("limit");
                          return Simple(args, [limit](Simulator& sim) { sim.Settle(limit); });
                        }};
  commands["sleep-real"] = {
      "sleep-real DURATION",
      "sleeps in real time, for what the plug-in times with its own clock (3-second holds)",
      [](ScriptArgs& args) {
        const std::int64_t ms = args.Duration("duration");
        return Simple(args, [ms](Simulator& sim) { sim.SleepReal(ms); });
      }};
  commands["file"] = {
      "file PATH <<MARK",
      "writes the lines up to MARK into the plug-in's folders; PATH is relative to the roaming "
      "application-data folder, or starts with roaming:, local:, programdata: or documents:",
      [](ScriptArgs& args) {
        // The body comes from the <<MARK block the script reader attached to this line, not from
        // the words. Without such a block the line is a script mistake.
        const std::string path = args.Word("path");
        args.End();
        if (!args.Line().hasBody) args.Error("the file's text must follow as <<MARK ... MARK");
        const std::string body = args.Line().body;
        const std::string name = ScriptFileName(path);
        // The closure captures both forms of the path: the raw one for resolving and messages, the
        // prefixed one for the record and transcript.
        return StepAction([path, name, body](Simulator& sim) {
          const std::filesystem::path target = ResolveScriptPath(sim, path);
          std::error_code ec;
          // Missing parent folders are created first; an error here is not checked separately,
          // because a failed open then shows up in the stream check below.
          std::filesystem::create_directories(target.parent_path(), ec);
          // binary keeps the body's bytes as written, with no line-ending translation. trunc
          // replaces any earlier content.
          std::ofstream out(target, std::ios::binary | std::ios::trunc);
          out << body;
          out.close();
          // Checked after close so that a failed open, write or flush all fail the step.
          if (!out) throw std::runtime_error("cannot write " + path);
          // Records the prefixed name with a hash of the text written.
          sim.ScriptWroteFile(name, std::hash<std::string>{}(body));
          sim.Out().Write(TranscriptKind::kFile,
                          "wrote " + name + " (" + std::to_string(body.size()) + " bytes)");
        });
      }};
  commands["remove"] = {
      "remove PATH",
      "deletes a file from the plug-in's folders if it is there (PATH as for file): under Wine "
      "the folders are the prefix's own and keep what earlier runs saved, such as a mapping file "
      "that would stand in for a controller's built-in mapping",
      [](ScriptArgs& args) {
        const std::string path = args.Word("path");
        args.End();
        const std::string name = ScriptFileName(path);
        return StepAction([path, name](Simulator& sim) {
          const std::filesystem::path target = ResolveScriptPath(sim, path);
          std::error_code ec;
          // remove returns false without setting ec when there is no file. Only a real failure
          // sets ec, so a missing file is reported as "no file to remove" rather than as an error.
          const bool removed = std::filesystem::remove(target, ec);
          if (ec) throw std::runtime_error("cannot remove " + path + ": " + ec.message());
          sim.Out().Write(TranscriptKind::kFile,
                          (removed ? "removed " : "no file to remove: ") + name);
        });
      }};
  commands["requires"] = {
      "requires midi",
      "skips the rest of the script when the plug-in cannot get MIDI from the simulator's "
      "controllers (the Windows build)",
      [](ScriptArgs& args) {
        const std::string what = args.Word("requirement");
        // midi is the only word allowed; the check on the platform happens only when the step
        // runs.
        if (what != "midi") args.Error("the only requirement is midi");
        return Simple(args, [](Simulator& sim) {
          if (!sim.MidiAvailable()) sim.StopScript("it needs MIDI to the plug-in");
        });
      }};
  commands["echo"] = {"echo on|off",
                      "whether the editor reports the plug-in's own changes back to it (on)",
                      [](ScriptArgs& args) {
                        const bool on = args.OnOff("echo");
                        return Simple(args, [on](Simulator& sim) { sim.Editor().SetEcho(on); });
                      }};
  commands["trace-strings"] = {
      "trace-strings on|off", "shows string-suite calls in the transcript (off)",
      [](ScriptArgs& args) {
        const bool on = args.OnOff("tracing");
        return Simple(args, [on](Simulator& sim) { sim.Editor().SetTraceStrings(on); });
      }};
  commands["refuse"] = {
      "refuse suite NAME VERSION [off] | refuse ref command|mixer|transport|lumetri [off] | "
      "refuse call NAME [off]",
      "makes the editor refuse a suite, an object reference or every call of a name "
      "(Mixer.GetChannelName), to see how the plug-in copes",
      [](ScriptArgs& args) {
        // call and suite are handled and returned first. Any other word that is not ref is a
        // script mistake before the reference kinds are checked.
        const std::string what = args.Word("suite, ref or call");
        if (what == "call") {
          const std::string name = args.Word("call name");
          // A trailing off turns the refusal back off; without it the call is refused.
          const bool refuse = !args.Accept("off");
          return Simple(args,
                        [name, refuse](Simulator& sim) { sim.Editor().RefuseCall(name, refuse); });
        }
        if (what == "suite") {
          const std::string name = args.Word("suite name");
          // The version must lie in 0 through 1000.
          const auto version = static_cast<std::int32_t>(args.Integer("version", 0, 1000));
          const bool refuse = !args.Accept("off");
          return Simple(args, [name, version, refuse](Simulator& sim) {
            sim.Editor().RefuseSuite(name, version, refuse);
          });
        }
        if (what != "ref") args.Error("refuse what: suite, ref or call");
        const std::string kind = args.Word("reference");
        // The four kinds listed in the usage line are the only ones accepted.
        if (kind != "command" && kind != "mixer" && kind != "transport" && kind != "lumetri") {
          args.Error("reference must be command, mixer, transport or lumetri");
        }
        const bool refuse = !args.Accept("off");
        return Simple(
            args, [kind, refuse](Simulator& sim) { sim.Editor().RefuseReference(kind, refuse); });
      }};
}

}  // namespace hostsim
