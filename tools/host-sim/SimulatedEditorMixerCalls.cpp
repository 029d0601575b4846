// The simulated editor's mixer suite.

#include <algorithm>
#include <cmath>
#include <cstring>

#include "HostWords.h"
#include "SimulatedEditorCall.h"
#include "Transcript.h"
#include "WellFormedUtf8.h"

namespace hostsim {

using C = SimulatedEditor::Call;
using Kind = SimulatedEditor::RefKind;

// --- Mixer ---------------------------------------------------------------------------------

EditorChannel* SimulatedEditor::Call::Find(std::uint32_t id) {
  // Find records the id through Channel and then looks it up. A missing channel is reported
  // through UnknownChannel but still returns null, so every caller must test for null and Fail.
  Channel(id);
  EditorChannel* channel = State().Channel(id);
  if (!channel) UnknownChannel("channel id " + std::to_string(id));
  return channel;
}

// The failure status is always set for an unknown channel. The strict error is raised only when
// the editor has mStrictChannels set.
void SimulatedEditor::Call::UnknownChannel(const std::string& what) {
  mFailure = status::kUnknownChannel;
  if (mEditor->mStrictChannels) Error("unknown " + what + " while no track was removed");
}

template <int kFunction>
TroviaStatus SimulatedEditor::Call::MixerUnused(void* ref) {
  // Each unused slot reports its own position in the call name, such as "Mixer.Fn9", and always
  // returns status 0.
  return Serve("Mixer.Fn" + std::to_string(kFunction), ref, RefKind::kMixer,
               [&](Call& call) { return call.Return(0); });
}

TroviaStatus SimulatedEditor::Call::SetClipMixer(void* ref, TroviaBool on) {
  return Serve("Mixer.SetClipMixer", ref, RefKind::kMixer, [&](Call& call) {
    call.Arg(Bool(on));
    // The clip mixer flag is compared first, so setting the value it already holds echoes no
    // kMixerChanged notification.
    if (call.State().clipMixer != (on != 0)) {
      call.State().clipMixer = on != 0;
      HostNotification notification;
      notification.kind = HostNotification::Kind::kMixerChanged;
      call.Echo(notification);
    }
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::GetClipMixer(void* ref, TroviaBool* outOn) {
  return Serve("Mixer.GetClipMixer", ref, RefKind::kMixer, [&](Call& call) {
    if (!call.Out(outOn, "the state")) return call.Fail();
    *outOn = call.State().clipMixer ? 1 : 0;
    return call.Return(0, Bool(*outOn));
  });
}

TroviaStatus SimulatedEditor::Call::GetTrackCount(void* ref, std::uint32_t* outCount) {
  return Serve("Mixer.GetTrackCount", ref, RefKind::kMixer, [&](Call& call) {
    // The count is the size of the editor state's track list, narrowed to 32 bits.
    if (!call.Out(outCount, "the count")) return call.Fail();
    *outCount = static_cast<std::uint32_t>(call.State().tracks.size());
    return call.Return(0, std::to_string(*outCount));
  });
}

TroviaStatus SimulatedEditor::Call::GetChannelId(void* ref, std::uint32_t trackIndex,
                                                 std::uint32_t* outId) {
  return Serve("Mixer.GetChannelId", ref, RefKind::kMixer, [&](Call& call) {
    call.Number(trackIndex);
    if (!call.Out(outId, "the channel id")) return call.Fail();
    *outId = 0;
    // With two tracks, index 2 is out of range. That goes through UnknownChannel, which means a
    // strict editor raises an error.
    if (trackIndex >= call.State().tracks.size()) {
      call.UnknownChannel("track index " + std::to_string(trackIndex));
      return call.Fail();
    }
    *outId = call.State().tracks[trackIndex].id;
    return call.Return(
        0, [&] { return std::to_string(*outId) + " (" + call.State().Label(*outId) + ")"; });
  });
}

TroviaStatus SimulatedEditor::Call::GetTrackIndex(void* ref, std::uint32_t id,
                                                  std::uint32_t* outIndex) {
  return Serve("Mixer.GetTrackIndex", ref, RefKind::kMixer, [&](Call& call) {
    // Channel only records the id, unlike Find, so an unknown id here does not go through
    // UnknownChannel.
    call.Channel(id);
    if (!call.Out(outIndex, "the track index")) return call.Fail();
    const auto index = call.State().TrackIndex(id);
    // A question, not an action: any id may be asked about, 0 (no selection) included.
    if (!index) return call.Return(status::kUnknownChannel);
    *outIndex = *index;
    return call.Return(0, std::to_string(*index));
  });
}

TroviaStatus SimulatedEditor::Call::GetMasterChannelId(void* ref, std::uint32_t* outId) {
  return Serve("Mixer.GetMasterChannelId", ref, RefKind::kMixer, [&](Call& call) {
    if (!call.Out(outId, "the channel id")) return call.Fail();
    *outId = call.State().master.id;
    return call.Return(0, std::to_string(*outId));
  });
}

// StateField maps a channel-state constant to the matching bool on the channel. Any other value
// gives null, which callers turn into kBadParameter.
bool* SimulatedEditor::Call::StateField(EditorChannel& channel, std::int32_t state) {
  switch (state) {
    case kHostChannelMute:
      return &channel.mute;
    case kHostChannelSolo:
      return &channel.solo;
    case kHostChannelRecord:
      return &channel.record;
    default:
      return nullptr;
  }
}

std::string SimulatedEditor::Call::StateName(std::int32_t state) {
  const char* const word = WordOf(kChannelStateWords, state);
  // An unknown state falls back to text such as "state 7".
  return word ? word : "state " + std::to_string(state);
}

TroviaStatus SimulatedEditor::Call::SetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                                    TroviaBool on) {
  return Serve("Mixer.SetChannelState", ref, RefKind::kMixer, [&](Call& call) {
    // Find runs before the arguments are recorded, and its null result is only tested after them.
    EditorChannel* channel = call.Find(id);
    call.Arg(StateName(state)).Arg(Bool(on));
    if (!channel) return call.Fail();
    bool* field = StateField(*channel, state);
    if (!field) return call.Return(status::kBadParameter);
    // A notification goes out only when the flag flips. It carries the id, the state, and 1.0 or
    // 0.0 as its value.
    if (*field != (on != 0)) {
      *field = on != 0;
      HostNotification notification;
      notification.kind = HostNotification::Kind::kChannelState;
      notification.channel = id;
      notification.state = state;
      notification.value = on ? 1.0f : 0.0f;
      call.Echo(notification);
    }
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::GetChannelState(void* ref, std::uint32_t id, std::int32_t state,
                                                    TroviaBool* outOn) {
  return Serve("Mixer.GetChannelState", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Arg(StateName(state));
    // The out check comes before the null-channel test, and either one ends in Fail.
    if (!call.Out(outOn, "the state") || !channel) return call.Fail();
    bool* field = StateField(*channel, state);
    if (!field) return call.Return(status::kBadParameter);
    *outOn = *field ? 1 : 0;
    return call.Return(0, Bool(*outOn));
  });
}

TroviaStatus SimulatedEditor::Call::MixerFn10(void* ref, std::uint32_t id) {
  return Serve("Mixer.Fn10", ref, RefKind::kMixer, [&](Call& call) {
    // The id must name a known channel, so 0 cannot be used to clear the selection here.
    if (!call.Find(id)) return call.Fail();
    // Reselecting the selected channel echoes nothing. Only a real change sends kSelectionChanged.
    if (call.State().selected != id) {
      call.State().selected = id;
      HostNotification notification;
      notification.kind = HostNotification::Kind::kSelectionChanged;
      call.Echo(notification);
    }
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::GetSelectedChannel(void* ref, std::uint32_t* outId) {
  return Serve("Mixer.GetSelectedChannel", ref, RefKind::kMixer, [&](Call& call) {
    if (!call.Out(outId, "the channel id")) return call.Fail();
    *outId = call.State().selected;
    // A selected id of 0 means no selection and is shown as "none"; any other id is shown by its
    // label.
    return call.Return(0, *outId ? call.State().Label(*outId) : "none");
  });
}

TroviaStatus SimulatedEditor::Call::SetFader(void* ref, std::uint32_t id, float value) {
  return Serve("Mixer.SetFader", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Float(value);
    // The level must be finite. Any finite value is stored as it is, with no clamping.
    if (!call.Finite(value, "fader level") || !channel) return call.Fail();
    // Because the comparison is exact, setting the same level again echoes nothing. A change is
    // echoed as the channel's volume component parameter.
    if (channel->faderDb != value) {
      channel->faderDb = value;
      call.EchoParameter(id, kHostComponentVolume, kHostVolumeParameter, value);
    }
    return call.Return(0);
  });
}

// EchoParameter builds a kComponentParameter notification. SetFader and ChangeParameter both use
// it, so fader moves and parameter changes reach listeners in the same form.
void SimulatedEditor::Call::EchoParameter(std::uint32_t id, std::uint32_t component,
                                          std::uint32_t parameter, float value) {
  HostNotification notification;
  notification.kind = HostNotification::Kind::kComponentParameter;
  notification.channel = id;
  notification.component = component;
  notification.parameter = parameter;
  notification.value = value;
  Echo(notification);
}

TroviaStatus SimulatedEditor::Call::GetFader(void* ref, std::uint32_t id, float* outValue) {
  return Serve("Mixer.GetFader", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    if (!call.Out(outValue, "the level") || !channel) return call.Fail();
    *outValue = channel->faderDb;
    return call.Return(0, [&] { return FormatFloat(*outValue); });
  });
}

TroviaStatus SimulatedEditor::Call::GetMeter(void* ref, std::uint32_t id, std::uint32_t which,
                                             float* outValue) {
  return Serve("Mixer.GetMeter", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    // The `which` value is recorded, but every value returns the channel's single meterDb level.
    call.Number(which);
    if (!call.Out(outValue, "the level") || !channel) return call.Fail();
    *outValue = channel->meterDb;
    return call.Return(0, FormatFloat(*outValue));
  });
}

TroviaStatus SimulatedEditor::Call::MixerFn19(void* ref, std::uint32_t id,
                                              std::uint32_t* outValue) {
  return Serve("Mixer.Fn19", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    if (!call.Out(outValue, "the value") || !channel) return call.Fail();
    *outValue = 0;
    return call.Return(0, "0");
  });
}

TroviaStatus SimulatedEditor::Call::GetChannelName(void* ref, std::uint32_t id,
                                                   std::uint32_t maxLength, HostString* out) {
  return Serve("Mixer.GetChannelName", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(maxLength);
    if (!call.Out(out, "the name") || !channel) return call.Fail();
    // CutUtf8 shortens the name to maxLength before MakeString copies it out.
    return call.Return(0, call.MakeString(CutUtf8(channel->name, maxLength), out));
  });
}

TroviaStatus SimulatedEditor::Call::HasComponent(void* ref, std::uint32_t id,
                                                 std::uint32_t component, TroviaBool* outHas) {
  return Serve("Mixer.HasComponent", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component);
    if (!call.Out(outHas, "the answer") || !channel) return call.Fail();
    *outHas = call.State().HasComponent(id, component) ? 1 : 0;
    return call.Return(0, Bool(*outHas));
  });
}

TroviaStatus SimulatedEditor::Call::GetComponentName(void* ref, std::uint32_t id,
                                                     std::uint32_t component,
                                                     std::uint32_t maxLength, HostString* out) {
  return Serve("Mixer.GetComponentName", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(maxLength);
    if (!call.Out(out, "the name") || !channel) return call.Fail();
    const auto name = call.State().ComponentName(id, component);
    // A component with no name gives kUnknownParameter, while an unknown channel still ends in
    // Fail.
    if (!name) return call.Return(status::kUnknownParameter);
    return call.Return(0, call.MakeString(CutUtf8(*name, maxLength), out));
  });
}

TroviaStatus SimulatedEditor::Call::SetComponentOn(void* ref, std::uint32_t id,
                                                   std::uint32_t component, TroviaBool on) {
  return Serve("Mixer.SetComponentOn", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Arg(Bool(on));
    if (!channel) return call.Fail();
    // Only components in the channel's map can be switched. The change is stored without any
    // notification.
    const auto it = channel->components.find(component);
    if (it == channel->components.end()) return call.Return(status::kUnknownParameter);
    it->second.on = on != 0;
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::GetComponentOn(void* ref, std::uint32_t id,
                                                   std::uint32_t component, TroviaBool* outOn) {
  return Serve("Mixer.GetComponentOn", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component);
    if (!call.Out(outOn, "the state") || !channel) return call.Fail();
    const auto it = channel->components.find(component);
    // Components numbered up to kHostComponentPan always report on, even when the map has no entry
    // for them. The map lookup matters only for higher numbers.
    if (component <= kHostComponentPan) {
      *outOn = 1;
    } else if (it == channel->components.end()) {
      return call.Return(status::kUnknownParameter);
    } else {
      *outOn = it->second.on ? 1 : 0;
    }
    return call.Return(0, Bool(*outOn));
  });
}

TroviaStatus SimulatedEditor::Call::GetComponentValue(void* ref, std::uint32_t id,
                                                      std::uint32_t component,
                                                      std::uint32_t* outValue) {
  return Serve("Mixer.GetComponentValue", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component);
    if (!call.Out(outValue, "the value") || !channel) return call.Fail();
    const auto it = channel->components.find(component);
    // Components up to kHostComponentPan report 1. Any other component reports how many parameters
    // it holds, or kUnknownParameter when it is not in the map.
    if (component <= kHostComponentPan) {
      *outValue = 1;
    } else if (it == channel->components.end()) {
      return call.Return(status::kUnknownParameter);
    } else {
      *outValue = static_cast<std::uint32_t>(it->second.parameters.size());
    }
    return call.Return(0, std::to_string(*outValue));
  });
}

TroviaStatus SimulatedEditor::Call::GetParameterShortName(void* ref, std::uint32_t id,
                                                          std::uint32_t component,
                                                          std::uint32_t parameter,
                                                          std::uint32_t maxLength,
                                                          HostString* out) {
  return Serve("Mixer.GetParameterShortName", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(parameter).Number(maxLength);
    if (!call.Out(out, "the name") || !channel) return call.Fail();
    const auto name = call.State().ParameterName(id, component, parameter);
    if (!name) return call.Return(status::kUnknownParameter);
    // The short name is cut to maxLength, while GetParameterName below returns the full name.
    return call.Return(0, call.MakeString(CutUtf8(*name, maxLength), out));
  });
}

TroviaStatus SimulatedEditor::Call::GetParameterName(void* ref, std::uint32_t id,
                                                     std::uint32_t component,
                                                     std::uint32_t parameter, HostString* out) {
  return Serve("Mixer.GetParameterName", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(parameter);
    if (!call.Out(out, "the name") || !channel) return call.Fail();
    const auto name = call.State().ParameterName(id, component, parameter);
    if (!name) return call.Return(status::kUnknownParameter);
    return call.Return(0, call.MakeString(*name, out));
  });
}

// ChangeParameter is shared by SetParameter and ChangeParameterBy. NaN is rejected first, and a
// parameter that cannot be read or set returns kUnknownParameter.
TroviaStatus SimulatedEditor::Call::ChangeParameter(std::uint32_t id, std::uint32_t component,
                                                    std::uint32_t parameter, float value) {
  if (std::isnan(value)) {
    Error("NaN parameter value");
    return Return(status::kBadParameter);
  }
  const auto before = State().Parameter(id, component, parameter);
  if (!before || !State().SetParameter(id, component, parameter, value)) {
    return Return(status::kUnknownParameter);
  }
  // The value is read back, not assumed equal to the request, so the echo and the returned text
  // show whatever SetParameter stored.
  const float after = *State().Parameter(id, component, parameter);
  // A request that leaves the stored value unchanged echoes nothing.
  if (after != *before) EchoParameter(id, component, parameter, after);
  return Return(0, [&] { return "now " + FormatFloat(after); });
}

TroviaStatus SimulatedEditor::Call::SetParameter(void* ref, std::uint32_t id,
                                                 std::uint32_t component, std::uint32_t parameter,
                                                 float value) {
  return Serve("Mixer.SetParameter", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(parameter).Float(value);
    // Infinite values are rejected before ChangeParameter, which only guards against NaN.
    if (!call.Finite(value, "parameter value") || !channel) return call.Fail();
    return call.ChangeParameter(id, component, parameter, value);
  });
}

TroviaStatus SimulatedEditor::Call::GetParameter(void* ref, std::uint32_t id,
                                                 std::uint32_t component, std::uint32_t parameter,
                                                 float* outValue) {
  return Serve("Mixer.GetParameter", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(parameter);
    if (!call.Out(outValue, "the value") || !channel) return call.Fail();
    const auto value = call.State().Parameter(id, component, parameter);
    if (!value) return call.Return(status::kUnknownParameter);
    *outValue = *value;
    return call.Return(0, [&] { return FormatFloat(*value); });
  });
}

TroviaStatus SimulatedEditor::Call::PrepareComponent(void* ref, std::uint32_t id,
                                                     std::uint32_t component, TroviaBool flag) {
  return Serve("Mixer.PrepareComponent", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Arg(Bool(flag));
    if (!channel) return call.Fail();
    // The flag is only recorded. The status is 0 when the component exists and kUnknownParameter
    // when it does not.
    return call.Return(call.State().HasComponent(id, component) ? 0 : status::kUnknownParameter);
  });
}

TroviaStatus SimulatedEditor::Call::ChangeParameterBy(void* ref, std::uint32_t id,
                                                      std::uint32_t component,
                                                      std::uint32_t parameter, float change) {
  return Serve("Mixer.ChangeParameter", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(component).Number(parameter).Float(change);
    if (!call.Finite(change, "parameter change") || !channel) return call.Fail();
    const auto value = call.State().Parameter(id, component, parameter);
    if (!value) return call.Return(status::kUnknownParameter);
    // The target is the current value plus the change. For example, 0.5 with a change of 0.25 asks
    // ChangeParameter for 0.75.
    return call.ChangeParameter(id, component, parameter, *value + change);
  });
}

TroviaStatus SimulatedEditor::Call::SetAutomationMode(void* ref, std::uint32_t id,
                                                      std::int32_t mode) {
  return Serve("Mixer.SetAutomationMode", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    call.Number(mode);
    if (!channel) return call.Fail();
    // Modes 0 to 4 are accepted, and -1 or 5 give kBadParameter. A valid mode is stored without
    // any notification.
    if (mode < 0 || mode > 4) return call.Return(status::kBadParameter);
    channel->automation = mode;
    return call.Return(0);
  });
}

TroviaStatus SimulatedEditor::Call::GetAutomationMode(void* ref, std::uint32_t id,
                                                      std::int32_t* outMode) {
  return Serve("Mixer.GetAutomationMode", ref, RefKind::kMixer, [&](Call& call) {
    EditorChannel* channel = call.Find(id);
    if (!call.Out(outMode, "the mode") || !channel) return call.Fail();
    *outMode = channel->automation;
    return call.Return(0, std::to_string(*outMode));
  });
}

// The table has 36 entries in fixed order. Each MixerUnused argument equals its entry's 1-based
// position, so entry 9 is MixerUnused<9> and the last unused entry, MixerUnused<34>, sits at
// position 34.
const ControlSurfaceHostMixerSuite SimulatedEditor::Call::kMixerSuite = {
    &C::SetClipMixer,      &C::GetClipMixer,          &C::GetTrackCount,
    &C::GetChannelId,      &C::GetTrackIndex,         &C::GetMasterChannelId,
    &C::SetChannelState,   &C::GetChannelState,       &C::MixerUnused<9>,
    &C::MixerFn10,         &C::GetSelectedChannel,    &C::MixerUnused<12>,
    &C::MixerUnused<13>,   &C::MixerUnused<14>,       &C::SetFader,
    &C::GetFader,          &C::MixerUnused<17>,       &C::GetMeter,
    &C::MixerFn19,         &C::GetChannelName,        &C::HasComponent,
    &C::GetComponentName,  &C::SetComponentOn,        &C::GetComponentOn,
    &C::GetComponentValue, &C::GetParameterShortName, &C::GetParameterName,
    &C::SetParameter,      &C::GetParameter,          &C::MixerUnused<30>,
    &C::PrepareComponent,  &C::ChangeParameterBy,     &C::MixerUnused<33>,
    &C::MixerUnused<34>,   &C::SetAutomationMode,     &C::GetAutomationMode};

}  // namespace hostsim
