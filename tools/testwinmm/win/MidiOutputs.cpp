/*
 * Implements the output side of the test MIDI API. Each open handle is a heap record whose address
 * is the HMIDIOUT, kept in mHandles under mLock, and Open and Close pair each record with the
 * hub's OpenOutput and CloseOutput. Message calls first check that the handle exists and the hub
 * still has its port open, then append the accepted bytes to that port's queue in mSent, which the
 * control side drains oldest first with TakeSent. Long sends complete at once and raise MOM_DONE
 * after mLock is released. FailLongSends arms a per-port count of long sends that fail with
 * MIDIERR_NOTREADY.
 */
#include "MidiOutputs.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "MidiHeaders.h"

namespace testwinmm {
namespace {

using virtualmidi::PortId;
using virtualmidi::VirtualMidiHub;

}  // namespace

// The range tests run in order, so each covers only what the earlier ones let through: 0x80 to
// 0xBF, 0xC0 to 0xDF, then 0xE0 to 0xEF; for example 0x90 gives 3, 0xC5 gives 2, 0xF2 gives 3 and
// 0xF8 gives 1.
std::size_t ShortMessageLength(std::uint8_t status) {
  if (status < 0x80) return 0;
  if (status < 0xC0) return 3;
  if (status < 0xE0) return 2;
  if (status < 0xF0) return 3;
  switch (status) {
    case 0xF0:
      return 0;
    case 0xF1:  // time code quarter frame
    case 0xF3:  // song select
      return 2;
    case 0xF2:  // song position
      return 3;
    default:  // tune request, end of exclusive, undefined and real-time bytes
      return 1;
  }
}

// A function-local static, built on the first call; the language makes that first construction
// thread-safe.
MidiOutputs& MidiOutputs::Instance() {
  static MidiOutputs outputs;
  return outputs;
}

// The raw value is only used as a map key and never dereferenced, so a stale or made-up handle
// gives null; callers hold mLock.
MidiOutputs::Handle* MidiOutputs::Find(HMIDIOUT handle) {
  const auto it = mHandles.find(reinterpret_cast<Handle*>(handle));
  return it == mHandles.end() ? nullptr : it->second.get();
}

// The port is read under mLock but the hub is asked after the lock is released; a handle whose
// port was unplugged stays in mHandles and gets MMSYSERR_NODRIVER.
MMRESULT MidiOutputs::LivePort(HMIDIOUT value, PortId& port) {
  {
    std::lock_guard<std::mutex> lock(mLock);
    const Handle* handle = Find(value);
    if (!handle) return MMSYSERR_INVALHANDLE;
    port = handle->port;
  }
  // Unplugging a port closes it in the hub.
  return VirtualMidiHub::Instance().IsOutputOpen(port) ? MMSYSERR_NOERROR : MMSYSERR_NODRIVER;
}

UINT MidiOutputs::Count() { return static_cast<UINT>(VirtualMidiHub::Instance().Outputs().size()); }

// A value below the current port count is read as an index; any other value is tried as an open
// handle, whose port is then looked up by id in the same snapshot of the port list.
MMRESULT MidiOutputs::PortName(UINT_PTR device, std::string& name) {
  const std::vector<virtualmidi::PortInfo> outputs = VirtualMidiHub::Instance().Outputs();
  if (device < outputs.size()) {
    name = outputs[device].name;
    return MMSYSERR_NOERROR;
  }
  PortId port = 0;
  {
    std::lock_guard<std::mutex> lock(mLock);
    const Handle* handle = Find(reinterpret_cast<HMIDIOUT>(device));
    if (!handle) return MMSYSERR_BADDEVICEID;
    port = handle->port;
  }
  for (const virtualmidi::PortInfo& info : outputs) {
    if (info.id == port) {
      name = info.name;
      return MMSYSERR_NOERROR;
    }
  }
  return MMSYSERR_NODRIVER;
}

MMRESULT MidiOutputs::Open(HMIDIOUT* result, UINT index, DWORD_PTR callback, DWORD_PTR instance,
                           DWORD flags) {
  if (!result) return MMSYSERR_INVALPARAM;
  const DWORD type = flags & CALLBACK_TYPEMASK;
  // Only CALLBACK_NULL and CALLBACK_FUNCTION are accepted, and any bit outside the callback-type
  // mask is refused too, so CALLBACK_WINDOW or extra flag bits give MMSYSERR_INVALFLAG.
  if ((type != CALLBACK_NULL && type != CALLBACK_FUNCTION) ||
      (flags & ~static_cast<DWORD>(CALLBACK_TYPEMASK))) {
    return MMSYSERR_INVALFLAG;
  }
  VirtualMidiHub& hub = VirtualMidiHub::Instance();
  const std::vector<virtualmidi::PortInfo> outputs = hub.Outputs();
  if (index >= outputs.size()) return MMSYSERR_BADDEVICEID;
  const PortId port = outputs[index].id;

  // The record is built before mLock is taken; on an early return under the lock the unique_ptr
  // frees it, and its address becomes a handle only once it is in mHandles.
  auto record = std::make_unique<Handle>();
  Handle* handle = record.get();
  record->port = port;
  // With CALLBACK_NULL the stored callback is 0, whatever pointer the caller passed.
  record->callback = type == CALLBACK_FUNCTION ? callback : 0;
  record->instance = instance;
  {
    std::lock_guard<std::mutex> lock(mLock);
    // The hub lets any number of openers share a port; the system's driver does not.
    const bool taken = std::any_of(mHandles.begin(), mHandles.end(), [port](const auto& entry) {
      return entry.second->port == port;
    });
    if (taken) return MMSYSERR_ALLOCATED;
    if (!hub.OpenOutput(port)) return MMSYSERR_BADDEVICEID;  // unplugged meanwhile
    mHandles.emplace(handle, std::move(record));
  }
  *result = reinterpret_cast<HMIDIOUT>(handle);
  // MOM_OPEN is sent after *result is set and with mLock released, so the callback may call back
  // into this class.
  DriverCall{handle->callback, handle, MOM_OPEN, handle->instance, 0, 0}.Run();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiOutputs::Close(HMIDIOUT value) {
  std::unique_ptr<Handle> record;
  {
    std::lock_guard<std::mutex> lock(mLock);
    const auto it = mHandles.find(reinterpret_cast<Handle*>(value));
    if (it == mHandles.end()) return MMSYSERR_INVALHANDLE;
    // The record is moved out before the entry is erased so it outlives the map entry; MOM_CLOSE
    // below still passes its address as the handle, and it is freed when Close returns.
    record = std::move(it->second);
    mHandles.erase(it);
    VirtualMidiHub::Instance().CloseOutput(record->port);
  }
  DriverCall{record->callback, record.get(), MOM_CLOSE, record->instance, 0, 0}.Run();
  return MMSYSERR_NOERROR;
}

MMRESULT MidiOutputs::Reset(HMIDIOUT value) {
  // Long messages complete before midiOutLongMsg returns, so no buffer is ever pending, and no
  // note-off traffic is recorded: tests see only what the application sent.
  std::lock_guard<std::mutex> lock(mLock);
  return Find(value) ? MMSYSERR_NOERROR : MMSYSERR_INVALHANDLE;
}

MMRESULT MidiOutputs::ShortMsg(HMIDIOUT value, DWORD message) {
  PortId port = 0;
  const MMRESULT live = LivePort(value, port);
  if (live != MMSYSERR_NOERROR) return live;
  // The message is unpacked low byte first: 0x00403C90 gives 0x90, 0x3C, 0x40. Only the first
  // length bytes are recorded, so the spare bytes of a two-byte or one-byte message are dropped.
  const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(message & 0xFF),
                                 static_cast<std::uint8_t>((message >> 8) & 0xFF),
                                 static_cast<std::uint8_t>((message >> 16) & 0xFF)};
  const std::size_t length = ShortMessageLength(bytes[0]);
  if (length == 0) return MMSYSERR_INVALPARAM;
  // mLock is taken again only to append, since LivePort released it.
  std::lock_guard<std::mutex> lock(mLock);
  mSent[port].push_back(Sent{std::vector<std::uint8_t>(bytes, bytes + length), false});
  return MMSYSERR_NOERROR;
}

MMRESULT MidiOutputs::Prepare(HMIDIOUT value, MIDIHDR* header, UINT size) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!Find(value)) return MMSYSERR_INVALHANDLE;
  return PrepareHeader(header, size, MAXDWORD);
}

MMRESULT MidiOutputs::Unprepare(HMIDIOUT value, MIDIHDR* header, UINT size) {
  std::lock_guard<std::mutex> lock(mLock);
  if (!Find(value)) return MMSYSERR_INVALHANDLE;
  return UnprepareHeader(header, size);
}

MMRESULT MidiOutputs::LongMsg(HMIDIOUT value, MIDIHDR* header, UINT size) {
  PortId port = 0;
  DriverCall done;
  {
    std::lock_guard<std::mutex> lock(mLock);
    Handle* handle = Find(value);
    if (!handle) return MMSYSERR_INVALHANDLE;
    // Checks run in a fixed order, so a bad handle is reported before a bad header, and an
    // unprepared or already queued header is refused before anything is recorded.
    if (!header || !HeaderSizeValid(size) || !header->lpData || header->dwBufferLength == 0) {
      return MMSYSERR_INVALPARAM;
    }
    if (!(header->dwFlags & MHDR_PREPARED)) return MIDIERR_UNPREPARED;
    if (header->dwFlags & MHDR_INQUEUE) return MIDIERR_STILLPLAYING;
    port = handle->port;
    // The MOM_DONE call is built under the lock from the handle's fields, so running it later
    // needs no access to the record.
    done = DriverCall{handle->callback,
                      handle,
                      MOM_DONE,
                      handle->instance,
                      reinterpret_cast<DWORD_PTR>(header),
                      0};
  }
  // A port unplugged since the checks above gives MMSYSERR_NODRIVER with nothing recorded and the
  // header left unmarked.
  if (!VirtualMidiHub::Instance().IsOutputOpen(port)) return MMSYSERR_NODRIVER;
  {
    std::lock_guard<std::mutex> lock(mLock);
    // operator[] creates a zero count for a port never armed, so such ports always pass; an armed
    // count of 2 makes the next two long sends on the port return MIDIERR_NOTREADY, each with
    // nothing recorded and the header unchanged.
    int& failures = mFailLongSends[port];
    if (failures > 0) {
      --failures;
      return MIDIERR_NOTREADY;
    }
    const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
    mSent[port].push_back(
        Sent{std::vector<std::uint8_t>(data, data + header->dwBufferLength), true});
    // Sent at once: the buffer is done before the call returns.
    header->dwFlags = (header->dwFlags & ~static_cast<DWORD>(MHDR_INQUEUE)) | MHDR_DONE;
  }
  // MOM_DONE runs with mLock released, after the header is already flagged done.
  done.Run();
  return MMSYSERR_NOERROR;
}

// Returns the oldest message's length, or 0 when the port has none. With a null or too small
// buffer the message stays queued and only its length comes back, so the caller can grow the
// buffer and ask again; isLong is written only when a message is taken.
std::size_t MidiOutputs::TakeSent(PortId port, std::uint8_t* buffer, std::size_t capacity,
                                  int* isLong) {
  std::lock_guard<std::mutex> lock(mLock);
  const auto it = mSent.find(port);
  if (it == mSent.end() || it->second.empty()) return 0;
  Sent& oldest = it->second.front();
  const std::size_t length = oldest.bytes.size();
  if (!buffer || capacity < length) return length;
  std::memcpy(buffer, oldest.bytes.data(), length);
  if (isLong) *isLong = oldest.isLong ? 1 : 0;
  it->second.pop_front();
  return length;
}

void MidiOutputs::FailLongSends(PortId port, int count) {
  std::lock_guard<std::mutex> lock(mLock);
  // A negative count is stored as 0, which disarms the port.
  mFailLongSends[port] = std::max(count, 0);
}

// Drops recorded messages and armed failures for every port; open handles are left as they are.
void MidiOutputs::Forget() {
  std::lock_guard<std::mutex> lock(mLock);
  mSent.clear();
  mFailLongSends.clear();
}

}  // namespace testwinmm
