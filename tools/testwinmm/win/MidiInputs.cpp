/*
 * Serves the midiIn half of winmm over the in-memory hub. Each open handle is a heap record keyed
 * by its own address, and that address is also the HMIDIIN given to the application. Open
 * registers the record, then asks the hub to open the port with a lambda carrying the record
 * pointer and its serial; the hub calls Deliver through that lambda. Deliver finds the record
 * again by pointer and serial under mLock, so a closed handle gets nothing. Callbacks are
 * collected as DriverCall values under mLock and run after it is released. Long messages fill
 * queued headers in order, and bytes with no queued buffer are counted per port.
 */
#include "MidiInputs.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "MidiHeaders.h"

namespace testwinmm {
namespace {

using virtualmidi::PortId;
using virtualmidi::VirtualMidiHub;

// The index of a port in the current input list, or -1 when it was removed.
long IndexOf(PortId port) {
  // The list is fetched anew on each call, so the index shifts down when an earlier port is
  // unplugged.
  const std::vector<virtualmidi::PortInfo> inputs = VirtualMidiHub::Instance().Inputs();
  for (std::size_t i = 0; i < inputs.size(); ++i) {
    if (inputs[i].id == port) return static_cast<long>(i);
  }
  return -1;
}

}  // namespace

MidiInputs& MidiInputs::Instance() {
  static MidiInputs inputs;
  return inputs;
}

MidiInputs::Handle* MidiInputs::Find(HMIDIIN handle) {
  // Unknown values simply miss the map; the pointer is never dereferenced before it is found
  // there.
  const auto it = mHandles.find(reinterpret_cast<Handle*>(handle));
  return it == mHandles.end() ? nullptr : it->second.get();
}

MidiInputs::Handle* MidiInputs::FindDelivering(Handle* handle, std::uint64_t serial) {
  const auto it = mHandles.find(handle);
  // The serial guards against a reused address: if a record at address A with serial 3 is closed
  // and a new record lands at A with serial 4, a late delivery carrying 3 is dropped.
  if (it == mHandles.end() || it->second->serial != serial) return nullptr;
  return it->second.get();
}

DWORD MidiInputs::Timestamp(const Handle& handle) {
  // A stopped handle stamps 0; a started one stamps milliseconds since its first Start, truncated
  // to DWORD.
  if (!handle.started) return 0;
  const auto elapsed = std::chrono::steady_clock::now() - handle.startTime;
  return static_cast<DWORD>(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

DriverCall MidiInputs::Call(Handle& handle, UINT message, DWORD_PTR param1, DWORD_PTR param2) {
  return DriverCall{handle.callback, &handle, message, handle.instance, param1, param2};
}

UINT MidiInputs::Count() { return static_cast<UINT>(VirtualMidiHub::Instance().Inputs().size()); }

MMRESULT MidiInputs::PortName(UINT_PTR device, std::string& name) {
  const std::vector<virtualmidi::PortInfo> inputs = VirtualMidiHub::Instance().Inputs();
  // A value below the input count is taken as an index; otherwise it is tried as an open handle.
  // For example, with two inputs, device 5 is looked up as a handle.
  if (device < inputs.size()) {
    name = inputs[device].name;
    return MMSYSERR_NOERROR;
  }
  PortId port = 0;
  {
    std::lock_guard<std::mutex> lock(mLock);
    const Handle* handle = Find(reinterpret_cast<HMIDIIN>(device));
    if (!handle) return MMSYSERR_BADDEVICEID;
    port = handle->port;
  }
  for (const virtualmidi::PortInfo& info : inputs) {
    if (info.id == port) {
      name = info.name;
      return MMSYSERR_NOERROR;
    }
  }
  // The handle is valid but its port has been unplugged.
  return MMSYSERR_NODRIVER;
}

MMRESULT MidiInputs::Open(HMIDIIN* result, UINT index, DWORD_PTR callback, DWORD_PTR instance,
                          DWORD flags) {
  if (!result) return MMSYSERR_INVALPARAM;
  // For example, CALLBACK_FUNCTION | MIDI_IO_STATUS is accepted, while CALLBACK_WINDOW or any
  // unknown bit answers MMSYSERR_INVALFLAG.
  const DWORD type = flags & CALLBACK_TYPEMASK;
  // Only callback functions are delivered; window, thread and event notification are not.
  if ((type != CALLBACK_NULL && type != CALLBACK_FUNCTION) ||
      (flags & ~static_cast<DWORD>(CALLBACK_TYPEMASK | MIDI_IO_STATUS))) {
    return MMSYSERR_INVALFLAG;
  }
  VirtualMidiHub& hub = VirtualMidiHub::Instance();
  const std::vector<virtualmidi::PortInfo> inputs = hub.Inputs();
  if (index >= inputs.size()) return MMSYSERR_BADDEVICEID;

  auto record = std::make_unique<Handle>();
  Handle* handle = record.get();
  record->port = inputs[index].id;
  // The callback is kept only for the function type, so DriverCall::Run does nothing for a
  // CALLBACK_NULL handle.
  record->callback = type == CALLBACK_FUNCTION ? callback : 0;
  record->instance = instance;
  // MIM_OPEN is built while record still owns the handle; it runs only once the hub has accepted
  // the port.
  const DriverCall opened = Call(*record, MIM_OPEN, 0, 0);
  std::uint64_t serial = 0;
  {
    std::lock_guard<std::mutex> lock(mLock);
    serial = record->serial = mNextSerial++;
    mHandles.emplace(handle, std::move(record));
  }
  // The record is already in the table so that a delivery arriving at once finds it.
  const bool ok = hub.OpenInput(
      handle->port,
      [this, handle, serial](virtualmidi::InputKind kind, const std::uint8_t* data,
                             std::size_t length) { Deliver(handle, serial, kind, data, length); });
  // If the port is still listed, the hub refused because it is taken (ALLOCATED); otherwise it
  // vanished between listing and opening (BADDEVICEID).
  if (!ok) {
    const bool present = IndexOf(handle->port) >= 0;
    std::lock_guard<std::mutex> lock(mLock);
    mHandles.erase(handle);
    return present ? MMSYSERR_ALLOCATED : MMSYSERR_BADDEVICEID;
  }
  *result = reinterpret_cast<HMIDIIN>(handle);
  opened.Run();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::Close(HMIDIIN value) {
  std::unique_ptr<Handle> record;
  {
    std::lock_guard<std::mutex> lock(mLock);
    const auto it = mHandles.find(reinterpret_cast<Handle*>(value));
    if (it == mHandles.end()) return MMSYSERR_INVALHANDLE;
    // Close is refused while buffers are queued; Reset returns them.
    if (!it->second->buffers.empty()) return MIDIERR_STILLPLAYING;
    record = std::move(it->second);
    mHandles.erase(it);
  }
  // Out of the table, the handle gets no further deliveries; this waits for one running now.
  VirtualMidiHub::Instance().CloseInput(record->port);
  // MIM_CLOSE runs after the record leaves the table; the record is destroyed when this function
  // returns.
  Call(*record, MIM_CLOSE, 0, 0).Run();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::Start(HMIDIIN value) {
  std::lock_guard<std::mutex> lock(mLock);
  Handle* handle = Find(value);
  if (!handle) return MMSYSERR_INVALHANDLE;
  // A repeated Start keeps the first start time, so timestamps do not restart.
  if (!handle->started) {
    handle->started = true;
    handle->startTime = std::chrono::steady_clock::now();
  }
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::Stop(HMIDIIN value) {
  // A buffer is filled by one message at a time, so there is never a partly filled one to return.
  std::lock_guard<std::mutex> lock(mLock);
  Handle* handle = Find(value);
  if (!handle) return MMSYSERR_INVALHANDLE;
  // Queued buffers stay queued; deliveries are ignored until the next Start.
  handle->started = false;
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::Reset(HMIDIIN value) {
  std::vector<DriverCall> calls;
  {
    std::lock_guard<std::mutex> lock(mLock);
    Handle* handle = Find(value);
    if (!handle) return MMSYSERR_INVALHANDLE;
    // The time is taken before started is cleared, because a stopped handle would stamp 0.
    const DWORD time = Timestamp(*handle);
    handle->started = false;
    for (MIDIHDR* header : handle->buffers) {
      header->dwBytesRecorded = 0;
      // Each returned buffer comes back with zero bytes, marked DONE and no longer INQUEUE.
      header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
      calls.push_back(Call(*handle, MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), time));
    }
    handle->buffers.clear();
  }
  // The buffers come back on this thread before the call returns.
  for (const DriverCall& call : calls) call.Run();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::Prepare(HMIDIIN value, MIDIHDR* header, UINT size) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!Find(value)) return MMSYSERR_INVALHANDLE;
  // Input buffers are capped at 64 KB.
  return PrepareHeader(header, size, kMaxInputBuffer);
}

MMRESULT MidiInputs::Unprepare(HMIDIIN value, MIDIHDR* header, UINT size) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!Find(value)) return MMSYSERR_INVALHANDLE;
  return UnprepareHeader(header, size);
}

MMRESULT MidiInputs::AddBuffer(HMIDIIN value, MIDIHDR* header, UINT size) {
  std::lock_guard<std::mutex> lock(mLock);
  Handle* handle = Find(value);
  if (!handle) return MMSYSERR_INVALHANDLE;
  // AddBuffer has no length cap. A header that passes these checks but was never prepared answers
  // MIDIERR_UNPREPARED.
  if (!header || !HeaderSizeValid(size) || !header->lpData || header->dwBufferLength == 0) {
    return MMSYSERR_INVALPARAM;
  }
  if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
  // The same header cannot be queued twice.
  if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
  header->dwBytesRecorded = 0;
  header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_DONE)) | MHDR_INQUEUE;
  handle->buffers.push_back(header);
  return MMSYSERR_NOERROR;
}

MMRESULT MidiInputs::GetId(HMIDIIN value, UINT* index) {
  PortId port = 0;
  {
    std::lock_guard<std::mutex> lock(mLock);
    const Handle* handle = Find(value);
    if (!handle) return MMSYSERR_INVALHANDLE;
    port = handle->port;
  }
  // The handle is checked first, so a bad handle with a null pointer answers INVALHANDLE.
  if (!index) return MMSYSERR_INVALPARAM;
  const long position = IndexOf(port);
  // The port was unplugged: this is how an application notices.
  if (position < 0) return MMSYSERR_NODRIVER;
  *index = static_cast<UINT>(position);
  return MMSYSERR_NOERROR;
}

void MidiInputs::Deliver(Handle* handle, std::uint64_t serial, virtualmidi::InputKind kind,
                         const std::uint8_t* data, std::size_t length) {
  try {
    if (kind == virtualmidi::InputKind::kLong) {
      // Long messages take the lock once per buffer in their own loop.
      DeliverLong(handle, serial, data, length);
      return;
    }
    DriverCall call;
    {
      std::lock_guard<std::mutex> lock(mLock);
      Handle* live = FindDelivering(handle, serial);
      // A short message for a stopped or closed handle is dropped without being counted.
      if (!live || !live->started) return;
      DWORD message = 0;
      // Packs up to three bytes with the status in the low byte: 0x90, 0x3C, 0x64 gives
      // 0x00643C90. A shorter message leaves the upper bytes zero.
      for (std::size_t i = 0; i < std::min<std::size_t>(length, 3); ++i) {
        message |= static_cast<DWORD>(data[i]) << (8 * i);
      }
      call = Call(*live, MIM_DATA, message, Timestamp(*live));
    }
    call.Run();
  } catch (...) {
    // Nothing may leave the delivery thread; a failed allocation loses this message only.
  }
}

void MidiInputs::DeliverLong(Handle* handle, std::uint64_t serial, const std::uint8_t* data,
                             std::size_t length) {
  std::size_t offset = 0;
  // One queued buffer after the other, each returned as soon as it is full or the message ends.
  while (offset < length) {
    DriverCall call;
    {
      std::lock_guard<std::mutex> lock(mLock);
      Handle* live = FindDelivering(handle, serial);
      // When stopped, the rest of the message is lost without being counted as dropped.
      if (!live || !live->started) return;
      if (live->buffers.empty()) {
        // Only the undelivered remainder is counted. A 10-byte message with one 4-byte buffer
        // delivers 4 bytes and counts 6 as dropped.
        mDropped[live->port] += length - offset;
        return;
      }
      MIDIHDR* header = live->buffers.front();
      live->buffers.pop_front();
      const std::size_t count = std::min<std::size_t>(length - offset, header->dwBufferLength);
      std::memcpy(header->lpData, data + offset, count);
      offset += count;
      header->dwBytesRecorded = static_cast<DWORD>(count);
      header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
      call = Call(*live, MIM_LONGDATA, reinterpret_cast<DWORD_PTR>(header), Timestamp(*live));
    }
    // Each buffer's callback runs outside the lock, so the callback may queue a buffer that the
    // next turn of the loop then uses.
    call.Run();
  }
}

bool MidiInputs::IsOpen(PortId port) {
  std::lock_guard<std::mutex> lock(mLock);
  // True when any handle has the port open; the table is scanned linearly.
  return std::any_of(mHandles.begin(), mHandles.end(),
                     [port](const auto& entry) { return entry.second->port == port; });
}

std::uint64_t MidiInputs::DroppedSysEx(PortId port) {
  std::lock_guard<std::mutex> lock(mLock);
  const auto it = mDropped.find(port);
  return it == mDropped.end() ? 0 : it->second;
}

void MidiInputs::ForgetCounts() {
  std::lock_guard<std::mutex> lock(mLock);
  // Only drop counts are cleared; open handles and their queued buffers are left untouched.
  mDropped.clear();
}

}  // namespace testwinmm
