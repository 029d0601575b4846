#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "DriverCall.h"
#include "WinmmApi.h"
#include "midi/virtual/VirtualMidiHub.h"

namespace testwinmm {

// The output half of the MIDI API over the hub's output ports. One handle per port at a time;
// every message sent is recorded per port, with whether it was long, until the test takes it.
// Threads: API callers and test calls on any thread; guarded by mLock. Application callbacks run
// without mLock; the hub's output calls may run under it, as they never call out.
class MidiOutputs {
 public:
  static MidiOutputs& Instance();

  UINT Count();
  MMRESULT PortName(UINT_PTR device, std::string& name);
  MMRESULT Open(HMIDIOUT* result, UINT index, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
  MMRESULT Close(HMIDIOUT handle);
  MMRESULT Reset(HMIDIOUT handle);
  MMRESULT ShortMsg(HMIDIOUT handle, DWORD message);
  MMRESULT Prepare(HMIDIOUT handle, MIDIHDR* header, UINT size);
  MMRESULT Unprepare(HMIDIOUT handle, MIDIHDR* header, UINT size);
  MMRESULT LongMsg(HMIDIOUT handle, MIDIHDR* header, UINT size);

  // The control side.
  std::size_t TakeSent(virtualmidi::PortId port, std::uint8_t* buffer, std::size_t capacity,
                       int* isLong);
  void FailLongSends(virtualmidi::PortId port, int count);
  void Forget();

 private:
  struct Handle {
    virtualmidi::PortId port = 0;
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
  };
  struct Sent {
    std::vector<std::uint8_t> bytes;
    bool isLong = false;
  };

  MidiOutputs() = default;
  Handle* Find(HMIDIOUT handle);
  // The handle's port when the handle is valid and the port still plugged in.
  MMRESULT LivePort(HMIDIOUT handle, virtualmidi::PortId& port);

  std::mutex mLock;
  std::map<Handle*, std::unique_ptr<Handle>> mHandles;
  std::map<virtualmidi::PortId, std::deque<Sent>> mSent;
  std::map<virtualmidi::PortId, int> mFailLongSends;
};

// The length of a short message by its status byte: 3 for channel messages but program change
// and channel pressure (2), system common messages by their own lengths, 1 for real-time
// messages. 0 for a data byte or the start of system exclusive, which are no short message.
std::size_t ShortMessageLength(std::uint8_t status);

}  // namespace testwinmm
