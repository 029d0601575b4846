#include "host/MidiControlSurface.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "actions/CMIDITransportAction.h"
#include "host/MixerStrips.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVLayerObserver.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "midi/CMIDIManager.h"
#include "support/Clock.h"
#include "support/Log.h"
#include "support/TextConversion.h"

namespace ZelvaneMidi {

std::atomic<MidiControlSurface*> currentSurface{nullptr};

namespace {

using MixerStrips::kMasterStrip;
using MixerStrips::kNoStrip;

// The automation modes pass through the facade unchanged.
static_assert(HostFacade::kAutomationOff == kHostAutomationOff &&
              HostFacade::kAutomationRead == kHostAutomationRead &&
              HostFacade::kAutomationLatch == kHostAutomationLatch &&
              HostFacade::kAutomationTouch == kHostAutomationTouch &&
              HostFacade::kAutomationWrite == kHostAutomationWrite);

// The longest time text asked of the host, and the scale of the surface's own shuttle (slot 10).
constexpr std::uint32_t kTimeDisplayLength = 12;
constexpr float kShuttleScale = 32.0f;
// The pan components are prepared once with this flag.
constexpr TroviaBool kPreparePan = 1;

// The pan components are prepared once per process, not once per surface.
std::once_flag gPanPrepared;
// The previous value of encoder 1 in component mode, process-wide.
std::atomic<float> gLastEncoder1Value{0.0f};

// Time texts longer than 8 characters show '.' between their fields: 01:02:03:04 → 01.02.03.04.
// Characters, not bytes: odd text from the host never has a character cut in two (the text is
// well-formed UTF-8, so every byte that is no continuation byte starts a character).
void DotTimeText(std::string& text) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) starts.push_back(i);
  }
  if (starts.size() <= 8) return;
  starts.push_back(text.size());
  std::string dotted;
  for (std::size_t k = 0; k + 1 < starts.size(); ++k) {
    if (k == 2 || k == 5 || k == 8) {
      dotted += '.';
    } else {
      dotted.append(text, starts[k], starts[k + 1] - starts[k]);
    }
  }
  text = std::move(dotted);
}

bool OnlyQuestionMarksAndBlanks(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '?' || c == ' '; });
}

}  // namespace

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
    // The update check and the pipe to the display program arrive with their own parts; until
    // then nothing is started for them.
  } else if (hostMode == 0) {
    currentSurface = this;
  }
}

MidiControlSurface::~MidiControlSurface() {
  StopFollowUp();
  if (ipc) {
    ipc->Disconnect();
    ipc.reset();
  }
  DetachProcessor();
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
  for (std::uint32_t i = 0; i < count; ++i) {
    // Declared last to first, so that they go back to the host in the order it made them.
    ScopedHostString s4(suites.strings), s3(suites.strings), s2(suites.strings), s1(suites.strings);
    // Only strings the editor made are disposed: a refused call made none.
    if (suites.command->GetCommand(suites.commandRef, i, s1.Slot(), s2.Slot(), s3.Slot(),
                                   s4.Slot()) != 0) {
      continue;
    }
    for (ScopedHostString* made : {&s1, &s2, &s3, &s4}) made->Hold();
    const std::string id = HostStringToText(s3.Get());
    const std::string name = HostStringToText(s4.Get());
    std::lock_guard<std::mutex> lock(mCacheLock);
    commands.emplace(id, name);  // an existing id keeps its name
  }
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

// --- Transport suite ----------------------------------------------------------------------------

void MidiControlSurface::TransportNotification(std::uint32_t kind, bool on) {
  if (!processor) return;
  processor->ForEachMapper([&](CMIDI2FunctionMapper& mapper) {
    if (!mapper.IsEnabled()) return;
    const CMIDITransportAction probe(&mapper, 0, 'K', kind);
    mapper.NotifyMatchingActions(probe, on);
  });
}

std::int32_t MidiControlSurface::SetStopState(bool on) {
  if (on) {
    ClearWinding();
    RequestKeyLEDRefresh();
  } else {
    TransportNotification(CMIDITransportAction::kStop, false);
  }
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetPlayState(bool on) {
  TransportNotification(CMIDITransportAction::kPlay, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetRecordState(bool on) {
  TransportNotification(CMIDITransportAction::kRecord, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetRewindState(bool on) {
  rewinding = on;
  TransportNotification(CMIDITransportAction::kRewind, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetForwardState(bool on) {
  fastForwarding = on;
  TransportNotification(CMIDITransportAction::kForward, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetCycleState(bool on) {
  TransportNotification(CMIDITransportAction::kCycle, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetPauseState(bool on) {
  TransportNotification(CMIDITransportAction::kPause, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetTimeDisplay(std::int32_t format, const HostString* time) {
  const HostSuites suites = Suites();
  if (format != kHostTimeFormatText || !time) return kStatusOk;
  std::string text = HostStringToText(*time);
  DotTimeText(text);
  zv::Log("MidiControlSurface::SetTimeDisplay() %s", text.c_str());
  if (processor)
    processor->ForEachMapper([&](CMIDI2FunctionMapper& m) { m.ShowLayerOnDisplay(text); });
  if (!suites.mixer) return kStatusOk;
  RefreshChannelCount();
  std::vector<std::pair<std::uint32_t, float>> levels;
  const std::uint32_t strips = channelCount;
  for (std::uint32_t strip = 1; strip <= strips; ++strip) {
    const std::uint32_t id = ChannelIdForStrip(suites, strip);
    float level = 0.0f;
    if (suites.mixer->GetMeter &&
        suites.mixer->GetMeter(suites.mixerRef, id, kHostMeterLevel, &level) == 0) {
      levels.emplace_back(strip, level);
    }
  }
  if (!levels.empty() && processor) {
    processor->ForEachMapper([&](CMIDI2FunctionMapper& m) { m.UpdateMeterLevels(levels); });
  }
  return kStatusOk;
}

std::string MidiControlSurface::GetTimeDisplay() {
  const HostSuites suites = Suites();
  std::string text = "0";
  if (suites.transport && suites.transport->GetTimeDisplay) {
    std::int32_t format = 0;
    ScopedHostString time(suites.strings);
    if (time.Receive([&](HostString* out) {
          return suites.transport->GetTimeDisplay(suites.transportRef, &format, kTimeDisplayLength,
                                                  out);
        }) == 0 &&
        format == kHostTimeFormatText) {
      text = HostStringToText(time.Get());
      DotTimeText(text);
    }
  }
  zv::Log("MidiControlSurface::GetTimeDisplay() %s", text.c_str());
  return text;
}

// --- Lumetri suite ------------------------------------------------------------------------------

std::int32_t MidiControlSurface::Lumetri1() { return kStatusOk; }
std::int32_t MidiControlSurface::Lumetri3() { return kStatusOk; }

float MidiControlSurface::ReadLumetri(const std::string& name, float preset) {
  const HostSuites suites = Suites();
  float value = preset;
  if (!suites.lumetri || !suites.lumetri->GetValue) return value;
  const ScopedHostString hostName = MakeHostString(name);
  if (hostName.Held()) suites.lumetri->GetValue(suites.lumetriRef, &hostName.Get(), &value);
  return value;
}

std::int32_t MidiControlSurface::LumetriParameterChanged(const HostString* name, float value) {
  if (!processor || !name) return kStatusOk;
  const std::string text = HostStringToText(*name);
  const float current = ReadLumetri(text, -9.99f);
  if (value != current) {
    processor->ForEachMapper(
        [&](CMIDI2FunctionMapper& m) { m.UpdateLumetriFeedback(text, value); });
    SetLumetriCache(text, value);
  }
  return kStatusOk;
}

std::int32_t MidiControlSurface::LumetriChanged() {
  if (!processor) return kStatusOk;
  zv::Log("MidiControlSurface::LumetriChanged()");
  for (const auto& [name, cached] : LumetriCacheCopy()) {
    const float current = ReadLumetri(name, -9.99f);
    if (current == cached) continue;
    zv::Log("MidiControlSurface::LumetriChanged() true cache %f != %f pr",
            static_cast<double>(cached), static_cast<double>(current));
    processor->ForEachMapper([](CMIDI2FunctionMapper& m) { m.LumetriAllChanged(); });
    break;
  }
  return kStatusOk;
}

// --- Mixer suite --------------------------------------------------------------------------------

std::int32_t MidiControlSurface::Mixer1(std::uint32_t* out) {
  *out = 0xFFFFFFFF;
  return kStatusOk;
}

std::int32_t MidiControlSurface::MixerChanged() {
  RequestDisplayRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SelectionChanged() {
  const std::uint32_t strip = SelectedStrip();
  if (strip <= channelCount && processor) {
    processor->ForEachMapper([&](CMIDI2FunctionMapper& m) { m.UpdateSelectLEDs(strip); });
  }
  if (componentMode) RequestDisplayRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelState(std::uint32_t channelId, std::int32_t state,
                                                 bool on) {
  const std::uint32_t strip = StripForChannelId(channelId);
  if (strip == kMasterStrip || strip > channelCount) return kStatusOk;
  std::uint32_t kind = 0;
  if (!MixerStrips::KindOfHostState(state, kind)) return kStatusOk;
  if (processor) processor->NotifyChannelState(strip, kind, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::Mixer5() {
  RequestKeyLEDRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelOffset(std::int32_t offset) {
  channelOffset = static_cast<std::uint32_t>(offset);
  zv::Log("MidiControlSurface::SetChannelOffset( %d )\n", offset);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelCount(std::uint32_t count) {
  if (count <= 1) return kStatusOk;
  channelCount = count - 1;
  if (multiSelect) {
    std::lock_guard<std::mutex> lock(mCacheLock);
    selectionMask.resize(count);
  }
  mixerDirty = true;
  layerInfoDirty = true;
  return kStatusOk;
}

std::int32_t MidiControlSurface::Mixer8(std::uint32_t, std::uint32_t) { return kStatusOk; }
std::int32_t MidiControlSurface::Mixer9(std::uint32_t, std::uint32_t) { return kStatusOk; }

std::int32_t MidiControlSurface::SetComponentParameter(std::uint32_t channelId,
                                                       std::uint32_t component,
                                                       std::uint32_t parameter, float value) {
  const HostSuites suites = Suites();
  const std::uint32_t strip = StripForChannelId(suites, channelId);
  if (component == kHostComponentPan) {
    const float pan = strip > channelCount ? 0.5f : ReadPan(strip);
    float cached = 0.0f;
    if (!PanCacheValue(strip, cached) || cached != pan) {
      if (processor) {
        processor->ForEachMapper([&](CMIDI2FunctionMapper& m) { m.UpdatePanFeedback(strip, pan); });
      }
      SetPanCache(strip, pan);
    }
  } else if (component == kHostComponentVolume && parameter == kHostVolumeParameter) {
    float real = 0.0f;
    if (strip <= channelCount && suites.mixer && suites.mixer->GetFader) {
      suites.mixer->GetFader(suites.mixerRef, ChannelIdForStrip(suites, strip), &real);
    }
    float cached = 0.0f;
    if (!FaderCacheValue(strip, cached) || cached != real) {
      if (processor) {
        processor->ForEachMapper(
            [&](CMIDI2FunctionMapper& m) { m.UpdateFaderFeedback(strip, real); });
      }
      SetFaderCache(strip, real);
    }
    zv::Log("MidiControlSurface::SetComponentParameter Gain channel %d value %f real %f\n",
            static_cast<int>(strip), static_cast<double>(value), static_cast<double>(real));
  }
  return kStatusOk;
}

std::int32_t MidiControlSurface::Mixer11(bool* out) {
  *out = false;
  return kStatusOk;
}

// --- Pipe channel -------------------------------------------------------------------------------

void MidiControlSurface::DidConnect() {
  zv::GetClock().SleepUntil(zv::GetClock().SteadyNanoseconds() + 500'000'000);
  if (processor) {
    processor->infoClient = true;
    processor->ForEachMapper([](CMIDI2FunctionMapper& m) {
      m.showInfo = true;
      m.infoSent = false;
    });
  }
  std::lock_guard<std::mutex> lock(mFollowUpLock);
  if (mStopping || mFollowUp.joinable()) return;
  // Re-send the layer information a few times while the display program settles. The thread is
  // joined when the surface goes, so it never outlives it.
  mFollowUp = std::thread([this] {
    std::unique_lock<std::mutex> wait(mFollowUpLock);
    if (mFollowUpWake.wait_for(wait, std::chrono::seconds(2), [this] { return mStopping; })) return;
    for (int pass = 0; pass < 9; ++pass) {
      wait.unlock();
      if (currentSurface == this && processor) {
        const auto mappers = processor->Mappers();
        if (!mappers->empty()) mappers->front()->SendLayerInfo();
      }
      wait.lock();
      if (mFollowUpWake.wait_for(wait, std::chrono::seconds(1), [this] { return mStopping; })) {
        return;
      }
    }
  });
}

void MidiControlSurface::StopFollowUp() {
  {
    std::lock_guard<std::mutex> lock(mFollowUpLock);
    mStopping = true;
  }
  mFollowUpWake.notify_all();
  if (mFollowUp.joinable()) mFollowUp.join();
}

// --- Own operations -----------------------------------------------------------------------------

void MidiControlSurface::ShowSetupWindow() {
  if (setupOpen.exchange(true)) return;
  zv::Log("MidiControlSurface::ShowSetupWindow() the setup window is not available yet");
  setupOpen = false;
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

// --- Facade: the connection --------------------------------------------------------------------

void MidiControlSurface::UseProcessor(std::unique_ptr<CMIDIProcessorPremiere> made) {
  processor = std::move(made);
}

void MidiControlSurface::UsePipe(std::unique_ptr<ZVIPC> made) { ipc = std::move(made); }

// --- Facade: strips, fader, pan -----------------------------------------------------------------

std::uint32_t MidiControlSurface::ChannelIdForStrip(std::uint32_t strip) {
  return ChannelIdForStrip(Suites(), strip);
}

std::uint32_t MidiControlSurface::ChannelIdForStrip(const HostSuites& suites, std::uint32_t strip) {
  if (strip > channelCount || !suites.mixer) return 0;
  std::uint32_t id = 0;
  if (strip == kMasterStrip) {
    if (suites.mixer->GetMasterChannelId) suites.mixer->GetMasterChannelId(suites.mixerRef, &id);
  } else if (suites.mixer->GetChannelId) {
    suites.mixer->GetChannelId(suites.mixerRef, channelOffset + strip - 1, &id);
  }
  return id;
}

std::uint32_t MidiControlSurface::StripForChannelId(std::uint32_t channelId) {
  return StripForChannelId(Suites(), channelId);
}

std::uint32_t MidiControlSurface::StripForChannelId(const HostSuites& suites,
                                                    std::uint32_t channelId) {
  if (!suites.mixer) return kNoStrip;
  std::uint32_t master = 0;
  if (suites.mixer->GetMasterChannelId) suites.mixer->GetMasterChannelId(suites.mixerRef, &master);
  if (channelId == master) return kMasterStrip;
  std::uint32_t track = 0;
  if (!suites.mixer->GetTrackIndex ||
      suites.mixer->GetTrackIndex(suites.mixerRef, channelId, &track) != 0) {
    return kNoStrip;
  }
  return track - channelOffset + 1;
}

void MidiControlSurface::SetChannelFaderValue(std::uint32_t strip, float value) {
  const HostSuites suites = Suites();
  zv::Log("Fader VaLue channel: %d = %f \n", static_cast<int>(strip), static_cast<double>(value));
  if (strip > channelCount) return;
  if (std::isnan(value)) {
    zv::Log(" SetChannelFaderValue(NaN)");
    return;
  }
  if (suites.mixer && suites.mixer->SetFader) {
    suites.mixer->SetFader(suites.mixerRef, ChannelIdForStrip(suites, strip), value);
  }
  SetFaderCache(strip, value);
}

float MidiControlSurface::ReadPan(std::uint32_t strip) {
  const HostSuites suites = Suites();
  if (strip > channelCount) return 0.5f;
  float value = 0.5f;
  if (suites.mixer && suites.mixer->GetParameter) {
    suites.mixer->GetParameter(suites.mixerRef, ChannelIdForStrip(suites, strip), kHostComponentPan,
                               kHostPanParameter, &value);
  }
  zv::Log("PAN channel %d = %f \n", static_cast<int>(strip), static_cast<double>(value));
  return value;
}

// Which status the host's track-count query answers on success is not settled: a count comes with
// a non-zero status; otherwise the count the host set (SetChannelCount) stays.
void MidiControlSurface::RefreshChannelCount() {
  const HostSuites suites = Suites();
  std::uint32_t count = 0;
  if (suites.mixer && suites.mixer->GetTrackCount &&
      suites.mixer->GetTrackCount(suites.mixerRef, &count) != 0) {
    channelCount = count;
  }
}

std::uint32_t MidiControlSurface::TrackCount() {
  const HostSuites suites = Suites();
  std::uint32_t count = 0;
  if (suites.mixer && suites.mixer->GetTrackCount) {
    suites.mixer->GetTrackCount(suites.mixerRef, &count);
  }
  return count;
}

float MidiControlSurface::GetChannelPan(std::uint32_t strip) {
  const HostSuites suites = Suites();
  std::call_once(gPanPrepared, [this, &suites] {
    if (!suites.mixer) return;
    RefreshChannelCount();
    for (std::uint32_t s = 1; s <= channelCount; ++s) {
      if (suites.mixer->PrepareComponent) {
        suites.mixer->PrepareComponent(suites.mixerRef, ChannelIdForStrip(suites, s),
                                       kHostComponentPan, kPreparePan);
      }
      SetPanCache(s, 0.5f);
    }
  });
  return ReadPan(strip);
}

std::string MidiControlSurface::GetComponentParameterName(std::uint32_t component,
                                                          std::uint32_t parameter,
                                                          std::uint32_t channelId) {
  const HostSuites suites = Suites();
  if (!suites.mixer || !suites.mixer->GetParameterName) return {};
  ScopedHostString name(suites.strings);
  if (name.Receive([&](HostString* out) {
        return suites.mixer->GetParameterName(suites.mixerRef, channelId, component, parameter,
                                              out);
      }) != 0) {
    return {};
  }
  return HostStringToText(name.Get());
}

void MidiControlSurface::SetChannelPan(std::uint32_t strip, float value) {
  const HostSuites suites = Suites();
  if (strip > channelCount || !suites.mixer) return;
  const std::uint32_t id = ChannelIdForStrip(suites, strip);
  std::uint32_t ignored = 0;
  if (suites.mixer->Fn19) suites.mixer->Fn19(suites.mixerRef, id, &ignored);
  if (suites.mixer->SetParameter) {
    suites.mixer->SetParameter(suites.mixerRef, id, kHostComponentPan, kHostPanParameter, value);
  }
  zv::Log("SET PAN channel %d = %f \n", static_cast<int>(strip), static_cast<double>(value));
  SetPanCache(strip, value);
}

std::string MidiControlSurface::PanName(std::uint32_t strip) {
  if (strip > channelCount) return {};
  return GetComponentParameterName(kHostComponentPan, kHostPanParameter, ChannelIdForStrip(strip));
}

void MidiControlSurface::SpinChannelPan(std::uint32_t strip, float change) {
  const HostSuites suites = Suites();
  const ControlSurfaceHostMixerSuite* mixer = suites.mixer;
  void* const mixerRef = suites.mixerRef;
  if (strip > channelCount || !mixer) return;
  const std::uint32_t id = ChannelIdForStrip(suites, strip);
  if (mixer->ChangeParameter) {
    mixer->ChangeParameter(mixerRef, id, kHostComponentPan, kHostPanParameter, change);
  }
  zv::Log("SPIN PAN channel %d = %f \n", static_cast<int>(strip), static_cast<double>(change));
  const float pan = ReadPan(strip);
  SetPanCache(strip, pan);
}

// --- Facade: the selected channel ---------------------------------------------------------------

std::uint32_t MidiControlSurface::SelectedChannelId() {
  const HostSuites suites = Suites();
  std::uint32_t id = 0;
  if (suites.mixer && suites.mixer->GetSelectedChannel) {
    suites.mixer->GetSelectedChannel(suites.mixerRef, &id);
  }
  return id;
}

std::uint32_t MidiControlSurface::SelectedStrip() {
  const HostSuites suites = Suites();
  std::uint32_t id = 0;
  if (!suites.mixer || !suites.mixer->GetSelectedChannel ||
      suites.mixer->GetSelectedChannel(suites.mixerRef, &id) != 0) {
    return kNoStrip;
  }
  return StripForChannelId(suites, id);
}

void MidiControlSurface::SelectStrip(std::uint32_t strip) {
  const HostSuites suites = Suites();
  if (suites.mixer && suites.mixer->SelectChannel) {
    suites.mixer->SelectChannel(suites.mixerRef, ChannelIdForStrip(suites, strip));
  }
}

// --- Facade: encoders and components ------------------------------------------------------------

bool MidiControlSurface::ChannelHasComponent(std::uint32_t channelId, std::uint32_t component) {
  const HostSuites suites = Suites();
  TroviaBool has = 0;
  if (suites.mixer && suites.mixer->HasComponent) {
    suites.mixer->HasComponent(suites.mixerRef, channelId, component, &has);
  }
  return has != 0;
}

std::string MidiControlSurface::SetEncoderValue(std::uint32_t encoder, float value) {
  const HostSuites suites = Suites();
  if (!componentMode) {
    SetChannelPan(encoder, value);
    return PanName(encoder);
  }
  if (encoder == 0) return {};
  const std::uint32_t channel = SelectedChannelId();
  if (channel == 0) {
    ShowMessage(kSelectChannelMessage);
    return {};
  }
  if (encoder == 1) {
    if (value == 0.0f) {
      componentIndex = MixerStrips::kFirstComponent;
    } else {
      const float previous = gLastEncoder1Value;
      if (value > previous + 0.1f || value < previous - 0.1f) {
        StepComponent(channel, value > previous);
        gLastEncoder1Value = value;
      }
    }
    return {};
  }
  if (!ChannelHasComponent(channel, componentIndex)) return {};
  if (suites.mixer->SetParameter) {
    suites.mixer->SetParameter(suites.mixerRef, channel, componentIndex, encoder - 1, value);
  }
  return GetComponentParameterName(componentIndex, encoder - 1, channel);
}

float MidiControlSurface::GetEncoderValue(std::uint32_t encoder) {
  const HostSuites suites = Suites();
  if (!componentMode) return GetChannelPan(encoder);
  if (encoder == 0) return 0.5f;
  const std::uint32_t channel = SelectedChannelId();
  if (channel == 0) return 0.5f;
  if (encoder == 1) return 0.0f;
  float value = 0.5f;
  if (ChannelHasComponent(channel, componentIndex) && suites.mixer->GetParameter) {
    suites.mixer->GetParameter(suites.mixerRef, channel, componentIndex, encoder - 1, &value);
  }
  return value;
}

std::string MidiControlSurface::SpinEncoder(std::uint32_t encoder, float change) {
  const HostSuites suites = Suites();
  if (!componentMode) {
    SpinChannelPan(encoder, change);
    return PanName(encoder);
  }
  if (encoder == 0 || change == 0.0f) return {};
  const std::uint32_t channel = SelectedChannelId();
  if (channel == 0) {
    ShowMessage(kSelectChannelMessage);
    return {};
  }
  if (encoder == 1) {
    StepComponent(channel, change > 0.0f);
    return {};
  }
  if (!ChannelHasComponent(channel, componentIndex)) return {};
  if (suites.mixer->ChangeParameter) {
    suites.mixer->ChangeParameter(suites.mixerRef, channel, componentIndex, encoder - 1,
                                  change / 10.0f);
  }
  return GetComponentParameterName(componentIndex, encoder - 1, channel);
}

void MidiControlSurface::StepComponent(std::uint32_t channelId, bool up) {
  const std::uint32_t start = componentIndex;
  if ((up && start >= MixerStrips::kLastComponent) ||
      (!up && start <= MixerStrips::kFirstComponent)) {
    return;
  }
  for (std::uint32_t candidate = MixerStrips::NextComponent(start, up); candidate != 0;
       candidate = MixerStrips::NextComponent(candidate, up)) {
    if (ChannelHasComponent(channelId, candidate)) {
      componentIndex = candidate;
      RequestDisplayRefresh();
      RequestKeyLEDRefresh();
      return;
    }
  }
}

void MidiControlSurface::EnterComponentMode() {
  componentMode = true;
  componentIndex = MixerStrips::kFirstComponent;
}

void MidiControlSurface::LeaveComponentMode() { componentMode = false; }

// A component the host cannot answer for counts as on.
bool MidiControlSurface::IsComponentOn(std::uint32_t channelId) {
  const HostSuites suites = Suites();
  TroviaBool on = 1;
  if (suites.mixer && suites.mixer->GetComponentOn) {
    suites.mixer->GetComponentOn(suites.mixerRef, channelId, componentIndex, &on);
  }
  return on != 0;
}

void MidiControlSurface::SetComponentOn(std::uint32_t channelId, bool on) {
  const HostSuites suites = Suites();
  if (suites.mixer && suites.mixer->SetComponentOn) {
    suites.mixer->SetComponentOn(suites.mixerRef, channelId, componentIndex, on ? 1 : 0);
  }
}

bool MidiControlSurface::SelectedComponentCount(std::uint32_t& count) {
  const HostSuites suites = Suites();
  std::uint32_t selected = 0;
  if (!suites.mixer || !suites.mixer->GetSelectedChannel ||
      suites.mixer->GetSelectedChannel(suites.mixerRef, &selected) != 0 || selected == 0 ||
      !suites.mixer->GetComponentValue) {
    return false;
  }
  return suites.mixer->GetComponentValue(suites.mixerRef, selected, componentIndex, &count) == 0;
}

// --- Facade: clip mixer -------------------------------------------------------------------------

bool MidiControlSurface::ClipMixerShown() {
  const HostSuites suites = Suites();
  TroviaBool on = 0;
  if (suites.mixer && suites.mixer->GetClipMixer) suites.mixer->GetClipMixer(suites.mixerRef, &on);
  return on != 0;
}

void MidiControlSurface::ShowClipMixer(bool on) {
  const HostSuites suites = Suites();
  if (suites.mixer && suites.mixer->SetClipMixer) {
    suites.mixer->SetClipMixer(suites.mixerRef, on ? 1 : 0);
  }
}

// --- Facade: channel state, names, automation ---------------------------------------------------

bool MidiControlSurface::ChannelStateOn(std::uint32_t strip, HostChannelState state) {
  const HostSuites suites = Suites();
  if (strip > channelCount) return false;
  const std::uint32_t id = ChannelIdForStrip(suites, strip);
  TroviaBool on = 0;
  if (suites.mixer && suites.mixer->GetChannelState) {
    suites.mixer->GetChannelState(suites.mixerRef, id, state, &on);
  }
  return on != 0;
}

bool MidiControlSurface::GetChannelRecord(std::uint32_t strip) {
  return ChannelStateOn(strip, kHostChannelRecord);
}

bool MidiControlSurface::GetChannelSolo(std::uint32_t strip) {
  return ChannelStateOn(strip, kHostChannelSolo);
}

bool MidiControlSurface::GetChannelMute(std::uint32_t strip) {
  return ChannelStateOn(strip, kHostChannelMute);
}

void MidiControlSurface::SwitchChannelState(std::uint32_t strip, std::uint32_t kind, bool on) {
  const HostSuites suites = Suites();
  HostChannelState state = kHostChannelMute;
  if (!MixerStrips::HostStateOf(kind, state)) return;
  if (suites.mixer && suites.mixer->SetChannelState) {
    suites.mixer->SetChannelState(suites.mixerRef, ChannelIdForStrip(suites, strip), state,
                                  on ? 1 : 0);
  }
}

std::string MidiControlSurface::GetChannelNameText(std::uint32_t strip, std::uint32_t maxLength) {
  const HostSuites suites = Suites();
  if (strip > channelCount || !suites.mixer || !suites.mixer->GetChannelName) return {};
  ScopedHostString name(suites.strings);
  if (name.Receive([&](HostString* out) {
        return suites.mixer->GetChannelName(suites.mixerRef, ChannelIdForStrip(suites, strip),
                                            maxLength, out);
      }) != 0) {
    return {};
  }
  return HostStringToText(name.Get());
}

std::string MidiControlSurface::GetChannelName(std::uint32_t strip, std::uint32_t maxLength,
                                               bool panLabel) {
  const HostSuites suites = Suites();
  if (strip == kMasterStrip) return "master";
  if (panLabel && !componentMode) return "Pan " + std::to_string(strip);
  if (panLabel) {
    const std::uint32_t channel = SelectedChannelId();
    if (channel == 0) return "NONE";
    if (!ChannelHasComponent(channel, componentIndex)) return {};
    // The text of a string a host call fills; empty when the call is missing or refused.
    auto hostText = [&](auto fill) {
      ScopedHostString s(suites.strings);
      return s.Receive(fill) == 0 ? HostStringToText(s.Get()) : std::string();
    };
    if (strip == 1) {
      return hostText([&](HostString* out) {
        return suites.mixer->GetComponentName
                   ? suites.mixer->GetComponentName(suites.mixerRef, channel, componentIndex,
                                                    maxLength, out)
                   : 1;
      });
    }
    std::string name = hostText([&](HostString* out) {
      return suites.mixer->GetParameterShortName
                 ? suites.mixer->GetParameterShortName(suites.mixerRef, channel, componentIndex,
                                                       strip - 1, std::max(maxLength, 10u), out)
                 : 1;
    });
    if (maxLength > name.size() + 12) {
      const auto componentLength = static_cast<std::uint32_t>(maxLength - name.size() - 2);
      const std::string component = hostText([&](HostString* out) {
        return suites.mixer->GetComponentName
                   ? suites.mixer->GetComponentName(suites.mixerRef, channel, componentIndex,
                                                    componentLength, out)
                   : 1;
      });
      name = component + ": " + name;
    }
    if (maxLength < 8 && name.compare(0, 7, "EQ Band") == 0) name.replace(0, 7, "Band");
    return name;
  }
  std::string text = GetChannelNameText(strip, maxLength);
  if (text.empty()) text = "A " + std::to_string(strip);
  if (OnlyQuestionMarksAndBlanks(text)) text = "Audio " + std::to_string(strip);
  return text;
}

std::int32_t MidiControlSurface::StripAutomationMode(std::uint32_t strip) {
  const HostSuites suites = Suites();
  std::int32_t mode = kHostAutomationOff;
  if (suites.mixer && suites.mixer->GetAutomationMode) {
    suites.mixer->GetAutomationMode(suites.mixerRef, ChannelIdForStrip(suites, strip), &mode);
  }
  return mode;
}

void MidiControlSurface::ToggleAutomationMode(std::int32_t mode) {
  const HostSuites suites = Suites();
  if (multiSelect) {
    const std::uint32_t strips = channelCount;
    for (std::uint32_t strip = 1; strip <= strips; ++strip) {
      if (IsSelected(strip)) SetAutomationMode(ChannelIdForStrip(suites, strip), mode);
    }
  } else {
    const std::uint32_t channel = SelectedChannelId();
    if (channel == 0) {
      ShowMessage(kSelectChannelMessage);
    } else if (suites.mixer) {
      std::int32_t current = kHostAutomationOff;
      if (suites.mixer->GetAutomationMode) {
        suites.mixer->GetAutomationMode(suites.mixerRef, channel, &current);
      }
      SetAutomationMode(channel, current == mode ? kHostAutomationOff : mode);
    }
  }
  if (processor) processor->ForEachMapper([](CMIDI2FunctionMapper& m) { m.UpdateKeyLEDs(); });
}

void MidiControlSurface::ToggleGroupAutomationRead() {
  const HostSuites suites = Suites();
  if (!suites.mixer || !suites.mixer->GetAutomationMode) return;
  std::vector<std::uint32_t> selected;
  const std::uint32_t strips = channelCount;
  for (std::uint32_t strip = 1; strip <= strips; ++strip) {
    if (IsSelected(strip)) selected.push_back(ChannelIdForStrip(suites, strip));
  }
  bool allRead = true;
  for (const std::uint32_t id : selected) {
    std::int32_t current = kHostAutomationOff;
    suites.mixer->GetAutomationMode(suites.mixerRef, id, &current);
    if (current != kHostAutomationRead) allRead = false;
  }
  for (const std::uint32_t id : selected) {
    SetAutomationMode(id, allRead ? kHostAutomationOff : kHostAutomationRead);
  }
}

bool MidiControlSurface::IsAutomationMode(std::int32_t mode) {
  const HostSuites suites = Suites();
  if (!suites.mixer || !suites.mixer->GetAutomationMode) return false;
  auto modeOf = [&suites](std::uint32_t id) {
    std::int32_t current = kHostAutomationOff;
    suites.mixer->GetAutomationMode(suites.mixerRef, id, &current);
    return current;
  };
  if (multiSelect) {
    const std::uint32_t strips = channelCount;
    for (std::uint32_t strip = 1; strip <= strips; ++strip) {
      if (IsSelected(strip) && modeOf(ChannelIdForStrip(suites, strip)) == mode) return true;
    }
    return false;
  }
  const std::uint32_t channel = SelectedChannelId();
  return channel != 0 && modeOf(channel) == mode;
}

// --- Facade: selection group --------------------------------------------------------------------

void MidiControlSurface::StartSelectionGroup() {
  RefreshChannelCount();
  ResizeSelectionMask(static_cast<std::size_t>(channelCount) + 1);
  multiSelect = true;
}

void MidiControlSurface::EndSelectionGroup() { multiSelect = false; }

// --- Facade: transport --------------------------------------------------------------------------

void MidiControlSurface::RunTransport(Transport function) {
  const HostSuites suites = Suites();
  const ControlSurfaceHostTransportSuite* t = suites.transport;
  if (!t) return;
  HostFnRef call = nullptr;
  switch (function) {
    case Transport::kStartRewind:
      call = t->StartRewind;
      break;
    case Transport::kStopRewind:
      call = t->StopRewind;
      break;
    case Transport::kStartForward:
      call = t->StartForward;
      break;
    case Transport::kStopForward:
      call = t->StopForward;
      break;
    case Transport::kStop:
      call = t->Stop;
      break;
    case Transport::kPlay:
      call = t->Play;
      break;
    case Transport::kRecord:
      call = t->Record;
      break;
    case Transport::kPause:
      call = t->Pause;
      break;
    case Transport::kCycle:
      call = t->Cycle;
      break;
    case Transport::kPreviousEdit:
      call = t->PreviousEdit;
      break;
    case Transport::kNextEdit:
      call = t->NextEdit;
      break;
    case Transport::kGoToStart:
      call = t->GoToStart;
      break;
  }
  if (call) call(suites.transportRef);
}

bool MidiControlSurface::TransportStateOn(TransportState state) {
  const HostSuites suites = Suites();
  const ControlSurfaceHostTransportSuite* t = suites.transport;
  if (!t) return false;
  TroviaStatus (*get)(void*, TroviaBool*) = nullptr;
  switch (state) {
    case TransportState::kRecording:
      get = t->GetRecordState;
      break;
    case TransportState::kStopped:
      get = t->GetStopState;
      break;
    case TransportState::kPlaying:
      get = t->GetPlayState;
      break;
  }
  TroviaBool on = 0;
  if (get) get(suites.transportRef, &on);
  return on != 0;
}

void MidiControlSurface::ShuttleTransport(float amount, float scale, bool modeFlag) {
  const HostSuites suites = Suites();
  if (suites.transport && suites.transport->Shuttle) {
    suites.transport->Shuttle(suites.transportRef, amount, scale, modeFlag ? 1 : 0);
  }
}

// The host's gate for layer and fader-bank changes: its Stop state. Only the answer counts, not
// the call's status; without an answer nothing changes.
bool MidiControlSurface::LayerChangeAllowed() { return TransportStateOn(TransportState::kStopped); }

void MidiControlSurface::MarkWinding(bool forward) {
  (forward ? fastForwarding : rewinding) = true;
}

void MidiControlSurface::ClearWinding() {
  rewinding = false;
  fastForwarding = false;
}

// --- Facade: Lumetri, commands, messages --------------------------------------------------------

void MidiControlSurface::SetLumetriValue(const std::string& name, float value) {
  const HostSuites suites = Suites();
  if (!suites.lumetri) return;
  const float current = ReadLumetri(name, 0.0f);
  float newValue = current;
  if (suites.lumetri->ChangeValue) {
    const ScopedHostString hostName = MakeHostString(name);
    if (hostName.Held()) {
      suites.lumetri->ChangeValue(suites.lumetriRef, &hostName.Get(), value - current, &newValue);
    }
  }
  SetLumetriCache(name, newValue);
}

void MidiControlSurface::RefreshLumetriValue(const std::string& name) {
  SetLumetriCache(name, ReadLumetri(name, -9.99f));
}

void MidiControlSurface::GetLumetriRange(const std::string& name, float& minimum, float& maximum) {
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->GetParameterCount || !suites.lumetri->GetParameterInfo) {
    return;
  }
  std::uint32_t count = 0;
  suites.lumetri->GetParameterCount(suites.lumetriRef, &count);
  for (std::uint32_t i = 0; i < count; ++i) {
    // Declared second first, so that they go back to the host in the order it made them.
    ScopedHostString second(suites.strings);
    ScopedHostString parameter(suites.strings);
    float low = 0.0f;
    float high = 0.0f;
    if (suites.lumetri->GetParameterInfo(suites.lumetriRef, i, parameter.Slot(), second.Slot(),
                                         &low, &high) != 0) {
      continue;  // a refused call made no strings
    }
    parameter.Hold();
    second.Hold();
    if (HostStringToText(parameter.Get()) == name) {
      minimum = low;
      maximum = high;
      return;
    }
  }
}

std::optional<std::int32_t> MidiControlSurface::ChangeLumetriValue(const std::string& name,
                                                                   float change, float& value) {
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->ChangeValue) return std::nullopt;
  const ScopedHostString hostName = MakeHostString(name);
  if (!hostName.Held()) return -1;
  return suites.lumetri->ChangeValue(suites.lumetriRef, &hostName.Get(), change, &value);
}

std::optional<std::int32_t> MidiControlSurface::ResetLumetriValue(const std::string& name,
                                                                  float& value) {
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->ResetValue) return std::nullopt;
  const ScopedHostString hostName = MakeHostString(name);
  if (!hostName.Held()) return -1;
  return suites.lumetri->ResetValue(suites.lumetriRef, &hostName.Get(), &value);
}

void MidiControlSurface::ExcuteCommand(const std::string& scope, const std::string& commandId) {
  const HostSuites suites = Suites();
  // Declared id first, so that they go back to the host in the order they were made.
  ScopedHostString hostId;
  ScopedHostString hostScope;
  hostScope = MakeHostString(scope);
  hostId = MakeHostString(commandId);
  if (!hostScope.Held() || !hostId.Held()) {
    zv::Log("ExcuteCommand() %s %s: the editor made no string for it", scope.c_str(),
            commandId.c_str());
  } else if (suites.command && suites.command->ExecuteCommand) {
    const std::int32_t status =
        suites.command->ExecuteCommand(suites.commandRef, &hostScope.Get(), &hostId.Get());
    if (status != 0) {
      const auto u = static_cast<std::uint32_t>(status);
      const char chars[5] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                             static_cast<char>(u >> 8), static_cast<char>(u), 0};
      zv::Log("%s [0x%02X] : %.4s", "ExcuteCommand() error", static_cast<unsigned>(status), chars);
    }
  }
}

void MidiControlSurface::SendPipeLine(const std::string& line) {
  if (!ipc) return;
  if (ipcMessagePending) {
    if (zv::GetClock().SteadyNanoseconds() - ipcMessageTime <= kMessageHoldNanoseconds) return;
    ipcMessagePending = false;
  }
  ipc->Send(line.data(), line.size());
}

bool MidiControlSurface::InfoMessagesWanted() {
  if (!ipc) return false;
  return !ipcMessagePending ||
         zv::GetClock().SteadyNanoseconds() - ipcMessageTime > kMessageHoldNanoseconds;
}

void MidiControlSurface::SendInfoMessage(const std::string& text) {
  if (!ipc) return;
  SendPipeLine("F" + text + "\n");
}

void MidiControlSurface::ShowMessage(const std::string& text) {
  if (ipc) {
    SendPipeLine("F" + text + "\n");
    ipcMessagePending = true;
    ipcMessageTime = zv::GetClock().SteadyNanoseconds();
  }
  if (!processor) return;
  processor->ForEachMapper([&](CMIDI2FunctionMapper& m) {
    if (const auto handler = m.GetDevice()->Handler()) handler->ShowMessage(text);
  });
  HoldDisplayLabels();
}

void MidiControlSurface::HoldDisplayLabels() {
  messageTime = zv::GetClock().SteadyNanoseconds();
  messageShown = true;
}

void MidiControlSurface::RequestKeyLEDRefresh() { keyLEDsDirty = true; }

void MidiControlSurface::RequestDisplayRefresh() {
  mixerDirty = true;
  layerInfoDirty = true;
}

void MidiControlSurface::LayerChanged(CMIDIDevice* device, std::uint8_t layer) {
  mLayerObservers.Notify(device, layer);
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
