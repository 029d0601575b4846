#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/HostAbi.h"

namespace hostsim {

struct EditorParameter {
  std::string name;
  float value = 0.5f;
  float minimum = 0.0f;
  float maximum = 1.0f;
};

// A channel component (an effect or send slot, numbered 101-116 and 201-216).
struct EditorComponent {
  std::string name;
  bool on = true;
  std::vector<EditorParameter> parameters;
};

struct EditorChannel {
  std::uint32_t id = 0;
  std::string name;
  float faderDb = 0.0f;
  float pan = 0.5f;  // 0 left, 0.5 centre, 1 right
  bool mute = false;
  bool solo = false;
  bool record = false;
  std::int32_t automation = 0;  // 0 off, 1 read, 2 latch, 3 touch, 4 write
  float meterDb = -80.0f;
  std::map<std::uint32_t, EditorComponent> components;
};

struct LumetriParameter {
  std::string name;         // the id the plug-in uses, "Lumetri.Basic.Temperature"
  std::string displayName;  // the second text of the parameter description
  float minimum = 0.0f;
  float maximum = 0.0f;
  float defaultValue = 0.0f;
  float value = 0.0f;
};

struct EditorCommand {
  std::string context;
  std::string category;
  std::string id;
  std::string displayName;
};

struct ExecutedCommand {
  std::string scope;
  std::string id;
  bool known = false;
  bool checked = false;  // matched by an expectation already
};

struct TransportState {
  bool stopped = true;
  bool playing = false;
  bool recording = false;
  bool paused = false;
  bool cycle = false;
  bool rewinding = false;
  bool forwarding = false;
  double shuttleRate = 0.0;  // while shuttling: playback speed, negative backwards

  bool operator==(const TransportState& other) const;
};

// The state of the simulated editor: audio tracks with their mixer channels, the master channel,
// selection, clip mixer, transport and playhead, Lumetri parameters and the command table. Pure
// data and the editor's own rules; the C interface around it is SimulatedEditor's.
// Threads: not thread-safe; SimulatedEditor guards it.
struct EditorState {
  static constexpr std::uint32_t kMasterId = 4096;

  // A project with four audio tracks, a few components per track, the basic Lumetri parameters
  // and the commands the plug-in's bindings use.
  EditorState();

  // Tracks keep their ids when the count changes; new tracks are named "Audio N".
  void SetTrackCount(std::size_t count);
  // Channel ids are opaque to the plug-in; these are never small numbers that could pass for
  // track indexes.
  static std::uint32_t TrackId(std::size_t index);
  EditorChannel* Channel(std::uint32_t id);
  const EditorChannel* Channel(std::uint32_t id) const;
  std::optional<std::uint32_t> TrackIndex(std::uint32_t id) const;
  // "A1" for the first track, "master", or "ch#123" for an id the editor does not have.
  std::string Label(std::uint32_t id) const;

  // Volume (kHostComponentVolume), pan (kHostComponentPan) and component parameters in one
  // address space.
  bool HasComponent(std::uint32_t id, std::uint32_t component) const;
  std::optional<float> Parameter(std::uint32_t id, std::uint32_t component,
                                 std::uint32_t parameter) const;
  // Clamped to the parameter's range; false for an address the channel does not have.
  bool SetParameter(std::uint32_t id, std::uint32_t component, std::uint32_t parameter,
                    float value);
  std::optional<std::string> ParameterName(std::uint32_t id, std::uint32_t component,
                                           std::uint32_t parameter) const;
  std::optional<std::string> ComponentName(std::uint32_t id, std::uint32_t component) const;

  // Playhead as the editor shows it: "HH:MM:SS:FF".
  std::string TimeText() const;
  // Moves the playhead by the transport's speed over `seconds` of simulated time.
  void Advance(double seconds);
  double Speed() const;
  // Host transport functions 1-12 (HostTransportFunction); false for any other number.
  bool TransportAction(int function);
  void Shuttle(float amount, float scale, bool reverse);

  LumetriParameter* FindLumetri(const std::string& name);
  const EditorCommand* FindCommand(const std::string& id) const;

  std::vector<EditorChannel> tracks;
  EditorChannel master;
  std::uint32_t selected = 0;  // channel id, 0 = none
  bool clipMixer = false;
  TransportState transport;
  double position = 0.0;  // seconds
  int framesPerSecond = 25;
  std::vector<double> editPoints;  // seconds, ascending
  std::vector<LumetriParameter> lumetri;
  std::vector<EditorCommand> commands;
  std::vector<ExecutedCommand> executed;
};

}  // namespace hostsim
