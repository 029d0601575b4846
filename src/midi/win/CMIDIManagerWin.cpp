#include "midi/win/CMIDIManagerWin.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "midi/CMIDIDeviceHandler.h"
#include "midi/win/CMIDIDeviceWin.h"
#include "midi/win/CMIDIOutputWin.h"
#include "support/Log.h"

namespace {

std::string OutputNameFor(std::string name) {
  const auto at = name.find("MIDIIN");
  if (at != std::string::npos) name.replace(at, 6, "MIDIOUT");
  return name;
}

void LogOpenError(MMRESULT result) {
  switch (result) {
    case MMSYSERR_BADDEVICEID:
      zv::Log("MMSYSERR_BADDEVICEID\n");
      break;
    case MMSYSERR_ALLOCATED:
      zv::Log("MMSYSERR_ALLOCATED: The device is already in use.\n");
      break;
    case MMSYSERR_NOMEM:
      zv::Log("MMSYSERR_NOMEM: Memory allocation error, or device already in use.\n");
      break;
    case MMSYSERR_INVALFLAG:
      zv::Log("MMSYSERR_INVALFLAG\n");
      break;
    case MMSYSERR_INVALPARAM:
      zv::Log("MMSYSERR_INVALPARAM\n");
      break;
    default:
      zv::Log("Unknown error code: %d\n", static_cast<int>(result));
      break;
  }
}

// The system calls this on its own thread for every input event of every open port; the
// instance value is the device. Nothing may escape into the system.
void CALLBACK MidiInputCallback(HMIDIIN, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                DWORD_PTR param2) {
  try {
    auto* manager = static_cast<CMIDIManagerWin*>(CMIDIManager::PeekInstance());
    if (manager) {
      manager->OnInput(reinterpret_cast<CMIDIDeviceWin*>(instance), message, param1, param2);
    }
  } catch (const std::exception& e) {
    zv::Log("MIDI input callback: %s\n", e.what());
  } catch (...) {
    zv::Log("MIDI input callback: unknown exception\n");
  }
}

}  // namespace

CMIDIManager* CreatePlatformMIDIManager() { return new CMIDIManagerWin(); }

CMIDIManagerWin::CMIDIManagerWin() = default;

CMIDIManagerWin::~CMIDIManagerWin() {
  StopAndClose();
  mOutputQueue.Stop();
  StopThreads();
}

std::uint64_t CMIDIManagerWin::PortListStamp() { return midiInGetNumDevs(); }

std::vector<CMIDIManager::InputPort> CMIDIManagerWin::InputPorts() {
  std::vector<InputPort> ports;
  const UINT count = midiInGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    MIDIINCAPSA caps{};
    // A port whose name cannot be read is still opened: InitDevice logs why it is refused.
    const bool named = midiInGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR;
    ports.push_back(InputPort{i, named ? caps.szPname : ""});
  }
  return ports;
}

std::unique_ptr<CMIDIDevice> CMIDIManagerWin::OpenDevice(const InputPort& port) {
  const auto index = static_cast<UINT>(port.id);
  auto device = std::make_unique<CMIDIDeviceWin>();
  HMIDIIN handle = nullptr;
  // Ports open already answer "allocated" and are skipped.
  const MMRESULT result =
      midiInOpen(&handle, index, reinterpret_cast<DWORD_PTR>(&MidiInputCallback),
                 reinterpret_cast<DWORD_PTR>(device.get()), CALLBACK_FUNCTION);
  if (result != MMSYSERR_NOERROR) {
    zv::Log("Error opening midi\n");
    device.reset();
    LogOpenError(result);
    return nullptr;
  }
  device->mInputHandle = handle;
  InitDevice(*device, index);
  return device;
}

void CMIDIManagerWin::InitDevice(CMIDIDeviceWin& device, UINT index) {
  device.mInputIndex = index;
  MIDIINCAPSA caps{};
  const MMRESULT result = midiInGetDevCapsA(index, &caps, sizeof caps);
  if (result != MMSYSERR_NOERROR) {
    device.mType = kInvalidType;
    device.SetId(kInvalidType);
    if (result == MMSYSERR_BADDEVICEID) zv::Log("MMSYSERR_BADDEVICEID");
    if (result == MMSYSERR_INVALPARAM) zv::Log("MMSYSERR_INVALPARAM");
    return;
  }
  device.mName = caps.szPname;
  device.mPortName = caps.szPname;
  device.Identify();
  device.PairOutput(OutputNameFor(device.mPortName));
}

void CMIDIManagerWin::StartInput(CMIDIDevice& base) {
  auto& device = static_cast<CMIDIDeviceWin&>(base);
  const MMRESULT result = midiInStart(device.mInputHandle);
  if (result != MMSYSERR_NOERROR) {
    zv::Log("midiInStart MMSYSERR %d", static_cast<int>(result));
    return;
  }
  // The system-exclusive buffer, of the size the driver asks for (none without a driver).
  device.StartSysExInput();
}

void CMIDIManagerWin::OpenOutputs() {
  const UINT count = midiOutGetNumDevs();
  for (UINT i = 0; i < count; ++i) {
    MIDIOUTCAPSA caps{};
    std::string name;
    if (midiOutGetDevCapsA(i, &caps, sizeof caps) == MMSYSERR_NOERROR) name = caps.szPname;
    {
      // Every scan after a plug-in sees the ports listed before: they are not added twice.
      std::lock_guard<std::mutex> lock(mOutputsLock);
      const bool known = std::any_of(mOutputs.begin(), mOutputs.end(), [&](const auto& output) {
        const auto* port = dynamic_cast<const CMIDIOutputWin*>(output.get());
        return port && port->mIndex == i && port->mBaseName == name;
      });
      if (known) continue;
    }
    zv::Log("MIDI output found: %s\n", name.c_str());
    std::unique_ptr<CMIDIOutput> output = std::make_unique<CMIDIOutputWin>(name, i);
    AddOutput(output);
  }
}

void CMIDIManagerWin::OnInput(CMIDIDeviceWin* device, UINT message, DWORD_PTR param1, DWORD_PTR) {
  if (!mOpen || !device) return;
  switch (message) {
    case MIM_OPEN:
      zv::Log("MIM_OPEN\n");
      return;
    case MIM_CLOSE:
      zv::Log("MIM_CLOSE\n");
      return;
    case MIM_ERROR:
      zv::Log("MIM_ERROR\n");
      return;
    case MIM_DATA: {
      if (!device->mInputOpen) return;  // closing began
      const std::uint8_t bytes[3] = {static_cast<std::uint8_t>(param1 & 0xFF),
                                     static_cast<std::uint8_t>((param1 >> 8) & 0xFF),
                                     static_cast<std::uint8_t>((param1 >> 16) & 0xFF)};
      HandleShortMessage(device, bytes);
      // A controller in use keeps the computer and its display awake.
      SetThreadExecutionState(ES_SYSTEM_REQUIRED | ES_DISPLAY_REQUIRED);
      return;
    }
    case MIM_LONGDATA:
    case MIM_LONGERROR: {
      auto* header = reinterpret_cast<MIDIHDR*>(param1);
      if (!header) return;
      // The buffer is this callback's now: a driver replaced meanwhile leaves it alone.
      device->SysExBufferReturned();
      if (message == MIM_LONGERROR) {
        zv::Log("MIM_LONGERROR\n");
      } else if (device->mInputOpen && header->dwBytesRecorded > 0) {
        const auto* data = reinterpret_cast<const std::uint8_t*>(header->lpData);
        // The buffer holds at most kMaxSysExBytes, so the length fits in 16 bits.
        const auto length = static_cast<std::uint16_t>(
            std::min<DWORD>(header->dwBytesRecorded, header->dwBufferLength));
        HandleSysExBuffer(device, data, length);
      }
      // Queued again at the size of the driver now in place, unless closing began or there is
      // no driver.
      device->RequeueSysExInput();
      return;
    }
    default:
      return;
  }
}

void CMIDIManagerWin::Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) {
  auto* own = dynamic_cast<CMIDIDeviceWin*>(device);
  if (!own || !own->mOutputOpen || (!data && length > 0)) return;
  // One message of at most three bytes travels as a short message. Anything longer (a
  // system-exclusive message, or several messages of a feedback burst, which a short message
  // would cut to its first) goes as one long message, which the sender thread sends: its driver
  // may keep it waiting, and the caller is often the system's input callback.
  mOutputQueue.Send(*own, data, length);
}

void CMIDIManagerWin::FlushSends() { mOutputQueue.Flush(); }

void CMIDIManagerWin::ReleaseOutput(CMIDIDeviceWin& device) { mOutputQueue.Release(device); }

void CMIDIManagerWin::SendSysEx(const std::uint8_t* data, std::uint16_t length,
                                CMIDIDevice* device) {
  Send(data, length, device);
}

void CMIDIManagerWin::ClosePorts(CMIDIDevice& base) {
  auto* own = dynamic_cast<CMIDIDeviceWin*>(&base);
  if (!own) return;  // a device of no port
  CMIDIDeviceWin& device = *own;
  // Callbacks still running see this and leave the buffer alone.
  device.StopSysExInput();
  if (HMIDIIN input = device.mInputHandle) {
    const char* name = device.mPortName.c_str();
    MMRESULT result = midiInStop(input);
    if (result != MMSYSERR_NOERROR) {
      zv::Log("midiInStop MMSYSERR %d device: %s", static_cast<int>(result), name);
    }
    const bool buffered = device.SysExBufferPrepared();
    if (device.Handler() || buffered) {
      result = midiInReset(input);
      if (result != MMSYSERR_NOERROR) {
        zv::Log("midiInReset MMSYSERR %d device: %s", static_cast<int>(result), name);
      }
      result = midiInUnprepareHeader(input, &device.mSysExHeader, sizeof(MIDIHDR));
      if (result != MMSYSERR_NOERROR) {
        zv::Log("midiInUnprepareHeader MMSYSERR %d device: %s", static_cast<int>(result), name);
      }
    }
    result = midiInClose(input);
    if (result == MIDIERR_STILLPLAYING) {
      // A callback that ran as closing began queued the buffer again: take it back once more.
      midiInReset(input);
      midiInUnprepareHeader(input, &device.mSysExHeader, sizeof(MIDIHDR));
      result = midiInClose(input);
    }
    if (result != MMSYSERR_NOERROR) {
      zv::Log("midiInClose MMSYSERR %d device: %s", static_cast<int>(result), name);
    }
    // Only now no callback can touch the buffer any more.
    device.ReleaseSysExBuffer();
  }
  // What is queued for the port goes out before its handle closes.
  mOutputQueue.Release(device);
  device.CloseOutput(true);
  device.mInputHandle = nullptr;
}

void CMIDIManagerWin::CloseRefused(CMIDIDevice& base) {
  auto& device = static_cast<CMIDIDeviceWin&>(base);
  midiInClose(device.mInputHandle);
  device.mInputHandle = nullptr;
  device.CloseOutput(false);
}

// No port is left to send to.
void CMIDIManagerWin::PortsClosed() { mOutputQueue.Stop(); }

bool CMIDIManagerWin::ReopenInput(CMIDIDevice& base, const InputPort& port) {
  auto* own = dynamic_cast<CMIDIDeviceWin*>(&base);
  if (!own) return false;
  CMIDIDeviceWin& device = *own;
  const auto index = static_cast<UINT>(port.id);
  HMIDIIN handle = nullptr;
  if (midiInOpen(&handle, index, reinterpret_cast<DWORD_PTR>(&MidiInputCallback),
                 reinterpret_cast<DWORD_PTR>(&device), CALLBACK_FUNCTION) != MMSYSERR_NOERROR) {
    return false;
  }
  device.mInputHandle = handle;
  device.mInputIndex = index;
  device.PairOutput(OutputNameFor(device.mPortName));
  device.mInputOpen = true;
  return true;
}

bool CMIDIManagerWin::InputPortLost(CMIDIDevice& base) {
  auto* own = dynamic_cast<CMIDIDeviceWin*>(&base);
  UINT id = 0;
  // An input whose port was unplugged no longer answers for its port.
  return own && own->mInputHandle && midiInGetID(own->mInputHandle, &id) != MMSYSERR_NOERROR;
}
