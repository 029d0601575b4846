/*
 * Runs a script's steps against a plug-in that is loaded beside a simulated editor, writing
 * everything to a transcript and counting expectations met, failed and skipped, plus
 * host-interface errors. After each step, DrainMidi collects what the plug-in sent to the
 * controller ports and logs it, then lets any controller twin answer and plays those answers back.
 * Simulated time, in mNow, moves only through Wait, which ticks at tickMilliseconds steps; each
 * tick delivers editor notifications, the time display and an idle call. Settle instead waits in
 * real time until the plug-in goes quiet. At the end the plug-in is unloaded, then outstanding
 * editor notes, file changes and a summary are written.
 */
#include "Simulator.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "Format.h"

namespace hostsim {
namespace {

// Formats milliseconds as whole seconds with three decimals, so 1234 becomes "1.234s".
std::string Seconds(std::int64_t milliseconds) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%lld.%03llds", static_cast<long long>(milliseconds / 1000),
                static_cast<long long>(milliseconds % 1000));
  return buffer;
}

// The steady clock measures the real-time waits in Settle. It is unrelated to the simulated clock
// mNow.
std::int64_t RealMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

Simulator::Simulator(SimulatorOptions options, Transcript& transcript, HomeFolders& home)
    : mOptions(std::move(options)),
      mTranscript(transcript),
      mEditor(std::make_unique<SimulatedEditor>(transcript)),
      mLoader(std::make_unique<PluginLoader>(*mEditor, transcript)),
      mPorts(ControllerPorts::Create()),
      mHome(home),
      mFiles(home.WatchedPlaces()) {
  // The snapshot is taken before any plug-in runs, so FileChanges reports only what changed
  // afterwards.
  mFiles.Snapshot();
}

Simulator::~Simulator() {
  // The plug-in goes before the editor whose tables it holds, and before its controllers.
  if (mLoader->IsLoaded()) mLoader->Unload(mOptions.keepLibrary);
  // The explicit resets fix the teardown order instead of leaving it to member destruction order.
  mLoader.reset();
  mPorts.reset();
  mEditor.reset();
}

RunResult Simulator::Run(const std::string& scriptName, const std::vector<ScriptStep>& steps) {
  mTranscript.Write(TranscriptKind::kStep, "# script " + scriptName);
  for (const ScriptStep& step : steps) {
    // StopScript sets mStopped, which skips every remaining step.
    if (mStopped) break;
    mLine = step.line;
    mLineText = step.text;
    mTranscript.Write(TranscriptKind::kStep, "-- line " + std::to_string(step.line) + ", " +
                                                 Seconds(mNow) + ": " + step.text);
    try {
      // A step that throws counts as one failure, and the script continues with the next step.
      step.run(*this);
    } catch (const std::exception& e) {
      Fail(e.what());
    }
    // MIDI is drained after every step, so each send is logged under the line that caused it.
    DrainMidi();
  }
  mLine = 0;
  mTranscript.Write(TranscriptKind::kStep, "-- end of script, " + Seconds(mNow));
  if (mLoader->IsLoaded()) Unload();
  // The second drain catches whatever the plug-in sent while unloading.
  DrainMidi();
  for (const std::string& note : mEditor->Outstanding()) Note(note);
  const auto changes = FileChanges();
  if (changes.empty()) {
    mTranscript.Write(TranscriptKind::kFile, "files: the plug-in wrote none");
  } else {
    mTranscript.Write(TranscriptKind::kFile, "files the plug-in wrote:");
    for (const FileWatch::Change& change : changes) {
      mTranscript.Write(TranscriptKind::kFile, "  " + change.name + " (" +
                                                   std::to_string(change.size) + " bytes, " +
                                                   (change.created ? "new" : "changed") + ")");
    }
  }
  // Editor errors already acknowledged (mAcknowledgedErrors) are subtracted before the rest are
  // added to the count.
  mResult.errors += mEditor->Errors() - mAcknowledgedErrors;
  mTranscript.Write(TranscriptKind::kSummary,
                    "summary " + scriptName + ": " + std::to_string(mResult.passed) +
                        " expectations met, " + std::to_string(mResult.failed) + " failed, " +
                        std::to_string(mResult.skipped) + " skipped; " +
                        std::to_string(mResult.errors) + " host-interface errors");
  return mResult;
}

void Simulator::Expect(bool passed, const std::string& detail) {
  if (passed) {
    ++mResult.passed;
    mTranscript.Write(TranscriptKind::kExpectPass, "ok: " + detail);
  } else {
    ++mResult.failed;
    mTranscript.Write(TranscriptKind::kExpectFail,
                      "FAILED line " + std::to_string(mLine) + " (" + mLineText + "): " + detail);
  }
}

void Simulator::StopScript(const std::string& why) {
  Skip("the rest of the script: " + why);
  mStopped = true;
}

void Simulator::Skip(const std::string& why) {
  ++mResult.skipped;
  mTranscript.Write(TranscriptKind::kNote, "skipped: " + why);
}

// Errors share the failed counter with unmet expectations, so the summary's "failed" counts both.
void Simulator::Fail(const std::string& message) {
  ++mResult.failed;
  mTranscript.Write(TranscriptKind::kError,
                    "ERROR line " + std::to_string(mLine) + " (" + mLineText + "): " + message);
}

void Simulator::Note(const std::string& text) { mTranscript.Write(TranscriptKind::kNote, text); }

void Simulator::Print(const std::string& text) { mTranscript.Write(TranscriptKind::kPrint, text); }

// This does nothing if already loaded. An empty plug-in path fails before the loader is tried.
bool Simulator::Load() {
  if (mLoader->IsLoaded()) return true;
  if (mOptions.pluginPath.empty()) {
    Fail("no plug-in to load: give one with --plugin");
    return false;
  }
  if (!mLoader->Load(mOptions.pluginPath, mOptions.hostMode)) {
    Fail("the plug-in could not be loaded");
    return false;
  }
  return true;
}

bool Simulator::Connect(bool bare) {
  if (!Load()) return false;
  // The editor may connect an instance again; the plug-in keeps its surface then.
  if (mLoader->IsConnected()) Note("connected already: Connect again on the same instance");
  if (!mLoader->Connect()) {
    Fail("Connect failed");
    return false;
  }
  // Requests the plug-in sent while connecting (an identity request) are answered before the
  // editor's announcement: a controller answers within milliseconds, and a driver waits for the
  // answer only briefly, in real time.
  DrainMidi();
  if (!bare) Announce();
  DrainMidi();
  // An argument of 0 makes Settle use the configured default limit.
  Settle(0);
  return true;
}

// The editor state is copied inside WithState, and the plug-in is called only afterwards. The
// channel count is one more than the track count, so 4 tracks give 5. The stopped, playing and
// recording flags are sent as 1 or 0.
void Simulator::Announce() {
  std::uint32_t tracks = 0;
  TransportState transport;
  mEditor->WithState([&](EditorState& state) {
    tracks = static_cast<std::uint32_t>(state.tracks.size());
    transport = state.transport;
  });
  mLoader->SetChannelCount(tracks + 1);
  mLoader->SetChannelOffset(0);
  mLoader->MixerChanged();
  mLoader->SelectionChanged();
  mLoader->Transport(1, transport.stopped ? 1 : 0);
  mLoader->Transport(2, transport.playing ? 1 : 0);
  mLoader->Transport(3, transport.recording ? 1 : 0);
  // Passing false sends the time even when it is unchanged, so the first display always goes out.
  SendTimeDisplay(false);
}

void Simulator::Disconnect() {
  if (!mLoader->IsLoaded()) {
    Note("not loaded: nothing to disconnect");
    return;
  }
  // The editor may disconnect an instance that is not connected; the plug-in must cope.
  if (!mLoader->IsConnected()) Note("not connected: Disconnect all the same");
  mLoader->Disconnect();
  DrainMidi();
}

// Clearing mLastTimeSent makes the next load receive the time again. Taking the queued
// notifications throws them away, so none reach a later load.
void Simulator::Unload() {
  mLoader->Unload(mOptions.keepLibrary);
  mLastTimeSent.clear();
  mEditor->TakeNotifications();
}

// The header groups this tick's transcript lines under the label. Notifications go first, then a
// changed time display, the idle call and the MIDI drain.
void Simulator::Tick(const std::string& label) {
  mTranscript.PushHeader(TranscriptKind::kNote, label);
  DeliverNotifications();
  SendTimeDisplay(true);
  mLoader->Idle();
  DrainMidi();
  mTranscript.PopHeader();
}

// Ticks fall on multiples of tickMilliseconds. For example, with mNow 250, tick 100 and a wait of
// 320, ticks run at 300, 400 and 500, then time advances to 570 without a tick. A tick of 0 or
// less only advances the time.
void Simulator::Wait(std::int64_t milliseconds) {
  const std::int64_t target = mNow + milliseconds;
  const std::int64_t tick = mOptions.tickMilliseconds;
  const auto advance = [this](std::int64_t to) {
    const double seconds = static_cast<double>(to - mNow) / 1000.0;
    mEditor->WithState([seconds](EditorState& state) { state.Advance(seconds); });
    mNow = to;
  };
  if (tick > 0) {
    for (std::int64_t next = (mNow / tick + 1) * tick; next <= target; next += tick) {
      advance(next);
      Tick("@" + Seconds(mNow) + " idle tick");
    }
  }
  advance(target);
}

// Idle ticks do not advance simulated time.
void Simulator::Idle(int count) {
  for (int i = 0; i < count; ++i) Tick("idle @" + Seconds(mNow));
}

// Settle polls every 10 ms of real time. A change in the editor's activity counter, or in the
// total of logged sends, restarts the quiet timer. It returns after settleQuietMilliseconds with
// no change, or once the limit has passed, leaving a note. If no plug-in is loaded, it returns at
// once.
void Simulator::Settle(std::int64_t limitMilliseconds) {
  if (!mLoader->IsLoaded()) return;
  const std::int64_t limit =
      limitMilliseconds > 0 ? limitMilliseconds : mOptions.settleLimitMilliseconds;
  const std::int64_t start = RealMilliseconds();
  std::int64_t lastChange = start;
  std::uint64_t activity = mEditor->Activity();
  std::size_t sent = 0;
  for (;;) {
    DrainMidi();
    std::size_t total = 0;
    for (const auto& entry : mSent) total += entry.second.size();
    const std::int64_t now = RealMilliseconds();
    if (mEditor->Activity() != activity || total != sent) {
      activity = mEditor->Activity();
      sent = total;
      lastChange = now;
    }
    if (now - lastChange >= mOptions.settleQuietMilliseconds) return;
    if (now - start >= limit) {
      Note("the plug-in was still busy after " + Seconds(limit) + " of real time");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Simulator::SleepReal(std::int64_t milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
  DrainMidi();
}

void Simulator::DeliverNotifications() {
  for (const HostNotification& n : mEditor->TakeNotifications()) {
    switch (n.kind) {
      case HostNotification::Kind::kMixerChanged:
        mLoader->MixerChanged();
        break;
      case HostNotification::Kind::kSelectionChanged:
        mLoader->SelectionChanged();
        break;
      case HostNotification::Kind::kChannelState:
        // Notification values are floats; any value other than 0 counts as on.
        mLoader->SetChannelState(n.channel, n.state, n.value != 0.0f);
        break;
      case HostNotification::Kind::kComponentParameter:
        mLoader->SetComponentParameter(n.channel, n.component, n.parameter, n.value);
        break;
      case HostNotification::Kind::kTransport:
        mLoader->Transport(n.state, n.value != 0.0f ? 1 : 0);
        break;
      case HostNotification::Kind::kLumetriParameter:
        mLoader->LumetriParameterChanged(n.name, n.value);
        break;
    }
  }
}

void Simulator::SendTimeDisplay(bool onlyWhenChanged) {
  const std::string text = mEditor->WithState([](EditorState& state) { return state.TimeText(); });
  // mLastTimeSent is updated only when SetTimeDisplay reports success, so a send that failed is
  // retried on the next tick.
  if (onlyWhenChanged && text == mLastTimeSent) return;
  if (mLoader->SetTimeDisplay(kHostTimeFormatText, text)) mLastTimeSent = text;
}

bool Simulator::StartDisplay() {
  // Starting the display twice is harmless: a running listener is kept.
  if (mDisplay) return true;
  std::string message;
  mDisplay = DisplayListener::Start(message);
  if (mDisplay) {
    Note(message);
  } else {
    Fail(message);
  }
  return mDisplay != nullptr;
}

void Simulator::StopDisplay() {
  DrainDisplay();
  mDisplay.reset();
}

void Simulator::DrainDisplay() {
  if (!mDisplay) return;
  for (std::string& line : mDisplay->TakeLines()) {
    // Layer lines are HTML tables: the transcript shows their start.
    constexpr std::size_t kShown = 160;
    mTranscript.Write(TranscriptKind::kMidi,
                      "pipe: " + (line.size() > kShown ? line.substr(0, kShown) + "..." : line));
    // Each pipe line is stored unmatched, in full, even when the transcript shows only its first
    // 160 characters.
    mPipeLines.emplace_back(std::move(line), false);
  }
}

// Polls every 10 ms until the deadline for the first unmatched line containing the fragment. When
// keep is true the line stays unmatched and can match again. A patience of 0 still checks once.
bool Simulator::MatchPipeLine(const std::string& fragment, bool keep,
                              std::int64_t patienceMilliseconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMilliseconds);
  for (;;) {
    DrainDisplay();
    for (auto& [line, matched] : mPipeLines) {
      if (!matched && line.find(fragment) != std::string::npos) {
        matched = !keep;
        return true;
      }
    }
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

void Simulator::DrainMidi() {
  DrainDisplay();
  // A twin's answer may draw more sends (an upload after a scene dump); a twin that never stops
  // answering must not hang the run.
  constexpr int kMaxAnswerRounds = 1000;
  for (int round = 0; round < kMaxAnswerRounds; ++round) {
    std::vector<std::pair<std::string, MidiBytes>> answers;
    for (auto& [name, buffer] : mPorts->TakeSent()) {
      std::vector<SentMessage>& sent = mSent[name];
      const std::vector<MidiBytes> messages = MidiDecoder::Split(buffer);
      // A buffer that parses as a time display is stored as one entry holding the time and no
      // bytes. Any other buffer is stored one message per entry.
      if (const auto time = MidiDecoder::ParseTimeDisplay(messages)) {
        sent.push_back({{}, *time, false});
      } else {
        for (const MidiBytes& message : messages) sent.push_back({message, {}, false});
      }
      const auto twin = mTwins.find(name);
      ControllerTwin* model = twin == mTwins.end() ? nullptr : twin->second.get();
      std::vector<std::string> lines;
      // Time displays, and ports without a twin, are described by the generic decoder. A twin's
      // empty description also falls back to it.
      if (!model || MidiDecoder::ParseTimeDisplay(messages)) {
        lines = MidiDecoder::DescribeBuffer(buffer);
      } else {
        for (const MidiBytes& message : messages) {
          std::string words = model->Describe(message);
          lines.push_back(words.empty() ? MidiDecoder::Describe(message) : std::move(words));
        }
      }
      for (const std::string& line : lines) {
        mTranscript.Write(TranscriptKind::kMidi, "midi out [" + name + "] " + line);
      }
      if (!model) continue;
      for (const MidiBytes& message : messages) {
        for (MidiBytes& answer : model->Answer(message))
          answers.emplace_back(name, std::move(answer));
      }
    }
    // A round ends the loop once no twin has any answer.
    if (answers.empty()) return;
    for (const auto& [name, answer] : answers) {
      // The twin names its own answers in the model's words where it can.
      const auto twin = mTwins.find(name);
      std::string words = twin == mTwins.end() ? std::string() : twin->second->Describe(answer);
      const std::vector<std::string> lines =
          words.empty() ? MidiDecoder::DescribeBuffer(answer) : std::vector<std::string>{words};
      for (const std::string& line : lines) {
        mTranscript.Write(TranscriptKind::kMidi, "midi in [" + name + "] (answer) " + line);
      }
      // An answer played back may make the plug-in send more, which the next round collects.
      mPorts->Play(name, answer);
    }
  }
  // This is reached only when all 1000 rounds produced answers.
  Note("a controller kept answering the plug-in; its answers were cut off");
}

bool Simulator::MidiAvailable() {
  if (mPorts->Available()) return true;
  // The reason MIDI is unavailable is noted only once per simulator.
  if (!mMidiNoted) {
    Note(mPorts->Why());
    mMidiNoted = true;
  }
  return false;
}

bool Simulator::Attach(const std::string& name, const std::string& output) {
  // Attach goes ahead even without MIDI; this call is made only so the reason gets noted.
  MidiAvailable();
  if (!mPorts->Attach(name, output)) {
    Fail("a controller named " + Quote(name) + " is attached already");
    return false;
  }
  // Only controllers that ControllerTwin::For recognises get a twin to describe and answer their
  // messages.
  if (auto twin = ControllerTwin::For(name)) mTwins[name] = std::move(twin);
  mCurrent = name;
  Note("controller " + Quote(name) + " plugged in" +
       (output.empty() ? ", no output" : ", output " + Quote(output)));
  if (mLoader->IsConnected() && mPorts->Available()) Settle(0);
  return true;
}

bool Simulator::Detach(const std::string& name) {
  // Sends still pending are drained before the port goes away, so they are logged under this
  // controller.
  DrainMidi();
  if (!mPorts->Detach(name)) {
    Fail("no controller named " + Quote(name));
    return false;
  }
  mTwins.erase(name);
  Note("controller " + Quote(name) + " unplugged");
  if (mCurrent == name) mCurrent.clear();
  if (mLoader->IsConnected() && mPorts->Available()) Settle(0);
  return true;
}

bool Simulator::Play(const MidiBytes& message) {
  if (!MidiAvailable()) {
    Note("skipped: no MIDI to the plug-in in this build");
    return false;
  }
  if (mCurrent.empty()) {
    Fail("no controller attached");
    return false;
  }
  for (const std::string& line : MidiDecoder::DescribeBuffer(message)) {
    mTranscript.Write(TranscriptKind::kMidi, "midi in [" + mCurrent + "] " + line);
  }
  // Sends the message through the current controller, which is the one attached most recently and
  // is cleared when that one is detached.
  if (!mPorts->Play(mCurrent, message)) {
    Fail("controller " + Quote(mCurrent) + " is not attached");
    return false;
  }
  DrainMidi();
  return true;
}

void Simulator::ScriptWroteFile(const std::string& name, std::size_t contentHash) {
  mScriptFiles[name] = contentHash;
}

// A changed file is left out when its content hash equals the one the script recorded through
// ScriptWroteFile. If the plug-in rewrote it with different content, it is still reported.
std::vector<FileWatch::Change> Simulator::FileChanges() const {
  std::vector<FileWatch::Change> changes;
  for (const FileWatch::Change& change : mFiles.Changes()) {
    const auto written = mScriptFiles.find(change.name);
    if (written != mScriptFiles.end() && written->second == change.contentHash) continue;
    changes.push_back(change);
  }
  return changes;
}

}  // namespace hostsim
