// The simulated editor's transport and command suites.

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

namespace {

// The transcript's names of the host transport functions 1-15, by number.
const char* const kTransportNames[] = {
    "",      "RewindStart", "RewindStop",   "ForwardStart", "ForwardStop", "Stop", "Play", "Record",
    "Pause", "Cycle",       "PreviousEdit", "NextEdit",     "GoToStart",   "Fn13", "Fn14", "Fn15"};
// The name array is indexed directly by host function number, and entry 0 is an unused
// placeholder. Only the ends 1 and 12 are checked here; 13 to 15 have placeholder names.
static_assert(kHostTransportStartRewind == 1 && kHostTransportGoToStart == 12,
              "kTransportNames follows the host's numbering");

}  // namespace

// --- Transport -----------------------------------------------------------------------------

template <int kFunction>
TroviaStatus SimulatedEditor::Call::TransportFn(void* ref) {
  // Numbers above GoToStart, which are 13 to 15, only log and return 0 without touching the state.
  return Serve(std::string("Transport.") + kTransportNames[kFunction], ref, RefKind::kTransport,
               [&](Call& call) {
                 if (kFunction > kHostTransportGoToStart) return call.Return(0);
                 // The transport flags are copied before the action, so EchoTransport can report
                 // just the flags that changed.
                 const TransportState before = call.State().transport;
                 call.State().TransportAction(kFunction);
                 call.EchoTransport(before);
                 return call.Return(0);
               });
}

// Each of the seven flags is compared before and after, in a fixed order: stop, play, record,
// rewind, forward, cycle, pause. A changed flag yields one transport notification with value 1 for
// on and 0 for off. If a Play turns stopped off and playing on, two go out: stop state 0, then
// play state 1.
void SimulatedEditor::Call::EchoTransport(const TransportState& before) {
  const TransportState& after = State().transport;
  const auto echo = [this](bool was, bool is, std::int32_t function) {
    if (was == is) return;
    HostNotification notification;
    notification.kind = HostNotification::Kind::kTransport;
    notification.state = function;
    notification.value = is ? 1.0f : 0.0f;
    Echo(notification);
  };
  echo(before.stopped, after.stopped, kSurfaceStopState);
  echo(before.playing, after.playing, kSurfacePlayState);
  echo(before.recording, after.recording, kSurfaceRecordState);
  echo(before.rewinding, after.rewinding, kSurfaceRewindState);
  echo(before.forwarding, after.forwarding, kSurfaceForwardState);
  echo(before.cycle, after.cycle, kSurfaceCycleState);
  echo(before.paused, after.paused, kSurfacePauseState);
}

TroviaStatus SimulatedEditor::Call::Shuttle(void* ref, float amount, float scale,
                                            TroviaBool reverse) {
  return Serve("Transport.Shuttle", ref, RefKind::kTransport, [&](Call& call) {
    call.Float(amount).Float(scale).Arg(Bool(reverse));
    // NaN or infinite inputs are rejected before the state is changed, so no echo is sent for
    // them.
    if (!call.Finite(amount, "shuttle speed") || !call.Finite(scale, "shuttle scale")) {
      return call.Fail();
    }
    const TransportState before = call.State().transport;
    call.State().Shuttle(amount, scale, reverse != 0);
    call.EchoTransport(before);
    // The speed reported is the one after the shuttle was applied.
    return call.Return(0, "speed " + FormatFloat(call.State().Speed()));
  });
}

TroviaStatus SimulatedEditor::Call::GetTimeDisplay(void* ref, std::int32_t* outFormat,
                                                   std::uint32_t maxLength, HostString* out) {
  return Serve("Transport.GetTimeDisplay", ref, RefKind::kTransport, [&](Call& call) {
    call.Number(maxLength);
    if (!call.Out(outFormat, "the format") || !call.Out(out, "the text")) return call.Fail();
    *outFormat = kHostTimeFormatText;
    // The format is always text. The cut is in bytes: with maxLength 5, an 11-byte time text keeps
    // its first 5 bytes, and maxLength 0 gives an empty string.
    const std::string text = call.State().TimeText().substr(0, maxLength);
    return call.Return(0,
                       "format " + std::to_string(*outFormat) + ", " + call.MakeString(text, out));
  });
}

// kWhich selects 0 record, 1 stop or 2 play. That order must match both the names array and the
// three table slots at the end of kTransportSuite.
template <int kWhich>
TroviaStatus SimulatedEditor::Call::GetTransportState(void* ref, TroviaBool* outBool) {
  static const char* const names[] = {"Transport.GetRecordState", "Transport.GetStopState",
                                      "Transport.GetPlayState"};
  return Serve(names[kWhich], ref, RefKind::kTransport, [&](Call& call) {
    if (!call.Out(outBool, "the state")) return call.Fail();
    const auto& t = call.State().transport;
    const bool value = kWhich == 0 ? t.recording : kWhich == 1 ? t.stopped : t.playing;
    *outBool = value ? 1 : 0;
    return call.Return(0, Bool(*outBool));
  });
}

// --- Command -------------------------------------------------------------------------------

TroviaStatus SimulatedEditor::Call::CommandUnused1(void* ref) {
  return Serve("Command.Fn1", ref, RefKind::kCommand, [&](Call& call) { return call.Return(0); });
}

TroviaStatus SimulatedEditor::Call::GetCommandCount(void* ref, std::uint32_t* outCount) {
  return Serve("Command.GetCount", ref, RefKind::kCommand, [&](Call& call) {
    if (!call.Out(outCount, "the count")) return call.Fail();
    *outCount = static_cast<std::uint32_t>(call.State().commands.size());
    return call.Return(0, std::to_string(*outCount));
  });
}

TroviaStatus SimulatedEditor::Call::GetCommand(void* ref, std::uint32_t index, HostString* s1,
                                               HostString* s2, HostString* s3, HostString* s4) {
  return Serve("Command.Get", ref, RefKind::kCommand, [&](Call& call) {
    call.Number(index);
    if (!call.Out(s1, "string 1") || !call.Out(s2, "string 2") || !call.Out(s3, "string 3") ||
        !call.Out(s4, "string 4")) {
      return call.Fail();
    }
    // All four outputs are checked before the index. An index past the end returns kUnknownCommand
    // without making any strings.
    if (index >= call.State().commands.size()) return call.Return(status::kUnknownCommand);
    const EditorCommand command = call.State().commands[index];
    std::string outs = call.MakeString(command.context, s1);
    outs += ", " + call.MakeString(command.category, s2);
    outs += ", " + call.MakeString(command.id, s3);
    outs += ", " + call.MakeString(command.displayName, s4);
    return call.Return(0, outs);
  });
}

TroviaStatus SimulatedEditor::Call::ExecuteCommand(void* ref, const HostString* scope,
                                                   const HostString* commandId) {
  return Serve("Command.Execute", ref, RefKind::kCommand, [&](Call& call) {
    std::string scopeText;
    std::string idText;
    if (!call.Text(scope, scopeText) || !call.Text(commandId, idText)) return call.Fail();
    // Only the command id is looked up; the scope text is recorded but not used to match.
    const bool known = call.State().FindCommand(idText) != nullptr;
    // Every attempt is recorded, unknown ids included, with whether the id was known.
    call.State().executed.push_back({scopeText, idText, known, false});
    return known ? call.Return(0) : call.Return(status::kUnknownCommand, "not in the table");
  });
}

// There are twenty positional slots. The three numbered 13 to 15 reach TransportFn's no-op path.
const ControlSurfaceHostTransportSuite SimulatedEditor::Call::kTransportSuite = {
    &C::TransportFn<kHostTransportStartRewind>,
    &C::TransportFn<kHostTransportStopRewind>,
    &C::TransportFn<kHostTransportStartForward>,
    &C::TransportFn<kHostTransportStopForward>,
    &C::TransportFn<kHostTransportStop>,
    &C::TransportFn<kHostTransportPlay>,
    &C::TransportFn<kHostTransportRecord>,
    &C::TransportFn<kHostTransportPause>,
    &C::TransportFn<kHostTransportCycle>,
    &C::TransportFn<kHostTransportPreviousEdit>,
    &C::TransportFn<kHostTransportNextEdit>,
    &C::TransportFn<kHostTransportGoToStart>,
    &C::TransportFn<13>,
    &C::TransportFn<14>,
    &C::TransportFn<15>,
    &C::Shuttle,
    &C::GetTimeDisplay,
    &C::GetTransportState<0>,
    &C::GetTransportState<1>,
    &C::GetTransportState<2>};

const ControlSurfaceHostCommandSuite SimulatedEditor::Call::kCommandSuite = {
    &C::CommandUnused1, &C::GetCommandCount, &C::GetCommand, &C::ExecuteCommand};

}  // namespace hostsim
