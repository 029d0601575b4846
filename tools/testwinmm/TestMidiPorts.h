#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace testwinmm {

using PortId = int;

// One message an output recorded, with how it was sent.
struct SentMessage {
  std::vector<std::uint8_t> bytes;
  bool isLong = false;
};

// The test side of the test winmm.dll, with the member names of virtualmidi::VirtualMidiHub, so
// tests and the host simulator written against the hub drive the real Windows MIDI API under
// Wine by swapping the class. It finds the control exports in the process's winmm.dll (loading
// it when nobody has yet); when that is the system's own, Loaded() is false, adding ports
// returns 0 and everything else does nothing.
// Threads: any; the DLL guards its own state.
class TestMidiPorts {
 public:
  static TestMidiPorts& Instance();

  // True when our winmm.dll is the one in the process.
  bool Loaded() const;
  // The reason when not loaded, for a test's or the simulator's message.
  std::string Why() const;

  PortId AddInput(const std::string& name);
  PortId AddOutput(const std::string& name);
  void RemovePort(PortId id);
  void Reset();
  void InjectShort(PortId input, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
  void InjectLong(PortId input, std::vector<std::uint8_t> bytes);
  void WaitDelivered(PortId input);
  // The messages recorded on the output since the last call, oldest first.
  std::vector<std::vector<std::uint8_t>> TakeSent(PortId output);
  // The same, telling long messages (midiOutLongMsg) from short ones (midiOutShortMsg).
  std::vector<SentMessage> TakeSentMessages(PortId output);
  std::uint64_t Generation();

  bool IsInputOpen(PortId input);
  std::uint64_t DroppedSysEx(PortId input);
  // The next `count` long messages sent to the output are refused as "not ready" (67).
  void FailLongSends(PortId output, int count);

  ~TestMidiPorts();
  TestMidiPorts(const TestMidiPorts&) = delete;
  TestMidiPorts& operator=(const TestMidiPorts&) = delete;

 private:
  struct Exports;
  TestMidiPorts();

  std::unique_ptr<Exports> mExports;  // null when our DLL is not loaded
  std::string mWhy;
};

}  // namespace testwinmm
