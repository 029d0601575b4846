/*
 * Drives a control-surface plug-in through the host's call sequence and writes each call to the
 * transcript. Every call goes through Invoke, which opens a transcript header, catches exceptions
 * and closes the header with the formatted status and an optional description. Load fills mEntry,
 * mPublished and the suite pointers, and Connect adds mSurface and the four object references. The
 * notification methods check those pointers and return false while they are null, and Disconnect
 * and Unload clear them again. IsLoaded rests on mEntry.Startup, so resetting mEntry is what marks
 * the plug-in as gone; the settings-window thread is waited for before Disconnect and Unload.
 */
#include "PluginLoader.h"

#include <chrono>
#include <cstring>
#include <filesystem>

#include "Format.h"
#include "HostWords.h"
#include "Transcript.h"

namespace hostsim {
namespace {

// The plug-in's transport functions, by number.
const char* const kTransportNotifications[] = {"",
                                               "SetStopState",
                                               "SetPlayState",
                                               "SetRecordState",
                                               "SetRewindState",
                                               "SetForwardState",
                                               "SetCycleState",
                                               "SetPauseState"};
// The first entry is empty so that the array is indexed by the plug-in's own number: 1 gives
// SetStopState and 7 gives SetPauseState.
static_assert(kSurfaceStopState == 1 && kSurfacePauseState == 7,
              "kTransportNotifications follows the plug-in's numbering");

std::string BoolText(bool value) { return value ? "true" : "false"; }

}  // namespace

PluginLoader::PluginLoader(SimulatedEditor& editor, Transcript& transcript)
    : mEditor(editor), mTranscript(transcript) {}

PluginLoader::~PluginLoader() {
  // Unload already waits for the window thread when a plug-in is loaded; the second wait joins any
  // thread still joinable, because destroying a joinable std::thread calls std::terminate.
  if (IsLoaded()) Unload(false);
  WaitSettingsDialog(-1);
}

TroviaStatus PluginLoader::Invoke(const std::string& header,
                                  const std::function<TroviaStatus()>& call,
                                  const std::function<std::string(TroviaStatus)>& describe,
                                  bool quietWhenZero) {
  mTranscript.PushHeader(TranscriptKind::kPluginCall, ">> " + header);
  // Stays kInternal when the call throws, so an exception shows in the transcript as that status.
  TroviaStatus result = status::kInternal;
  try {
    result = call();
  } catch (...) {
    mEditor.RecordError(header + ": an exception left the plug-in");
  }
  // Used by Idle: a zero result closes the header with no result text at all.
  if (quietWhenZero && result == 0) {
    mTranscript.PopHeader();
    return result;
  }
  std::string text = " = " + FormatStatus(result);
  if (describe) {
    const std::string more = describe(result);
    if (!more.empty()) text += " -> " + more;
  }
  // The second argument is the header cut before its first parenthesis, e.g. ">> Connect" for
  // "Connect(instance, hostRef)".
  mTranscript.PopHeader(text, ">> " + header.substr(0, header.find('(')));
  return result;
}

// Returns the first entry matching both name and API version exactly; a suite published only under
// another version is not found.
const void* PluginLoader::FindSuite(const std::string& name, std::int32_t version) const {
  for (const PublishedSuite& suite : mPublished) {
    if (suite.name == name && suite.apiVersion == version) return suite.table;
  }
  return nullptr;
}

std::string PluginLoader::Label(std::uint32_t channel) {
  // Labels come from the editor's state and appear only in transcript headers; the plug-in itself
  // always receives the raw channel number.
  return mEditor.WithState([channel](EditorState& state) { return state.Label(channel); });
}

bool PluginLoader::Load(const std::string& path, std::uint32_t hostMode) {
  // A second Load leaves the current plug-in in place and reports success without touching the
  // library.
  if (IsLoaded()) {
    mTranscript.Write(TranscriptKind::kNote, "the plug-in is loaded already");
    return true;
  }
  std::string error;
  const std::string fileName = std::filesystem::u8path(path).filename().u8string();
  if (!mLibrary.Open(path, error)) {
    mEditor.RecordError("cannot load the plug-in " + path + ": " + error);
    return false;
  }
  mTranscript.Write(TranscriptKind::kNote, "loaded " + fileName);
  void* symbol = mLibrary.Symbol("EntryPoint", error);
  if (!symbol) {
    mEditor.RecordError(fileName + " has no export EntryPoint: " + error);
    mLibrary.Close();
    return false;
  }
  EntryPointFn entryPoint = nullptr;
  // The export arrives as an object pointer; memcpy moves its bits into the function pointer type,
  // which the assertion requires to be the same size.
  static_assert(sizeof entryPoint == sizeof symbol, "function and object pointers differ");
  std::memcpy(&entryPoint, &symbol, sizeof entryPoint);

  EntryTable table{};
  const TroviaStatus entered =
      Invoke("EntryPoint(basic suite, null, null, hostMode " + std::to_string(hostMode) + ")",
             [&] { return entryPoint(mEditor.Basic(), nullptr, nullptr, hostMode, &table); });
  // A nonzero status or any of the five table functions missing fails the load and closes the
  // library before mEntry is set, so IsLoaded stays false.
  if (entered != 0 || !table.Startup || !table.Shutdown || !table.CreatePluginInstance ||
      !table.DeletePluginInstance || !table.GetSuiteList) {
    mEditor.RecordError("EntryPoint did not hand out its five functions");
    mLibrary.Close();
    return false;
  }
  mEntry = table;

  if (Invoke("Startup()", [&] { return mEntry.Startup(); }) != 0) {
    // The editor gives up on a plug-in that fails to start; it is shut down again.
    Invoke("Shutdown()", [&] { return mEntry.Shutdown(); });
    // Clearing mEntry makes IsLoaded false again after the failed start.
    mEntry = EntryTable{};
    mLibrary.Close();
    return false;
  }

  void* list = nullptr;
  // The status is not checked; whatever list comes back is handed to the editor to read the
  // published suites from.
  Invoke("GetSuiteList()", [&] { return mEntry.GetSuiteList(&list); });
  mPublished = mEditor.Published(list);
  if (mPublished.empty()) mEditor.RecordError("the plug-in published no suites");
  for (const PublishedSuite& suite : mPublished) {
    mTranscript.Write(TranscriptKind::kNote,
                      "published " + Quote(suite.name) + " " + std::to_string(suite.apiVersion) +
                          (suite.internalVersion != suite.apiVersion
                               ? " (internal " + std::to_string(suite.internalVersion) + ")"
                               : ""));
  }
  mPluginSuite = static_cast<const ControlSurfacePluginSuite*>(
      FindSuite(TROVIA_PLUGIN_SUITE, TROVIA_PLUGIN_SUITE_VERSION));
  // Version 2 of the control-surface suite is preferred; version 1 is taken only when 2 was not
  // published.
  mSurfaceSuite = static_cast<const ControlSurfaceSuite*>(FindSuite(TROVIA_SURFACE_SUITE, 2));
  if (!mSurfaceSuite) {
    mSurfaceSuite = static_cast<const ControlSurfaceSuite*>(FindSuite(TROVIA_SURFACE_SUITE, 1));
  }
  mTransportSuite = static_cast<const ControlSurfaceTransportSuite*>(
      FindSuite(TROVIA_SURFACE_TRANSPORT_SUITE, TROVIA_SURFACE_TRANSPORT_SUITE_VERSION));
  mCommandSuite = static_cast<const ControlSurfaceCommandSuite*>(
      FindSuite(TROVIA_SURFACE_COMMAND_SUITE, TROVIA_SURFACE_COMMAND_SUITE_VERSION));
  mMixerSuite = static_cast<const ControlSurfaceMixerSuite*>(
      FindSuite(TROVIA_SURFACE_MIXER_SUITE, TROVIA_SURFACE_MIXER_SUITE_VERSION));
  mLumetriSuite = static_cast<const ControlSurfaceLumetriSuite*>(
      FindSuite(TROVIA_SURFACE_LUMETRI_SUITE, TROVIA_SURFACE_LUMETRI_SUITE_VERSION));
  // Missing suites are only recorded as errors and loading goes on; each notification later checks
  // its own suite pointer and returns false without it.
  const struct {
    const void* suite;
    const char* name;
  } required[] = {{mPluginSuite, "ADOBESDK ControlSurfacePlugin Suite 1"},
                  {mSurfaceSuite, "ADOBESDK ControlSurface Suite 1 or 2"},
                  {mTransportSuite, "ADOBESDK ControlSurface Transport Suite 1"},
                  {mCommandSuite, "ADOBESDK ControlSurface Command Suite 1"},
                  {mMixerSuite, "ADOBESDK ControlSurface Mixer Suite 2"},
                  {mLumetriSuite, "ADOBESDK ControlSurface Lumetri Suite 1"}};
  for (const auto& entry : required) {
    if (!entry.suite) mEditor.RecordError(std::string("the plug-in did not publish ") + entry.name);
  }

  void* instance = nullptr;
  Invoke(
      "CreatePluginInstance()", [&] { return mEntry.CreatePluginInstance(&instance); },
      [&](TroviaStatus) { return std::string(instance ? "instance" : "no instance"); });
  mInstance = instance;
  if (!mInstance) mEditor.RecordError("CreatePluginInstance gave no instance");
  // Without the plug-in suite or an instance the identity queries are skipped but Load still
  // succeeds; Connect then refuses.
  if (!mPluginSuite || !mInstance) return true;

  // The editor lists the plug-in by these; it owns the strings the plug-in fills in.
  const auto text = [this](HostString& string) {
    return [this, &string](TroviaStatus result) {
      return result == 0 ? Quote(mEditor.TakeString(string)) : std::string();
    };
  };
  HostString id{};
  Invoke(
      "GetPluginID(instance)", [&] { return mPluginSuite->GetPluginID(mInstance, &id); }, text(id));
  HostString display{};
  Invoke(
      "GetPluginDisplayString(instance)",
      [&] { return mPluginSuite->GetPluginDisplayString(mInstance, &display); }, text(display));
  TroviaBool hasDialog = 0;
  Invoke(
      "HasSettingsDialog(instance)",
      [&] { return mPluginSuite->HasSettingsDialog(mInstance, &hasDialog); },
      [&](TroviaStatus) { return BoolText(hasDialog != 0); });
  return true;
}

bool PluginLoader::Connect() {
  // Requires both the plug-in suite and an instance, since Load may succeed without either.
  if (!IsLoaded() || !mPluginSuite || !mInstance) {
    mTranscript.Write(TranscriptKind::kNote, "connect: the plug-in is not loaded");
    return false;
  }
  void* surface = nullptr;
  const TroviaStatus connected = Invoke(
      "Connect(instance, hostRef)",
      [&] { return mPluginSuite->Connect(mInstance, mEditor.HostReference(), &surface); },
      [&](TroviaStatus) { return std::string(surface ? "surface" : "no surface"); });
  // A failed call or a null surface returns false and leaves mSurface as it was.
  if (connected != 0 || !surface) {
    if (connected == 0) mEditor.RecordError("Connect succeeded without a surface reference");
    return false;
  }
  mSurface = surface;
  // Without the surface suite the four references are never requested, so the notifications that
  // need them return false.
  if (!mSurfaceSuite) return true;
  const auto reference = [&](const char* name, TroviaStatus (*get)(void*, void**), void*& out) {
    // Reset before the call so a reference from an earlier Connect does not survive a call that
    // hands back nothing.
    out = nullptr;
    Invoke(
        std::string(name) + "(surface)", [&] { return get(mSurface, &out); },
        [&](TroviaStatus) { return std::string(out ? "reference" : "null"); });
  };
  reference("GetTransportRef", mSurfaceSuite->GetTransportRef, mTransportRef);
  reference("GetMixerRef", mSurfaceSuite->GetMixerRef, mMixerRef);
  reference("GetCommandRef", mSurfaceSuite->GetCommandRef, mCommandRef);
  reference("GetLumetriRef", mSurfaceSuite->GetLumetriRef, mLumetriRef);
  return true;
}

bool PluginLoader::Disconnect() {
  if (!IsLoaded() || !mPluginSuite || !mInstance) return false;
  // The window thread calls into the same instance, so it is waited for, without a limit, before
  // Disconnect runs.
  WaitSettingsDialog(-1);
  Invoke("Disconnect(instance)", [&] { return mPluginSuite->Disconnect(mInstance); });
  // All references are dropped whatever status Disconnect returned.
  mSurface = mTransportRef = mMixerRef = mCommandRef = mLumetriRef = nullptr;
  return true;
}

bool PluginLoader::Suspend() {
  if (!IsLoaded() || !mPluginSuite) return false;
  Invoke("Suspend(instance)", [&] { return mPluginSuite->Suspend(mInstance); });
  return true;
}

bool PluginLoader::Resume() {
  if (!IsLoaded() || !mPluginSuite) return false;
  Invoke("Resume(instance)", [&] { return mPluginSuite->Resume(mInstance); });
  return true;
}

bool PluginLoader::ShowSettingsDialog() {
  if (!IsLoaded() || !mPluginSuite) return false;
  Invoke("ShowSettingsDialog(instance, no parent window)",
         [&] { return mPluginSuite->ShowSettingsDialog(mInstance, nullptr); });
  return true;
}

bool PluginLoader::OpenSettingsDialog() {
  if (!IsLoaded() || !mPluginSuite) return false;
  // One window call at a time; a finished earlier thread is joined before the new one is assigned,
  // since assigning to a joinable std::thread calls std::terminate.
  if (SettingsDialogRunning()) return false;
  if (mDialogThread.joinable()) mDialogThread.join();
  mDialogDone = false;
  mTranscript.Write(TranscriptKind::kPluginCall,
                    ">> ShowSettingsDialog(instance, no parent window) on the window thread");
  // The thread works from these copies, taken before it starts, rather than reading the members.
  const ControlSurfacePluginSuite* suite = mPluginSuite;
  void* instance = mInstance;
  mDialogThread = std::thread([this, suite, instance] {
    TroviaStatus result = status::kInternal;
    try {
      result = suite->ShowSettingsDialog(instance, nullptr);
    } catch (...) {
      mEditor.RecordError("ShowSettingsDialog: an exception left the plug-in");
    }
    mTranscript.Write(TranscriptKind::kPluginCall,
                      ">> ShowSettingsDialog on the window thread = " + FormatStatus(result));
    {
      // Setting the flag under the mutex the waiter holds means a waiter cannot test it and then
      // miss the notification.
      std::lock_guard<std::mutex> lock(mDialogMutex);
      mDialogDone = true;
    }
    mDialogEnded.notify_all();
  });
  return true;
}

bool PluginLoader::WaitSettingsDialog(std::int64_t timeoutMilliseconds) {
  if (!mDialogThread.joinable()) return true;
  // Read without the lock only to decide whether to write the note.
  if (!mDialogDone) {
    mTranscript.Write(TranscriptKind::kNote, "waiting until the settings window is closed");
  }
  {
    std::unique_lock<std::mutex> lock(mDialogMutex);
    if (timeoutMilliseconds < 0) {
      mDialogEnded.wait(lock, [this] { return mDialogDone.load(); });
    } else if (!mDialogEnded.wait_for(lock, std::chrono::milliseconds(timeoutMilliseconds),
                                      [this] { return mDialogDone.load(); })) {
      return false;
    }
  }
  // Reached only after the call has returned, so the join does not block on the open window.
  mDialogThread.join();
  return true;
}

void PluginLoader::Unload(bool keepLibrary) {
  if (!IsLoaded()) return;
  // The window thread, Disconnect, DeletePluginInstance and Shutdown run in this order, each while
  // the pointers it needs are still set; only then are the pointers and the library let go.
  WaitSettingsDialog(-1);
  if (IsConnected()) Disconnect();
  if (mInstance) {
    Invoke("DeletePluginInstance(instance)",
           [&] { return mEntry.DeletePluginInstance(mInstance); });
    mInstance = nullptr;
  }
  Invoke("Shutdown()", [&] { return mEntry.Shutdown(); });
  mEntry = EntryTable{};
  mPublished.clear();
  mPluginSuite = nullptr;
  mSurfaceSuite = nullptr;
  mTransportSuite = nullptr;
  mCommandSuite = nullptr;
  mMixerSuite = nullptr;
  mLumetriSuite = nullptr;
  // Releases the library object instead of closing it, which the transcript records as the library
  // staying loaded.
  if (keepLibrary) {
    mLibrary.Release();
    mTranscript.Write(TranscriptKind::kNote, "the library stays loaded");
  } else {
    mLibrary.Close();
    mTranscript.Write(TranscriptKind::kNote, "unloaded");
  }
}

bool PluginLoader::Idle() {
  // Needs the surface from Connect and the surface suite; no object reference is involved.
  if (!mSurface || !mSurfaceSuite) return false;
  Invoke(
      "Idle(surface)", [&] { return mSurfaceSuite->Idle(mSurface); }, nullptr, true);
  return true;
}

bool PluginLoader::SetTimeDisplay(std::int32_t format, const std::string& text) {
  if (!mTransportRef || !mTransportSuite) return false;
  HostString time{};
  // The host string is made before and disposed after the call, so the plug-in can rely on it only
  // while SetTimeDisplay runs.
  mEditor.MakeString(text, time);
  Invoke("SetTimeDisplay(" + std::to_string(format) + ", " + Quote(text) + ")",
         [&] { return mTransportSuite->SetTimeDisplay(mTransportRef, format, &time); });
  mEditor.DisposeString(time);
  return true;
}

bool PluginLoader::Transport(int function, std::int32_t value) {
  // Only the plug-in's numbers 1 through 7 pass, the range both arrays here are indexed by.
  if (!mTransportRef || !mTransportSuite || function < kSurfaceStopState ||
      function > kSurfacePauseState) {
    return false;
  }
  // Kept in the plug-in's numbering, so number n calls entry n-1, e.g. 2 calls SetPlayState.
  TroviaStatus (*const calls[])(void*, std::int32_t) = {
      mTransportSuite->SetStopState,    mTransportSuite->SetPlayState,
      mTransportSuite->SetRecordState,  mTransportSuite->SetRewindState,
      mTransportSuite->SetForwardState, mTransportSuite->SetCycleState,
      mTransportSuite->SetPauseState};
  Invoke(std::string(kTransportNotifications[function]) + "(" + std::to_string(value) + ")",
         [&] { return calls[function - 1](mTransportRef, value); });
  return true;
}

bool PluginLoader::MixerChanged() {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("MixerChanged()", [&] { return mMixerSuite->MixerChanged(mMixerRef); });
  return true;
}

bool PluginLoader::SelectionChanged() {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("SelectionChanged()", [&] { return mMixerSuite->SelectionChanged(mMixerRef); });
  return true;
}

bool PluginLoader::SetChannelState(std::uint32_t channel, std::int32_t state, bool on) {
  if (!mMixerRef || !mMixerSuite) return false;
  const char* const word = WordOf(kChannelStateWords, state);
  // A state with no known word is written as its number.
  const std::string stateText = word ? word : std::to_string(state);
  Invoke("SetChannelState(" + Label(channel) + ", " + stateText + ", " + BoolText(on) + ")",
         [&] { return mMixerSuite->SetChannelState(mMixerRef, channel, state, on ? 1 : 0); });
  return true;
}

bool PluginLoader::MixerFn5() {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("MixerFn5()", [&] { return mMixerSuite->Fn5(mMixerRef); });
  return true;
}

bool PluginLoader::SetChannelOffset(std::int32_t offset) {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("SetChannelOffset(" + std::to_string(offset) + ")",
         [&] { return mMixerSuite->SetChannelOffset(mMixerRef, offset); });
  return true;
}

bool PluginLoader::SetChannelCount(std::uint32_t count) {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("SetChannelCount(" + std::to_string(count) + ")",
         [&] { return mMixerSuite->SetChannelCount(mMixerRef, count); });
  return true;
}

bool PluginLoader::SetComponentParameter(std::uint32_t channel, std::uint32_t component,
                                         std::uint32_t parameter, float value) {
  if (!mMixerRef || !mMixerSuite) return false;
  Invoke("SetComponentParameter(" + Label(channel) + ", " + std::to_string(component) + ", " +
             std::to_string(parameter) + ", " + FormatFloat(value) + ")",
         [&] {
           return mMixerSuite->SetComponentParameter(mMixerRef, channel, component, parameter,
                                                     value);
         });
  return true;
}

bool PluginLoader::LumetriParameterChanged(const std::string& name, float value) {
  if (!mLumetriRef || !mLumetriSuite) return false;
  HostString text{};
  // As with SetTimeDisplay, the name string lives only for the duration of the call.
  mEditor.MakeString(name, text);
  Invoke("LumetriParameterChanged(" + Quote(name) + ", " + FormatFloat(value) + ")",
         [&] { return mLumetriSuite->LumetriParameterChanged(mLumetriRef, &text, value); });
  mEditor.DisposeString(text);
  return true;
}

bool PluginLoader::LumetriChanged() {
  if (!mLumetriRef || !mLumetriSuite) return false;
  Invoke("LumetriChanged()", [&] { return mLumetriSuite->LumetriChanged(mLumetriRef); });
  return true;
}

}  // namespace hostsim
