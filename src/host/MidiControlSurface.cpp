#include "host/MidiControlSurface.h"

#include "host/MixerStrips.h"
#include "ipc/ZVIPC.h"
#include "ipc/ZVIPCFactory.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVLayerObserver.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "setup_ui/OpenSetup.h"
#include "setup_ui/ZVSetupController.h"
#include "support/Clock.h"
#include "support/Log.h"
#include "support/TextConversion.h"

namespace ZelvaneMidi {

namespace {

using MixerStrips::kMasterStrip;
using MixerStrips::kNoStrip;

// The scale of the surface's own shuttle (slot 10).
constexpr float kShuttleScale = 32.0f;

}  // namespace

std::atomic<MidiControlSurface*> currentSurface{nullptr};

// --- Construction ------------------------------------------------------------------------------

MidiControlSurface::MidiControlSurface(std::uint32_t mode, const BasicSuite* basic)
    : hostMode(mode), basicSuite(basic), updateChecked(zv::GetClock().CalendarSeconds()) {
  if (hostMode == 1) {
    CMIDIManager* manager = CMIDIManager::AcquireShare();
    mHoldsManagerShare = true;
    manager->Start();
    currentSurface = this;
    processor = std::make_unique<CMIDIProcessorPremiere>(this);
    manager->AddProcessor(processor.get());
    manager->StartDeviceReport();
    zv::Settings loaded;
    loaded.updateChecked = updateChecked;
    zv::LoadSettings(loaded, zv::GetSettingsPath());
    updateChecked = loaded.updateChecked;
    // Joined at destruction, so it never writes to a surface that is gone.
    mUpdateCheck.Start(updateChecked);
    ipc = zv::ipc::CreateDisplayChannel();
    ipc->mReceiver = this;
    ipc->Connect();
  } else if (hostMode == 0) {
    currentSurface = this;
  }
}

MidiControlSurface::~MidiControlSurface() {
  mUpdateCheck.Stop();
  StopFollowUp();
  // The processor leaves the MIDI manager before the channel goes, so that no MIDI thread is
  // inside a send to the display program while it is destroyed.
  DetachProcessor();
  if (ipc) {
    ipc->Disconnect();
    ipc.reset();
  }
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  // Another plug-in instance may still run on the manager: only the last user shuts it down.
  if (mHoldsManagerShare) {
    CMIDIManager::ReleaseShare();
  } else if (manager && CMIDIManager::Shares() == 0) {
    manager->Shutdown();
  }
  processor.reset();
  MidiControlSurface* self = this;
  currentSurface.compare_exchange_strong(self, nullptr);
}

// --- Connect ------------------------------------------------------------------------------------

const void* MidiControlSurface::AcquireSuite(const char* name, std::int32_t version) {
  if (!basicSuite || !basicSuite->AcquireSuite) return nullptr;
  const void* suite = nullptr;
  if (basicSuite->AcquireSuite(name, version, &suite) != 0) return nullptr;
  return suite;
}

HostSuites MidiControlSurface::Suites() const {
  std::lock_guard<std::mutex> lock(mSuitesLock);
  return mSuites;
}

void MidiControlSurface::UseSuites(const HostSuites& suites) {
  std::lock_guard<std::mutex> lock(mSuitesLock);
  mSuites = suites;
}

void MidiControlSurface::ReleaseHostSuites() {
  // Withdrawn first, so a MIDI thread that takes the suites from now on finds none instead of
  // one being released.
  HostSuites old;
  {
    std::lock_guard<std::mutex> lock(mSuitesLock);
    old = mSuites;
    mSuites = HostSuites{};
  }
  auto release = [this](const void* suite, const char* name, std::int32_t version) {
    if (suite && basicSuite && basicSuite->ReleaseSuite) basicSuite->ReleaseSuite(name, version);
  };
  release(old.strings, TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION);
  release(old.host, TROVIA_HOST_SUITE, TROVIA_HOST_SUITE_VERSION);
  release(old.transport, TROVIA_HOST_TRANSPORT_SUITE, TROVIA_HOST_TRANSPORT_SUITE_VERSION);
  release(old.command, TROVIA_HOST_COMMAND_SUITE, TROVIA_HOST_COMMAND_SUITE_VERSION);
  release(old.mixer, TROVIA_HOST_MIXER_SUITE, TROVIA_HOST_MIXER_SUITE_VERSION);
  release(old.lumetri, TROVIA_HOST_LUMETRI_SUITE, TROVIA_HOST_LUMETRI_SUITE_VERSION);
}

void MidiControlSurface::Connect(void* hostReference) {
  ReleaseHostSuites();
  if (!hostReference) return;
  // Built aside and published whole: MIDI threads use the suites while the host reconnects.
  HostSuites suites;
  auto publish = [&] {
    std::lock_guard<std::mutex> lock(mSuitesLock);
    mSuites = suites;
  };
  suites.strings = static_cast<const StringSuite*>(
      AcquireSuite(TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION));
  suites.host = static_cast<const ControlSurfaceHostSuite*>(
      AcquireSuite(TROVIA_HOST_SUITE, TROVIA_HOST_SUITE_VERSION));
  if (!suites.host) {
    publish();
    return;
  }

  auto acquire = [&](const char* name, std::int32_t version, HostGetRefFn getRef, void*& ref,
                     const char* failure) -> const void* {
    const void* suite = AcquireSuite(name, version);
    if (!suite) return nullptr;
    if (getRef && getRef(hostReference, &ref) == 0) return suite;
    if (basicSuite && basicSuite->ReleaseSuite) basicSuite->ReleaseSuite(name, version);
    ref = nullptr;
    if (failure) zv::Log("%s", failure);
    return nullptr;
  };
  suites.transport = static_cast<const ControlSurfaceHostTransportSuite*>(
      acquire(TROVIA_HOST_TRANSPORT_SUITE, TROVIA_HOST_TRANSPORT_SUITE_VERSION,
              suites.host->GetTransportRef, suites.transportRef, nullptr));
  suites.command = static_cast<const ControlSurfaceHostCommandSuite*>(
      acquire(TROVIA_HOST_COMMAND_SUITE, TROVIA_HOST_COMMAND_SUITE_VERSION,
              suites.host->GetCommandRef, suites.commandRef, nullptr));
  suites.mixer = static_cast<const ControlSurfaceHostMixerSuite*>(
      acquire(TROVIA_HOST_MIXER_SUITE, TROVIA_HOST_MIXER_SUITE_VERSION, suites.host->GetMixerRef,
              suites.mixerRef, nullptr));
  suites.lumetri = static_cast<const ControlSurfaceHostLumetriSuite*>(acquire(
      TROVIA_HOST_LUMETRI_SUITE, TROVIA_HOST_LUMETRI_SUITE_VERSION, suites.host->GetLumetriRef,
      suites.lumetriRef, "GetLumetriRef() returned error code\n"));
  if (suites.transport || suites.command) suites.hostRef = hostReference;
  publish();
  ReadCommandTable(suites);
}

void MidiControlSurface::ReadCommandTable(const HostSuites& suites) {
  if (!suites.command || !suites.command->GetCommandCount || !suites.command->GetCommand) return;
  std::uint32_t count = 0;
  suites.command->GetCommandCount(suites.commandRef, &count);
  std::vector<CommandInfo> listed;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Declared last to first, so that they go back to the host in the order it made them.
    ScopedHostString s4(suites.strings), s3(suites.strings), s2(suites.strings), s1(suites.strings);
    // Only strings the editor made are disposed: a refused call made none.
    if (suites.command->GetCommand(suites.commandRef, i, s1.Slot(), s2.Slot(), s3.Slot(),
                                   s4.Slot()) != 0) {
      continue;
    }
    for (ScopedHostString* made : {&s1, &s2, &s3, &s4}) made->Hold();
    CommandInfo command{HostStringToText(s1.Get()), HostStringToText(s3.Get()),
                        HostStringToText(s4.Get())};
    {
      std::lock_guard<std::mutex> lock(mCacheLock);
      commands.emplace(command.id, command.name);  // an existing id keeps its name
    }
    listed.push_back(std::move(command));
  }
  std::lock_guard<std::mutex> lock(mCacheLock);
  commandList = std::move(listed);
}

// --- ControlSurface suite -----------------------------------------------------------------------

std::int32_t MidiControlSurface::Surface1() { return kStatusOk; }

std::int32_t MidiControlSurface::Surface2(std::uint32_t* out) {
  *out = 1;
  return kStatusOk;
}

std::int32_t MidiControlSurface::GetTransportRef(void** out) {
  *out = static_cast<adobesdk::ControlSurfaceTransportBase*>(this);
  return kStatusOk;
}

std::int32_t MidiControlSurface::GetMixerRef(void** out) {
  *out = static_cast<adobesdk::ControlSurfaceMixerBase*>(this);
  return kStatusOk;
}

std::int32_t MidiControlSurface::Surface5(void**) { return kStatusOk; }

std::int32_t MidiControlSurface::GetCommandRef(void** out) {
  *out = static_cast<adobesdk::ControlSurfaceCommandBase*>(this);
  return kStatusOk;
}

std::int32_t MidiControlSurface::GetLumetriRef(void** out) {
  *out = static_cast<adobesdk::ControlSurfaceLumetriBase*>(this);
  return kStatusOk;
}

std::int32_t MidiControlSurface::Idle() {
  if (!processor) return kStatusOk;
  const std::int64_t now = zv::GetClock().SteadyNanoseconds();
  if (!messageShown) {
    if (!mixerDirty) {
      CMIDIManager::GetInstance()->Update();
    } else {
      processor->ForEachMapper([](CMIDI2FunctionMapper& m) { m.UpdateDisplayLabels(); });
      if (!ipcMessagePending) mixerDirty = false;
    }
  } else if (now - messageTime > kMessageHoldNanoseconds) {
    processor->ForEachMapper([](CMIDI2FunctionMapper& m) { m.UpdateDisplayLabels(); });
    messageShown = false;
  }
  if (layerInfoDirty) {
    const auto mappers = processor->Mappers();
    if (!mappers->empty()) mappers->front()->SendLayerInfo();
    if (!ipcMessagePending) layerInfoDirty = false;
  }
  if (keyLEDsDirty) {
    processor->ForEachMapper([](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
    keyLEDsDirty = false;
  }
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetAutomationMode(std::uint32_t channelId, std::int32_t mode) {
  const HostSuites suites = Suites();
  if (suites.mixer && suites.mixer->SetAutomationMode) {
    suites.mixer->SetAutomationMode(suites.mixerRef, channelId, mode);
  }
  return kStatusOk;
}

std::int32_t MidiControlSurface::Shuttle(std::int32_t forwardSpeed, std::int32_t reverseSpeed) {
  const HostSuites suites = Suites();
  if (!suites.transport || !suites.transport->Shuttle) return kStatusOk;
  if (forwardSpeed != 0) {
    suites.transport->Shuttle(suites.transportRef, static_cast<float>(forwardSpeed), kShuttleScale,
                              0);
  } else if (reverseSpeed != 0) {
    suites.transport->Shuttle(suites.transportRef, static_cast<float>(reverseSpeed), kShuttleScale,
                              1);
  }
  return kStatusOk;
}

// --- Own operations -----------------------------------------------------------------------------

void MidiControlSurface::ShowSetupWindow(void* ownerWindow) {
  if (setupOpen.exchange(true)) return;
  // Cleared however the window ends, so that a failure never locks the window out for good.
  struct OpenFlag {
    std::atomic<bool>& flag;
    ~OpenFlag() { flag = false; }
  } const open{setupOpen};
  {
    // Its destructor takes it out of the manager's processors and the layer observers, so no
    // thread calls it once the window has gone.
    ZVSetupController controller(processor.get(), this);
    // Without MIDI (another host mode) there is nothing to learn from, and no manager is made
    // for the window's sake.
    if (CMIDIManager* manager = CMIDIManager::PeekInstance()) manager->AddProcessor(&controller);
    AddLayerObserver(&controller);
    const ZVSetupController::CurrentScope current(controller);
    OpenSetup(controller, ownerWindow);
  }
}

void MidiControlSurface::AddLayerObserver(ZVLayerObserver* observer) {
  mLayerObservers.Add(observer);
}

void MidiControlSurface::RemoveLayerObserver(ZVLayerObserver* observer) {
  mLayerObservers.Remove(observer);
}

void MidiControlSurface::DetachProcessor() {
  CMIDIManager* manager = CMIDIManager::PeekInstance();
  if (processor && manager) manager->RemoveProcessor(processor.get());
}

bool MidiControlSurface::IsLastMidiUser() const {
  const int shares = CMIDIManager::Shares();
  return mHoldsManagerShare ? shares <= 1 : shares == 0;
}

void MidiControlSurface::Disconnect() {
  // No message may change a mapping while its file is written: the processor leaves first.
  DetachProcessor();
  SaveSettings();
  // The controllers and the manager are shared by every instance: while another one still runs
  // on them, this one takes away only its own processor.
  if (!IsLastMidiUser()) return;
  CMIDIManager* manager = CMIDIManager::GetInstance();
  for (CMIDIDevice* device : manager->Devices()) device->ClearFeedback();
  manager->Stop();
  manager->RemoveAllProcessors();
}

void MidiControlSurface::SaveSettings() {
  zv::Settings current;
  current.updateChecked = updateChecked;
  zv::SaveSettings(current, [this] {
    if (processor) processor->SaveAllMappings();
  });
}

// --- Host strings -------------------------------------------------------------------------------

std::string MidiControlSurface::HostStringToText(const HostString& string) {
  const HostSuites suites = Suites();
  if (!suites.strings || !suites.strings->CopyToUTF8) return {};
  char buffer[1024];
  std::uint32_t size = sizeof buffer;
  if (suites.strings->CopyToUTF8(&string, buffer, &size) != 0) return {};
  buffer[sizeof buffer - 1] = '\0';
  // Text inside the program is UTF-8, whatever the host sends: a lone surrogate of its UTF-16, a
  // stray byte or a character cut off by the buffer becomes U+FFFD, so odd names never reach the
  // displays, the display program or the host again as ill-formed text.
  return zv::Utf16ToUtf8(zv::Utf8ToUtf16(buffer));
}

ScopedHostString MidiControlSurface::MakeHostString(const std::string& text) {
  const HostSuites suites = Suites();
  ScopedHostString made(suites.strings);
  // The editor takes UTF-8 only, and names from mapping files or devices may be any bytes.
  if (suites.strings && suites.strings->MakeFromUTF8) {
    made.Receive([&](HostString* out) {
      return suites.strings->MakeFromUTF8(zv::ToValidUtf8(text).c_str(), out);
    });
  }
  return made;
}

// --- Guarded caches -----------------------------------------------------------------------------

bool MidiControlSurface::FaderCacheValue(std::uint32_t strip, float& value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  const auto it = faderCache.find(strip);
  if (it == faderCache.end()) return false;
  value = it->second;
  return true;
}

void MidiControlSurface::SetFaderCache(std::uint32_t strip, float value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  faderCache[strip] = value;
}

bool MidiControlSurface::PanCacheValue(std::uint32_t strip, float& value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  const auto it = panCache.find(strip);
  if (it == panCache.end()) return false;
  value = it->second;
  return true;
}

void MidiControlSurface::SetPanCache(std::uint32_t strip, float value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  panCache[strip] = value;
}

bool MidiControlSurface::LumetriCacheValue(const std::string& name, float& value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  const auto it = lumetriCache.find(name);
  if (it == lumetriCache.end()) return false;
  value = it->second;
  return true;
}

void MidiControlSurface::SetLumetriCache(const std::string& name, float value) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  lumetriCache[name] = value;
}

std::vector<std::pair<std::string, float>> MidiControlSurface::LumetriCacheCopy() {
  std::lock_guard<std::mutex> lock(mCacheLock);
  return {lumetriCache.begin(), lumetriCache.end()};
}

std::string MidiControlSurface::CommandName(const std::string& commandId) const {
  std::lock_guard<std::mutex> lock(mCacheLock);
  const auto it = commands.find(commandId);
  return it == commands.end() ? std::string() : it->second;
}

std::map<std::string, std::string> MidiControlSurface::Commands() const {
  std::lock_guard<std::mutex> lock(mCacheLock);
  return commands;
}

std::vector<HostFacade::CommandInfo> MidiControlSurface::HostCommands() const {
  std::lock_guard<std::mutex> lock(mCacheLock);
  return commandList;
}

bool MidiControlSurface::IsSelected(std::uint32_t strip) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  return strip < selectionMask.size() && selectionMask[strip];
}

void MidiControlSurface::SetSelected(std::uint32_t strip, bool selected) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  if (strip >= selectionMask.size()) selectionMask.resize(strip + 1);
  selectionMask[strip] = selected;
}

void MidiControlSurface::ResizeSelectionMask(std::size_t bits) {
  std::lock_guard<std::mutex> lock(mCacheLock);
  if (selectionMask.size() != bits) selectionMask.resize(bits);
}

std::size_t MidiControlSurface::SelectionMaskBits() const {
  std::lock_guard<std::mutex> lock(mCacheLock);
  return selectionMask.size();
}

}  // namespace ZelvaneMidi
