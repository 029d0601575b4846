/*
 * Records what the test winmm.dll delivers to application callbacks, and tracks the MIDI handles
 * and input buffers each test opens. Input and Output are the callbacks given to midiInOpen and
 * midiOutOpen, with the recorder's address as the instance value; they may run on delivery threads
 * and append under mLock, and the test drains them with Take. Open adds a handle to the fixture's
 * lists, Close removes it, and TearDown resets, unprepares and closes whatever is left.
 */
#include "WinmmFixture.h"

#include <algorithm>
#include <utility>

namespace testwinmm {

void CALLBACK MidiRecorder::Input(HMIDIIN handle, UINT message, DWORD_PTR instance,
                                  DWORD_PTR param1, DWORD_PTR param2) {
  auto* recorder = reinterpret_cast<MidiRecorder*>(instance);
  MidiEvent event{handle, message, param1, param2, GetCurrentThreadId(), {}};
  // The bytes are copied now because, with requeue set, the same buffer goes back to the DLL and
  // may be overwritten.
  if (message == MIM_LONGDATA) {
    const auto* header = reinterpret_cast<const MIDIHDR*>(param1);
    event.recorded.assign(header->lpData, header->lpData + header->dwBytesRecorded);
  }
  recorder->Add(std::move(event));
  // Add runs first, so the copy is taken before the buffer is requeued; requeueResult keeps the
  // latest midiInAddBuffer result for the test to check.
  if (message == MIM_LONGDATA && recorder->requeue) {
    recorder->requeueResult =
        midiInAddBuffer(handle, reinterpret_cast<MIDIHDR*>(param1), sizeof(MIDIHDR));
  }
}

void CALLBACK MidiRecorder::Output(HMIDIOUT handle, UINT message, DWORD_PTR instance,
                                   DWORD_PTR param1, DWORD_PTR param2) {
  reinterpret_cast<MidiRecorder*>(instance)->Add(
      {handle, message, param1, param2, GetCurrentThreadId(), {}});
}

void MidiRecorder::Add(MidiEvent event) {
  std::lock_guard<std::mutex> lock(mLock);
  mEvents.push_back(std::move(event));
}

std::vector<MidiEvent> MidiRecorder::Take() {
  std::lock_guard<std::mutex> lock(mLock);
  // Leaves the list empty, so each call returns only the events since the last one.
  return std::exchange(mEvents, {});
}

std::vector<MidiEvent> OfKind(const std::vector<MidiEvent>& events, UINT message) {
  std::vector<MidiEvent> kind;
  std::copy_if(events.begin(), events.end(), std::back_inserter(kind),
               [message](const MidiEvent& event) { return event.message == message; });
  return kind;
}

void WinmmFixture::SetUp() {
  ASSERT_TRUE(ports.Loaded()) << ports.Why();
  ports.Reset();
}

void WinmmFixture::TearDown() {
  // Cleared first so buffers returned by midiInReset are not requeued from the callback before
  // they are unprepared.
  recorder.requeue = false;
  for (HMIDIIN input : mInputs) {
    midiInReset(input);
    for (SysExBuffer& buffer : mBuffers) {
      if (buffer.input == input) midiInUnprepareHeader(input, &buffer.header, sizeof(MIDIHDR));
    }
    EXPECT_EQ(midiInClose(input), MMSYSERR_NOERROR);
  }
  for (HMIDIOUT output : mOutputs) EXPECT_EQ(midiOutClose(output), MMSYSERR_NOERROR);
  ports.Reset();
}

HMIDIIN WinmmFixture::OpenInput(UINT index) {
  HMIDIIN input = nullptr;
  const MMRESULT result =
      midiInOpen(&input, index, reinterpret_cast<DWORD_PTR>(&MidiRecorder::Input),
                 reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION);
  EXPECT_EQ(result, MMSYSERR_NOERROR) << "input " << index;
  // A failed open is not tracked, so TearDown never closes a handle the API did not return.
  if (result != MMSYSERR_NOERROR) return nullptr;
  mInputs.push_back(input);
  return input;
}

HMIDIOUT WinmmFixture::OpenOutput(UINT index, bool withCallback) {
  HMIDIOUT output = nullptr;
  const MMRESULT result =
      withCallback ? midiOutOpen(&output, index, reinterpret_cast<DWORD_PTR>(&MidiRecorder::Output),
                                 reinterpret_cast<DWORD_PTR>(&recorder), CALLBACK_FUNCTION)
                   : midiOutOpen(&output, index, 0, 0, CALLBACK_NULL);
  EXPECT_EQ(result, MMSYSERR_NOERROR) << "output " << index;
  if (result != MMSYSERR_NOERROR) return nullptr;
  mOutputs.push_back(output);
  return output;
}

MMRESULT WinmmFixture::CloseInput(HMIDIIN input) {
  const MMRESULT result = midiInClose(input);
  // Erased only on success, so a handle that failed to close is tried again in TearDown.
  if (result == MMSYSERR_NOERROR) mInputs.erase(std::find(mInputs.begin(), mInputs.end(), input));
  return result;
}

MMRESULT WinmmFixture::CloseOutput(HMIDIOUT output) {
  const MMRESULT result = midiOutClose(output);
  if (result == MMSYSERR_NOERROR) {
    mOutputs.erase(std::find(mOutputs.begin(), mOutputs.end(), output));
  }
  return result;
}

MIDIHDR* WinmmFixture::Prepare(HMIDIIN input, std::size_t size) {
  // mBuffers is a list, so adding a buffer never moves earlier ones, and every header and data
  // pointer handed to the DLL stays valid.
  SysExBuffer& buffer = mBuffers.emplace_back();
  buffer.data.assign(size, '\0');
  buffer.input = input;
  buffer.header.lpData = buffer.data.data();
  buffer.header.dwBufferLength = static_cast<DWORD>(size);
  EXPECT_EQ(midiInPrepareHeader(input, &buffer.header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  return &buffer.header;
}

MIDIHDR* WinmmFixture::Queue(HMIDIIN input, std::size_t size) {
  MIDIHDR* header = Prepare(input, size);
  EXPECT_EQ(midiInAddBuffer(input, header, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  return header;
}

}  // namespace testwinmm
