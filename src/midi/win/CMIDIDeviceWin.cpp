/*
 * Owns one Windows MIDI controller's output handle and its system-exclusive input buffer. The
 * output handle, guarded by mOutputLock, is opened by name or by port, or taken from another
 * device that holds the same port, so that each port has one sender. The input buffer cycles from
 * idle to queued, then back to the callback as returned, then to idle again, all under mSysExLock.
 * It is re-queued at the handler's requested size, capped at kMaxSysExBytes. StopSysExInput must
 * come before the input is reset and closed, and ReleaseSysExBuffer must come after.
 */
#include "midi/win/CMIDIDeviceWin.h"

#include <algorithm>

#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "midi/win/CMIDIManagerWin.h"
#include "midi/win/CMIDIOutputWin.h"
#include "support/Log.h"

CMIDIDeviceWin::CMIDIDeviceWin() = default;

// Closes without logging, whether or not an output was ever opened.
CMIDIDeviceWin::~CMIDIDeviceWin() { CloseOutput(false); }

void CMIDIDeviceWin::Identify() {
  IdentifyFromName();
  SetId(mType);
}

void CMIDIDeviceWin::PairOutput(const std::string& name) {
  // Ports whose name does not match, whose caps cannot be read, or that fail to open are skipped,
  // so the next port with the same name is tried.
  if (mOutputOpen) return;
  const UINT count = midiOutGetNumDevs();
  for (UINT k = 0; k < count; ++k) {
    MIDIOUTCAPSA caps{};
    if (midiOutGetDevCapsA(k, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (name != caps.szPname) continue;
    // Set before the open is attempted: if no matching port opens, the index of the last match
    // remains.
    mOutputIndex = k;
    HMIDIOUT handle = nullptr;
    if (midiOutOpen(&handle, k, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) continue;
    std::lock_guard<std::mutex> lock(mOutputLock);
    mOutputHandle = handle;
    mOutputOpen = true;
    return;
  }
}

void CMIDIDeviceWin::CloseOutput(bool log) {
  std::lock_guard<std::mutex> lock(mOutputLock);
  // Cleared first so that Send stops accepting messages for this device before the handle goes.
  mOutputOpen = false;
  const MMRESULT result = midiOutClose(mOutputHandle);
  if (log && result != MMSYSERR_NOERROR) {
    zv::Log("midiOutClose MMSYSERR %d device: %s", static_cast<int>(result), mPortName.c_str());
  }
  mOutputHandle = nullptr;
}

int CMIDIDeviceWin::SetOutput(CMIDIOutput* output) {
  auto* port = dynamic_cast<CMIDIOutputWin*>(output);
  if (!port) return MMSYSERR_BADDEVICEID;
  const std::uint32_t k = port->mIndex;
  CMIDIDeviceWin* holder = nullptr;
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  if (manager) {
    for (CMIDIDevice* device : manager->Devices()) {
      auto* other = dynamic_cast<CMIDIDeviceWin*>(device);
      if (other && other->mOutputIndex == k) {
        holder = other;
        break;
      }
    }
  }
  // Example: device A holds port 2 and device B calls SetOutput on port 2. Both queues are
  // flushed, B closes its own handle and takes A's, and A's index becomes kHandedOver so it no
  // longer matches port 2.
  if (holder != this) {
    // What is queued for either handle goes out to the port it was meant for first.
    if (auto* win = dynamic_cast<CMIDIManagerWin*>(manager)) {
      win->ReleaseOutput(*this);
      if (holder) win->ReleaseOutput(*holder);
    }
    if (mOutputOpen) CloseOutput(true);
    if (holder) {
      // The other device gives its open handle up: one output port, one sender.
      std::scoped_lock lock(mOutputLock, holder->mOutputLock);
      mOutputHandle = holder->mOutputHandle;
      holder->mOutputHandle = nullptr;
      holder->mOutputOpen = false;
      holder->mOutputIndex = kHandedOver;
    }
  }
  std::lock_guard<std::mutex> lock(mOutputLock);
  mOutputIndex = k;
  // A handle taken over, or already held for this port, is kept rather than reopened.
  if (mOutputHandle) {
    mOutputOpen = true;
    return MMSYSERR_NOERROR;
  }
  HMIDIOUT handle = nullptr;
  const MMRESULT result = midiOutOpen(&handle, k, 0, 0, CALLBACK_NULL);
  if (result == MMSYSERR_NOERROR) {
    mOutputHandle = handle;
    mOutputOpen = true;
  }
  // On failure the index is still k, but the output stays closed.
  return static_cast<int>(result);
}

bool CMIDIDeviceWin::UsesOutput(CMIDIOutput* output) {
  auto* port = dynamic_cast<CMIDIOutputWin*>(output);
  return port && port->mIndex == mOutputIndex;
}

void CMIDIDeviceWin::QueueSysExLocked(const char* what) {
  const std::shared_ptr<CMIDIDeviceHandler> handler = Handler();
  if (!handler) return;  // nothing would take the bytes
  // Never larger than a driver's 16-bit length can count, so a full buffer reaches it whole.
  const auto size = static_cast<DWORD>(
      std::min<std::size_t>(handler->GetSysExBufferSize(), CMIDIManager::kMaxSysExBytes));
  MMRESULT result = MMSYSERR_NOERROR;
  const bool prepared = (mSysExHeader.dwFlags & MHDR_PREPARED) != 0;
  // A buffer prepared at a different size must be unprepared before it is reallocated.
  if (prepared && mSysExHeader.dwBufferLength != size) {
    // Out of the queue, so it can be let go: the driver now in place wants another size.
    result = midiInUnprepareHeader(mInputHandle, &mSysExHeader, sizeof(MIDIHDR));
    if (result != MMSYSERR_NOERROR) {
      zv::Log("%s %d", what, static_cast<int>(result));
      return;
    }
  }
  // The header is reset, which clears its flags, and the buffer is zero-filled. A size of 0 gives
  // a null data pointer.
  if (!prepared || mSysExHeader.dwBufferLength != size) {
    mSysExData.assign(size, 0);
    mSysExHeader = MIDIHDR{};
    mSysExHeader.lpData = mSysExData.empty() ? nullptr : mSysExData.data();
    mSysExHeader.dwBufferLength = size;
    result = midiInPrepareHeader(mInputHandle, &mSysExHeader, sizeof(MIDIHDR));
  }
  // A prepared buffer of the right size skips preparation and is queued directly.
  if (result == MMSYSERR_NOERROR) {
    result = midiInAddBuffer(mInputHandle, &mSysExHeader, sizeof(MIDIHDR));
  }
  if (result != MMSYSERR_NOERROR) {
    zv::Log("%s %d", what, static_cast<int>(result));
    return;
  }
  // On failure the state stays kIdle, so a later DriverChanged or Start can try again.
  mSysExState = SysExState::kQueued;
}

void CMIDIDeviceWin::DriverChanged() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  // A queued or returned buffer is resized when it is queued again.
  if (!mSysExStarted || !mInputOpen || mSysExState != SysExState::kIdle) return;
  QueueSysExLocked("MMSYSERR");
}

void CMIDIDeviceWin::StartSysExInput() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  mSysExStarted = true;
  // The flag is set even when the buffer is out, so that the next requeue proceeds.
  if (mSysExState == SysExState::kIdle) QueueSysExLocked("MMSYSERR");
}

void CMIDIDeviceWin::SysExBufferReturned() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  // kReturned keeps DriverChanged from touching the buffer while the callback reads it.
  mSysExState = SysExState::kReturned;
}

void CMIDIDeviceWin::RequeueSysExInput() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  // Reset to idle even when nothing is queued, so that a later DriverChanged can queue the buffer.
  mSysExState = SysExState::kIdle;
  // Once closing began the buffer stays out: the closer unprepares and frees it.
  if (!mSysExStarted || !mInputOpen) return;
  QueueSysExLocked("midiInAddBuffer MMSYSERR");
}

void CMIDIDeviceWin::StopSysExInput() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  // Both flags are cleared under the lock, so a requeue running at the same time either sees them
  // cleared or has already finished queuing.
  mInputOpen = false;
  mSysExStarted = false;
}

bool CMIDIDeviceWin::SysExBufferPrepared() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  return (mSysExHeader.dwFlags & MHDR_PREPARED) != 0;
}

void CMIDIDeviceWin::ReleaseSysExBuffer() {
  std::lock_guard<std::mutex> lock(mSysExLock);
  mSysExState = SysExState::kIdle;
  mSysExHeader = MIDIHDR{};
  // Swapping with an empty vector frees the storage, not just the contents.
  std::vector<char>().swap(mSysExData);
}
