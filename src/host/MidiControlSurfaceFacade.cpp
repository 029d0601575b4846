// MidiControlSurface: the host facade of the actions apart from the mixer: the connection,
// transport, Lumetri values and editor commands.

#include "host/MidiControlSurface.h"

#include "actions/CMIDITransportAction.h"
#include "ipc/ZVIPC.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "support/Log.h"

namespace ZelvaneMidi {

// --- Facade: the connection --------------------------------------------------------------------

void MidiControlSurface::UseProcessor(std::unique_ptr<CMIDIProcessorPremiere> made) {
  // Takes ownership of the processor; any processor held before is destroyed by the move
  // assignment.
  processor = std::move(made);
}

void MidiControlSurface::UsePipe(std::unique_ptr<ZVIPC> made) { ipc = std::move(made); }

// --- Facade: transport --------------------------------------------------------------------------

void MidiControlSurface::RunTransport(Transport function) {
  // Each Transport value picks the transport suite entry with the matching name. If there is no
  // suite, or the chosen entry is null, nothing is called and nothing is reported.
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

// The host's answer lands in on, and the call's status is ignored. A missing getter, or a call
// that leaves on unwritten, reads as false.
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

// Passes amount and scale through unchanged and turns modeFlag into the host's 1 or 0. Does
// nothing without a transport suite or a Shuttle entry.
void MidiControlSurface::ShuttleTransport(float amount, float scale, bool modeFlag) {
  const HostSuites suites = Suites();
  if (suites.transport && suites.transport->Shuttle) {
    suites.transport->Shuttle(suites.transportRef, amount, scale, modeFlag ? 1 : 0);
  }
}

// The host's gate for layer and fader-bank changes: its Stop state. Only the answer counts, not
// the call's status; without an answer nothing changes.
bool MidiControlSurface::LayerChangeAllowed() { return TransportStateOn(TransportState::kStopped); }

// The conditional only picks which flag to set; the other flag keeps its value, so both can be
// true until ClearWinding runs.
void MidiControlSurface::MarkWinding(bool forward) {
  (forward ? fastForwarding : rewinding) = true;
}

void MidiControlSurface::ClearWinding() {
  rewinding = false;
  fastForwarding = false;
}

// --- Facade: Lumetri, commands, messages --------------------------------------------------------

void MidiControlSurface::SetLumetriValue(const std::string& name, float value) {
  // Turns an absolute value into the relative change the host's ChangeValue takes, and the host
  // writes the value it ends at into newValue. Example: a current value of 0.3 and a wanted value
  // of 0.5 send a change of 0.2.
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
  // This is cached even when no change was sent, because ChangeValue was missing or the name
  // string was not made. In that case newValue still holds the value read at the start.
  SetLumetriCache(name, newValue);
}

// Passes -9.99f as the second argument of ReadLumetri, where SetLumetriValue passes 0.0f, and
// caches whatever comes back.
void MidiControlSurface::RefreshLumetriValue(const std::string& name) {
  SetLumetriCache(name, ReadLumetri(name, -9.99f));
}

void MidiControlSurface::GetLumetriRange(const std::string& name, float& minimum, float& maximum) {
  // minimum and maximum keep the caller's values when the suite or either entry is missing, or
  // when no parameter id equals name; the first match wins. The count call's status is ignored, so
  // an unwritten count stays 0 and the loop does nothing.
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

// Unlike GetLumetriRange, a refused count call returns an empty list. Each entry takes its id from
// the first string and its display name from the second, with the id standing in for an empty
// name. Entries with an empty id are dropped, so the list can be shorter than count.
std::vector<HostFacade::LumetriParameterInfo> MidiControlSurface::LumetriParameters() {
  std::vector<LumetriParameterInfo> parameters;
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->GetParameterCount || !suites.lumetri->GetParameterInfo) {
    return parameters;
  }
  std::uint32_t count = 0;
  if (suites.lumetri->GetParameterCount(suites.lumetriRef, &count) != 0) return parameters;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Declared second first, so that they go back to the host in the order it made them.
    ScopedHostString second(suites.strings);
    ScopedHostString parameter(suites.strings);
    LumetriParameterInfo info;
    if (suites.lumetri->GetParameterInfo(suites.lumetriRef, i, parameter.Slot(), second.Slot(),
                                         &info.minimum, &info.maximum) != 0) {
      zv::Log("MidiControlSurface::LumetriParameters() parameter %u refused", i);
      continue;  // a refused call made no strings
    }
    parameter.Hold();
    second.Hold();
    info.id = HostStringToText(parameter.Get());
    if (info.id.empty()) continue;  // nothing a binding could name
    info.name = HostStringToText(second.Get());
    if (info.name.empty()) info.name = info.id;
    parameters.push_back(std::move(info));
  }
  return parameters;
}

// Has three outcomes: std::nullopt when the suite or ChangeValue is missing, -1 when name could
// not be made into a host string, otherwise the host's own status. value is written only by the
// host call.
std::optional<std::int32_t> MidiControlSurface::ChangeLumetriValue(const std::string& name,
                                                                   float change, float& value) {
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->ChangeValue) return std::nullopt;
  const ScopedHostString hostName = MakeHostString(name);
  if (!hostName.Held()) return -1;
  return suites.lumetri->ChangeValue(suites.lumetriRef, &hostName.Get(), change, &value);
}

// Has the same three outcomes as ChangeLumetriValue, here for the host's ResetValue.
std::optional<std::int32_t> MidiControlSurface::ResetLumetriValue(const std::string& name,
                                                                  float& value) {
  const HostSuites suites = Suites();
  if (!suites.lumetri || !suites.lumetri->ResetValue) return std::nullopt;
  const ScopedHostString hostName = MakeHostString(name);
  if (!hostName.Held()) return -1;
  return suites.lumetri->ResetValue(suites.lumetriRef, &hostName.Get(), &value);
}

// Both host strings are built before either is checked. If one was not made, the command is not
// run and a log line names scope and id. A missing command suite or ExecuteCommand entry is passed
// over without any log line.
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
      // A non-zero status is logged in hex and also as four characters, taken byte by byte from
      // the most significant byte down. The fifth element ends the array for %.4s.
      const auto u = static_cast<std::uint32_t>(status);
      const char chars[5] = {static_cast<char>(u >> 24), static_cast<char>(u >> 16),
                             static_cast<char>(u >> 8), static_cast<char>(u), 0};
      zv::Log("%s [0x%02X] : %.4s", "ExcuteCommand() error", static_cast<unsigned>(status), chars);
    }
  }
}

}  // namespace ZelvaneMidi
