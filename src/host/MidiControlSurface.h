#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/HostAbi.h"

class CMIDIProcessorPremiere;
class ZVIPC;
class ZVLayerObserver;

namespace ZelvaneMidi {

// The object the host talks to once connected: it holds the host suites and the caches behind
// the host facade, and owns the processor with every controller's mapper.
//
// So far this holds what the mapping engine reaches: the fields, the time display, the info
// line to the display program and the host-string conversions. The host interfaces, connection
// and the rest of the facade build on it.
// Threads: host thread (notifications, Idle, windows) and MIDI input/queue threads (actions).
class MidiControlSurface {
 public:
  // Deferred-work hold after a message or value was shown.
  static constexpr std::int64_t kMessageHoldNanoseconds = 3'000'000'000;

  MidiControlSurface(std::uint32_t hostMode, const BasicSuite* basicSuite);
  virtual ~MidiControlSurface();
  MidiControlSurface(const MidiControlSurface&) = delete;
  MidiControlSurface& operator=(const MidiControlSurface&) = delete;

  // The host's time display text ("0" unless the host gives format 2).
  std::string GetTimeDisplay();
  // "F" + text + "\n" to the display program, unless a shown message still holds it off.
  void SendInfoMessage(const std::string& text);
  // Sends a line to the display program under the 3-second hold of shown messages.
  void SendPipeLine(const std::string& line);

  // Host strings.
  std::string HostStringToText(const HostString& string);
  bool MakeHostString(const std::string& text, HostString& out);
  void DisposeHostString(HostString& string);

  std::unique_ptr<ZVIPC> ipc;
  std::unique_ptr<CMIDIProcessorPremiere> processor;
  std::uint32_t hostMode = 0;
  const BasicSuite* basicSuite = nullptr;
  const StringSuite* stringSuite = nullptr;
  const ControlSurfaceHostSuite* hostSuite = nullptr;
  const ControlSurfaceHostTransportSuite* hostTransportSuite = nullptr;
  const ControlSurfaceHostCommandSuite* hostCommandSuite = nullptr;
  const ControlSurfaceHostMixerSuite* hostMixerSuite = nullptr;
  const ControlSurfaceHostLumetriSuite* hostLumetriSuite = nullptr;
  void* hostRef = nullptr;
  void* transportRef = nullptr;
  void* commandRef = nullptr;
  void* mixerRef = nullptr;
  void* lumetriRef = nullptr;
  std::uint32_t channelOffset = 0;
  std::uint32_t channelCount = 0;
  bool multiSelect = false;
  std::vector<bool> selectionMask;
  bool componentMode = false;
  std::uint32_t componentIndex = 101;
  std::map<std::string, float> lumetriCache;
  std::map<std::uint32_t, float> faderCache;
  std::map<std::uint32_t, float> panCache;
  bool rewinding = false;
  bool fastForwarding = false;
  bool setupOpen = false;
  std::map<std::string, std::string> commands;
  std::vector<ZVLayerObserver*> layerObservers;
  std::int64_t updateChecked = 0;
  bool mixerDirty = false;
  bool keyLEDsDirty = false;
  bool layerInfoDirty = false;
  bool messageShown = false;
  std::int64_t messageTime = 0;
  bool ipcMessagePending = false;
  std::int64_t ipcMessageTime = 0;
};

}  // namespace ZelvaneMidi
