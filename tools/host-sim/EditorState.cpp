/*
 * Implements the simulated editor's data and rules: a default project, channel lookup by id, one
 * address space for volume, pan and component parameters, and a transport that moves a playhead.
 * Every parameter accessor goes through Channel() first, so id 0 or an id the editor does not have
 * gives nullopt or false. Transport functions only change TransportState and the playhead
 * position; Advance() later turns the resulting Speed() into movement and stops at zero.
 */
#include "EditorState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace hostsim {
namespace {

// Fast wind while rewind or forward is held, as a multiple of normal speed.
constexpr double kWindSpeed = 8.0;

// Each track gets its own copy of these components; parameters given only a name take the
// EditorParameter defaults, value 0.5 in the range 0..1.
std::map<std::uint32_t, EditorComponent> DefaultComponents() {
  std::map<std::uint32_t, EditorComponent> components;
  components[101] = {"Track EQ", true, {{"Low Gain"}, {"Mid Gain"}, {"High Gain"}}};
  components[102] = {"Dynamics", true, {{"Threshold"}, {"Ratio"}}};
  components[201] = {"Send 1", true, {{"Level"}}};
  return components;
}

// The id depends only on the index, so a track removed and added again at the same index gets the
// same id; index 2 gives id 1033 and the name "Audio 3".
EditorChannel MakeTrack(std::size_t index) {
  EditorChannel track;
  track.id = EditorState::TrackId(index);
  track.name = "Audio " + std::to_string(index + 1);
  track.components = DefaultComponents();
  return track;
}

}  // namespace

// Compares all eight fields, shuttleRate exactly as a double.
bool TransportState::operator==(const TransportState& other) const {
  return stopped == other.stopped && playing == other.playing && recording == other.recording &&
         paused == other.paused && cycle == other.cycle && rewinding == other.rewinding &&
         forwarding == other.forwarding && shuttleRate == other.shuttleRate;
}

EditorState::EditorState() {
  master.id = kMasterId;
  master.name = "Mix";
  SetTrackCount(4);
  // Both defaultValue and value start at the given default, so Saturation starts at 100 in 0..200
  // while the others start at 0.
  const auto add = [this](const char* name, const char* display, float minimum, float maximum,
                          float defaultValue) {
    lumetri.push_back({name, display, minimum, maximum, defaultValue, defaultValue});
  };
  add("Lumetri.Basic.Temperature", "Temperature", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Tint", "Tint", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Exposure", "Exposure", -5.0f, 5.0f, 0.0f);
  add("Lumetri.Basic.Contrast", "Contrast", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Highlights", "Highlights", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Shadows", "Shadows", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Whites", "Whites", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Blacks", "Blacks", -100.0f, 100.0f, 0.0f);
  add("Lumetri.Basic.Saturation", "Saturation", 0.0f, 200.0f, 100.0f);
  commands = {
      {"global", "File", "cmd.file.save", "Save"},
      {"global", "Transport", "cmd.transport.step.forward", "Step Forward"},
      {"global", "Transport", "cmd.transport.step.back", "Step Back"},
      {"global", "Transport", "cmd.transport.step.forward.five", "Step Forward Five Frames"},
      {"global", "Transport", "cmd.transport.step.back.five", "Step Back Five Frames"},
      {"global", "Timeline", "cmd.timeline.nudge.left.one", "Nudge Clip Left"},
      {"global", "Timeline", "cmd.timeline.nudge.right.one", "Nudge Clip Right"},
      {"global", "Timeline", "cmd.timeline.nudge.left.several", "Nudge Clip Left Five Frames"},
      {"global", "Timeline", "cmd.timeline.nudge.right.several", "Nudge Clip Right Five Frames"},
      {"global", "Marker", "cmd.marker.gotomarker.previous", "Go to Previous Marker"},
      {"global", "Marker", "cmd.marker.gotomarker.next", "Go to Next Marker"},
      {"global", "Marker", "cmd.marker.add", "Add Marker"},
  };
}

// Shrinking first clears the selection if it names a removed track, so selected never refers to a
// channel Channel() cannot find; growing appends tracks at the next index, so going from 2 to 4
// tracks adds ids 1033 and 1049.
void EditorState::SetTrackCount(std::size_t count) {
  if (count < tracks.size()) {
    for (std::size_t i = count; i < tracks.size(); ++i) {
      if (tracks[i].id == selected) selected = 0;
    }
    tracks.resize(count);
  }
  while (tracks.size() < count) tracks.push_back(MakeTrack(tracks.size()));
}

// Steps of 16 from 1001: index 0 gives 1001, index 1 gives 1017.
std::uint32_t EditorState::TrackId(std::size_t index) {
  return 1001 + 16 * static_cast<std::uint32_t>(index);
}

// Delegates to the const overload so both share one lookup.
EditorChannel* EditorState::Channel(std::uint32_t id) {
  return const_cast<EditorChannel*>(static_cast<const EditorState&>(*this).Channel(id));
}

const EditorChannel* EditorState::Channel(std::uint32_t id) const {
  // 0 is the "none" value of selected, so it is rejected before any search.
  if (id == 0) return nullptr;
  if (id == master.id) return &master;
  for (const EditorChannel& track : tracks) {
    if (track.id == id) return &track;
  }
  return nullptr;
}

// The 0-based position in tracks; master and unknown ids give nullopt.
std::optional<std::uint32_t> EditorState::TrackIndex(std::uint32_t id) const {
  for (std::size_t i = 0; i < tracks.size(); ++i) {
    if (tracks[i].id == id) return static_cast<std::uint32_t>(i);
  }
  return std::nullopt;
}

std::string EditorState::Label(std::uint32_t id) const {
  if (id == master.id) return "master";
  // The index is 0-based, so the first track (id 1001) is labelled A1.
  if (const auto index = TrackIndex(id)) return "A" + std::to_string(*index + 1);
  return "ch#" + std::to_string(id);
}

// Volume and pan exist on every known channel, master included; other components must be in the
// channel's map.
bool EditorState::HasComponent(std::uint32_t id, std::uint32_t component) const {
  const EditorChannel* channel = Channel(id);
  if (!channel) return false;
  return component == kHostComponentVolume || component == kHostComponentPan ||
         channel->components.count(component) > 0;
}

// Volume and pan each have only parameter 0; component parameters are addressed by their position
// in the component's vector.
std::optional<float> EditorState::Parameter(std::uint32_t id, std::uint32_t component,
                                            std::uint32_t parameter) const {
  const EditorChannel* channel = Channel(id);
  if (!channel) return std::nullopt;
  if (component == kHostComponentVolume) {
    return parameter == 0 ? std::optional<float>(channel->faderDb) : std::nullopt;
  }
  if (component == kHostComponentPan) {
    return parameter == 0 ? std::optional<float>(channel->pan) : std::nullopt;
  }
  const auto it = channel->components.find(component);
  if (it == channel->components.end() || parameter >= it->second.parameters.size()) {
    return std::nullopt;
  }
  return it->second.parameters[parameter].value;
}

bool EditorState::SetParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                               float value) {
  EditorChannel* channel = Channel(id);
  if (!channel || std::isnan(value)) return false;
  if (component == kHostComponentVolume) {
    if (parameter != 0) return false;
    channel->faderDb = value;
    return true;
  }
  if (component == kHostComponentPan) {
    if (parameter != 0) return false;
    channel->pan = std::clamp(value, 0.0f, 1.0f);
    return true;
  }
  const auto it = channel->components.find(component);
  if (it == channel->components.end() || parameter >= it->second.parameters.size()) return false;
  EditorParameter& target = it->second.parameters[parameter];
  target.value = std::clamp(value, target.minimum, target.maximum);
  return true;
}

std::optional<std::string> EditorState::ParameterName(std::uint32_t id, std::uint32_t component,
                                                      std::uint32_t parameter) const {
  const EditorChannel* channel = Channel(id);
  if (!channel) return std::nullopt;
  if (component == kHostComponentVolume) {
    return parameter == 0 ? std::optional<std::string>("Volume") : std::nullopt;
  }
  if (component == kHostComponentPan) {
    return parameter == 0 ? std::optional<std::string>("Pan") : std::nullopt;
  }
  const auto it = channel->components.find(component);
  if (it == channel->components.end() || parameter >= it->second.parameters.size()) {
    return std::nullopt;
  }
  return it->second.parameters[parameter].name;
}

// The pan component is named "Panner" while its single parameter is "Pan" (see ParameterName).
std::optional<std::string> EditorState::ComponentName(std::uint32_t id,
                                                      std::uint32_t component) const {
  const EditorChannel* channel = Channel(id);
  if (!channel) return std::nullopt;
  if (component == kHostComponentVolume) return std::string("Volume");
  if (component == kHostComponentPan) return std::string("Panner");
  const auto it = channel->components.find(component);
  if (it == channel->components.end()) return std::nullopt;
  return it->second.name;
}

// Negative positions count as frame 0; the 1e-6 keeps a product that lands just below a whole
// frame from flooring to the frame before. At 25 fps, 3725.5 s gives 93137 frames, shown as
// "01:02:05:12".
std::string EditorState::TimeText() const {
  const long long frames =
      static_cast<long long>(std::floor(std::max(0.0, position) * framesPerSecond + 1e-6));
  const long long fps = framesPerSecond;
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld:%02lld", frames / (3600 * fps),
                frames / (60 * fps) % 60, frames / fps % 60, frames % fps);
  return buffer;
}

// Winding takes precedence over shuttle and shuttle over play, so rewinding while playing moves at
// -8.
double EditorState::Speed() const {
  if (transport.rewinding) return -kWindSpeed;
  if (transport.forwarding) return kWindSpeed;
  if (transport.shuttleRate != 0.0) return transport.shuttleRate;
  return transport.playing ? 1.0 : 0.0;
}

// At the start, rewinding and a backward shuttle are stopped so they do not keep pushing against
// zero; position 1.0 at speed -8 over 0.5 s would give -3 and becomes 0. Forward motion has no end
// limit.
void EditorState::Advance(double seconds) {
  position += Speed() * seconds;
  if (position < 0.0) {
    position = 0.0;
    transport.rewinding = false;
    if (transport.shuttleRate < 0.0) transport.shuttleRate = 0.0;
  }
}

// Rewind and forward exclude each other and leave the play state alone; stop, play, record and
// pause replace the whole state, keeping only cycle (play also keeps recording) and clearing
// winding and shuttle.
bool EditorState::TransportAction(int function) {
  TransportState& t = transport;
  switch (function) {
    case kHostTransportStartRewind:
      t.rewinding = true;
      t.forwarding = false;
      break;
    case kHostTransportStopRewind:
      t.rewinding = false;
      break;
    case kHostTransportStartForward:
      t.forwarding = true;
      t.rewinding = false;
      break;
    case kHostTransportStopForward:
      t.forwarding = false;
      break;
    case kHostTransportStop:
      t = TransportState{true, false, false, false, t.cycle, false, false, 0.0};
      break;
    case kHostTransportPlay:
      t = TransportState{false, true, t.recording, false, t.cycle, false, false, 0.0};
      break;
    case kHostTransportRecord:
      t = TransportState{false, true, true, false, t.cycle, false, false, 0.0};
      break;
    case kHostTransportPause:
      t = TransportState{true, false, false, true, t.cycle, false, false, 0.0};
      break;
    case kHostTransportCycle:
      t.cycle = !t.cycle;
      break;
    // editPoints is ascending, so the last point more than 1e-9 before the playhead wins; with
    // points {2, 5} and the playhead at 5 it goes to 2, and with none before it to 0.
    case kHostTransportPreviousEdit: {
      double target = 0.0;
      for (const double point : editPoints) {
        if (point < position - 1e-9) target = point;
      }
      position = target;
      break;
    }
    // Moves to the first point more than 1e-9 after the playhead; with none the playhead stays.
    case kHostTransportNextEdit: {
      for (const double point : editPoints) {
        if (point > position + 1e-9) {
          position = point;
          break;
        }
      }
      break;
    }
    case kHostTransportGoToStart:
      position = 0.0;
      break;
    default:
      return false;
  }
  return true;
}

// A zero amount or scale ends shuttling and avoids dividing by zero; otherwise the rate is
// |amount/scale| with its sign from reverse alone, so amount -0.5, scale 0.25, reverse false gives
// +2. Shuttling clears stopped and paused but leaves playing as it is.
void EditorState::Shuttle(float amount, float scale, bool reverse) {
  if (amount == 0.0f || scale == 0.0f) {
    transport.shuttleRate = 0.0;
    return;
  }
  transport.shuttleRate = (reverse ? -1.0 : 1.0) * std::fabs(amount / scale);
  transport.stopped = false;
  transport.paused = false;
}

// Linear search; the first parameter with that id wins, null when there is none.
LumetriParameter* EditorState::FindLumetri(const std::string& name) {
  for (LumetriParameter& parameter : lumetri) {
    if (parameter.name == name) return &parameter;
  }
  return nullptr;
}

const EditorCommand* EditorState::FindCommand(const std::string& id) const {
  for (const EditorCommand& command : commands) {
    if (command.id == id) return &command;
  }
  return nullptr;
}

}  // namespace hostsim
