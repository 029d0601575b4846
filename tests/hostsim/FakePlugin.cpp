// A small control-surface plug-in that stands in for the real one when the host simulator's
// loader is tested. Like the real plug-in it exports only EntryPoint, publishes the plug-in
// suite and the five control-surface suites, acquires the host suites on Connect and calls the
// host from the host's thread and, natively, from MIDI input threads. Its reactions are chosen so
// that a test sees them in the simulated editor:
//   - SetTimeDisplay(2, T)            executes the command "fake.time T" (scope "global");
//   - SetComponentParameter(A, 0, 0)  copies track A's fader level to the next track;
//   - LumetriParameterChanged(N, v)   reads N back from the host;
//   - MIDI control change #n = v      sets track n's fader to v - 100 dB, echoes the control
//                                     change and writes "FADER n" to a Mackie LCD row;
//   - MIDI note on #n                 executes the n-th command of the host's table;
//   - MIDI note on #127               disposes a host string twice (a deliberate fault).
// Inputs that appear after Connect are opened on the next Idle.

#include <cstdint>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "host/HostAbi.h"

#ifndef _WIN32
#include "midi/virtual/VirtualMidiHub.h"
#endif

#if defined(_WIN32)
// Marks EntryPoint as exported from the shared library on either platform.
#define FAKE_EXPORT __declspec(dllexport)
#else
#define FAKE_EXPORT __attribute__((visibility("default")))
#endif

namespace {

// Nonzero status returned for null instance or out-pointers; zero means success throughout this
// file.
constexpr TroviaStatus kBadParameter = 0x5061726D;

// Library-wide host state: EntryPoint sets gBasic, Startup sets gStrings, gSuites and gList, and
// Shutdown frees the list and clears them.
const BasicSuite* gBasic = nullptr;
const StringSuite* gStrings = nullptr;
const SPSuitesSuite* gSuites = nullptr;
void* gList = nullptr;

struct Surface;
// What a sub-object reference points at: the way back to its surface.
struct SubObject {
  Surface* surface;
};

// The connected surface: the host's suites and references, and the object references the
// control-surface suite hands out (distinct addresses, one per sub-object).
// Threads: host thread and MIDI input threads; guarded by mMutex where both meet.
struct Surface {
  // Null when not acquired in Connect; every use outside Connect checks for null first.
  const ControlSurfaceHostSuite* host = nullptr;
  const ControlSurfaceHostTransportSuite* transport = nullptr;
  const ControlSurfaceHostCommandSuite* command = nullptr;
  const ControlSurfaceHostMixerSuite* mixer = nullptr;
  const ControlSurfaceHostLumetriSuite* lumetri = nullptr;
  // References obtained from the host's Get*Ref calls and passed back as the first argument of
  // each suite call.
  void* hostRef = nullptr;
  void* transportRef = nullptr;
  void* commandRef = nullptr;
  void* mixerRef = nullptr;
  void* lumetriRef = nullptr;
  // The third string of each GetCommand entry, indexed by MIDI note number in OnMidi.
  std::vector<std::string> commandIds;
  bool suspended = false;
  // These hold this Surface's address, which is why a Surface is only created with new and never
  // copied.
  SubObject transportObject{this};
  SubObject mixerObject{this};
  SubObject commandObject{this};
  SubObject lumetriObject{this};
  // Guards suspended and openInputs, which the host thread and the MIDI input callbacks both
  // touch.
  std::mutex mutex;
#ifndef _WIN32
  // Ports already opened, so Idle opens only ports that are new.
  std::set<virtualmidi::PortId> openInputs;
#endif
};

// One per plug-in instance; the Surface is created on the first Connect, kept across reconnects
// and deleted by Disconnect or DeletePluginInstance.
struct Instance {
  Surface* surface = nullptr;
};

// Copies into a 256-byte buffer whose capacity is passed in size; any nonzero status gives an
// empty string.
std::string Text(const HostString& string) {
  char buffer[256];
  std::uint32_t size = sizeof buffer;
  if (gStrings->CopyToUTF8(&string, buffer, &size) != 0) return {};
  return buffer;
}

// Does nothing without the command suite; both host strings are disposed after the call.
void Execute(Surface& s, const std::string& id) {
  if (!s.command) return;
  HostString scope;
  HostString command;
  gStrings->MakeFromUTF8("global", &scope);
  gStrings->MakeFromUTF8(id.c_str(), &command);
  s.command->ExecuteCommand(s.commandRef, &scope, &command);
  gStrings->Dispose(&scope);
  gStrings->Dispose(&command);
}

// Releases only suites actually held, with the same names and versions Connect used, then clears
// them so a second call releases nothing.
void ReleaseHostSuites(Surface& s) {
  const struct {
    const void* suite;
    const char* name;
    int version;
  } held[] = {{s.host, "ADOBESDK ControlSurfaceHost Suite", 2},
              {s.transport, "ADOBESDK ControlSurfaceHost Transport Suite", 1},
              {s.command, "ADOBESDK ControlSurfaceHost Command Suite", 1},
              {s.mixer, "ADOBESDK ControlSurfaceHost Mixer Suite", 1},
              {s.lumetri, "ADOBESDK ControlSurfaceHost Lumetri Suite", 1}};
  for (const auto& entry : held) {
    if (entry.suite) gBasic->ReleaseSuite(entry.name, entry.version);
  }
  s.host = nullptr;
  s.transport = nullptr;
  s.command = nullptr;
  s.mixer = nullptr;
  s.lumetri = nullptr;
}

#ifndef _WIN32
// Runs on a MIDI input thread under the mutex and ignores anything other than short messages of at
// least 3 bytes, as well as everything while suspended or without the mixer suite.
void OnMidi(Surface& s, const std::string& port, virtualmidi::InputKind kind,
            const std::uint8_t* data, std::size_t length) {
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.suspended || kind != virtualmidi::InputKind::kShort || length < 3 || !s.mixer) return;
  // Masks off the channel, so messages on any channel are handled.
  const std::uint8_t status = data[0] & 0xF0;
  if (status == 0xB0) {
    std::uint32_t id = 0;
    if (s.mixer->GetChannelId(s.mixerRef, data[1], &id) == 0) {
      // The fader level in dB is the value minus 100; for example, 64 gives -36 and 100 gives 0.
      s.mixer->SetFader(s.mixerRef, id, static_cast<float>(data[2]) - 100.0f);
    }
    auto& hub = virtualmidi::VirtualMidiHub::Instance();
    for (const virtualmidi::PortInfo& output : hub.Outputs()) {
      // Echoes only to the output whose name matches the input port, and skips it if it cannot be
      // opened.
      if (output.name != port || !hub.OpenOutput(output.id)) continue;
      hub.Send(output.id, data, 3);
      // Controller 81, for example, writes "FADER 81".
      std::string lcd = "FADER " + std::to_string(data[1]);
      // Fixed header bytes, then the text, then 0xF7, which ends the system exclusive message.
      std::vector<std::uint8_t> sysex = {0xF0, 0x00, 0x00, 0x66, 0x14, 0x12, 0x00};
      sysex.insert(sysex.end(), lcd.begin(), lcd.end());
      sysex.push_back(0xF7);
      hub.Send(output.id, sysex.data(), sysex.size());
    }
  } else if (status == 0x90 && data[2] > 0) {
    if (data[1] == 127) {
      HostString twice;
      gStrings->MakeFromUTF8("twice", &twice);
      gStrings->Dispose(&twice);
      gStrings->Dispose(&twice);
    } else if (data[1] < s.commandIds.size()) {
      Execute(s, s.commandIds[data[1]]);
    }
  }
}

// Callers hold s.mutex. Each callback captures the port name by value and the Surface by
// reference, so the Surface must outlive its open inputs.
void OpenNewInputs(Surface& s) {
  auto& hub = virtualmidi::VirtualMidiHub::Instance();
  for (const virtualmidi::PortInfo& input : hub.Inputs()) {
    if (s.openInputs.count(input.id)) continue;
    const std::string name = input.name;
    if (hub.OpenInput(input.id,
                      [&s, name](virtualmidi::InputKind kind, const std::uint8_t* data,
                                 std::size_t length) { OnMidi(s, name, kind, data, length); })) {
      s.openInputs.insert(input.id);
    }
  }
}

// Closes every input opened so far; Destroy calls it before the Surface is deleted.
void CloseInputs(Surface& s) {
  for (const virtualmidi::PortId id : s.openInputs) {
    virtualmidi::VirtualMidiHub::Instance().CloseInput(id);
  }
  s.openInputs.clear();
}
#else
// There is no virtual MIDI hub on Windows, so inputs are never opened there.
void OpenNewInputs(Surface&) {}
void CloseInputs(Surface&) {}
#endif

// --- Plug-in suite ------------------------------------------------------------------------

template <class Suite>
const Suite* Acquire(const char* name, int version) {
  // A nonzero status from the host gives null.
  const void* suite = nullptr;
  return gBasic->AcquireSuite(name, version, &suite) == 0 ? static_cast<const Suite*>(suite)
                                                          : nullptr;
}

// Connect may run again on the same instance: earlier suites are released first, and the Surface
// with its open inputs is reused.
TroviaStatus Connect(void* instance, void* hostRef, void** outSurfaceRef) {
  if (!instance || !outSurfaceRef) return kBadParameter;
  auto* cell = static_cast<Instance*>(instance);
  if (!cell->surface) cell->surface = new Surface;
  Surface& s = *cell->surface;
  ReleaseHostSuites(s);
  s.hostRef = hostRef;
  s.host = Acquire<ControlSurfaceHostSuite>("ADOBESDK ControlSurfaceHost Suite", 2);
  // The four sub-suites are acquired only when the main host suite was, and each reference is
  // fetched only for a suite that was acquired.
  if (s.host) {
    s.transport =
        Acquire<ControlSurfaceHostTransportSuite>("ADOBESDK ControlSurfaceHost Transport Suite", 1);
    s.command =
        Acquire<ControlSurfaceHostCommandSuite>("ADOBESDK ControlSurfaceHost Command Suite", 1);
    s.mixer = Acquire<ControlSurfaceHostMixerSuite>("ADOBESDK ControlSurfaceHost Mixer Suite", 1);
    s.lumetri =
        Acquire<ControlSurfaceHostLumetriSuite>("ADOBESDK ControlSurfaceHost Lumetri Suite", 1);
    if (s.transport) s.host->GetTransportRef(hostRef, &s.transportRef);
    if (s.command) s.host->GetCommandRef(hostRef, &s.commandRef);
    if (s.mixer) s.host->GetMixerRef(hostRef, &s.mixerRef);
    if (s.lumetri) s.host->GetLumetriRef(hostRef, &s.lumetriRef);
  }
  // Rebuilt on each Connect; a failing GetCommand stops the loop, keeping the entries read so far.
  s.commandIds.clear();
  std::uint32_t count = 0;
  if (s.command && s.command->GetCommandCount(s.commandRef, &count) == 0) {
    for (std::uint32_t i = 0; i < count; ++i) {
      HostString strings[4];
      if (s.command->GetCommand(s.commandRef, i, &strings[0], &strings[1], &strings[2],
                                &strings[3]) != 0) {
        break;
      }
      s.commandIds.push_back(Text(strings[2]));
      // All four strings are disposed after the third one is copied.
      for (HostString& string : strings) gStrings->Dispose(&string);
    }
  }
  {
    // Taken as in Idle, since the mutex guards openInputs.
    std::lock_guard<std::mutex> lock(s.mutex);
    OpenNewInputs(s);
  }
  *outSurfaceRef = &s;
  return 0;
}

// Inputs are closed first because their callbacks refer to this Surface.
void Destroy(Instance& cell) {
  if (!cell.surface) return;
  CloseInputs(*cell.surface);
  ReleaseHostSuites(*cell.surface);
  delete cell.surface;
  cell.surface = nullptr;
}

// A later Connect on this instance creates a new Surface.
TroviaStatus Disconnect(void* instance) {
  if (instance) Destroy(*static_cast<Instance*>(instance));
  return 0;
}

TroviaStatus MakeText(const char* text, HostString* out) {
  return out ? gStrings->MakeFromUTF8(text, out) : kBadParameter;
}

TroviaStatus GetPluginID(void*, HostString* out) { return MakeText("Fake.ControlSurface", out); }
TroviaStatus GetDisplayString(void*, HostString* out) { return MakeText("Fake Plugin", out); }
// Fills the two unsupported slots of the plug-in suite with a fixed nonzero status.
TroviaStatus Unimplemented(void*, void*) { return 0x21494D50; }
// Always reports that there is no settings dialog.
TroviaStatus HasSettingsDialog(void*, TroviaBool* out) {
  if (!out) return kBadParameter;
  *out = 0;
  return 0;
}
TroviaStatus ShowSettingsDialog(void*, void*) { return 0; }
// Changed under the mutex so MIDI callbacks see it; before the first Connect there is no Surface
// and nothing happens.
TroviaStatus SetSuspended(void* instance, bool suspended) {
  auto* cell = static_cast<Instance*>(instance);
  if (cell && cell->surface) {
    std::lock_guard<std::mutex> lock(cell->surface->mutex);
    cell->surface->suspended = suspended;
  }
  return 0;
}
TroviaStatus Suspend(void* instance) { return SetSuspended(instance, true); }
TroviaStatus Resume(void* instance) { return SetSuspended(instance, false); }

// Positional initialization, so the order must match the field order of ControlSurfacePluginSuite.
const ControlSurfacePluginSuite kPluginSuite = {
    Connect,       Disconnect,        GetPluginID,        GetDisplayString, Unimplemented,
    Unimplemented, HasSettingsDialog, ShowSettingsDialog, Suspend,          Resume};

// --- Control-surface suites -----------------------------------------------------------------

Surface& Of(void* ref) { return *static_cast<Surface*>(ref); }
// Of takes the reference Connect returned, and Owner takes a sub-object reference; passing one
// where the other is expected misreads memory.
Surface& Owner(void* ref) { return *static_cast<SubObject*>(ref)->surface; }

TroviaStatus Ok(void*) { return 0; }
// Reports 0 through the out-pointer when one is given.
TroviaStatus Zero(void*, std::uint32_t* out) {
  if (out) *out = 0;
  return 0;
}
TroviaStatus GetTransportRef(void* ref, void** out) {
  *out = &Of(ref).transportObject;
  return 0;
}
TroviaStatus GetMixerRef(void* ref, void** out) {
  *out = &Of(ref).mixerObject;
  return 0;
}
// The fifth reference slot hands out no object.
TroviaStatus NoRef(void*, void** out) {
  *out = nullptr;
  return 0;
}
TroviaStatus GetCommandRef(void* ref, void** out) {
  *out = &Of(ref).commandObject;
  return 0;
}
// Opens inputs that appeared since Connect or the last Idle.
TroviaStatus Idle(void* ref) {
  Surface& s = Of(ref);
  std::lock_guard<std::mutex> lock(s.mutex);
  OpenNewInputs(s);
  return 0;
}
TroviaStatus GetLumetriRef(void* ref, void** out) {
  *out = &Of(ref).lumetriObject;
  return 0;
}
// Startup registers this one table as both version 1 and version 2 of the suite.
const ControlSurfaceSuite kSurfaceSuite = {
    Ok, Zero, GetTransportRef, GetMixerRef, NoRef, GetCommandRef, Idle, GetLumetriRef};

TroviaStatus TransportState(void*, std::int32_t) { return 0; }
// Only format 2 is acted on; for example, time "12" executes "fake.time 12".
TroviaStatus SetTimeDisplay(void* ref, std::int32_t format, const HostString* time) {
  if (format != 2 || !time) return 0;
  Execute(Owner(ref), "fake.time " + Text(*time));
  return 0;
}
const ControlSurfaceTransportSuite kTransportSuite = {
    TransportState, TransportState, TransportState, TransportState,
    TransportState, TransportState, TransportState, SetTimeDisplay};

const ControlSurfaceCommandSuite kCommandSuite = {Ok, Ok, Ok, Ok, Ok};

// Writes all bits set through the out-pointer.
TroviaStatus MixerFn1(void*, std::uint32_t* out) {
  if (out) *out = 0xFFFFFFFF;
  return 0;
}
TroviaStatus ChannelState(void*, std::uint32_t, std::int32_t, std::int32_t) { return 0; }
TroviaStatus Offset(void*, std::int32_t) { return 0; }
TroviaStatus Count(void*, std::uint32_t) { return 0; }
TroviaStatus Pair(void*, std::uint32_t, std::uint32_t) { return 0; }
// Acts only on component 0, parameter 0: the level of the track at index i is copied to the
// channel at index i + 1, and only when all three lookups succeed.
TroviaStatus ComponentParameter(void* ref, std::uint32_t id, std::uint32_t component,
                                std::uint32_t parameter, float) {
  Surface& s = Owner(ref);
  if (component != 0 || parameter != 0 || !s.mixer) return 0;
  std::uint32_t index = 0;
  std::uint32_t next = 0;
  float level = 0.0f;
  if (s.mixer->GetTrackIndex(s.mixerRef, id, &index) == 0 &&
      s.mixer->GetChannelId(s.mixerRef, index + 1, &next) == 0 &&
      s.mixer->GetFader(s.mixerRef, id, &level) == 0) {
    s.mixer->SetFader(s.mixerRef, next, level);
  }
  return 0;
}
TroviaStatus MixerFn11(void*, std::int32_t* out) {
  if (out) *out = 0;
  return 0;
}
const ControlSurfaceMixerSuite kMixerSuite = {
    MixerFn1, Ok, Ok, ChannelState, Ok, Offset, Count, Pair, Pair, ComponentParameter, MixerFn11};

// Reads the value back from the host and discards it.
TroviaStatus LumetriChanged(void* ref, const HostString* name, float) {
  Surface& s = Owner(ref);
  float value = 0.0f;
  if (s.lumetri && name) s.lumetri->GetValue(s.lumetriRef, name, &value);
  return 0;
}
const ControlSurfaceLumetriSuite kLumetriSuite = {Ok, LumetriChanged, Ok, Ok};

// --- Entry table ------------------------------------------------------------------------------

void Add(const char* name, int version, const void* table) {
  // Registers the table in gList; the returned reference and the status are discarded.
  void* ref = nullptr;
  gSuites->AddSuite(gList, nullptr, name, version, version, table, &ref);
}

// Acquires the string suite, then the suites suite, returning the first failing status; otherwise
// it registers the plug-in suite and the control-surface suites.
TroviaStatus Startup() {
  const void* suite = nullptr;
  if (const TroviaStatus status = gBasic->AcquireSuite("ADOBESDK StringSuite", 1, &suite)) {
    return status;
  }
  gStrings = static_cast<const StringSuite*>(suite);
  if (const TroviaStatus status = gBasic->AcquireSuite("SP Suites Suite", 2, &suite)) {
    return status;
  }
  gSuites = static_cast<const SPSuitesSuite*>(suite);
  if (gSuites->NewSuiteList(nullptr, nullptr, &gList) != 0) gList = nullptr;
  Add("ADOBESDK ControlSurfacePlugin Suite", 1, &kPluginSuite);
  Add("ADOBESDK ControlSurface Suite", 1, &kSurfaceSuite);
  Add("ADOBESDK ControlSurface Suite", 2, &kSurfaceSuite);
  Add("ADOBESDK ControlSurface Command Suite", 1, &kCommandSuite);
  Add("ADOBESDK ControlSurface Transport Suite", 1, &kTransportSuite);
  Add("ADOBESDK ControlSurface Mixer Suite", 2, &kMixerSuite);
  Add("ADOBESDK ControlSurface Lumetri Suite", 1, &kLumetriSuite);
  return 0;
}

// Frees the list and releases what Startup acquired, clearing each one so a repeated call does
// nothing.
TroviaStatus Shutdown() {
  if (gList) gSuites->FreeSuiteList(gList);
  gList = nullptr;
  if (gStrings) gBasic->ReleaseSuite("ADOBESDK StringSuite", 1);
  gStrings = nullptr;
  if (gSuites) gBasic->ReleaseSuite("SP Suites Suite", 2);
  gSuites = nullptr;
  return 0;
}

TroviaStatus CreatePluginInstance(void** out) {
  if (!out) return kBadParameter;
  *out = new Instance;
  return 0;
}

// Also destroys the Surface, in case Disconnect was not called first.
TroviaStatus DeletePluginInstance(void* instance) {
  if (!instance) return 0;
  auto* cell = static_cast<Instance*>(instance);
  Destroy(*cell);
  delete cell;
  return 0;
}

// Hands out gList, which is null if NewSuiteList failed.
TroviaStatus GetSuiteList(void** out) {
  if (!out) return kBadParameter;
  *out = gList;
  return 0;
}

}  // namespace

// Only records gBasic and fills the entry table; the host must call Startup before any other
// entry.
extern "C" FAKE_EXPORT TroviaStatus EntryPoint(const void* basicSuite, void*, void*, std::uint32_t,
                                               EntryTable* out) {
  if (!basicSuite || !out) return kBadParameter;
  gBasic = static_cast<const BasicSuite*>(basicSuite);
  *out = EntryTable{Startup, Shutdown, CreatePluginInstance, DeletePluginInstance, GetSuiteList};
  return 0;
}
