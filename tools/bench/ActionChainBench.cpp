// The plug-in's input path, measured where real MIDI input enters: every message is handed to
// CMIDIManager::HandleShortMessage, as the platform's input callback does, and only after the
// plug-in's own device report has reported the controllers (waited for, within a limit). From
// there it runs through the processor, the mapper and its actions, the host facade and the
// simulated editor (its call recording off), and the feedback goes out to the controllers'
// ports, where it is counted and dropped as a driver would take it.
//
//   a       one generic controller with every layer bound
//   a_info  the same with a display program connected (info lines for every move)
//   b       16 generic controllers showing the same strips, the messages coming from one
//   c       the least a dispatcher must do for a fader move, as the baseline of a
//   d       the feedback bursts an X-Touch receives, as time on its 31,250-baud MIDI wire
//   e       an X-Touch with its extender on their built-in mappings: a bank switch, the bytes
//           each unit receives and their wire time with the LCD's pause between its rows
//
// Per case: p50 and p99 of messages timed one by one (fader moves among a mix of pans, encoders
// and buttons), events per second over a burst of mixed messages timed whole, heap allocations
// and threads created per message. A table of every figure with its goal ends the output.
// Allocations are the whole process's: the simulated editor's host strings (channel and
// parameter names) are among those of the mixed messages; a fader move makes the editor allocate
// nothing, as the baseline shows.
// Figures only: nothing here fails a build or a test run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchCounters.h"
#include "BenchInputs.h"
#include "BenchRig.h"
#include "BenchSummary.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/ValueScaling.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "midi/virtual/VirtualMidiHub.h"
#include "support/Clock.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::Goal;

constexpr std::size_t kTracks = 16;
constexpr auto kReportLimit = std::chrono::milliseconds(3000);
constexpr benchmark::IterationCount kOneByOneMessages = 200000;
constexpr std::size_t kBurstMessages = 120000;
constexpr std::size_t kWarmUpMessages = 4096;
// A MIDI byte on a DIN cable: start bit, 8 data bits, stop bit at 31,250 baud.
constexpr double kMillisecondsPerWireByte = 10.0 * 1000.0 / 31250.0;

bench::BenchSummary gSummary;

// The MIDI manager counts the threads it starts in newer builds; an older one still compiles
// here, and the figure is then missing.
template <class Manager>
auto ManagerThreads(Manager* manager, int)
    -> decltype(static_cast<std::int64_t>(manager->ThreadsStarted())) {
  return static_cast<std::int64_t>(manager->ThreadsStarted());
}
template <class Manager>
std::int64_t ManagerThreads(Manager*, long) {
  return -1;
}

struct ThreadCounts {
  std::int64_t manager = -1;  // started by the MIDI manager
  std::int64_t created = -1;  // pthread_create calls in the process
  int live = -1;              // alive now
};

ThreadCounts CountThreads(CMIDIManager* manager) {
  return {ManagerThreads(manager, 0), bench::ThreadsCreated(), bench::LiveThreads()};
}

// A display program that is connected and reads every line.
class NullPipe : public ZVIPC {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Wait(unsigned) override {}
  void Write(const void* data, std::size_t length) override {
    benchmark::DoNotOptimize(data);
    benchmark::DoNotOptimize(length);
  }
};

// The value below which `fraction` of the sorted samples lie.
double Percentile(const std::vector<double>& sorted, double fraction) {
  if (sorted.empty()) return 0.0;
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(sorted.size()));
  return sorted[std::min(sorted.size() - 1, at)];
}

double PerMessage(double total, double messages) { return messages > 0 ? total / messages : 0.0; }

// --- Generic controllers (cases a, a_info, b) ---------------------------------------------------

struct GenericCase {
  std::string key;
  std::string title;
  std::size_t controllers;
  bool infoClient;
  bool full;  // the burst and every figure; otherwise the timed messages only
  Goal faderP50;
  Goal eventsPerSecond;
  Goal faderAllocations;
  Goal threads;
};

void RunGenericCase(benchmark::State& state, const GenericCase& c) {
  std::vector<bench::ControllerSpec> controllers;
  for (std::size_t i = 0; i < c.controllers; ++i) {
    controllers.push_back({"Bench Desk " + std::to_string(i + 1), bench::GenericMapping(),
                           bench::GenericDeviceSettings()});
  }
  bench::BenchRig rig(controllers, kTracks, false);
  if (!rig.Opened()) {
    state.SkipWithError("a virtual controller was not opened");
    return;
  }
  const bool reported = rig.WaitForReport(kReportLimit);
  if (!reported) {
    gSummary.AddNote(c.key + ": the plug-in's device report had not reported the controllers " +
                     "after " + std::to_string(kReportLimit.count()) +
                     " ms; measured all the same");
  }
  if (c.infoClient) rig.surface->UsePipe(std::make_unique<NullPipe>());

  // The chain must really work before it is timed: 7440 is -10 dB on the standard curve, and
  // every controller's motor fader is told where strip 1 now stands.
  bench::DiscardPortSends(false);
  std::vector<std::uint64_t> counted(rig.Count());
  for (std::size_t i = 0; i < rig.Count(); ++i) {
    rig.TakeSentBytes(i);
    counted[i] = bench::PortBytes(rig.Output(i));
  }
  const std::uint8_t bend[3] = {0xE0, 7440 & 0x7F, 7440 >> 7};
  rig.Receive(0, bend);
  const float level = rig.FaderDb(0);
  std::size_t reached = 0;
  bool portCounting = true;
  for (std::size_t i = 0; i < rig.Count(); ++i) {
    const std::size_t recorded = rig.TakeSentBytes(i);
    if (recorded > 0) ++reached;
    portCounting = portCounting && bench::PortBytes(rig.Output(i)) - counted[i] == recorded;
  }
  if (level > -9.99f || level < -10.01f || reached != rig.Count()) {
    state.SkipWithError("the fader message did not reach the editor and every controller");
    return;
  }
  if (!portCounting) {
    gSummary.AddNote(c.key + ": sends to the ports were not counted; the ports keep a record " +
                     "of each, and its allocations are in the figures");
  }
  bench::DiscardPortSends(portCounting);
  const auto drain = [&] {
    if (portCounting) return;
    for (std::size_t i = 0; i < rig.Count(); ++i) rig.TakeSentBytes(i);
  };
  for (const bench::InputMessage& m : bench::MixedStream(kWarmUpMessages, 99)) {
    rig.Receive(0, m.bytes);
  }
  drain();

  // Messages timed one by one.
  const auto total = static_cast<std::size_t>(state.max_iterations);
  const std::vector<bench::InputMessage> stream = bench::MixedStream(total, 1);
  std::vector<bench::InputMessage> burst;
  if (c.full) burst = bench::MixedStream(kBurstMessages, 2);
  std::vector<double> all;
  std::vector<double> faders;
  all.reserve(total);
  faders.reserve(total);
  std::uint64_t allocations = 0;
  std::uint64_t faderAllocations = 0;
  const ThreadCounts before = CountThreads(rig.Manager());
  std::size_t next = 0;
  for (auto _ : state) {
    const bench::InputMessage& m = stream[next++ % stream.size()];
    const std::uint64_t allocationsBefore = bench::Allocations();
    const auto start = Clock::now();
    rig.Receive(0, m.bytes);
    const auto end = Clock::now();
    const std::uint64_t used = bench::Allocations() - allocationsBefore;
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    state.SetIterationTime(ns * 1e-9);
    if (all.size() < all.capacity()) all.push_back(ns);
    allocations += used;
    if (m.fader) {
      if (faders.size() < faders.capacity()) faders.push_back(ns);
      faderAllocations += used;
    }
    if ((next & 1023) == 0) drain();
  }
  const std::size_t timed = all.size();
  const std::size_t timedFaders = faders.size();

  // The burst, timed whole.
  double burstSeconds = 0.0;
  std::uint64_t burstAllocations = 0;
  std::uint64_t burstHostCalls = 0;
  if (!burst.empty()) {
    const std::uint64_t hostCallsBefore = rig.editor.Activity();
    const std::uint64_t allocationsBefore = bench::Allocations();
    const auto start = Clock::now();
    for (const bench::InputMessage& m : burst) rig.Receive(0, m.bytes);
    const auto end = Clock::now();
    burstAllocations = bench::Allocations() - allocationsBefore;
    burstSeconds = std::chrono::duration<double>(end - start).count();
    burstHostCalls = rig.editor.Activity() - hostCallsBefore;
  }
  const ThreadCounts after = CountThreads(rig.Manager());
  bench::DiscardPortSends(false);
  drain();

  std::sort(all.begin(), all.end());
  std::sort(faders.begin(), faders.end());
  const std::string& k = c.key;
  const std::string& t = c.title;
  if (c.full) {
    gSummary.Add(k + ".reported", reported ? 1 : 0, 0, Goal::None(),
                 t + ": reported by the plug-in before timing (1 yes, 0 no)");
  }
  gSummary.Add(k + ".fader_p50_ns", Percentile(faders, 0.50), 0, c.faderP50,
               t + ": fader move, p50 per message (ns)");
  gSummary.Add(k + ".fader_p99_ns", Percentile(faders, 0.99), 0, Goal::None(),
               t + ": fader move, p99 per message (ns)");
  gSummary.Add(k + ".fader_allocs_per_msg", PerMessage(faderAllocations, timedFaders), 4,
               c.faderAllocations, t + ": heap allocations per fader move");
  state.counters["fader_p50_ns"] = Percentile(faders, 0.50);
  state.counters["fader_p99_ns"] = Percentile(faders, 0.99);
  state.counters["fader_allocs"] = PerMessage(faderAllocations, timedFaders);
  if (!c.full) return;

  const double messages = static_cast<double>(timed + burst.size());
  const double eventsPerSecond = burstSeconds > 0 ? burst.size() / burstSeconds : 0.0;
  gSummary.Add(k + ".p50_ns", Percentile(all, 0.50), 0, Goal::None(),
               t + ": any message of the mix, p50 (ns)");
  gSummary.Add(k + ".p99_ns", Percentile(all, 0.99), 0, Goal::None(),
               t + ": any message of the mix, p99 (ns)");
  gSummary.Add(k + ".events_per_s", eventsPerSecond, 0, c.eventsPerSecond,
               t + ": burst of " + std::to_string(burst.size()) + " mixed messages timed whole");
  gSummary.Add(k + ".allocs_per_msg", PerMessage(allocations, timed), 4, Goal::None(),
               t + ": heap allocations per message of the mix");
  gSummary.Add(k + ".burst_allocs_per_msg", PerMessage(burstAllocations, burst.size()), 4,
               Goal::None(), t + ": heap allocations per message of the burst");
  gSummary.Add(k + ".host_calls_per_msg", PerMessage(burstHostCalls, burst.size()), 2, Goal::None(),
               t + ": calls into the editor per message of the burst");
  const std::string threadsText = t + ": threads the MIDI manager started per message";
  if (before.manager >= 0 && after.manager >= 0) {
    gSummary.Add(k + ".threads_per_msg",
                 PerMessage(static_cast<double>(after.manager - before.manager), messages), 6,
                 c.threads, threadsText);
  } else {
    gSummary.AddMissing(k + ".threads_per_msg", c.threads, threadsText);
    gSummary.AddNote("this build's MIDI manager does not count the threads it starts");
  }
  const std::string createdText = t + ": threads created in the process per message";
  if (before.created >= 0 && after.created >= 0) {
    gSummary.Add(k + ".pthreads_per_msg",
                 PerMessage(static_cast<double>(after.created - before.created), messages), 6,
                 Goal::None(), createdText);
  } else {
    gSummary.AddMissing(k + ".pthreads_per_msg", Goal::None(), createdText);
  }
  gSummary.Add(k + ".live_threads_delta", after.live - before.live, 0, Goal::None(),
               t + ": threads alive after the burst less before the timed messages");
  state.counters["events_per_s"] = eventsPerSecond;
  state.counters["p50_ns"] = Percentile(all, 0.50);
  state.counters["allocs"] = PerMessage(allocations, timed);
}

const GenericCase kOneController{"a",
                                 "1 generic",
                                 1,
                                 false,
                                 true,
                                 Goal::AtMost(1000),
                                 Goal::AtLeast(1e6),
                                 Goal::AtMost(0),
                                 Goal::AtMost(0)};
const GenericCase kOneControllerInfo{
    "a_info",     "1 generic, info", 1,           true, false, Goal::None(),
    Goal::None(), Goal::None(),      Goal::None()};
const GenericCase kSixteenControllers{
    "b",          "16 generic", 16, false, true, Goal::AtMost(2000), Goal::AtLeast(3e5),
    Goal::None(), Goal::None()};

void BM_OneGenericController(benchmark::State& state) { RunGenericCase(state, kOneController); }
BENCHMARK(BM_OneGenericController)->UseManualTime()->Iterations(kOneByOneMessages);

void BM_OneGenericControllerWithInfoClient(benchmark::State& state) {
  RunGenericCase(state, kOneControllerInfo);
}
BENCHMARK(BM_OneGenericControllerWithInfoClient)->UseManualTime()->Iterations(kOneByOneMessages);

void BM_SixteenGenericControllers(benchmark::State& state) {
  RunGenericCase(state, kSixteenControllers);
}
BENCHMARK(BM_SixteenGenericControllers)->UseManualTime()->Iterations(kOneByOneMessages);

// --- The minimal dispatcher (case c) ------------------------------------------------------------

// The essential work only: one status switch, one table lookup, the curve, the host call.
void BM_MinimalDispatcher(benchmark::State& state) {
  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  editor.SetEcho(false);
  editor.SetRecording(false);
  const auto* mixer = static_cast<const ControlSurfaceHostMixerSuite*>(
      hostsim::SimulatedEditor::HostSuite("ADOBESDK ControlSurfaceHost Mixer Suite", 1));
  const auto* host = static_cast<const ControlSurfaceHostSuite*>(
      hostsim::SimulatedEditor::HostSuite("ADOBESDK ControlSurfaceHost Suite", 2));
  void* mixerRef = nullptr;
  host->GetMixerRef(editor.HostReference(), &mixerRef);
  struct Binding {
    std::uint32_t channelId = 0;
    bool bound = false;
  };
  std::array<Binding, 16> pitchBends{};
  pitchBends[0] = {hostsim::EditorState::TrackId(0), true};
  std::vector<double> samples;
  samples.reserve(static_cast<std::size_t>(state.max_iterations));
  std::uint64_t allocations = 0;
  std::uint16_t value = 0;
  for (auto _ : state) {
    value = static_cast<std::uint16_t>((value + 97) & 0x3FFF);
    const std::uint64_t allocationsBefore = bench::Allocations();
    const auto start = Clock::now();
    const std::uint8_t message[3] = {0xE0, static_cast<std::uint8_t>(value & 0x7F),
                                     static_cast<std::uint8_t>(value >> 7)};
    switch (message[0] & 0xF0) {
      case 0xE0: {
        const Binding& b = pitchBends[message[0] & 0x0F];
        if (!b.bound) break;
        const auto v = static_cast<std::uint16_t>(message[1] | (message[2] << 7));
        mixer->SetFader(mixerRef, b.channelId, ValueScaling::FaderDbFrom14Bit(v, false, false));
        break;
      }
      default:
        break;
    }
    const auto end = Clock::now();
    allocations += bench::Allocations() - allocationsBefore;
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    state.SetIterationTime(ns * 1e-9);
    if (samples.size() < samples.capacity()) samples.push_back(ns);
  }
  std::sort(samples.begin(), samples.end());
  gSummary.Add("c.p50_ns", Percentile(samples, 0.50), 0, Goal::None(),
               "minimal dispatcher: fader move, p50 per message (ns)");
  gSummary.Add("c.p99_ns", Percentile(samples, 0.99), 0, Goal::None(),
               "minimal dispatcher: fader move, p99 per message (ns)");
  gSummary.Add("c.allocs_per_msg", PerMessage(allocations, samples.size()), 4, Goal::None(),
               "minimal dispatcher: heap allocations per message");
  state.counters["p50_ns"] = Percentile(samples, 0.50);
}
BENCHMARK(BM_MinimalDispatcher)->UseManualTime()->Iterations(kOneByOneMessages);

// --- X-Touch feedback bursts (case d) -----------------------------------------------------------

// What the controller receives for one button: bytes for the press, for the release, and after
// the editor's echo of the change and an idle tick.
struct FeedbackBurst {
  std::size_t press = 0;
  std::size_t release = 0;
  std::size_t echo = 0;
  std::size_t Bytes() const { return press + release + echo; }
};

// A press and release of an X-Touch button (the release is the note with velocity 0).
FeedbackBurst PressAndRelease(bench::BenchRig& rig, std::uint8_t note) {
  rig.TakeSentBytes(0);
  const std::uint8_t press[3] = {0x90, note, 0x7F};
  const std::uint8_t release[3] = {0x90, note, 0x00};
  FeedbackBurst burst;
  rig.Receive(0, press);
  burst.press = rig.TakeSentBytes(0);
  rig.Receive(0, release);
  burst.release = rig.TakeSentBytes(0);
  rig.EditorEchoAndIdle();
  burst.echo = rig.TakeSentBytes(0);
  return burst;
}

void AddWireTime(const std::string& key, const std::string& what, const FeedbackBurst& burst,
                 bool happened, Goal goal) {
  const std::string text = "X-Touch: " + what;
  if (!happened) {
    gSummary.AddMissing(key + "_bytes", Goal::None(), text + ", bytes to the controller");
    gSummary.AddMissing(key + "_ms", goal, text + ", DIN wire time (ms)");
    gSummary.AddNote("d: " + what + " did not happen; no figure");
    return;
  }
  gSummary.Add(key + "_bytes", static_cast<double>(burst.Bytes()), 0, Goal::None(),
               text + ", bytes to the controller (press " + std::to_string(burst.press) +
                   ", release " + std::to_string(burst.release) + ", editor's echo " +
                   std::to_string(burst.echo) + ")");
  gSummary.Add(key + "_ms", static_cast<double>(burst.Bytes()) * kMillisecondsPerWireByte, 1, goal,
               text + ", DIN wire time at 31,250 baud (ms)");
}

bool MuteOf(bench::BenchRig& rig, std::size_t track) {
  return rig.editor.WithState([track](hostsim::EditorState& s) { return s.tracks[track].mute; });
}

void BM_XTouchFeedbackBursts(benchmark::State& state) {
  bench::BenchRig rig({{"X-Touch", bench::XTouchMapping(), ""}}, kTracks, true);
  if (!rig.Opened()) {
    state.SkipWithError("the X-Touch was not opened");
    return;
  }
  if (!rig.WaitForReport(kReportLimit)) {
    gSummary.AddNote("d: the plug-in's device report had not reported the X-Touch after " +
                     std::to_string(kReportLimit.count()) + " ms; measured all the same");
  }
  CMIDIDevice* device = rig.Device(0);
  CMIDI2FunctionMapper* mapper = rig.Mapper(0);
  if (device->mType != 'N' || !mapper) {
    state.SkipWithError("the port was not taken for an X-Touch with a mapping");
    return;
  }
  if (!device->Handler()) {
    gSummary.AddNote("d: the X-Touch has no driver in this build; what a driver adds (display " +
                     std::string("texts, the time display) is not in these bytes"));
  }
  bench::DiscardPortSends(false);
  for (int i = 0; i < 3; ++i) rig.EditorEchoAndIdle();  // what start-up left to do
  rig.TakeSentBytes(0);

  FeedbackBurst layer, bank, mute;
  bool layerSwitched = false, bankSwitched = false, muteToggled = false;
  for (auto _ : state) {
    layer = PressAndRelease(rig, bench::kXTouchF1 + 1);
    layerSwitched = mapper->currentLayer == 1;
    PressAndRelease(rig, bench::kXTouchF1);
    bank = PressAndRelease(rig, bench::kXTouchBankRight);
    bankSwitched = mapper->faderBank == 1;
    PressAndRelease(rig, bench::kXTouchBankLeft);
    const bool muted = MuteOf(rig, 0);
    mute = PressAndRelease(rig, bench::kXTouchMute1);
    muteToggled = MuteOf(rig, 0) != muted;
    PressAndRelease(rig, bench::kXTouchMute1);
  }
  gSummary.Add("d.leds", static_cast<double>(device->mLedControls.size()), 0, Goal::None(),
               "X-Touch: button lights the plug-in refreshes");
  AddWireTime("d.layer_switch", "layer switch (F2 pressed and released)", layer, layerSwitched,
              Goal::AtMost(150));
  AddWireTime("d.bank_switch", "bank switch, full layer bound (BANK right)", bank, bankSwitched,
              Goal::AtMost(150));
  AddWireTime("d.mute", "mute pressed and released", mute, muteToggled, Goal::AtMost(10));
  state.counters["layer_bytes"] = static_cast<double>(layer.Bytes());
  state.counters["bank_bytes"] = static_cast<double>(bank.Bytes());
  state.counters["mute_bytes"] = static_cast<double>(mute.Bytes());
}
BENCHMARK(BM_XTouchFeedbackBursts)->Iterations(1);

// --- X-Touch with extender, bank switch (case e) -----------------------------------------------

// The system's time, with the pauses the benchmark's own thread makes added up (the LCD's pause
// between its two rows, made on the input path). Every pause is still slept for real.
// Threads: any; only the benchmark's thread is counted.
class PauseCountingClock final : public zv::Clock {
 public:
  explicit PauseCountingClock(zv::Clock& real)
      : mReal(real), mCounted(std::this_thread::get_id()) {}
  std::int64_t SteadyNanoseconds() override { return mReal.SteadyNanoseconds(); }
  void SleepUntil(std::int64_t target) override {
    if (std::this_thread::get_id() == mCounted) {
      mPaused += std::max<std::int64_t>(0, target - mReal.SteadyNanoseconds());
    }
    mReal.SleepUntil(target);
  }
  std::int64_t CalendarSeconds() override { return mReal.CalendarSeconds(); }
  double TakePausedMilliseconds() { return static_cast<double>(mPaused.exchange(0)) / 1e6; }

 private:
  zv::Clock& mReal;
  const std::thread::id mCounted;
  std::atomic<std::int64_t> mPaused{0};
};

// The bytes one unit received, by the part of the feedback they carry.
struct UnitBytes {
  std::size_t lcd = 0;     // system exclusive: LCD rows and cells
  std::size_t time = 0;    // control changes 0x40-0x4B: the 7-segment time display
  std::size_t faders = 0;  // pitch bends: motor faders
  std::size_t rings = 0;   // control changes 48-55: V-Pot rings
  std::size_t leds = 0;    // notes: button lights
  std::size_t meters = 0;  // channel pressure
  std::size_t other = 0;
  std::size_t Total() const { return lcd + time + faders + rings + leds + meters + other; }
  void Add(const UnitBytes& o) {
    lcd += o.lcd, time += o.time, faders += o.faders, rings += o.rings, leds += o.leds;
    meters += o.meters, other += o.other;
  }
};

// Takes what the port of unit `i` recorded and sorts it by part (the plug-in sends whole
// messages, without running status).
UnitBytes TakeUnitBytes(bench::BenchRig& rig, std::size_t i) {
  UnitBytes bytes;
  for (const auto& buffer : virtualmidi::VirtualMidiHub::Instance().TakeSent(rig.Output(i))) {
    for (std::size_t at = 0; at < buffer.size();) {
      const std::uint8_t status = buffer[at];
      std::size_t length = 3;
      if (status == 0xF0) {
        length = 1;
        while (at + length < buffer.size() && buffer[at + length - 1] != 0xF7) ++length;
        bytes.lcd += length;
      } else if ((status & 0xF0) == 0xC0 || (status & 0xF0) == 0xD0) {
        length = 2;
        ((status & 0xF0) == 0xD0 ? bytes.meters : bytes.other) += length;
      } else if ((status & 0xF0) == 0xE0) {
        bytes.faders += length;
      } else if ((status & 0xF0) == 0x80 || (status & 0xF0) == 0x90) {
        bytes.leds += length;
      } else if ((status & 0xF0) == 0xB0 && at + 1 < buffer.size()) {
        const std::uint8_t number = buffer[at + 1];
        if (number >= 0x40 && number <= 0x4B) {
          bytes.time += length;
        } else if (number >= 48 && number <= 55) {
          bytes.rings += length;
        } else {
          bytes.other += length;
        }
      } else {
        length = 1;
        bytes.other += length;
      }
      at += std::min(length, buffer.size() - at);
    }
  }
  return bytes;
}

struct BankSwitch {
  UnitBytes units[2];          // what each unit received: press, release, editor's echo, idle
  double pauseMs = 0.0;        // pauses made on the way
  std::size_t pressBytes = 0;  // of the unit whose key was pressed, for the press alone
  std::size_t releaseBytes = 0;
};

// BANK > pressed and released on unit `unit`, then the editor's echo and an idle tick.
BankSwitch PressBankRight(bench::BenchRig& rig, PauseCountingClock& clock, std::size_t unit) {
  for (std::size_t i = 0; i < 2; ++i) TakeUnitBytes(rig, i);
  clock.TakePausedMilliseconds();
  BankSwitch result;
  const auto collect = [&] {
    for (std::size_t i = 0; i < 2; ++i) result.units[i].Add(TakeUnitBytes(rig, i));
  };
  const std::uint8_t press[3] = {0x90, bench::kXTouchBankRight, 0x7F};
  const std::uint8_t release[3] = {0x90, bench::kXTouchBankRight, 0x00};
  rig.Receive(unit, press);
  collect();
  result.pressBytes = result.units[unit].Total();
  rig.Receive(unit, release);
  collect();
  result.releaseBytes = result.units[unit].Total() - result.pressBytes;
  rig.EditorEchoAndIdle();
  collect();
  result.pauseMs = clock.TakePausedMilliseconds();
  return result;
}

std::string FormatPause(double ms) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f ms", ms);
  return text;
}

double WireMs(std::size_t bytes, double pauseMs) {
  return static_cast<double>(bytes) * kMillisecondsPerWireByte + pauseMs;
}

void AddUnitFigures(const std::string& key, const std::string& what, const UnitBytes& b,
                    double pauseMs, Goal goal) {
  const std::string text = "X-Touch + Ext: " + what;
  gSummary.Add(key + "_bytes", static_cast<double>(b.Total()), 0, Goal::None(),
               text + ", bytes (LCD " + std::to_string(b.lcd) + ", LEDs " + std::to_string(b.leds) +
                   ", faders " + std::to_string(b.faders) + ", rings " + std::to_string(b.rings) +
                   ", time " + std::to_string(b.time) + ", meters " + std::to_string(b.meters) +
                   ", other " + std::to_string(b.other) + ")");
  gSummary.Add(
      key + "_ms", WireMs(b.Total(), pauseMs), 1, goal,
      text + ", DIN wire time at 31,250 baud with " + FormatPause(pauseMs) + " of row pauses (ms)");
}

void BM_XTouchWithExtenderBankSwitch(benchmark::State& state) {
  PauseCountingClock clock(zv::GetClock());
  struct ClockInstalled {
    explicit ClockInstalled(zv::Clock* clock) { zv::SetClock(clock); }
    ~ClockInstalled() { zv::SetClock(nullptr); }
  } installed(&clock);
  // The extender has no bank keys of its own; here its BANK > note is bound as on the X-Touch, to
  // measure its own full refresh too.
  const std::string bankKey =
      "K " + std::to_string(bench::kXTouchBankRight) + " internal IncrementFaderBank\n";
  bench::BenchRig rig({{"X-Touch", bench::MackieDefaultMapping('N', ""), ""},
                       {"X-Touch-Ext", bench::MackieDefaultMapping('R', bankKey), ""}},
                      kTracks, true);
  if (!rig.Opened()) {
    state.SkipWithError("the X-Touch and its extender were not opened");
    return;
  }
  if (!rig.WaitForReport(kReportLimit)) {
    gSummary.AddNote("e: the plug-in's device report had not reported both units after " +
                     std::to_string(kReportLimit.count()) + " ms; measured all the same");
  }
  CMIDI2FunctionMapper* main = rig.Mapper(0);
  CMIDI2FunctionMapper* extender = rig.Mapper(1);
  if (rig.Device(0)->mType != 'N' || rig.Device(1)->mType != 'R' || !main || !extender) {
    state.SkipWithError("the ports were not taken for an X-Touch and its extender with mappings");
    return;
  }
  if (!rig.Device(0)->Handler() || !rig.Device(1)->Handler()) {
    gSummary.AddNote("e: a unit has no driver in this build: no LCD, time display or meters");
  }
  bench::DiscardPortSends(false);
  for (int i = 0; i < 3; ++i) rig.EditorEchoAndIdle();  // what start-up left to do

  BankSwitch onMain, onExtender;
  bool mainSwitched = false, extenderSwitched = false;
  for (auto _ : state) {
    main->SetFaderBank(0);
    extender->SetFaderBank(0);
    rig.EditorEchoAndIdle();
    onMain = PressBankRight(rig, clock, 0);
    mainSwitched = main->faderBank == 1 && extender->faderBank == 0;
    onExtender = PressBankRight(rig, clock, 1);
    extenderSwitched = extender->faderBank == 1;
  }
  if (!mainSwitched || !extenderSwitched) {
    gSummary.AddNote("e: a bank switch did not happen; no figures");
    return;
  }
  AddUnitFigures("e.main_bank", "X-Touch, its bank switch (BANK > pressed and released)",
                 onMain.units[0], onMain.pauseMs, Goal::AtMost(150));
  gSummary.Add("e.main_bank_press_bytes", static_cast<double>(onMain.pressBytes), 0, Goal::None(),
               "X-Touch + Ext: X-Touch, bytes for the press alone (the bank's full refresh)");
  gSummary.Add("e.main_bank_release_bytes", static_cast<double>(onMain.releaseBytes), 0,
               Goal::None(), "X-Touch + Ext: X-Touch, bytes for the release (its button lights)");
  AddUnitFigures("e.ext_follow", "extender, during the X-Touch's bank switch", onMain.units[1], 0.0,
                 Goal::None());
  AddUnitFigures("e.ext_bank", "extender, its own bank switch (BANK > bound for the benchmark)",
                 onExtender.units[1], onExtender.pauseMs, Goal::AtMost(150));
  state.counters["main_bytes"] = static_cast<double>(onMain.units[0].Total());
  state.counters["ext_bytes"] = static_cast<double>(onExtender.units[1].Total());
}
BENCHMARK(BM_XTouchWithExtenderBankSwitch)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!bench::CheckThreadCounting()) {
    gSummary.AddNote("pthread_create is not counted in this build: no pthreads_per_msg figures");
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const double chain = gSummary.Value("a.fader_p50_ns");
  const double baseline = gSummary.Value("c.p50_ns");
  const std::string ratioText = "fader move p50, case a over the minimal dispatcher";
  if (chain > 0 && baseline > 0) {
    gSummary.Add("c.chain_ratio", chain / baseline, 1, Goal::AtMost(5), ratioText);
  } else {
    gSummary.AddMissing("c.chain_ratio", Goal::AtMost(5), ratioText);
  }
  gSummary.Print(stdout);
  return 0;
}
