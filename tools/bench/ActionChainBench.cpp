// A fader move end to end, in one process: a pitch bend from a virtual controller through the MIDI
// manager, the processor, the controller's mapper and fader action, the host facade and the
// simulated editor (its call recording off), with the motor-fader feedback going back out to the
// controller's port. Beside it, the least a dispatcher has to do for the same message (status
// switch, table lookup, fader curve, host call) as the baseline. Per-message times are taken one
// by one, so the median and p99 are real; heap allocations are counted per message.
// Figures only: nothing here fails a build or a test run.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <random>
#include <thread>
#include <vector>

#include "SimulatedEditor.h"
#include "Transcript.h"
#include "VirtualMidiHub.h"
#include "host/MidiControlSurface.h"
#include "ipc/ZVIPC.h"
#include "mapping/ValueScaling.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "support/KnownFolders.h"
#include "support/Settings.h"

// --- Heap allocations, counted for the whole process -------------------------------------------

namespace {
std::atomic<std::uint64_t> gAllocations{0};
}  // namespace

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kController[] = "Bench Desk";

struct Figures {
  double median = 0.0;
  double p99 = 0.0;
  double allocations = 0.0;
};
Figures gChain;
Figures gChainInfo;
Figures gBaseline;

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

// Times `message` calls one by one and reports median, p99 and allocations per message.
template <class Message>
Figures Measure(benchmark::State& state, Message message) {
  std::vector<double> samples;
  samples.reserve(1 << 16);
  std::uint64_t allocations = 0;
  std::uint64_t messages = 0;
  std::uint16_t value = 0;
  for (auto _ : state) {
    value = static_cast<std::uint16_t>((value + 97) & 0x3FFF);
    const std::uint64_t before = gAllocations.load(std::memory_order_relaxed);
    const auto start = Clock::now();
    message(value);
    const auto end = Clock::now();
    allocations += gAllocations.load(std::memory_order_relaxed) - before;
    ++messages;
    const double ns = std::chrono::duration<double, std::nano>(end - start).count();
    state.SetIterationTime(ns * 1e-9);
    if (samples.size() < samples.capacity()) samples.push_back(ns);
  }
  Figures figures;
  if (samples.empty()) return figures;
  std::sort(samples.begin(), samples.end());
  figures.median = samples[samples.size() / 2];
  figures.p99 = samples[std::min(samples.size() - 1, samples.size() * 99 / 100)];
  figures.allocations = static_cast<double>(allocations) / static_cast<double>(messages);
  state.counters["median_ns"] = figures.median;
  state.counters["p99_ns"] = figures.p99;
  state.counters["allocs_per_msg"] = figures.allocations;
  return figures;
}

// The plug-in's side as the editor runs it, with one virtual controller plugged in whose mapping
// puts strip 1's fader on pitch-bend channel 0.
class Chain {
 public:
  Chain() {
    std::random_device random;
    mRoot = std::filesystem::temp_directory_path() /
            ("trovia-bench-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(mRoot);
    zv::SetKnownFolderRoot(mRoot.u8string());
    const auto folder = zv::platform::ToFsPath(zv::GetUserFolder().native());
    std::filesystem::create_directories(folder);
    std::ofstream(folder / (std::string(kController) + ".dat"))
        << "TX\nL0\nP 0 chfader 1\nP 1 chfader 2\nL0\nB0\n";

    auto& hub = virtualmidi::VirtualMidiHub::Instance();
    hub.Reset();
    hub.AddInput(kController);
    mOutput = hub.AddOutput(kController);

    editor.SetEcho(false);
    editor.SetRecording(false);
    surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
    surface->Connect(editor.HostReference());
    surface->SetChannelCount(5);
    CMIDIManager* manager = CMIDIManager::GetInstance();
    for (int i = 0; i < 500 && !device; ++i) {
      device = manager->FindDeviceByName(kController);
      if (!device) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  ~Chain() {
    surface.reset();
    virtualmidi::VirtualMidiHub::Instance().Reset();
    zv::SetKnownFolderRoot("");
    std::error_code ec;
    std::filesystem::remove_all(mRoot, ec);
  }

  // What the input callback does with a message from the port.
  void Bend(std::uint16_t value) {
    const std::uint8_t message[3] = {0xE0, static_cast<std::uint8_t>(value & 0x7F),
                                     static_cast<std::uint8_t>(value >> 7)};
    CMIDIManager::GetInstance()->ProcessMessage(message, 3, device);
  }
  // The feedback the controller received, taken off the port.
  std::size_t TakeFeedback() {
    return virtualmidi::VirtualMidiHub::Instance().TakeSent(mOutput).size();
  }

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;
  CMIDIDevice* device = nullptr;

 private:
  std::filesystem::path mRoot;
  virtualmidi::PortId mOutput = 0;
};

void RunFaderChain(benchmark::State& state, bool infoClient, Figures& figures) {
  Chain chain;
  // With a display program connected, every move also sends the level as an info line.
  if (infoClient) chain.surface->ipc = std::make_unique<NullPipe>();
  if (!chain.device) {
    state.SkipWithError("the virtual controller was not opened");
    return;
  }
  for (std::uint16_t v = 0; v < 64; ++v) chain.Bend(static_cast<std::uint16_t>(v * 200));
  // The chain must really work before it is timed: 7440 is -10 dB on the standard curve, and the
  // motor fader is told where it now stands.
  chain.TakeFeedback();
  chain.Bend(7440);
  const float level =
      chain.editor.WithState([](hostsim::EditorState& s) { return s.tracks[0].faderDb; });
  if (level > -9.99f || level < -10.01f || chain.TakeFeedback() == 0) {
    state.SkipWithError("the fader message did not reach the editor and back");
    return;
  }
  std::uint64_t messages = 0;
  figures = Measure(state, [&](std::uint16_t value) {
    chain.Bend(value);
    // Keep the port's record of sent messages small; not part of the plug-in's work, but it is
    // cheap and its allocations are few.
    if ((++messages & 1023) == 0) chain.TakeFeedback();
  });
}
void BM_FaderChain(benchmark::State& state) { RunFaderChain(state, false, gChain); }
BENCHMARK(BM_FaderChain)->UseManualTime()->Iterations(200000);

void BM_FaderChainWithInfoClient(benchmark::State& state) {
  RunFaderChain(state, true, gChainInfo);
}
BENCHMARK(BM_FaderChainWithInfoClient)->UseManualTime()->Iterations(200000);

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
  gBaseline = Measure(state, [&](std::uint16_t value) {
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
  });
}
BENCHMARK(BM_MinimalDispatcher)->UseManualTime()->Iterations(200000);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (gChain.median > 0.0 && gBaseline.median > 0.0) {
    std::printf(
        "fader chain: median %.0f ns, p99 %.0f ns, %.2f allocations per message\n"
        "  with a display program connected: median %.0f ns, p99 %.0f ns, %.2f allocations\n"
        "baseline:    median %.0f ns, p99 %.0f ns, %.2f allocations per message\n"
        "chain / baseline (medians): %.1fx (goals: chain <= 2000 ns, ratio <= 10x)\n",
        gChain.median, gChain.p99, gChain.allocations, gChainInfo.median, gChainInfo.p99,
        gChainInfo.allocations, gBaseline.median, gBaseline.p99, gBaseline.allocations,
        gChain.median / gBaseline.median);
  }
  return 0;
}
