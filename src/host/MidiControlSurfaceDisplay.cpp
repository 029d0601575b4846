// MidiControlSurface: the lines shown away from the editor: the time display and meters on the
// controllers, the pipe to the display program, messages and the refresh of the display labels.

#include "host/MidiControlSurface.h"

#include <chrono>

#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "mapping/ZVLayerObserver.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Clock.h"
#include "support/Log.h"

namespace ZelvaneMidi {

namespace {

// The longest time text asked of the host.
constexpr std::uint32_t kTimeDisplayLength = 12;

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

}  // namespace

// --- Transport suite: the time display ------------------------------------------------------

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

// --- Facade: pipe lines, messages, display refresh ---------------------------------------------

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

}  // namespace ZelvaneMidi
