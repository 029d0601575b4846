#include "midi/win/CMIDIDeviceWin.h"

#include "midi/CMIDIManager.h"
#include "midi/win/CMIDIManagerWin.h"
#include "midi/win/CMIDIOutputWin.h"
#include "support/Log.h"

CMIDIDeviceWin::CMIDIDeviceWin() = default;

CMIDIDeviceWin::~CMIDIDeviceWin() { CloseOutput(false); }

void CMIDIDeviceWin::Identify() {
  IdentifyFromName();
  SetId(mType);
}

void CMIDIDeviceWin::PairOutput(const std::string& name) {
  if (mOutputOpen) return;
  const UINT count = midiOutGetNumDevs();
  for (UINT k = 0; k < count; ++k) {
    MIDIOUTCAPSA caps{};
    if (midiOutGetDevCapsA(k, &caps, sizeof caps) != MMSYSERR_NOERROR) continue;
    if (name != caps.szPname) continue;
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
  return static_cast<int>(result);
}

bool CMIDIDeviceWin::UsesOutput(CMIDIOutput* output) {
  auto* port = dynamic_cast<CMIDIOutputWin*>(output);
  return port && port->mIndex == mOutputIndex;
}
