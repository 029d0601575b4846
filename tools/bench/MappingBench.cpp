// The mapping engine's hot paths: loading a full mapping, looking up a control, and one full
// feedback pass. Figures only; nothing here fails.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"

namespace {

// 300 bindings: 32 keys in each key list and 236 controls spread over the eight layers.
std::string MappingText() {
  std::string text = "# Device Protocol \nTX\n# Key functions \nL1\n";
  for (int n = 0; n < 32; ++n) text += "K " + std::to_string(n) + " internal IncreaseLayer\n";
  text += "# Mixer Key functions \nL0\n";
  for (int n = 0; n < 32; ++n) text += "K " + std::to_string(n) + " internal SelectLayer2\n";
  text += "# Control functions \n";
  // Counting starts at 64 for the two key lists; layers 0 to 6 then get 30 controls each (274 in
  // all) and layer 7 gets the last 26, which reaches 300.
  int bindings = 64;
  for (int layer = 0; layer < 8 && bindings < 300; ++layer) {
    text += "L" + std::to_string(layer) + "\n";
    for (int n = 0; n < 30 && bindings < 300; ++n, ++bindings) {
      // Controller numbers run from 16 upward in every layer, and the number after "chencoder"
      // cycles 1 to 8.
      text += "C " + std::to_string(n + 16) + " chencoder " + std::to_string(n % 8 + 1) + "\n";
    }
  }
  return text + "L0\nB0\n";
}

struct Fixture {
  Fixture() : mapper(nullptr, &Device()) {
    std::istringstream in(MappingText());
    mapper.ReadMapping(in);
  }
  // A single static device is shared by every fixture and benchmark; its name and type are set
  // again on each call.
  static CMIDIDevice& Device() {
    static CMIDIDevice device;
    device.mName = "Bench";
    device.mType = 'X';
    return device;
  }
  CMIDI2FunctionMapper mapper;
};

void BM_LoadMapping(benchmark::State& state) {
  const std::string text = MappingText();
  CMIDI2FunctionMapper mapper(nullptr, &Fixture::Device());
  for (auto _ : state) {
    std::istringstream in(text);
    benchmark::DoNotOptimize(mapper.ReadMapping(in));
  }
}
BENCHMARK(BM_LoadMapping);

void BM_FindControlAction(benchmark::State& state) {
  Fixture fixture;
  std::uint8_t controller = 16;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.mapper.FindControlAction(0, controller));
    // Cycles through 16 to 45, the 30 controllers layer 0 binds, so every lookup is for a bound
    // control.
    controller = static_cast<std::uint8_t>(controller == 45 ? 16 : controller + 1);
  }
}
BENCHMARK(BM_FindControlAction);

void BM_UpdateController(benchmark::State& state) {
  Fixture fixture;
  for (auto _ : state) fixture.mapper.UpdateController();
}
BENCHMARK(BM_UpdateController);

}  // namespace

BENCHMARK_MAIN();
