// MidiControlSurface: what the host tells the surface through its transport, Lumetri and mixer
// suites, passed on to the mappers as feedback.

#include "host/MidiControlSurface.h"

#include "actions/CMIDITransportAction.h"
#include "host/MixerStrips.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "support/Log.h"

namespace ZelvaneMidi {

namespace {

using MixerStrips::kMasterStrip;
using MixerStrips::kNoStrip;

}  // namespace

// --- Transport suite ----------------------------------------------------------------------------

void MidiControlSurface::TransportNotification(std::uint32_t kind, bool on) {
  // Transport notifications reach the processor only once it exists; before that they are dropped,
  // and the Set...State callers still report kStatusOk.
  if (processor) processor->NotifyTransport(kind, on);
}

// When stop turns on, the processor is not told: winding is cleared and the key LEDs are asked to
// redraw. Only stop turning off is passed on, as kStop with false.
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
  // The host's last rewind state is kept on the surface as well as being passed on, and
  // fastForwarding below is kept the same way.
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

// --- Lumetri suite ------------------------------------------------------------------------------

std::int32_t MidiControlSurface::Lumetri1() { return kStatusOk; }
std::int32_t MidiControlSurface::Lumetri3() { return kStatusOk; }

// Returns preset unchanged when the Lumetri suite, its GetValue or the host string for name is
// missing, and also when GetValue leaves value untouched.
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
  // The -9.99 is only ReadLumetri's fallback, so when the host can't be asked, any incoming value
  // other than it counts as a change.
  const float current = ReadLumetri(text, -9.99f);
  // Mappers and the cache are updated only when the incoming value differs from what the host
  // reports now. An equal value leaves both as they were.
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
  // The loop walks a copy of the cache. The first parameter whose host value differs from its
  // cached one makes every mapper refresh all its Lumetri feedback once, and the loop stops.
  // Example: cached 0.5 and host 0.7 give one LumetriAllChanged per mapper.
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
  // No mapper is told directly; a mixer change only schedules a display redraw.
  RequestDisplayRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SelectionChanged() {
  const std::uint32_t strip = SelectedStrip();
  // Any strip from 0, the master, up to channelCount updates the select LEDs. A selection outside
  // that range, such as kNoStrip on a smaller mixer, leaves them as they are.
  if (strip <= channelCount && processor) {
    processor->ForEachMapper([&](CMIDI2FunctionMapper& m) { m.UpdateSelectLEDs(strip); });
  }
  if (componentMode) RequestDisplayRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelState(std::uint32_t channelId, std::int32_t state,
                                                 bool on) {
  const std::uint32_t strip = StripForChannelId(channelId);
  // The master strip and strips past the mixer get no state feedback here. kNoStrip falls under
  // strip > channelCount while channelCount is below 65535.
  if (strip == kMasterStrip || strip > channelCount) return kStatusOk;
  std::uint32_t kind = 0;
  // Host states with no row in kChannelStates are ignored and still answered with success.
  if (!MixerStrips::KindOfHostState(state, kind)) return kStatusOk;
  if (processor) processor->NotifyChannelState(strip, kind, on);
  return kStatusOk;
}

std::int32_t MidiControlSurface::Mixer5() {
  RequestKeyLEDRefresh();
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelOffset(std::int32_t offset) {
  // The signed offset is stored as unsigned, so a negative offset wraps; for example, -1 becomes
  // 4294967295.
  channelOffset = static_cast<std::uint32_t>(offset);
  zv::Log("MidiControlSurface::SetChannelOffset( %d )\n", offset);
  return kStatusOk;
}

std::int32_t MidiControlSurface::SetChannelCount(std::uint32_t count) {
  // The host's count includes the master strip, so a count of 0 or 1 keeps the earlier count and
  // dirty flags. A count of 9 gives channelCount 8, meaning strips 1 to 8 beside master 0.
  if (count <= 1) return kStatusOk;
  channelCount = count - 1;
  if (multiSelect) {
    std::lock_guard<std::mutex> lock(mCacheLock);
    // The mask holds one entry per strip, master included. The resize holds mCacheLock so that no
    // reader of the mask sees it halfway.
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
    // Strips beyond the mixer, kNoStrip among them, are reported as 0.5 instead of being read from
    // the host.
    const float pan = strip > channelCount ? 0.5f : ReadPan(strip);
    float cached = 0.0f;
    // Feedback goes out when the strip has no cached pan yet or the pan has moved; a repeated
    // notification with the same pan sends nothing.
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
    // Pan's cache rule applies here too: a first sighting or a changed level updates both the
    // mappers and the cache.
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

}  // namespace ZelvaneMidi
