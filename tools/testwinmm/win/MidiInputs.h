#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "DriverCall.h"
#include "WinmmApi.h"
#include "midi/virtual/VirtualMidiHub.h"

namespace testwinmm {

// The input half of the MIDI API over the hub's input ports. A handle is the address of one of
// our Handle records and is valid while the record is in mHandles.
// Threads: API callers on any thread and the hub's delivery threads; guarded by mLock.
// Application callbacks run without mLock, and mLock is never held while calling the hub
// (closing an input waits for its delivery thread, which takes mLock).
class MidiInputs {
 public:
  static MidiInputs& Instance();

  UINT Count();
  // The name of the port at an index, or of an open handle's port.
  MMRESULT PortName(UINT_PTR device, std::string& name);
  MMRESULT Open(HMIDIIN* result, UINT index, DWORD_PTR callback, DWORD_PTR instance, DWORD flags);
  MMRESULT Close(HMIDIIN handle);
  MMRESULT Start(HMIDIIN handle);
  MMRESULT Stop(HMIDIIN handle);
  MMRESULT Reset(HMIDIIN handle);
  MMRESULT Prepare(HMIDIIN handle, MIDIHDR* header, UINT size);
  MMRESULT Unprepare(HMIDIIN handle, MIDIHDR* header, UINT size);
  MMRESULT AddBuffer(HMIDIIN handle, MIDIHDR* header, UINT size);
  MMRESULT GetId(HMIDIIN handle, UINT* index);

  // The control side.
  bool IsOpen(virtualmidi::PortId port);
  std::uint64_t DroppedSysEx(virtualmidi::PortId port);
  void ForgetCounts();

 private:
  struct Handle {
    virtualmidi::PortId port = 0;
    std::uint64_t serial = 0;  // tells a delivery for this handle from one for a reused address
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    bool started = false;
    std::chrono::steady_clock::time_point startTime;
    std::deque<MIDIHDR*> buffers;
  };

  MidiInputs() = default;
  Handle* Find(HMIDIIN handle);
  Handle* FindDelivering(Handle* handle, std::uint64_t serial);
  DriverCall Call(Handle& handle, UINT message, DWORD_PTR param1, DWORD_PTR param2);
  static DWORD Timestamp(const Handle& handle);
  void Deliver(Handle* handle, std::uint64_t serial, virtualmidi::InputKind kind,
               const std::uint8_t* data, std::size_t length);
  void DeliverLong(Handle* handle, std::uint64_t serial, const std::uint8_t* data,
                   std::size_t length);

  std::mutex mLock;
  std::map<Handle*, std::unique_ptr<Handle>> mHandles;
  std::map<virtualmidi::PortId, std::uint64_t> mDropped;
  std::uint64_t mNextSerial = 1;
};

}  // namespace testwinmm
