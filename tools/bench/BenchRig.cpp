/*
 * Builds a throwaway setup for one benchmark case and tears it down again. The constructor makes a
 * uniquely named temporary folder and roots the known folders there. It writes each controller's
 * mapping and optional device settings into that folder, adds a same-named input and output port
 * per controller on the in-memory hub, and connects a control surface to the simulated editor.
 * Devices are then found by port name, and the index of a controller in `controllers` is the `i`
 * of every later call.
 */
#include "BenchRig.h"

#include <fstream>
#include <random>
#include <thread>

#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "support/KnownFolders.h"
#include "support/Platform.h"
#include "support/Settings.h"
#include "support/filesystempath.h"

namespace bench {

namespace {

using Clock = std::chrono::steady_clock;

// The folder of the device settings files, as the devices find it.
std::filesystem::path DeviceSettingsFolder() {
  zv::filesystempath folder(zv::platform::KnownFolder::RoamingAppData);
  folder.append("com.zelvane.MIDI");
  return zv::platform::ToFsPath(folder.native());
}

}  // namespace

BenchRig::BenchRig(const std::vector<ControllerSpec>& controllers, std::size_t tracks,
                   bool editorEcho) {
  std::random_device random;
  // Two random numbers in the name keep rigs of separate runs from sharing files.
  mRoot = std::filesystem::temp_directory_path() /
          ("trovia-bench-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(mRoot);
  // Must come before the folders below are looked up, so the mapping and settings files land
  // inside mRoot.
  zv::SetKnownFolderRoot(mRoot.u8string());
  const auto mappings = zv::platform::ToFsPath(zv::GetUserFolder().native());
  const auto settings = DeviceSettingsFolder();
  std::filesystem::create_directories(mappings);
  std::filesystem::create_directories(settings);
  for (const ControllerSpec& controller : controllers) {
    std::ofstream(mappings / (controller.port + ".dat")) << controller.mapping;
    if (!controller.deviceSettings.empty()) {
      std::ofstream(settings / (controller.port + "_cfg.dat")) << controller.deviceSettings;
    }
  }

  auto& hub = virtualmidi::VirtualMidiHub::Instance();
  // Drops the ports of any earlier rig before this rig's are added.
  hub.Reset();
  for (const ControllerSpec& controller : controllers) {
    hub.AddInput(controller.port);
    mOutputs.push_back(hub.AddOutput(controller.port));
  }

  editor.SetEcho(editorEcho);
  editor.SetRecording(false);
  editor.WithState([tracks](hostsim::EditorState& state) { state.SetTrackCount(tracks); });
  surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(1, editor.Basic());
  surface->Connect(editor.HostReference());
  // One more than `tracks`, leaving room for channel 0, which the mappings bind as the master.
  surface->SetChannelCount(static_cast<std::uint32_t>(tracks + 1));
  mManager = CMIDIManager::GetInstance();
  mOpened = true;
  for (const ControllerSpec& controller : controllers) {
    CMIDIDevice* device = mManager->FindDeviceByName(controller.port);
    // mOpened stays true only if every port's device was found; a null entry is still pushed so
    // indices keep matching the controllers.
    mOpened = mOpened && device != nullptr;
    mDevices.push_back(device);
  }
}

BenchRig::~BenchRig() {
  // The surface goes first, before the hub's ports are reset under it; remove_all takes an error
  // code so the destructor cannot throw.
  surface.reset();
  virtualmidi::VirtualMidiHub::Instance().Reset();
  zv::SetKnownFolderRoot("");
  std::error_code ec;
  std::filesystem::remove_all(mRoot, ec);
}

bool BenchRig::WaitForReport(std::chrono::milliseconds limit) {
  const auto start = Clock::now();
  const auto allReported = [this] {
    for (CMIDIDevice* device : mDevices) {
      if (!device || !device->mReported) return false;
    }
    return true;
  };
  bool reported = allReported();
  // Polls every 5 ms; a null device never counts as reported, so it then waits the whole limit.
  // mReportWaitMs records the time either way.
  while (!reported && Clock::now() - start < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    reported = allReported();
  }
  mReportWaitMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  return reported;
}

CMIDI2FunctionMapper* BenchRig::Mapper(std::size_t i) const {
  if (!surface || !surface->Processor()) return nullptr;
  const auto mappers = surface->Processor()->Mappers();
  for (const auto& mapper : *mappers) {
    // A mapper is matched by its device pointer; nullptr when none uses device `i`.
    if (mapper->GetDevice() == mDevices[i]) return mapper.get();
  }
  return nullptr;
}

void BenchRig::Receive(std::size_t i, const std::uint8_t* bytes) {
  // Hands the bytes to the manager as if device `i` had sent them; `i` is not range-checked.
  mManager->HandleShortMessage(mDevices[i], bytes);
}

std::size_t BenchRig::TakeSentBytes(std::size_t i) {
  std::size_t bytes = 0;
  // TakeSent removes what it returns, so each call counts only bytes sent since the last one;
  // while port sends are discarded, none reach the hub.
  for (const auto& message : virtualmidi::VirtualMidiHub::Instance().TakeSent(mOutputs[i])) {
    bytes += message.size();
  }
  return bytes;
}

void BenchRig::EditorEchoAndIdle() {
  using Kind = hostsim::HostNotification::Kind;
  // Stands in for the host: each editor notification is passed to the surface method for it, then
  // Idle runs once.
  for (const hostsim::HostNotification& n : editor.TakeNotifications()) {
    switch (n.kind) {
      case Kind::kMixerChanged:
        surface->MixerChanged();
        break;
      case Kind::kSelectionChanged:
        surface->SelectionChanged();
        break;
      case Kind::kChannelState:
        surface->SetChannelState(n.channel, n.state, n.value != 0.0f);
        break;
      case Kind::kComponentParameter:
        surface->SetComponentParameter(n.channel, n.component, n.parameter, n.value);
        break;
      case Kind::kTransport:
      case Kind::kLumetriParameter:
        break;  // none of the bound functions changes these
    }
  }
  surface->Idle();
}

float BenchRig::FaderDb(std::size_t track) {
  return editor.WithState(
      [track](hostsim::EditorState& state) { return state.tracks[track].faderDb; });
}

}  // namespace bench
