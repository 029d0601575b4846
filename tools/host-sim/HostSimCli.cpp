/*
 * Runs the command-line front end. It parses options into SimulatorOptions, then reads and
 * compiles every script. Only when all scripts are free of mistakes does it open the transcript
 * sinks, prepare the home folders and run each script in its own Simulator, summing their results.
 * It exits with 0 for help, a clean check or an Ok run. It exits with 1 when the totals are not
 * Ok. It exits with 2 for bad options, unreadable or faulty scripts, no plug-in path, an
 * unwritable transcript file, or home folders that cannot be prepared.
 */
#include "HostSimCli.h"

#include <filesystem>
#include <fstream>
#include <memory>

#include "ScriptCompiler.h"
#include "ScriptReader.h"
#include "Simulator.h"
#include "Transcript.h"

namespace hostsim {
namespace {

#ifdef TROVIA_HOSTSIM_DEFAULT_PLUGIN
// The build may fix a default plug-in path. Otherwise --plugin must be given for any run beyond
// --check.
const char kDefaultPlugin[] = TROVIA_HOSTSIM_DEFAULT_PLUGIN;
#else
const char kDefaultPlugin[] = "";
#endif

struct CompiledScript {
  std::string name;
  std::vector<ScriptStep> steps;
};

std::string BaseName(const std::string& path) {
  // Splitting at either slash gives the file name for both Windows and POSIX paths. The result
  // names scripts and the plug-in in the transcript.
  const auto slash = path.find_last_of("/\\");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

std::string HostSimCli::Usage() {
  return "usage: trovia-host-sim [--plugin PATH] [--home DIR] [--keep-home] [--host-mode N]\n"
         "                       [--transcript FILE] [--quiet] [--keep-loaded] [--settle-ms N]\n"
         "                       [--check] SCRIPT...\n"
         "Plays the video editor for the Trovia control-surface plug-in: loads it through\n"
         "EntryPoint, runs each script's events (controllers, MIDI, editor changes, time) and\n"
         "writes a transcript of every call between editor and plug-in.\n"
         "  --plugin PATH      the plug-in library" +
         std::string(*kDefaultPlugin ? std::string(" (default ") + kDefaultPlugin + ")" : "") +
         "\n"
         "  --home DIR         the plug-in's per-user folders (native builds; default: a fresh\n"
         "                     temporary folder, removed afterwards unless --keep-home)\n"
         "  --host-mode N      the host mode EntryPoint receives (default 1)\n"
         "  --transcript FILE  also write the full transcript to FILE\n"
         "  --quiet            on standard output only failures, errors, printed state, summary\n"
         "  --keep-loaded      never unload the plug-in library\n"
         "  --settle-ms N      how long the plug-in must be quiet to count as settled (300)\n"
         "  --check            only read and check the scripts\n"
         "  --help             this text and every script command\n";
}

int HostSimCli::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  SimulatorOptions options;
  options.pluginPath = kDefaultPlugin;
  std::string transcriptPath;
  bool quiet = false;
  bool checkOnly = false;
  std::vector<std::string> scripts;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Takes the next argument as the option's value by advancing i, so that value is not read
    // again as a script. An option with nothing after it is an error.
    const auto value = [&](std::string& target) {
      if (i + 1 >= args.size()) {
        err << "trovia-host-sim: " << arg << " needs a value\n" << Usage();
        return false;
      }
      target = args[++i];
      return true;
    };
    std::string number;
    // Help prints and returns as soon as it is reached, even when scripts are also named.
    if (arg == "--help" || arg == "-h") {
      out << Usage() << "\nScript commands (one per line, '#' comments):\n"
          << ScriptCompiler::Reference();
      return 0;
    } else if (arg == "--plugin") {
      if (!value(options.pluginPath)) return 2;
    } else if (arg == "--home") {
      if (!value(options.home)) return 2;
    } else if (arg == "--transcript") {
      if (!value(transcriptPath)) return 2;
    } else if (arg == "--host-mode" || arg == "--settle-ms") {
      if (!value(number)) return 2;
      long long parsed = 0;
      // Both options accept 0..0xFFFFFFFF. --settle-ms keeps the full value, while --host-mode is
      // cast to 32 bits.
      if (!ScriptArgs::ParseInteger(number, parsed) || parsed < 0 || parsed > 0xFFFFFFFFLL) {
        err << "trovia-host-sim: " << arg << " takes a number, not " << number << "\n";
        return 2;
      }
      if (arg == "--host-mode") {
        options.hostMode = static_cast<std::uint32_t>(parsed);
      } else {
        options.settleQuietMilliseconds = parsed;
      }
    } else if (arg == "--keep-home") {
      options.keepHome = true;
    } else if (arg == "--keep-loaded") {
      options.keepLibrary = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--check") {
      checkOnly = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      err << "trovia-host-sim: unknown option " << arg << "\n" << Usage();
      return 2;
    } else {
      scripts.push_back(arg);
    }
  }
  if (scripts.empty()) {
    err << "trovia-host-sim: no script given\n" << Usage();
    return 2;
  }

  // Every script is read and checked before anything loads the plug-in.
  std::vector<CompiledScript> compiled;
  bool mistakes = false;
  for (const std::string& path : scripts) {
    std::ifstream in(std::filesystem::u8path(path));
    // An unreadable file is reported and the loop goes on, so one run lists the mistakes of every
    // script.
    if (!in) {
      err << path << ": cannot read the script\n";
      mistakes = true;
      continue;
    }
    std::vector<ScriptError> errors;
    const Script script = ScriptReader::Read(BaseName(path), in, errors);
    // Compile runs even after reader errors and adds its own errors to the same list.
    CompiledScript result{script.name, ScriptCompiler::Compile(script, errors)};
    for (const ScriptError& error : errors) {
      err << path << ":" << error.line << ": " << error.message << "\n";
    }
    mistakes = mistakes || !errors.empty();
    compiled.push_back(std::move(result));
  }
  if (mistakes) return 2;
  if (checkOnly) {
    out << compiled.size() << " script(s) read without mistakes\n";
    return 0;
  }
  // This is checked only after --check has returned, so scripts can be checked without a plug-in.
  if (options.pluginPath.empty()) {
    err << "trovia-host-sim: no plug-in given (--plugin PATH)\n";
    return 2;
  }

  Transcript transcript;
  transcript.AddSink(out, quiet);
  std::unique_ptr<std::ofstream> file;
  if (!transcriptPath.empty()) {
    file = std::make_unique<std::ofstream>(std::filesystem::u8path(transcriptPath));
    if (!*file) {
      err << "trovia-host-sim: cannot write " << transcriptPath << "\n";
      return 2;
    }
    // The file always receives the full transcript; --quiet affects only standard output.
    transcript.AddSink(*file, false);
  }

  HomeFolders home;
  std::string homeMessage;
  // The folders are prepared once and every script's Simulator gets the same HomeFolders, so files
  // left by one script are present for the next.
  if (!home.Prepare(options.home, options.keepHome, homeMessage)) {
    err << "trovia-host-sim: " << homeMessage << "\n";
    return 2;
  }
  transcript.Write(TranscriptKind::kStep, "# trovia-host-sim: plug-in " +
                                              BaseName(options.pluginPath) + ", host mode " +
                                              std::to_string(options.hostMode));
  transcript.Write(TranscriptKind::kStep, "# " + homeMessage);
#ifdef TROVIA_HOSTSIM_HTML_DIR
  // The plug-in copies its pages from the installed folder; the installer is not here.
  std::string htmlMessage;
  // The outcome is only written to the transcript, and a failed install does not stop the run.
  home.InstallHtmlPages(std::filesystem::u8path(TROVIA_HOSTSIM_HTML_DIR), htmlMessage);
  transcript.Write(TranscriptKind::kStep, "# " + htmlMessage);
#endif

  RunResult total;
  for (const CompiledScript& script : compiled) {
    // Each script gets a fresh Simulator, and their pass, fail, skip and error counts are added
    // into total.
    Simulator simulator(options, transcript, home);
    const RunResult result = simulator.Run(script.name, script.steps);
    total.passed += result.passed;
    total.failed += result.failed;
    total.skipped += result.skipped;
    total.errors += result.errors;
  }
  // The summary line is written only when more than one script ran.
  if (compiled.size() > 1) {
    transcript.Write(TranscriptKind::kSummary,
                     "summary of " + std::to_string(compiled.size()) +
                         " scripts: " + std::to_string(total.passed) + " expectations met, " +
                         std::to_string(total.failed) + " failed, " +
                         std::to_string(total.skipped) + " skipped; " +
                         std::to_string(total.errors) + " host-interface errors");
  }
  return total.Ok() ? 0 : 1;
}

}  // namespace hostsim
