#include "midi/virtual/CMIDIManagerVirtual.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "midi/CMIDIDeviceHandler.h"
#include "midi/virtual/CMIDIOutputVirtual.h"
#include "support/Log.h"

namespace {

virtualmidi::VirtualMidiHub& Hub() { return virtualmidi::VirtualMidiHub::Instance(); }

std::string OutputNameFor(std::string name) {
  const auto at = name.find("MIDIIN");
  if (at != std::string::npos) name.replace(at, 6, "MIDIOUT");
  return name;
}

}  // namespace

CMIDIManager* CreatePlatformMIDIManager() { return new CMIDIManagerVirtual(); }

CMIDIManagerVirtual::CMIDIManagerVirtual() = default;

CMIDIManagerVirtual::~CMIDIManagerVirtual() {
  mMonitorRunning = false;
  Hub().WakeWaiters();
  if (mMonitorThread.joinable()) mMonitorThread.join();
  if (mCloseThread.joinable()) mCloseThread.join();
  CloseAll();
  StopThreads();
}

void CMIDIManagerVirtual::Start() {
  if (mOpen) return;
  // Taken before the ports are opened, so a port plugged in meanwhile is not missed.
  const std::uint64_t seen = Hub().Generation();
  OpenInputs();
  mMonitorRunning = true;
  if (!mMonitorThread.joinable()) {
    mMonitorThread = std::thread([this, seen] { HotPlugMonitor(seen); });
  }
}

void CMIDIManagerVirtual::OpenInputs() {
  for (const virtualmidi::PortInfo& port : Hub().Inputs()) {
    {
      std::lock_guard<std::mutex> lock(mPortsLock);
      if (mOpenPorts.count(port.id)) continue;  // already open: a platform answers "allocated"
    }
    // An unplugged controller whose port is back takes it again, with its name and mapping.
    if (auto* gone = dynamic_cast<CMIDIDeviceVirtual*>(FindGoneDevice(port.name))) {
      gone->mInputPort = port.id;
      PairOutput(gone);
      gone->mPortGone = false;
      zv::Log("MIDI device reconnected: %s\n", gone->mName.c_str());
      OpenInputFor(gone, port.id);
      mOpen = true;
      RequestUpdate(gone);  // the controller shows the editor's state again
      continue;
    }
    auto device = std::make_unique<CMIDIDeviceVirtual>();
    CMIDIDeviceVirtual* raw = device.get();
    raw->mInputPort = port.id;
    raw->mName = port.name;
    raw->mPortName = port.name;
    raw->Identify();
    PairOutput(raw);
    std::unique_ptr<CMIDIDevice> owned = std::move(device);
    if (!AddDevice(owned)) {
      // Refused: its output goes before `owned` destroys it.
      const virtualmidi::PortId output = raw->mOutputPort.exchange(CMIDIDeviceVirtual::kNoPort);
      if (output != CMIDIDeviceVirtual::kNoPort) Hub().CloseOutput(output);
      continue;
    }
    zv::Log("MIDI device found: %s\n", raw->mName.c_str());
    OpenInputFor(raw, port.id);
    mOpen = true;
  }
  OpenOutputs();
}

bool CMIDIManagerVirtual::OpenInputFor(CMIDIDeviceVirtual* device, virtualmidi::PortId port) {
  device->mInputOpen = true;
  {
    std::lock_guard<std::mutex> lock(mPortsLock);
    mOpenPorts[port] = device;
  }
  const bool opened = Hub().OpenInput(
      port, [this, device](virtualmidi::InputKind kind, const std::uint8_t* data,
                           std::size_t length) { OnInput(device, kind, data, length); });
  if (!opened) {
    zv::Log("Error opening midi\n");
    device->mInputOpen = false;
  }
  return opened;
}

void CMIDIManagerVirtual::PairOutput(CMIDIDeviceVirtual* device) {
  if (device->mOutputPort != CMIDIDeviceVirtual::kNoPort) return;
  const std::string outputName = OutputNameFor(device->mPortName);
  for (const virtualmidi::PortInfo& output : Hub().Outputs()) {
    if (output.name == outputName && Hub().OpenOutput(output.id)) {
      device->mOutputPort = output.id;
      return;
    }
  }
}

void CMIDIManagerVirtual::CheckRemovedPorts() {
  std::set<virtualmidi::PortId> present;
  for (const virtualmidi::PortInfo& port : Hub().Inputs()) present.insert(port.id);
  std::set<virtualmidi::PortId> outputs;
  for (const virtualmidi::PortInfo& port : Hub().Outputs()) outputs.insert(port.id);
  std::vector<std::pair<virtualmidi::PortId, CMIDIDeviceVirtual*>> gone;
  {
    std::lock_guard<std::mutex> lock(mPortsLock);
    for (auto it = mOpenPorts.begin(); it != mOpenPorts.end();) {
      if (present.count(it->first)) {
        ++it;
        continue;
      }
      gone.emplace_back(*it);
      it = mOpenPorts.erase(it);
    }
  }
  for (auto& [port, device] : gone) {
    zv::Log("MIDI device removed: %s\n", device->mName.c_str());
    device->mInputOpen = false;
    Hub().CloseInput(port);
    const virtualmidi::PortId output = device->mOutputPort.exchange(CMIDIDeviceVirtual::kNoPort);
    if (output != CMIDIDeviceVirtual::kNoPort) Hub().CloseOutput(output);
    device->mInputPort = CMIDIDeviceVirtual::kNoPort;
    device->mPortGone = true;
  }
}

void CMIDIManagerVirtual::OpenOutputs() {
  for (const virtualmidi::PortInfo& port : Hub().Outputs()) {
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(mOutputsLock);
      known = std::any_of(mOutputs.begin(), mOutputs.end(), [&](const auto& output) {
        return static_cast<CMIDIOutputVirtual&>(*output).mPort == port.id;
      });
    }
    if (known) continue;
    zv::Log("MIDI output found: %s\n", port.name.c_str());
    std::unique_ptr<CMIDIOutput> output = std::make_unique<CMIDIOutputVirtual>(port.name, port.id);
    AddOutput(output);
  }
}

void CMIDIManagerVirtual::OnInput(CMIDIDeviceVirtual* device, virtualmidi::InputKind kind,
                                  const std::uint8_t* data, std::size_t length) {
  if (!mOpen || !device->mInputOpen) return;
  if (kind == virtualmidi::InputKind::kShort) {
    std::uint8_t bytes[3] = {0, 0, 0};
    std::copy(data, data + std::min<std::size_t>(length, 3), bytes);
    HandleShortMessage(device, bytes);
    return;
  }
  // A system-exclusive buffer goes to the driver in pieces of the size it asked for, as a
  // platform fills and returns its input buffers; never larger than a 16-bit length can count,
  // so no piece reaches the driver cut short. The size is asked for each piece under the input
  // lock: a driver replaced after a piece sets the size of the next.
  for (std::size_t offset = 0; offset < length;) {
    const auto input = LockInput();
    const std::shared_ptr<CMIDIDeviceHandler> handler = device->Handler();
    if (!handler) return;
    const std::size_t piece = std::min<std::size_t>(handler->GetSysExBufferSize(), kMaxSysExBytes);
    if (piece == 0) return;
    const auto size = static_cast<std::uint16_t>(std::min(piece, length - offset));
    HandleSysExBuffer(device, data + offset, size);
    offset += size;
  }
}

void CMIDIManagerVirtual::Send(const std::uint8_t* data, std::uint16_t length,
                               CMIDIDevice* device) {
  auto* own = dynamic_cast<CMIDIDeviceVirtual*>(device);
  if (!own || own->mOutputPort == CMIDIDeviceVirtual::kNoPort) return;
  if (!Hub().Send(own->mOutputPort, data, length)) zv::Log("midi send failed!\n");
}

void CMIDIManagerVirtual::SendSysEx(const std::uint8_t* data, std::uint16_t length,
                                    CMIDIDevice* device) {
  Send(data, length, device);
}

void CMIDIManagerVirtual::Stop() {
  mMonitorRunning = false;
  Hub().WakeWaiters();
  if (mCloseThread.joinable()) mCloseThread.join();
  mCloseThread = std::thread([this] { CloseAll(); });
}

void CMIDIManagerVirtual::CloseAll() {
  if (!mOpen.exchange(false)) return;
  std::map<virtualmidi::PortId, CMIDIDeviceVirtual*> ports;
  {
    std::lock_guard<std::mutex> lock(mPortsLock);
    ports.swap(mOpenPorts);
  }
  // No manager lock is held while the ports close: closing waits for a running callback, and the
  // callback may need those locks.
  for (auto& [port, device] : ports) {
    device->mInputOpen = false;
    Hub().CloseInput(port);
    const virtualmidi::PortId output = device->mOutputPort.exchange(CMIDIDeviceVirtual::kNoPort);
    if (output != CMIDIDeviceVirtual::kNoPort) Hub().CloseOutput(output);
  }
  RetireDevices();
  std::lock_guard<std::mutex> lock(mOutputsLock);
  mOutputs.clear();
}

void CMIDIManagerVirtual::Rescan() {
  CloseAll();
  OpenInputs();
}

void CMIDIManagerVirtual::HotPlugMonitor(std::uint64_t seen) {
  while (mMonitorRunning) {
    Hub().WaitForChange(seen, [this] { return !mMonitorRunning; });
    if (!mMonitorRunning) break;
    seen = Hub().Generation();
    CheckRemovedPorts();
    OpenInputs();
  }
}

void CMIDIManagerVirtual::Shutdown() {
  mMonitorRunning = false;
  Hub().WakeWaiters();
  if (mCloseThread.joinable()) mCloseThread.join();
  if (mMonitorThread.joinable()) mMonitorThread.join();
  CMIDIManager::Shutdown();
}
