// MidiControlSurface: the host facade of the mixer: strips, fader and pan, the selected channel,
// encoders and components, the clip mixer, channel states, names and automation.

#include "host/MidiControlSurface.h"

#include <algorithm>
#include <cmath>

#include "host/MixerStrips.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "support/Log.h"

namespace ZelvaneMidi {

namespace {

using MixerStrips::kMasterStrip;
using MixerStrips::kNoStrip;

// The automation modes pass through the facade unchanged.
static_assert(HostFacade::kAutomationOff == kHostAutomationOff &&
              HostFacade::kAutomationRead == kHostAutomationRead &&
              HostFacade::kAutomationLatch == kHostAutomationLatch &&
              HostFacade::kAutomationTouch == kHostAutomationTouch &&
              HostFacade::kAutomationWrite == kHostAutomationWrite);

// The pan components are prepared once with this flag.
constexpr TroviaBool kPreparePan = 1;

// The pan components are prepared once per process, not once per surface.
std::once_flag gPanPrepared;
// The previous value of encoder 1 in component mode, process-wide.
std::atomic<float> gLastEncoder1Value{0.0f};

// True for an empty string as well, since all_of holds on an empty range. GetChannelName only
// calls it after an empty name has already been replaced.
bool OnlyQuestionMarksAndBlanks(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c == '?' || c == ' '; });
}

}  // namespace

// --- Facade: strips, fader, pan -----------------------------------------------------------------

std::uint32_t MidiControlSurface::ChannelIdForStrip(std::uint32_t strip) {
  // Fetches the suites itself, for callers that do not hold them already.
  return ChannelIdForStrip(Suites(), strip);
}

// Returns 0 when strip is above channelCount, when there is no mixer, or when the host entry is
// missing or does not write id. Other strips are shifted by channelOffset: with an offset of 8,
// strip 3 asks for index 10.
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

// This is the inverse of ChannelIdForStrip. The master id maps to kMasterStrip, and any other id
// goes through its track index: track 10 with an offset of 8 gives strip 3. A missing entry or a
// non-zero status gives kNoStrip.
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

// An out-of-range strip or a NaN value returns before the cache is touched. Otherwise the cache
// takes value even when SetFader is missing.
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

// Gives 0.5 for an out-of-range strip or a missing entry. The host's status is ignored, so a call
// that does not write value also gives 0.5.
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

// Unlike RefreshChannelCount, this ignores the host's status and leaves channelCount alone. It
// returns 0 without a mixer or a GetTrackCount entry.
std::uint32_t MidiControlSurface::TrackCount() {
  const HostSuites suites = Suites();
  std::uint32_t count = 0;
  if (suites.mixer && suites.mixer->GetTrackCount) {
    suites.mixer->GetTrackCount(suites.mixerRef, &count);
  }
  return count;
}

// The preparation runs through a process-wide once flag. Only the first call, from any surface,
// prepares strips 1 to the channelCount it then finds, and sets their cached pan to 0.5. If that
// first call had no mixer, the flag is still spent, so no preparation ever runs.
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

// Returns an empty string when the entry is missing or the host refuses the call. channelId is a
// host channel id, not a strip.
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

// The output of Fn19 is discarded. The cache takes value whether or not SetParameter exists.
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

// After a relative change, the pan is read back from the host, so the cache holds the host's
// resulting value rather than a sum worked out here.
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
  // Ignores the host's status; 0 means no channel, both here and for the callers that test against
  // it.
  const HostSuites suites = Suites();
  std::uint32_t id = 0;
  if (suites.mixer && suites.mixer->GetSelectedChannel) {
    suites.mixer->GetSelectedChannel(suites.mixerRef, &id);
  }
  return id;
}

// Unlike SelectedChannelId, a refused call gives kNoStrip instead of a zero id.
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

// Outside component mode, the encoder number is a strip and sets its pan. In component mode,
// encoder 0 does nothing, encoder 1 chooses the component, and encoder n sets parameter n-1 of the
// current component on the selected channel. Returns the label to show, or an empty string.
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
    // A value of 0 jumps back to the first component but leaves gLastEncoder1Value as it was.
    if (value == 0.0f) {
      componentIndex = MixerStrips::kFirstComponent;
    } else {
      const float previous = gLastEncoder1Value;
      // Only a move of more than 0.1 from the last recorded value steps the component. Example:
      // previous 0.3 and value 0.45 step up once and record 0.45, while a later 0.38 does nothing.
      if (value > previous + 0.1f || value < previous - 0.1f) {
        StepComponent(channel, value > previous);
        gLastEncoder1Value = value;
      }
    }
    return {};
  }
  // ChannelHasComponent returns false without a mixer, so suites.mixer is non-null below this
  // line.
  if (!ChannelHasComponent(channel, componentIndex)) return {};
  if (suites.mixer->SetParameter) {
    suites.mixer->SetParameter(suites.mixerRef, channel, componentIndex, encoder - 1, value);
  }
  return GetComponentParameterName(componentIndex, encoder - 1, channel);
}

// Mirrors SetEncoderValue. Encoder 1 reads as 0.0, and encoder 0, no selected channel, or a
// missing component read as 0.5.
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
  // A zero change does nothing in component mode, even on encoder 1.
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
  // Component parameters get a tenth of the encoder's change: a change of 0.5 moves the parameter
  // by 0.05.
  if (suites.mixer->ChangeParameter) {
    suites.mixer->ChangeParameter(suites.mixerRef, channel, componentIndex, encoder - 1,
                                  change / 10.0f);
  }
  return GetComponentParameterName(componentIndex, encoder - 1, channel);
}

// Steps once in the given direction, skipping components the channel lacks; NextComponent yielding
// 0 ends the search. At either end, or when no later component exists, componentIndex stays and no
// refresh is requested.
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

// Entering component mode always starts from the first component. Leaving it keeps componentIndex.
void MidiControlSurface::EnterComponentMode() {
  componentMode = true;
  componentIndex = MixerStrips::kFirstComponent;
}

void MidiControlSurface::LeaveComponentMode() { componentMode = false; }

// A component the host cannot answer for counts as on.
bool MidiControlSurface::IsComponentOn(std::uint32_t channelId) {
  const HostSuites suites = Suites();
  // Starts at 1 so that a missing entry, or a call that leaves on unwritten, reads as on.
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

// Returns true only when a non-zero selected channel is found and the host answers
// GetComponentValue with status 0. count is written only by the host.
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
  // An out-of-range strip, a missing entry or an unwritten answer all read as false.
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

// A kind that MixerStrips::HostStateOf does not map is ignored. strip is not checked against
// channelCount here, so an out-of-range strip passes channel id 0 to the host.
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

// Picks a label in order: the master strip gives "master"; a pan label outside component mode
// gives "Pan n"; a pan label in component mode is taken from the selected channel's component; any
// other strip gives the host's channel name.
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
      // The fills below return 1 when the entry is missing, so a missing entry gives an empty text
      // just as a refused call does.
      return s.Receive(fill) == 0 ? HostStringToText(s.Get()) : std::string();
    };
    // On strip 1 the label is the component's own name; other strips name parameter strip-1.
    if (strip == 1) {
      return hostText([&](HostString* out) {
        return suites.mixer->GetComponentName
                   ? suites.mixer->GetComponentName(suites.mixerRef, channel, componentIndex,
                                                    maxLength, out)
                   : 1;
      });
    }
    std::string name = hostText([&](HostString* out) {
      // The short name is asked for with at least 10 characters, even when maxLength is smaller.
      return suites.mixer->GetParameterShortName
                 ? suites.mixer->GetParameterShortName(suites.mixerRef, channel, componentIndex,
                                                       strip - 1, std::max(maxLength, 10u), out)
                 : 1;
    });
    // The component name is put in front only when more than 12 characters are free. Example:
    // maxLength 30 and the name "Gain" allow a component name of up to 24 characters before ":
    // Gain".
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
    // On displays narrower than 8 characters, a leading "EQ Band" becomes "Band": "EQ Band 3"
    // turns into "Band 3".
    if (maxLength < 8 && name.compare(0, 7, "EQ Band") == 0) name.replace(0, 7, "Band");
    return name;
  }
  std::string text = GetChannelNameText(strip, maxLength);
  // An empty host name becomes "A n", and a name made only of question marks and blanks becomes
  // "Audio n".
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

// With a selection group, every selected strip is set to mode without toggling. Otherwise the
// selected channel toggles between mode and off. Key LEDs are updated afterwards in both cases,
// even when only the message was shown.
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

// If every selected strip already reads kHostAutomationRead, all of them go off; otherwise all of
// them go to read. An empty selection changes nothing, and the status of GetAutomationMode is
// ignored.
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

// With a selection group, this is true if any selected strip is in mode. Otherwise it checks only
// the selected channel, and no selected channel gives false.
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
  // The count is refreshed first, so the mask has one entry more than the host's current channel
  // count: 8 channels give 9 entries.
  RefreshChannelCount();
  ResizeSelectionMask(static_cast<std::size_t>(channelCount) + 1);
  multiSelect = true;
}

void MidiControlSurface::EndSelectionGroup() { multiSelect = false; }

}  // namespace ZelvaneMidi
