#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ControllerPorts.h"
#include "ControllerTwin.h"
#include "DisplayListener.h"
#include "FileWatch.h"
#include "HomeFolders.h"
#include "PluginLoader.h"
#include "SimulatedEditor.h"
#include "Transcript.h"

namespace hostsim {

class Simulator;

struct SimulatorOptions {
  std::string pluginPath;
  std::string home;  // empty: a fresh temporary folder (native builds)
  bool keepHome = false;
  std::uint32_t hostMode = 1;
  bool keepLibrary = false;  // never unload the plug-in library
  std::int64_t tickMilliseconds = 50;
  // How long the plug-in must stay quiet, in real time, before a settle ends.
  std::int64_t settleQuietMilliseconds = 300;
  std::int64_t settleLimitMilliseconds = 5000;
};

// One compiled script line: what it does, run on the simulator.
struct ScriptStep {
  int line = 0;
  std::string text;
  std::function<void(Simulator&)> run;
};

struct RunResult {
  int passed = 0;
  int failed = 0;
  int skipped = 0;
  int errors = 0;  // host-interface rule violations and lines that could not be carried out
  bool Ok() const { return failed == 0 && errors == 0; }
};

// A message the plug-in sent to a controller, kept for expectations.
struct SentMessage {
  MidiBytes bytes;          // one message
  std::string timeDisplay;  // set instead for a whole time-display update
  bool matched = false;
};

// Plays the editor for one run of script lines: owns the simulated editor, the plug-in loader,
// the virtual controllers and the plug-in's home folders, keeps the simulated clock with its
// idle ticks, and counts expectations. Script steps act through its operations.
// Time: the simulated clock moves only by `wait` and drives the editor's playhead and the idle
// ticks; the plug-in's own clock is real time, so waits that the plug-in must see are real sleeps.
// Threads: the simulator's thread; the plug-in's threads reach only the editor.
class Simulator {
 public:
  // `home` is prepared by the caller before anything loads the plug-in; one home may serve
  // several runs in one process, as the plug-in library keeps its folders once it has them.
  Simulator(SimulatorOptions options, Transcript& transcript, HomeFolders& home);
  ~Simulator();
  Simulator(const Simulator&) = delete;
  Simulator& operator=(const Simulator&) = delete;

  // Runs the steps, then disconnects and unloads the plug-in, lists the files it wrote and
  // writes the summary.
  RunResult Run(const std::string& scriptName, const std::vector<ScriptStep>& steps);

  // --- For script steps.
  SimulatedEditor& Editor() { return *mEditor; }
  PluginLoader& Plugin() { return *mLoader; }
  ControllerPorts& Ports() { return *mPorts; }
  HomeFolders& Home() { return mHome; }
  Transcript& Out() { return mTranscript; }
  const SimulatorOptions& Options() const { return mOptions; }
  void SetHostMode(std::uint32_t mode) { mOptions.hostMode = mode; }
  void SetTick(std::int64_t milliseconds) { mOptions.tickMilliseconds = milliseconds; }
  std::int64_t NowMilliseconds() const { return mNow; }

  void Expect(bool passed, const std::string& detail);
  // Ends the run here: the remaining lines are skipped (a script that needs what this build
  // cannot give).
  void StopScript(const std::string& why);
  // Host-interface errors a script expected (expect host-errors N): they do not fail the run.
  void AcknowledgeErrors(int count) { mAcknowledgedErrors = count; }
  void Skip(const std::string& why);
  // The line could not be carried out.
  void Fail(const std::string& message);
  void Note(const std::string& text);
  void Print(const std::string& text);

  bool Load();
  // Connect, then (unless `bare`) the editor tells the plug-in its state as it does on
  // connecting: channel count and offset, mixer and selection, transport, time display.
  bool Connect(bool bare);
  void Announce();
  void Disconnect();
  void Unload();

  // Advances the simulated clock; an idle tick runs at every multiple of the tick interval.
  void Wait(std::int64_t milliseconds);
  // Idle ticks without moving the clock.
  void Idle(int count);
  // Waits in real time until the plug-in has made no host call and sent no MIDI for a while.
  void Settle(std::int64_t limitMilliseconds);
  void SleepReal(std::int64_t milliseconds);
  // Sends the editor's notifications of the changes the plug-in made.
  void DeliverNotifications();
  void SendTimeDisplay(bool onlyWhenChanged);
  // Moves what the plug-in sent to the controllers into the transcript and the sent lists.
  void DrainMidi();

  // Controllers. MIDI lines go to the current one (the last attached or used).
  bool MidiAvailable();
  bool Attach(const std::string& name, const std::string& output);
  bool Detach(const std::string& name);
  bool Play(const MidiBytes& message);
  const std::string& CurrentController() const { return mCurrent; }
  void SetCurrentController(const std::string& name) { mCurrent = name; }
  std::vector<SentMessage>& Sent(const std::string& controller) { return mSent[controller]; }
  const std::map<std::string, std::vector<SentMessage>>& AllSent() const { return mSent; }

  // The display program's part: listening for the plug-in's lines, which then show in the
  // transcript as "pipe: ...". `display on` must come before `connect` (the plug-in retries once
  // a second of real time).
  bool StartDisplay();
  void StopDisplay();
  // Moves the lines received so far into the transcript and the list `expect pipe` looks in.
  void DrainDisplay();
  // Whether a received line not matched before contains `fragment`, waiting up to
  // `patienceMilliseconds` of real time for it; a match is used up unless `keep`.
  bool MatchPipeLine(const std::string& fragment, bool keep, std::int64_t patienceMilliseconds);

  // Files the script wrote into the plug-in's folders, by their script name.
  void ScriptWroteFile(const std::string& name, std::size_t contentHash);
  std::vector<FileWatch::Change> FileChanges() const;

 private:
  void Tick(const std::string& label);

  SimulatorOptions mOptions;
  Transcript& mTranscript;
  // Declared first so that it goes last, after the plug-in has let go of its channel.
  std::unique_ptr<DisplayListener> mDisplay;
  std::vector<std::pair<std::string, bool>> mPipeLines;  // line, matched
  std::unique_ptr<SimulatedEditor> mEditor;
  std::unique_ptr<PluginLoader> mLoader;
  std::unique_ptr<ControllerPorts> mPorts;
  HomeFolders& mHome;
  FileWatch mFiles;
  std::map<std::string, std::size_t> mScriptFiles;
  std::int64_t mNow = 0;
  std::string mLastTimeSent;
  std::string mCurrent;
  std::map<std::string, std::vector<SentMessage>> mSent;
  // The controllers of known models that answer on their own, by controller name.
  std::map<std::string, std::unique_ptr<ControllerTwin>> mTwins;
  bool mMidiNoted = false;
  bool mStopped = false;
  int mAcknowledgedErrors = 0;
  RunResult mResult;
  int mLine = 0;
  std::string mLineText;
};

}  // namespace hostsim
