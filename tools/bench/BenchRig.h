#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimulatedEditor.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "midi/virtual/VirtualMidiHub.h"

class CMIDI2FunctionMapper;
class CMIDIDevice;
class CMIDIManager;

namespace bench {

// One controller plugged in before the plug-in starts: its port name (an output port of the same
// name is its feedback port), its mapping file and, when not empty, its device settings file.
struct ControllerSpec {
  std::string port;
  std::string mapping;
  std::string deviceSettings;
};

// The plug-in's side as the editor runs it, in this process: a private home folder with the
// controllers' files, in-memory ports, the simulated editor (its call recording off) and the
// control surface in full MIDI operation. Messages enter where the platform's input callback
// hands them over: CMIDIManager::HandleShortMessage.
// Threads: the benchmark's thread; the plug-in runs its own (device report, hot-plug monitor).
class BenchRig {
 public:
  BenchRig(const std::vector<ControllerSpec>& controllers, std::size_t tracks, bool editorEcho);
  ~BenchRig();
  BenchRig(const BenchRig&) = delete;
  BenchRig& operator=(const BenchRig&) = delete;

  // True when every controller was opened as a device of the MIDI manager.
  bool Opened() const { return mOpened; }
  // Waits, at most `limit`, until the plug-in's own device report has reported every device.
  bool WaitForReport(std::chrono::milliseconds limit);
  double ReportWaitMilliseconds() const { return mReportWaitMs; }

  std::size_t Count() const { return mDevices.size(); }
  CMIDIDevice* Device(std::size_t i) const { return mDevices[i]; }
  virtualmidi::PortId Output(std::size_t i) const { return mOutputs[i]; }
  CMIDI2FunctionMapper* Mapper(std::size_t i) const;
  CMIDIManager* Manager() const { return mManager; }

  // What the input callback does with a 3-byte message from controller `i`.
  void Receive(std::size_t i, const std::uint8_t* bytes);
  // The bytes the port of controller `i` recorded since the last call.
  std::size_t TakeSentBytes(std::size_t i);
  // The editor reports the changes the plug-in made back to it, then one idle tick runs, as the
  // editor does between its own calls.
  void EditorEchoAndIdle();

  float FaderDb(std::size_t track);

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;

 private:
  std::filesystem::path mRoot;
  std::vector<CMIDIDevice*> mDevices;
  std::vector<virtualmidi::PortId> mOutputs;
  CMIDIManager* mManager = nullptr;
  bool mOpened = false;
  double mReportWaitMs = 0.0;
};

}  // namespace bench
