#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "DynamicLibrary.h"
#include "SimulatedEditor.h"
#include "host/HostAbi.h"

namespace hostsim {

class Transcript;

// Loads a control-surface plug-in the way the editor does and makes every call into it: the
// library by path, its one export EntryPoint with the basic suite and the host mode, then
// Startup, the suite list, an instance, Connect, the object references of the control-surface
// suite, and afterwards the notifications, idle calls, suspend/resume, the settings dialog,
// Disconnect, DeletePluginInstance, Shutdown and unloading. Every call is written to the
// transcript with the host calls the plug-in makes while it runs.
// Threads: the simulator's thread, and the window thread of OpenSettingsDialog, which only makes
// that one call; Disconnect and Unload wait for it first.
class PluginLoader {
 public:
  PluginLoader(SimulatedEditor& editor, Transcript& transcript);
  ~PluginLoader();
  PluginLoader(const PluginLoader&) = delete;
  PluginLoader& operator=(const PluginLoader&) = delete;

  // Library, EntryPoint, Startup, suite list, instance, identity. False (with the reason in the
  // transcript) when any step fails.
  bool Load(const std::string& path, std::uint32_t hostMode);
  // Connect and the four object references; also on an instance connected already, as the
  // editor may do.
  bool Connect();
  bool Disconnect();
  bool Suspend();
  bool Resume();
  bool ShowSettingsDialog();
  // ShowSettingsDialog on a thread of its own (the window thread): the plug-in's modal window
  // runs there while the script's later lines go on. False when the plug-in is not loaded or
  // such a call is still running.
  bool OpenSettingsDialog();
  // Waits in real time until the window thread's call has returned; false when it still runs
  // after `timeoutMilliseconds` (negative: no limit). True at once when none was started.
  bool WaitSettingsDialog(std::int64_t timeoutMilliseconds);
  bool SettingsDialogRunning() const { return mDialogThread.joinable() && !mDialogDone; }
  // Disconnect when connected, DeletePluginInstance, Shutdown, then unload the library unless
  // `keepLibrary` (a plug-in whose threads outlive Shutdown would crash once unloaded).
  void Unload(bool keepLibrary);

  bool IsLoaded() const { return mEntry.Startup != nullptr; }
  bool IsConnected() const { return mSurface != nullptr; }
  const std::vector<PublishedSuite>& Published() const { return mPublished; }

  // Notifications; each returns false when the plug-in is not connected or lacks the suite.
  bool Idle();
  bool SetTimeDisplay(std::int32_t format, const std::string& text);
  bool Transport(int function, std::int32_t value);
  bool MixerChanged();
  bool SelectionChanged();
  bool SetChannelState(std::uint32_t channel, std::int32_t state, bool on);
  bool MixerFn5();
  bool SetChannelOffset(std::int32_t offset);
  bool SetChannelCount(std::uint32_t count);
  bool SetComponentParameter(std::uint32_t channel, std::uint32_t component,
                             std::uint32_t parameter, float value);
  bool LumetriParameterChanged(const std::string& name, float value);
  bool LumetriChanged();

 private:
  // Runs one call into the plug-in under a transcript header; `describe` may add to the result.
  TroviaStatus Invoke(const std::string& header, const std::function<TroviaStatus()>& call,
                      const std::function<std::string(TroviaStatus)>& describe = nullptr,
                      bool quietWhenZero = false);
  const void* FindSuite(const std::string& name, std::int32_t version) const;
  std::string Label(std::uint32_t channel);

  SimulatedEditor& mEditor;
  Transcript& mTranscript;
  DynamicLibrary mLibrary;
  std::thread mDialogThread;
  std::mutex mDialogMutex;
  std::condition_variable mDialogEnded;
  std::atomic<bool> mDialogDone{false};
  EntryTable mEntry{};
  void* mInstance = nullptr;
  std::vector<PublishedSuite> mPublished;
  const ControlSurfacePluginSuite* mPluginSuite = nullptr;
  const ControlSurfaceSuite* mSurfaceSuite = nullptr;
  const ControlSurfaceTransportSuite* mTransportSuite = nullptr;
  const ControlSurfaceMixerSuite* mMixerSuite = nullptr;
  const ControlSurfaceCommandSuite* mCommandSuite = nullptr;
  const ControlSurfaceLumetriSuite* mLumetriSuite = nullptr;
  void* mSurface = nullptr;
  void* mTransportRef = nullptr;
  void* mMixerRef = nullptr;
  void* mCommandRef = nullptr;
  void* mLumetriRef = nullptr;
};

}  // namespace hostsim
