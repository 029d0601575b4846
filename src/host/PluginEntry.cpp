/*
 * Exposes a MidiControlSurface to the host through C function tables. EntryPoint records the basic
 * suite and host mode in the process-wide PluginState and fills the entry table. Startup acquires
 * the string and suites suites, then registers the plug-in suite and the five control-surface
 * tables in a suite list that the host reads through GetSuiteList. The host then creates instance
 * cells, and Connect gives each cell a surface whose ControlSurfaceBase part becomes the host's
 * reference. Every pointer the host passes back is checked against the LiveObjects registry before
 * use, and each body runs inside Guarded so that an exception ends as a logged kErrorCaught.
 */
#include "host/PluginEntry.h"

#include <exception>
#include <mutex>
#include <set>

#include "host/MidiControlSurface.h"
#include "host/StatusCodes.h"
#include "midi/CMIDIManager.h"
#include "support/Log.h"
#include "support/UpdateVersion.h"

namespace ZelvaneMidi {

// One PluginState serves the whole process and is built on the first call. All instances and suite
// tables share its suite pointers, host mode and suite list.
PluginState& Plugin() {
  static PluginState state;
  return state;
}

namespace {

// The same version the update check compares with the server's.
constexpr const char* kVersion = zv::kOwnVersion;
// Both strings reach the host through MakeHostText, from GetPluginID and GetPluginDisplayString.
constexpr char kPluginId[] = "Zelvane.ControlSurface";
constexpr char kDisplayName[] = "Trovia";

// The host's instance handle: one cell that holds the instance's surface.
struct PluginInstance {
  // This stays null until Connect creates the surface and becomes null again after DestroySurface,
  // so a Connect after a Disconnect builds a fresh surface.
  MidiControlSurface* surface = nullptr;
};

// The instances and surfaces that exist, so that a handle the host already let go (a second
// DeletePluginInstance, an Idle after Disconnect) is refused instead of followed into freed memory.
// Threads: host thread; guarded by mLock all the same, since the host is free to call from others.
class LiveObjects {
 public:
  void AddInstance(PluginInstance* cell) {
    std::lock_guard<std::mutex> lock(mLock);
    mInstances.insert(cell);
  }
  // False when the cell is not (or no longer) one of ours.
  bool RemoveInstance(PluginInstance* cell) {
    std::lock_guard<std::mutex> lock(mLock);
    return mInstances.erase(cell) > 0;
  }
  bool HasInstance(PluginInstance* cell) {
    std::lock_guard<std::mutex> lock(mLock);
    return mInstances.count(cell) > 0;
  }
  void AddSurface(MidiControlSurface* surface) {
    std::lock_guard<std::mutex> lock(mLock);
    mSurfaces.insert(surface);
  }
  void RemoveSurface(MidiControlSurface* surface) {
    std::lock_guard<std::mutex> lock(mLock);
    mSurfaces.erase(surface);
  }
  // Whether `ref` is the `Base` part of a living surface, as the host got it from us.
  template <class Base>
  bool HasSurfacePart(const void* ref) {
    std::lock_guard<std::mutex> lock(mLock);
    for (MidiControlSurface* surface : mSurfaces) {
      // The host's reference for each suite is the address of that base subobject, and the cast
      // from MidiControlSurface adjusts it. Comparing plain surface addresses would miss any base
      // not at offset zero. Every living surface is scanned on each check.
      if (static_cast<const void*>(static_cast<Base*>(surface)) == ref) return true;
    }
    return false;
  }

 private:
  // One lock guards both sets. Each member holds it for a single set operation and calls nothing
  // outside while holding it.
  std::mutex mLock;
  std::set<PluginInstance*> mInstances;
  std::set<MidiControlSurface*> mSurfaces;
};

LiveObjects& Live() {
  static LiveObjects live;
  return live;
}

// A cell the host handed back: null when it is not a living instance (logged).
PluginInstance* LiveInstance(void* instance, const char* where) {
  auto* cell = static_cast<PluginInstance*>(instance);
  // A null cell passes through as null without a log entry, and each caller decides what null
  // means. Only a non-null pointer that isn't registered is logged and refused.
  if (cell && !Live().HasInstance(cell)) {
    zv::Log("%s: not a living plug-in instance, refused", where);
    return nullptr;
  }
  return cell;
}

void DestroySurface(PluginInstance& cell) {
  MidiControlSurface* surface = cell.surface;
  // The cell is cleared and the surface unregistered before the delete, so a later host call that
  // still carries the old reference fails HasSurfacePart and is refused by Forward.
  cell.surface = nullptr;
  Live().RemoveSurface(surface);
  delete surface;
}

// No exception may cross into the host: every table function runs its body through this.
template <class Body>
TroviaStatus Guarded(const char* where, Body body) {
  try {
    // The body's own status comes back unchanged. Only a thrown exception turns into kErrorCaught,
    // after its place and message are logged.
    return body();
  } catch (const std::exception& e) {
    zv::Log("%s: %s", where, e.what());
  } catch (...) {
    zv::Log("%s: unknown exception", where);
  }
  return kErrorCaught;
}

void CloseLogIfOpen() { zv::CloseLog(); }

// --- The five control-surface suites: thin wrappers onto the surface's interfaces --------------

using adobesdk::ControlSurfaceBase;
using adobesdk::ControlSurfaceCommandBase;
using adobesdk::ControlSurfaceLumetriBase;
using adobesdk::ControlSurfaceMixerBase;
using adobesdk::ControlSurfaceTransportBase;

template <class Base>
Base* As(void* ref) {
  // This is a plain cast from void*. It is correct only because Forward has already matched ref
  // against the Base subobject of a living surface.
  return static_cast<Base*>(ref);
}

template <class Base, class Call>
TroviaStatus Forward(void* ref, const char* where, Call call) {
  // A null reference and one that matches no living surface both give kErrorBadParameter, so the
  // host can't tell them apart; only the second is logged.
  if (!ref) return kErrorBadParameter;
  if (!Live().HasSurfacePart<Base>(ref)) {
    zv::Log("%s: not a living control surface, refused", where);
    return kErrorBadParameter;
  }
  return Guarded(where, [&] { return call(*As<Base>(ref)); });
}

template <class Out>
TroviaStatus WithOut(Out* out, void* ref, const char* where,
                     TroviaStatus (*call)(ControlSurfaceBase&, Out*)) {
  // out is checked before the surface is looked up, so a null out is refused even with a valid
  // reference, and nothing is logged.
  if (!out) return kErrorBadParameter;
  return Forward<ControlSurfaceBase>(ref, where,
                                     [&](ControlSurfaceBase& s) { return call(s, out); });
}

// The entries are positional, so their order must follow the slots of ControlSurfaceSuite. Each
// lambda becomes a plain function pointer because none of them captures anything.
const ControlSurfaceSuite kSurfaceSuite = {
    [](void* ref) {
      return Forward<ControlSurfaceBase>(ref, "ControlSurface 1",
                                         [](ControlSurfaceBase& s) { return s.Surface1(); });
    },
    [](void* ref, std::uint32_t* out) {
      return WithOut<std::uint32_t>(
          out, ref, "ControlSurface 2",
          [](ControlSurfaceBase& s, std::uint32_t* o) { return s.Surface2(o); });
    },
    [](void* ref, void** out) {
      return WithOut<void*>(out, ref, "GetTransportRef",
                            [](ControlSurfaceBase& s, void** o) { return s.GetTransportRef(o); });
    },
    [](void* ref, void** out) {
      return WithOut<void*>(out, ref, "GetMixerRef",
                            [](ControlSurfaceBase& s, void** o) { return s.GetMixerRef(o); });
    },
    [](void* ref, void** out) {
      return WithOut<void*>(out, ref, "ControlSurface 5",
                            [](ControlSurfaceBase& s, void** o) { return s.Surface5(o); });
    },
    [](void* ref, void** out) {
      return WithOut<void*>(out, ref, "GetCommandRef",
                            [](ControlSurfaceBase& s, void** o) { return s.GetCommandRef(o); });
    },
    [](void* ref) {
      return Forward<ControlSurfaceBase>(ref, "Idle",
                                         [](ControlSurfaceBase& s) { return s.Idle(); });
    },
    [](void* ref, void** out) {
      return WithOut<void*>(out, ref, "GetLumetriRef",
                            [](ControlSurfaceBase& s, void** o) { return s.GetLumetriRef(o); });
    },
};

// Builds one transport entry. The host's int32 becomes a bool by comparing it with zero, so 2 and
// -1 both mean on, and #method supplies the name for the log.
#define TROVIA_TRANSPORT_BOOL(method)                                                        \
  [](void* ref, std::int32_t value) {                                                        \
    return Forward<ControlSurfaceTransportBase>(                                             \
        ref, #method, [&](ControlSurfaceTransportBase& t) { return t.method(value != 0); }); \
  }

const ControlSurfaceTransportSuite kTransportSuite = {
    TROVIA_TRANSPORT_BOOL(SetStopState),
    TROVIA_TRANSPORT_BOOL(SetPlayState),
    TROVIA_TRANSPORT_BOOL(SetRecordState),
    TROVIA_TRANSPORT_BOOL(SetRewindState),
    TROVIA_TRANSPORT_BOOL(SetForwardState),
    TROVIA_TRANSPORT_BOOL(SetCycleState),
    TROVIA_TRANSPORT_BOOL(SetPauseState),
    [](void* ref, std::int32_t format, const HostString* time) {
      // The format and the time string are passed on unchecked; only the reference is validated.
      return Forward<ControlSurfaceTransportBase>(
          ref, "SetTimeDisplay",
          [&](ControlSurfaceTransportBase& t) { return t.SetTimeDisplay(format, time); });
    },
};
#undef TROVIA_TRANSPORT_BOOL

// Each command entry takes only the reference and returns the command's own status.
#define TROVIA_COMMAND(method)                                                  \
  [](void* ref) {                                                               \
    return Forward<ControlSurfaceCommandBase>(                                  \
        ref, #method, [](ControlSurfaceCommandBase& c) { return c.method(); }); \
  }

const ControlSurfaceCommandSuite kCommandSuite = {
    TROVIA_COMMAND(Command1), TROVIA_COMMAND(Command2), TROVIA_COMMAND(Command3),
    TROVIA_COMMAND(Command4), TROVIA_COMMAND(Command5)};
#undef TROVIA_COMMAND

const ControlSurfaceMixerSuite kMixerSuite = {
    [](void* ref, std::uint32_t* out) {
      // A null out is rejected before the surface is looked up, as WithOut does for the base
      // suite.
      if (!out) return kErrorBadParameter;
      return Forward<ControlSurfaceMixerBase>(
          ref, "Mixer 1", [&](ControlSurfaceMixerBase& m) { return m.Mixer1(out); });
    },
    [](void* ref) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "MixerChanged", [](ControlSurfaceMixerBase& m) { return m.MixerChanged(); });
    },
    [](void* ref) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "SelectionChanged", [](ControlSurfaceMixerBase& m) { return m.SelectionChanged(); });
    },
    [](void* ref, std::uint32_t channelId, std::int32_t state, std::int32_t value) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "SetChannelState", [&](ControlSurfaceMixerBase& m) {
            return m.SetChannelState(channelId, state, value != 0);
          });
    },
    [](void* ref) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "Mixer 5", [](ControlSurfaceMixerBase& m) { return m.Mixer5(); });
    },
    [](void* ref, std::int32_t offset) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "SetChannelOffset",
          [&](ControlSurfaceMixerBase& m) { return m.SetChannelOffset(offset); });
    },
    [](void* ref, std::uint32_t count) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "SetChannelCount",
          [&](ControlSurfaceMixerBase& m) { return m.SetChannelCount(count); });
    },
    [](void* ref, std::uint32_t a, std::uint32_t b) {
      return Forward<ControlSurfaceMixerBase>(
          ref, "Mixer 8", [&](ControlSurfaceMixerBase& m) { return m.Mixer8(a, b); });
    },
    [](void* ref, std::uint32_t a, std::uint32_t b) {
      const TroviaStatus status = Forward<ControlSurfaceMixerBase>(
          ref, "Mixer 9", [&](ControlSurfaceMixerBase& m) { return m.Mixer9(a, b); });
      // Whatever Mixer9 returns, kErrorCaught from an exception included, the host sees kStatusOk;
      // only a refused reference still reports kErrorBadParameter.
      return status == kErrorBadParameter ? status : kStatusOk;
    },
    [](void* ref, std::uint32_t channelId, std::uint32_t component, std::uint32_t parameter,
       float value) {
      const TroviaStatus status = Forward<ControlSurfaceMixerBase>(
          ref, "SetComponentParameter", [&](ControlSurfaceMixerBase& m) {
            return m.SetComponentParameter(channelId, component, parameter, value);
          });
      // Every status other than kErrorBadParameter is folded into kStatusOk here, as in the Mixer
      // 9 entry.
      return status == kErrorBadParameter ? status : kStatusOk;
    },
    [](void* ref, std::int32_t* out) {
      if (!out) return kErrorBadParameter;
      // The surface writes a C++ bool into local, and the host's int32 receives 1 or 0 only on
      // success; on any failure *out keeps whatever the host put there.
      bool local = false;
      const TroviaStatus status = Forward<ControlSurfaceMixerBase>(
          ref, "Mixer 11", [&](ControlSurfaceMixerBase& m) { return m.Mixer11(&local); });
      if (status != kStatusOk) return status;
      *out = local ? 1 : 0;
      return kStatusOk;
    },
};

const ControlSurfaceLumetriSuite kLumetriSuite = {
    [](void* ref) {
      return Forward<ControlSurfaceLumetriBase>(
          ref, "Lumetri 1", [](ControlSurfaceLumetriBase& l) { return l.Lumetri1(); });
    },
    [](void* ref, const HostString* name, float value) {
      // name may be null here, and LumetriParameterChanged treats a null name as nothing to do.
      return Forward<ControlSurfaceLumetriBase>(
          ref, "LumetriParameterChanged",
          [&](ControlSurfaceLumetriBase& l) { return l.LumetriParameterChanged(name, value); });
    },
    [](void* ref) {
      return Forward<ControlSurfaceLumetriBase>(
          ref, "Lumetri 3", [](ControlSurfaceLumetriBase& l) { return l.Lumetri3(); });
    },
    [](void* ref) {
      return Forward<ControlSurfaceLumetriBase>(
          ref, "LumetriChanged", [](ControlSurfaceLumetriBase& l) { return l.LumetriChanged(); });
    },
};

// --- The plug-in suite --------------------------------------------------------------------------

TroviaStatus MakeHostText(const char* text, HostString* out) {
  // out is checked before the string suite, so a null out gives kErrorBadParameter even before
  // Startup. Without the suite or its MakeFromUTF8, the result is kErrorUnimplemented.
  const StringSuite* strings = Plugin().stringSuite;
  if (!out) return kErrorBadParameter;
  if (!strings || !strings->MakeFromUTF8) return kErrorUnimplemented;
  return strings->MakeFromUTF8(text, out);
}

TroviaStatus Connect(void* instance, void* hostRef, void** outSurfaceRef) {
  return Guarded("ControlSurfacePlugin_Connect", [&]() -> TroviaStatus {
    zv::Log("@@@ ControlSurfacePlugin_Connect");
    zv::Log("### Plug-in - Connect");
    PluginInstance* cell = LiveInstance(instance, "ControlSurfacePlugin_Connect");
    if (!cell || !outSurfaceRef) return kErrorBadParameter;
    // A second Connect on the same cell keeps the existing surface and only calls Connect on it
    // again with the new host reference.
    if (!cell->surface) {
      cell->surface = new MidiControlSurface(Plugin().hostMode, Plugin().basicSuite);
      Live().AddSurface(cell->surface);
    }
    // The reference handed out next is the ControlSurfaceBase subobject, the same address that
    // HasSurfacePart<ControlSurfaceBase> looks for later.
    cell->surface->Connect(hostRef);
    *outSurfaceRef = static_cast<adobesdk::ControlSurfaceBase*>(cell->surface);
    return kStatusOk;
  });
}

TroviaStatus Disconnect(void* instance) {
  return Guarded("ControlSurfacePlugin_Disconnect", [&]() -> TroviaStatus {
    zv::Log("@@@ ControlSurfacePlugin_Disconnect");
    zv::Log("### Plug-in - Disconnect");
    // A null instance is accepted as nothing to disconnect, but a non-null one must be a living
    // cell.
    if (instance && !LiveInstance(instance, "ControlSurfacePlugin_Disconnect")) {
      return kErrorBadParameter;
    }
    auto* cell = static_cast<PluginInstance*>(instance);
    if (!cell || !cell->surface) return kStatusOk;
    // The surface is told to disconnect while it is still registered and is destroyed afterwards.
    // The cell stays alive for a later Connect or DeletePluginInstance.
    cell->surface->Disconnect();
    DestroySurface(*cell);
    return kStatusOk;
  });
}

TroviaStatus GetPluginID(void* /*instance*/, HostString* out) {
  return Guarded("ControlSurfacePlugin_GetPluginID", [&] {
    zv::Log("@@@ ControlSurfacePlugin_GetPluginID");
    return MakeHostText(kPluginId, out);
  });
}

TroviaStatus GetPluginDisplayString(void* /*instance*/, HostString* out) {
  return Guarded("ControlSurfacePlugin_GetPluginDisplayString", [&] {
    zv::Log("@@@ ControlSurfacePlugin_GetPluginDisplayString");
    zv::Log("%s", kDisplayName);
    return MakeHostText(kDisplayName, out);
  });
}

TroviaStatus NotImplemented(void*, void*) { return kErrorUnimplemented; }

// This needs no Guarded because it only tests and writes a pointer. It always reports that a
// settings dialog exists by writing 1.
TroviaStatus HasSettingsDialog(void*, TroviaBool* out) {
  if (!out) return kErrorBadParameter;
  *out = 1;
  return kStatusOk;
}

TroviaStatus ShowSettingsDialog(void* instance, void* parentWindow) {
  return Guarded("ControlSurfacePlugin_ShowSettingsDialog", [&] {
    if (instance && !LiveInstance(instance, "ControlSurfacePlugin_ShowSettingsDialog")) {
      return kErrorBadParameter;
    }
    auto* cell = static_cast<PluginInstance*>(instance);
    if (cell && cell->surface) {
      // parentWindow is published in PluginState only for the length of ShowSetupWindow and is
      // cleared afterwards.
      Plugin().settingsParentWindow = parentWindow;
      cell->surface->ShowSetupWindow(parentWindow);
      Plugin().settingsParentWindow = nullptr;
    }
    return kStatusOk;
  });
}

// Suspend and resume only flip an atomic flag; a failure to create the manager is still caught,
// since no exception may reach the host.
TroviaStatus Suspend(void*) {
  return Guarded("ControlSurfacePlugin_Suspend", [] {
    zv::Log("@@@ ControlSurfacePlugin_Suspend");
    CMIDIManager::GetInstance()->mSuspended = true;
    return kStatusOk;
  });
}

TroviaStatus Resume(void*) {
  return Guarded("ControlSurfacePlugin_Resume", [] {
    zv::Log("@@@ ControlSurfacePlugin_Resume");
    CMIDIManager::GetInstance()->mSuspended = false;
    return kStatusOk;
  });
}

// The table is positional for ControlSurfacePluginSuite. Its two NotImplemented slots answer
// kErrorUnimplemented whatever they are passed.
const ControlSurfacePluginSuite kPluginSuite = {
    Connect,        Disconnect,     GetPluginID,       GetPluginDisplayString,
    NotImplemented, NotImplemented, HasSettingsDialog, ShowSettingsDialog,
    Suspend,        Resume,
};

// --- The entry table ----------------------------------------------------------------------------

const void* Acquire(const char* name, std::int32_t version, TroviaStatus& status) {
  const void* suite = nullptr;
  // status always receives the host's answer, and the suite pointer comes back only when that
  // answer is kStatusOk.
  status = Plugin().basicSuite->AcquireSuite(name, version, &suite);
  return status == kStatusOk ? suite : nullptr;
}

TroviaStatus Startup() {
  return Guarded("ControlSurfacePlugin_Startup", []() -> TroviaStatus {
    // The log is opened first, so the version line and any later failure are both recorded.
    zv::OpenLog();
    zv::Log("@@@ ControlSurfacePlugin_Startup() VERSION %s", kVersion);
    PluginState& state = Plugin();
    TroviaStatus status = kStatusOk;
    state.stringSuite = static_cast<const StringSuite*>(
        Acquire(TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION, status));
    // A failed acquire ends Startup with the host's status, and the suite list is then never
    // built.
    if (status != kStatusOk) return status;
    state.suitesSuite = static_cast<const SPSuitesSuite*>(
        Acquire(TROVIA_SUITES_SUITE, TROVIA_SUITES_SUITE_VERSION, status));
    if (status != kStatusOk) return status;
    void* list = nullptr;
    auto add = [&](const char* name, std::int32_t version, const void* table) {
      void* ref = nullptr;
      // The ref that AddSuite writes back is discarded, and AddSuite's own status is not checked.
      state.suitesSuite->AddSuite(state.suiteList, nullptr, name, version, version, table, &ref);
    };
    // The plug-in suite is registered only when a new suite list was made.
    if (state.suitesSuite->NewSuiteList(nullptr, nullptr, &list) == kStatusOk && list) {
      state.suiteList = list;
      add(TROVIA_PLUGIN_SUITE, TROVIA_PLUGIN_SUITE_VERSION, &kPluginSuite);
    }
    // One table serves the surface suite under both version 1 and version 2.
    add(TROVIA_SURFACE_SUITE, 1, &kSurfaceSuite);
    add(TROVIA_SURFACE_SUITE, 2, &kSurfaceSuite);
    add(TROVIA_SURFACE_COMMAND_SUITE, TROVIA_SURFACE_COMMAND_SUITE_VERSION, &kCommandSuite);
    add(TROVIA_SURFACE_TRANSPORT_SUITE, TROVIA_SURFACE_TRANSPORT_SUITE_VERSION, &kTransportSuite);
    add(TROVIA_SURFACE_MIXER_SUITE, TROVIA_SURFACE_MIXER_SUITE_VERSION, &kMixerSuite);
    add(TROVIA_SURFACE_LUMETRI_SUITE, TROVIA_SURFACE_LUMETRI_SUITE_VERSION, &kLumetriSuite);
    return kStatusOk;
  });
}

TroviaStatus Shutdown() {
  return Guarded("ControlSurfacePlugin_Shutdown", []() -> TroviaStatus {
    zv::Log("@@@ ControlSurfacePlugin_Shutdown()");
    PluginState& state = Plugin();
    // The list is freed before the string suite is released. Both pointers are then cleared, so a
    // repeated Shutdown skips these steps.
    if (state.suiteList) {
      if (state.suitesSuite) state.suitesSuite->FreeSuiteList(state.suiteList);
      state.suiteList = nullptr;
    }
    if (state.stringSuite) {
      state.basicSuite->ReleaseSuite(TROVIA_STRING_SUITE, TROVIA_STRING_SUITE_VERSION);
      state.stringSuite = nullptr;
    }
    CloseLogIfOpen();
    return kStatusOk;
  });
}

TroviaStatus CreatePluginInstance(void** outInstance) {
  return Guarded("ControlSurfacePlugin_CreatePluginInstance", [&]() -> TroviaStatus {
    zv::Log("@@@ ControlSurfacePlugin_CreatePluginInstance()");
    if (!outInstance) return kErrorBadParameter;
    // The cell is registered before the host sees it, so every later call that carries it passes
    // LiveInstance.
    auto* cell = new PluginInstance();
    Live().AddInstance(cell);
    *outInstance = cell;
    return kStatusOk;
  });
}

TroviaStatus DeletePluginInstance(void* instance) {
  return Guarded("ControlSurfacePlugin_DeletePluginInstance", [&]() -> TroviaStatus {
    zv::Log("@@@ ControlSurfacePlugin_DeletePluginInstance()");
    auto* cell = static_cast<PluginInstance*>(instance);
    if (!cell) return kStatusOk;
    // Removal doubles as the liveness check. A second delete of the same cell finds nothing to
    // remove and is refused before anything is freed.
    if (!Live().RemoveInstance(cell)) {
      zv::Log("ControlSurfacePlugin_DeletePluginInstance: not a living plug-in instance, refused");
      return kErrorBadParameter;
    }
    // This handles a host that deletes the instance without a Disconnect first; the surface is
    // then destroyed without its own Disconnect call.
    if (cell->surface) DestroySurface(*cell);
    CloseLogIfOpen();
    delete cell;
    return kStatusOk;
  });
}

TroviaStatus GetSuiteList(void** outList) {
  // Returns whatever Startup stored, which is null after Shutdown.
  if (!outList) return kErrorBadParameter;
  *outList = Plugin().suiteList;
  return kStatusOk;
}

}  // namespace
}  // namespace ZelvaneMidi

extern "C" TroviaStatus EntryPoint(const void* basicSuite, void*, void*, std::uint32_t hostMode,
                                   EntryTable* out) {
  return ZelvaneMidi::Guarded("EntryPoint", [&]() -> TroviaStatus {
    ZelvaneMidi::PluginState& state = ZelvaneMidi::Plugin();
    // basicSuite and hostMode are stored before the null checks. Acquire, Shutdown and every
    // surface that Connect creates read them from PluginState.
    state.basicSuite = static_cast<const BasicSuite*>(basicSuite);
    state.hostMode = hostMode;
    zv::Log("@@@ EntryPoint()");
    if (!basicSuite) return kErrorBadParameter;
    if (!out) return kErrorBadParameter;
    // Only these five functions are filled in; the suite tables reach the host through
    // GetSuiteList once Startup has run.
    out->Startup = ZelvaneMidi::Startup;
    out->Shutdown = ZelvaneMidi::Shutdown;
    out->CreatePluginInstance = ZelvaneMidi::CreatePluginInstance;
    out->DeletePluginInstance = ZelvaneMidi::DeletePluginInstance;
    out->GetSuiteList = ZelvaneMidi::GetSuiteList;
    return kStatusOk;
  });
}
