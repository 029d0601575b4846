// The MIDI engine's hot paths: one control change routed to a processor, and a full feedback
// burst encoded for the output. Figures only.

#include <benchmark/benchmark.h>

#include <vector>

#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace {

class NullProcessor : public CMIDIProcessor {
 public:
  void OnControlChange(CMIDIDevice*, std::uint8_t, std::uint8_t, std::uint8_t value) override {
    benchmark::DoNotOptimize(value);
  }
};

void BM_RouteControlChange(benchmark::State& state) {
  NullProcessor processor;
  CMIDIManager* manager = CMIDIManager::GetInstance();
  manager->AddProcessor(&processor);
  CMIDIDevice device;
  device.mName = "Bench";
  device.mType = 'K';  // absolute controls, no driver
  std::uint8_t message[3] = {0xB0, 1, 0};
  for (auto _ : state) {
    message[2] = static_cast<std::uint8_t>((message[2] + 1) & 0x7F);
    manager->ProcessMessage(message, 3, &device);
  }
  manager->RemoveProcessor(&processor);
}
BENCHMARK(BM_RouteControlChange);

void BM_SendFeedback170(benchmark::State& state) {
  CMIDIDevice device;
  device.mName = "Bench";
  device.mType = 'K';
  std::vector<FeedbackRecord> records(170);
  for (std::size_t i = 0; i < records.size(); ++i) {
    records[i].kind = FeedbackRecord::kControlChange;
    records[i].number = static_cast<std::uint32_t>(i & 0x7F);
    records[i].value = 64;
  }
  for (auto _ : state) device.SendFeedback(records);
}
BENCHMARK(BM_SendFeedback170);

}  // namespace
