#pragma once

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <list>
#include <mutex>
#include <vector>

#include "TestMidiPorts.h"

namespace testwinmm {

// One callback call as the application saw it.
struct MidiEvent {
  void* handle;
  UINT message;
  DWORD_PTR param1;
  DWORD_PTR param2;
  DWORD thread;
  std::vector<std::uint8_t> recorded;  // of a returned input buffer, as it came back
};

// Collects the callbacks of the handles opened with it. With `requeue` set it puts every
// returned input buffer back from inside the callback, as the plug-in's back end does.
// Threads: the test's and the DLL's delivery threads; guarded by mLock.
class MidiRecorder {
 public:
  static void CALLBACK Input(HMIDIIN handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                             DWORD_PTR param2);
  static void CALLBACK Output(HMIDIOUT handle, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                              DWORD_PTR param2);
  std::vector<MidiEvent> Take();

  std::atomic<bool> requeue{false};
  std::atomic<MMRESULT> requeueResult{MMSYSERR_NOERROR};

 private:
  void Add(MidiEvent event);

  std::mutex mLock;
  std::vector<MidiEvent> mEvents;
};

// A system-exclusive buffer and its header, at a stable address.
struct SysExBuffer {
  std::vector<char> data;
  MIDIHDR header{};
  HMIDIIN input = nullptr;
};

// Ports of the test winmm.dll, driven through TestMidiPorts, and handles of the real API opened
// on them; whatever a test leaves open is reset and closed afterwards.
class WinmmFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Opened with the recorder's callback; null (and a failure) when the API refuses.
  HMIDIIN OpenInput(UINT index);
  HMIDIOUT OpenOutput(UINT index, bool withCallback = false);
  MMRESULT CloseInput(HMIDIIN input);
  MMRESULT CloseOutput(HMIDIOUT output);
  // A prepared buffer of `size` bytes; Queue also adds it to the input.
  MIDIHDR* Prepare(HMIDIIN input, std::size_t size);
  MIDIHDR* Queue(HMIDIIN input, std::size_t size);

  TestMidiPorts& ports = TestMidiPorts::Instance();
  MidiRecorder recorder;

 private:
  std::vector<HMIDIIN> mInputs;
  std::vector<HMIDIOUT> mOutputs;
  std::list<SysExBuffer> mBuffers;
};

// The events of one message kind.
std::vector<MidiEvent> OfKind(const std::vector<MidiEvent>& events, UINT message);

}  // namespace testwinmm
