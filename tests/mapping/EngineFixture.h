#pragma once

#include <memory>
#include <string>
#include <vector>

#include "SurfaceTestPeer.h"
#include "TestFolders.h"
#include "host/MidiControlSurface.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Settings.h"

namespace zv::testing {

// A driver that keeps what the engine sends instead of encoding it.
class RecordingHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  void PrepareFeedback(std::vector<FeedbackRecord>& records) override {
    batches.push_back(records);
    records.clear();
  }
  void SetStripText(std::uint8_t strip, const std::string& text) override {
    strips.push_back(std::to_string(strip) + "=" + text);
  }
  void FlushStripTexts() override { ++flushes; }
  void ShowValue(std::uint8_t strip, const std::string& text) override {
    values.push_back(std::to_string(strip) + "=" + text);
  }
  void SetTimeDisplay(const char* characters) override { times.emplace_back(characters); }
  void SetMeterLevels(const float* levels, int count) override {
    meters.assign(levels, levels + count);
  }

  // Every record sent since the last Clear, in order.
  std::vector<FeedbackRecord> AllRecords() const;
  void Clear();

  std::vector<std::vector<FeedbackRecord>> batches;
  std::vector<std::string> strips;
  int flushes = 0;
  std::vector<std::string> values;
  std::vector<std::string> times;
  std::vector<float> meters;
};

// The display program's end of the pipe.
class RecordingPipe : public ZVIPC {
 public:
  void Connect() override {}
  void Disconnect() override {}
  void Wait(unsigned) override {}
  void Write(const void* data, std::size_t length) override {
    lines.emplace_back(static_cast<const char*>(data), length);
  }
  std::vector<std::string> lines;
};

// The editor's side as far as the mapping engine asks it: the layer gate (transport 19), the
// track count (mixer 3), the selected channel (mixer 11) and a component's count (mixer 25).
struct FakeHost {
  FakeHost();
  bool gate = true;
  int gateQueries = 0;
  std::uint32_t trackCount = 0;
  std::uint32_t selectedChannel = 0;
  std::uint32_t componentCount = 0;
  ControlSurfaceHostTransportSuite transport{};
  ControlSurfaceHostMixerSuite mixer{};
};

// A host object with fake suites, a recording pipe, a processor and one device with a recording
// driver, in private known folders.
class EngineFixture : public TestFolders {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A device of the given type letter, with a recording driver.
  CMIDIDevice& AddDevice(const std::string& name, char type);
  // Writes the device's mapping file.
  void WriteMapping(const CMIDIDevice& device, const std::string& text);
  filesystempath MappingPath(const CMIDIDevice& device) const;
  RecordingHandler& Handler(CMIDIDevice& device) {
    return static_cast<RecordingHandler&>(*device.Handler());
  }

  FakeHost fake;
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;
  RecordingPipe* pipe = nullptr;
  CMIDIProcessorPremiere* processor = nullptr;
  std::vector<std::unique_ptr<CMIDIDevice>> devices;
};

}  // namespace zv::testing
