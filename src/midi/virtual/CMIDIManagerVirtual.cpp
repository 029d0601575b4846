/*
 * Implements the manager's platform hooks over the VirtualMidiHub singleton. Input ports become
 * CMIDIDeviceVirtual devices, each paired with an output of the matching name. The hub calls
 * StartInput's callback on the port's delivery thread, and OnInput forwards short messages and
 * system-exclusive pieces to the base manager's handlers. Closing clears mInputOpen before the
 * port closes, and swaps the output id out atomically.
 */
#include "midi/virtual/CMIDIManagerVirtual.h"

#include <algorithm>
#include <vector>

#include "midi/CMIDIDeviceHandler.h"
#include "midi/virtual/CMIDIOutputVirtual.h"
#include "support/Log.h"

namespace {

virtualmidi::VirtualMidiHub& Hub() { return virtualmidi::VirtualMidiHub::Instance(); }

// Only the first "MIDIIN" is replaced (six characters); a name without it comes back unchanged, so
// its output must then carry exactly the input's name.
std::string OutputNameFor(std::string name) {
  const auto at = name.find("MIDIIN");
  if (at != std::string::npos) name.replace(at, 6, "MIDIOUT");
  return name;
}

}  // namespace

CMIDIManager* CreatePlatformMIDIManager() { return new CMIDIManagerVirtual(); }

CMIDIManagerVirtual::CMIDIManagerVirtual() = default;

CMIDIManagerVirtual::~CMIDIManagerVirtual() {
  StopAndClose();
  StopThreads();
}

std::uint64_t CMIDIManagerVirtual::PortListStamp() { return Hub().Generation(); }

void CMIDIManagerVirtual::WaitForPortChange(std::uint64_t seen) {
  // The hub checks this stop test under its mutex after each wake-up, so WakeMonitor together with
  // a false mMonitorRunning ends the wait without any port change.
  Hub().WaitForChange(seen, [this] { return !mMonitorRunning; });
}

void CMIDIManagerVirtual::WakeMonitor() { Hub().WakeWaiters(); }

std::vector<CMIDIManager::InputPort> CMIDIManagerVirtual::InputPorts() {
  std::vector<InputPort> ports;
  for (const virtualmidi::PortInfo& port : Hub().Inputs()) ports.push_back({port.id, port.name});
  return ports;
}

bool CMIDIManagerVirtual::PortInUse(virtualmidi::PortId port) {
  for (CMIDIDevice* device : Devices()) {
    const auto* own = dynamic_cast<CMIDIDeviceVirtual*>(device);
    if (own && own->mInputPort == port) return true;
  }
  return false;
}

std::unique_ptr<CMIDIDevice> CMIDIManagerVirtual::OpenDevice(const InputPort& port) {
  const auto id = static_cast<virtualmidi::PortId>(port.id);
  if (PortInUse(id)) return nullptr;
  auto device = std::make_unique<CMIDIDeviceVirtual>();
  device->mInputPort = id;
  device->mName = port.name;
  device->mPortName = port.name;
  device->Identify();
  PairOutput(device.get());
  return device;
}

bool CMIDIManagerVirtual::ReopenInput(CMIDIDevice& base, const InputPort& port) {
  auto* device = dynamic_cast<CMIDIDeviceVirtual*>(&base);
  const auto id = static_cast<virtualmidi::PortId>(port.id);
  if (!device || PortInUse(id)) return false;
  device->mInputPort = id;
  PairOutput(device);
  return true;
}

void CMIDIManagerVirtual::StartInput(CMIDIDevice& base) {
  // The static_cast relies on the device coming from this manager; mInputOpen is set before the
  // port opens so that OnInput does not drop the first delivered message.
  auto* device = static_cast<CMIDIDeviceVirtual*>(&base);
  device->mInputOpen = true;
  const bool opened =
      Hub().OpenInput(device->mInputPort,
                      [this, device](virtualmidi::InputKind kind, const std::uint8_t* data,
                                     std::size_t length) { OnInput(device, kind, data, length); });
  if (!opened) {
    zv::Log("Error opening midi\n");
    device->mInputOpen = false;
  }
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

void CMIDIManagerVirtual::CloseOutput(CMIDIDeviceVirtual* device) {
  // exchange reads the id and leaves kNoPort in one step, so two closers never both close the
  // output and concurrent senders stop at once.
  const virtualmidi::PortId output = device->mOutputPort.exchange(CMIDIDeviceVirtual::kNoPort);
  if (output != CMIDIDeviceVirtual::kNoPort) Hub().CloseOutput(output);
}

bool CMIDIManagerVirtual::InputPortLost(CMIDIDevice& base) {
  const auto* device = dynamic_cast<CMIDIDeviceVirtual*>(&base);
  if (!device || device->mInputPort == CMIDIDeviceVirtual::kNoPort) return false;
  const std::vector<virtualmidi::PortInfo> inputs = Hub().Inputs();
  // Lost means the input id no longer appears among the present inputs; a device with no input
  // port is never reported lost.
  return std::none_of(inputs.begin(), inputs.end(), [device](const virtualmidi::PortInfo& port) {
    return port.id == device->mInputPort;
  });
}

void CMIDIManagerVirtual::ClosePorts(CMIDIDevice& base) {
  auto* device = dynamic_cast<CMIDIDeviceVirtual*>(&base);
  if (!device) return;  // a device of no port
  // mInputOpen drops first, so OnInput ignores any message the hub delivers before CloseInput
  // finishes.
  device->mInputOpen = false;
  if (device->mInputPort != CMIDIDeviceVirtual::kNoPort) Hub().CloseInput(device->mInputPort);
  device->mInputPort = CMIDIDeviceVirtual::kNoPort;
  CloseOutput(device);
}

// Its input was never opened.
void CMIDIManagerVirtual::CloseRefused(CMIDIDevice& base) {
  CloseOutput(static_cast<CMIDIDeviceVirtual*>(&base));
}

void CMIDIManagerVirtual::OpenOutputs() {
  for (const virtualmidi::PortInfo& port : Hub().Outputs()) {
    bool known = false;
    {
      std::lock_guard<std::mutex> lock(mOutputsLock);
      // Outputs match by port id: a port removed and added again under the same name gets a new id
      // and so a new output entry.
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
    // Shorter messages are zero-padded and longer ones cut to three bytes, so HandleShortMessage
    // always reads exactly three.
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
    // A driver asking for a size of 0 would make the loop spin forever, so the rest of the buffer
    // is dropped instead.
    if (piece == 0) return;
    // Example: with a piece size of 256 after the kMaxSysExBytes cap and a 600-byte buffer, the
    // driver gets 256, then 256, then 88 bytes.
    const auto size = static_cast<std::uint16_t>(std::min(piece, length - offset));
    HandleSysExBuffer(device, data + offset, size);
    offset += size;
  }
}

void CMIDIManagerVirtual::Send(const std::uint8_t* data, std::uint16_t length,
                               CMIDIDevice* device) {
  auto* own = dynamic_cast<CMIDIDeviceVirtual*>(device);
  // Devices of other back ends, and devices without a paired output, send nothing; if the hub
  // refuses because the output was removed or closed, the failure is only logged.
  if (!own || own->mOutputPort == CMIDIDeviceVirtual::kNoPort) return;
  if (!Hub().Send(own->mOutputPort, data, length)) zv::Log("midi send failed!\n");
}

void CMIDIManagerVirtual::SendSysEx(const std::uint8_t* data, std::uint16_t length,
                                    CMIDIDevice* device) {
  Send(data, length, device);
}
