#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "ManualClock.h"
#include "TestFolders.h"
#include "TestPorts.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/CMIDIProcessor.h"

namespace zv::testing {

// Writes every call it receives as a line of text.
// Threads: MIDI input threads and the test; guarded by mMutex.
class RecordingProcessor : public CMIDIProcessor {
 public:
  void OnControlChange(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override;
  void OnControlDelta(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override;
  void OnControlButton(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override;
  void OnNoteOn(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override;
  void OnNoteOff(CMIDIDevice* d, std::uint8_t c, std::uint8_t n, std::uint8_t v) override;
  void OnPitchBend(CMIDIDevice* d, std::uint8_t c, std::uint16_t v) override;
  bool DevicesReported(const std::vector<CMIDIDevice*>& devices) override;
  bool OutputsReported(const std::vector<std::string>& outputs) override;
  void UpdateDevice(CMIDIDevice* d) override;

  std::vector<std::string> Take();

  bool acceptDevices = true;
  bool acceptOutputs = true;

 private:
  void Add(CMIDIDevice* device, const std::string& text);
  std::mutex mMutex;
  std::vector<std::string> mCalls;
};

// A driver that records system-exclusive messages and may use the paced queue.
class SysExHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t* data, std::uint16_t length) override {
    std::lock_guard<std::mutex> lock(mutex);
    messages.emplace_back(data, data + length);
  }
  std::uint32_t GetSysExBufferSize() override { return bufferSize; }
  bool UsesMessageQueue() override { return queued; }
  std::uint8_t MapButtonValue(std::uint8_t value) override { return value ? 127 : 0; }

  std::mutex mutex;
  std::vector<std::vector<std::uint8_t>> messages;
  std::uint32_t bufferSize = 512;
  bool queued = false;
};

// A fresh manager over empty test ports, in private known folders, with one recording
// processor registered.
class ManagerFixture : public TestFolders {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A device that is not added to the manager, for routing tests.
  std::unique_ptr<CMIDIDevice> LooseDevice(const std::string& name, char type);
  // Waits until the manager's sends have reached the ports: on Windows a long message goes out
  // from a thread of the back end's own.
  void FlushSends();

  CMIDIManager* manager = nullptr;
  RecordingProcessor processor;
  PortHub& hub = PortHub::Instance();
};

}  // namespace zv::testing
