// The control exports: tests and the host simulator plug ports in and out, play input and read
// what was sent. Nothing may leave them as an exception.

#include <string>
#include <vector>

#include "MidiInputs.h"
#include "MidiOutputs.h"
#include "TestMidiControl.h"
#include "midi/virtual/VirtualMidiHub.h"

namespace {

using testwinmm::MidiInputs;
using testwinmm::MidiOutputs;
using virtualmidi::VirtualMidiHub;

// Grows when the control interface changes; the client refuses another value.
constexpr int kControlVersion = 1;

}  // namespace

extern "C" {

int TestMidi_Version(void) { return kControlVersion; }

int TestMidi_AddInput(const char* name) {
  // A null name answers 0, the no-port id, without touching the hub. Any exception from the hub,
  // such as a failed allocation, also answers 0.
  if (!name) return 0;
  try {
    return VirtualMidiHub::Instance().AddInput(name);
  } catch (...) {
    return 0;
  }
}

int TestMidi_AddOutput(const char* name) {
  if (!name) return 0;
  try {
    return VirtualMidiHub::Instance().AddOutput(name);
  } catch (...) {
    return 0;
  }
}

// Void exports swallow every exception, so the caller cannot tell that a call failed.
void TestMidi_RemovePort(int port) {
  try {
    VirtualMidiHub::Instance().RemovePort(port);
  } catch (...) {
  }
}

void TestMidi_Reset(void) {
  try {
    // Clears the hub's ports, then the input drop counts, then the output records and failure
    // plans. If an earlier step throws, the later ones are skipped.
    VirtualMidiHub::Instance().Reset();
    MidiInputs::Instance().ForgetCounts();
    MidiOutputs::Instance().Forget();
  } catch (...) {
  }
}

void TestMidi_InjectShort(int input, std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
  try {
    VirtualMidiHub::Instance().InjectShort(input, status, data1, data2);
  } catch (...) {
  }
}

void TestMidi_InjectLong(int input, const std::uint8_t* data, std::size_t length) {
  // A null pointer is accepted only with length zero, which injects an empty long message. A null
  // pointer with a nonzero length is ignored.
  if (!data && length) return;
  try {
    VirtualMidiHub::Instance().InjectLong(input, std::vector<std::uint8_t>(data, data + length));
  } catch (...) {
  }
}

void TestMidi_WaitDelivered(int input) {
  try {
    VirtualMidiHub::Instance().WaitDelivered(input);
  } catch (...) {
  }
}

std::size_t TestMidi_TakeSent(int output, std::uint8_t* buffer, std::size_t capacity, int* isLong) {
  try {
    // An exception answers 0, which is the same as "nothing recorded".
    return MidiOutputs::Instance().TakeSent(output, buffer, capacity, isLong);
  } catch (...) {
    return 0;
  }
}

std::uint64_t TestMidi_Generation(void) {
  try {
    return VirtualMidiHub::Instance().Generation();
  } catch (...) {
    // Returns 0 on failure, which is indistinguishable from a generation of 0.
    return 0;
  }
}

int TestMidi_IsInputOpen(int input) {
  try {
    // Any exception reports the input as not open.
    return MidiInputs::Instance().IsOpen(input) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

std::uint64_t TestMidi_DroppedSysEx(int input) {
  try {
    return MidiInputs::Instance().DroppedSysEx(input);
  } catch (...) {
    return 0;
  }
}

void TestMidi_FailLongSends(int output, int count) {
  try {
    MidiOutputs::Instance().FailLongSends(output, count);
  } catch (...) {
  }
}

}  // extern "C"
