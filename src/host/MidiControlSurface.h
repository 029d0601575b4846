#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/ControlSurfaceBases.h"
#include "host/HostAbi.h"
#include "host/ScopedHostString.h"
#include "host/UpdateChecker.h"
#include "ipc/ZVIPC_Receiver.h"
#include "mapping/HostFacade.h"
#include "mapping/ZVLayerObserverList.h"
#include "setup_ui/ZVFunctionCatalogue.h"
#include "support/Settings.h"

class CMIDIDevice;
class CMIDIProcessorPremiere;
class ZVIPC;

namespace ZelvaneMidi {

// The host suites of one connection, with their references. Connect replaces them whole; a
// caller takes a copy once and uses it for both its check and its call, so a reconnect on the
// host thread never nulls a pointer between the two on a MIDI thread.
struct HostSuites {
  const StringSuite* strings = nullptr;
  const ControlSurfaceHostSuite* host = nullptr;
  const ControlSurfaceHostTransportSuite* transport = nullptr;
  const ControlSurfaceHostCommandSuite* command = nullptr;
  const ControlSurfaceHostMixerSuite* mixer = nullptr;
  const ControlSurfaceHostLumetriSuite* lumetri = nullptr;
  void* hostRef = nullptr;
  void* transportRef = nullptr;
  void* commandRef = nullptr;
  void* mixerRef = nullptr;
  void* lumetriRef = nullptr;
};

// The object the host talks to once connected. It implements the host's control-surface
// interfaces, holds the host suites behind the facade the mapping engine uses (HostFacade), and
// owns the MIDI side: the processor with every controller's mapper and the pipe channel.
// Threads: host thread (suite calls, Idle, windows) and MIDI input/queue threads (actions through
// the facade). The caches are guarded by mCacheLock and the host suites by mSuitesLock, neither
// held across a host call; the flags are atomic; the layer observers have their own lock and are
// walked as a snapshot. The mappers are walked only through the processor's Mappers() snapshot
// (its ForEachMapper), never under a lock of this object. The update check thread writes only
// the atomic updateChecked and is joined before anything else is torn down.
class MidiControlSurface : public adobesdk::ControlSurfaceBase,
                           public adobesdk::ControlSurfaceTransportBase,
                           public adobesdk::ControlSurfaceCommandBase,
                           public adobesdk::ControlSurfaceLumetriBase,
                           public adobesdk::ControlSurfaceMixerBase,
                           public ZVIPC_Receiver,
                           public HostFacade {
 public:
  // Deferred-work hold after a message or value was shown.
  static constexpr std::int64_t kMessageHoldNanoseconds = 3'000'000'000;

  MidiControlSurface(std::uint32_t hostMode, const BasicSuite* basicSuite);
  ~MidiControlSurface() override;
  MidiControlSurface(const MidiControlSurface&) = delete;
  MidiControlSurface& operator=(const MidiControlSurface&) = delete;

  // --- ControlSurface suite.
  std::int32_t Surface1() override;
  std::int32_t Surface2(std::uint32_t* out) override;
  std::int32_t GetTransportRef(void** out) override;
  std::int32_t GetMixerRef(void** out) override;
  std::int32_t Surface5(void** out) override;
  std::int32_t GetCommandRef(void** out) override;
  std::int32_t GetLumetriRef(void** out) override;
  std::int32_t Idle() override;
  // Slots 9 and 10.
  std::int32_t SetAutomationMode(std::uint32_t channelId, std::int32_t mode) override;
  virtual std::int32_t Shuttle(std::int32_t forwardSpeed, std::int32_t reverseSpeed);

  // --- Transport suite.
  std::int32_t SetStopState(bool on) override;
  std::int32_t SetPlayState(bool on) override;
  std::int32_t SetRecordState(bool on) override;
  std::int32_t SetRewindState(bool on) override;
  std::int32_t SetForwardState(bool on) override;
  std::int32_t SetCycleState(bool on) override;
  std::int32_t SetPauseState(bool on) override;
  std::int32_t SetTimeDisplay(std::int32_t format, const HostString* time) override;

  // --- Lumetri suite.
  std::int32_t Lumetri1() override;
  std::int32_t LumetriParameterChanged(const HostString* name, float value) override;
  std::int32_t Lumetri3() override;
  std::int32_t LumetriChanged() override;

  // --- Mixer suite.
  std::int32_t Mixer1(std::uint32_t* out) override;
  std::int32_t MixerChanged() override;
  std::int32_t SelectionChanged() override;
  std::int32_t SetChannelState(std::uint32_t channelId, std::int32_t state, bool on) override;
  std::int32_t Mixer5() override;
  std::int32_t SetChannelOffset(std::int32_t offset) override;
  std::int32_t SetChannelCount(std::uint32_t count) override;
  std::int32_t Mixer8(std::uint32_t, std::uint32_t) override;
  std::int32_t Mixer9(std::uint32_t, std::uint32_t) override;
  std::int32_t SetComponentParameter(std::uint32_t channelId, std::uint32_t component,
                                     std::uint32_t parameter, float value) override;
  std::int32_t Mixer11(bool* out) override;

  // --- Pipe channel.
  void DidConnect() override;

  // --- Layer observers (the setup window). Once RemoveLayerObserver returns, no thread calls the
  // observer any more, so the caller may destroy it (rules in ZVLayerObserverList).
  void AddLayerObserver(ZVLayerObserver* observer);
  void RemoveLayerObserver(ZVLayerObserver* observer);

  // --- Own operations.
  void Connect(void* hostReference);
  // Runs the setup window modally, owned by `ownerWindow` (the editor's window, may be null),
  // with a setup controller learning every incoming message while it is open. Returns at once
  // while the window is already open.
  void ShowSetupWindow(void* ownerWindow = nullptr);
  // Saves the settings file and every mapping file.
  void SaveSettings();
  // The host lets go of this surface: saves the settings and mapping files and, unless another
  // plug-in instance still runs on them, resets the controllers and stops the MIDI manager.
  void Disconnect();

  // --- Host facade (HostFacade): the connection.
  CMIDIProcessorPremiere* Processor() const override { return processor.get(); }
  // Takes a processor or a pipe channel made elsewhere (a test playing the host's part), before
  // any MIDI or host thread uses this surface.
  void UseProcessor(std::unique_ptr<CMIDIProcessorPremiere> made);
  void UsePipe(std::unique_ptr<ZVIPC> made);

  // --- Host facade: strips.
  std::uint32_t ChannelCount() const override { return channelCount; }
  void RefreshChannelCount() override;
  std::uint32_t TrackCount() override;
  std::uint32_t ChannelIdForStrip(std::uint32_t strip) override;
  std::uint32_t StripForChannelId(std::uint32_t channelId);
  std::uint32_t SelectedChannelId() override;
  std::uint32_t SelectedStrip() override;
  void SelectStrip(std::uint32_t strip) override;

  // --- Host facade: fader, pan, encoders.
  void SetChannelFaderValue(std::uint32_t strip, float value) override;
  float GetChannelPan(std::uint32_t strip) override;
  // The pan setters leave the pan's name alone: every caller shows its own label, and asking
  // the host for a name on every knob movement only to drop it cost a call and a string.
  void SetChannelPan(std::uint32_t strip, float value) override;
  void SpinChannelPan(std::uint32_t strip, float change) override;
  std::string GetComponentParameterName(std::uint32_t component, std::uint32_t parameter,
                                        std::uint32_t channelId);
  std::string SetEncoderValue(std::uint32_t encoder, float value) override;
  float GetEncoderValue(std::uint32_t encoder) override;
  std::string SpinEncoder(std::uint32_t encoder, float change) override;
  void StepComponent(std::uint32_t channelId, bool up);

  // --- Host facade: channel states, names, automation.
  bool GetChannelRecord(std::uint32_t strip) override;
  bool GetChannelSolo(std::uint32_t strip) override;
  bool GetChannelMute(std::uint32_t strip) override;
  void SwitchChannelState(std::uint32_t strip, std::uint32_t kind, bool on) override;
  std::string GetChannelNameText(std::uint32_t strip, std::uint32_t maxLength) override;
  std::string GetChannelName(std::uint32_t strip, std::uint32_t maxLength, bool panLabel) override;
  std::int32_t StripAutomationMode(std::uint32_t strip) override;
  void ToggleAutomationMode(std::int32_t mode) override;
  void ToggleGroupAutomationRead() override;
  bool IsAutomationMode(std::int32_t mode) override;

  // --- Host facade: selection group.
  bool InSelectionGroup() const override { return multiSelect; }
  void StartSelectionGroup() override;
  void EndSelectionGroup() override;
  bool IsSelected(std::uint32_t strip) override;
  void SetSelected(std::uint32_t strip, bool selected) override;
  // The bits of the selection mask: one per strip and the master once a group was started.
  std::size_t SelectionMaskBits() const;

  // --- Host facade: clip mixer and channel components.
  bool ClipMixerShown() override;
  void ShowClipMixer(bool on) override;
  bool InComponentMode() const override { return componentMode; }
  void EnterComponentMode() override;
  void LeaveComponentMode() override;
  std::uint32_t ComponentIndex() const { return componentIndex; }
  bool IsComponentOn(std::uint32_t channelId) override;
  void SetComponentOn(std::uint32_t channelId, bool on) override;
  bool SelectedComponentCount(std::uint32_t& count) override;

  // --- Host facade: transport.
  void RunTransport(Transport function) override;
  bool TransportStateOn(TransportState state) override;
  void ShuttleTransport(float amount, float scale, bool modeFlag) override;
  bool LayerChangeAllowed() override;
  bool IsRewinding() const override { return rewinding; }
  bool IsFastForwarding() const override { return fastForwarding; }
  void MarkWinding(bool forward) override;
  void ClearWinding() override;
  std::string GetTimeDisplay() override;

  // --- Host facade: Lumetri.
  void SetLumetriValue(const std::string& name, float value) override;
  void RefreshLumetriValue(const std::string& name) override;
  void GetLumetriRange(const std::string& name, float& minimum, float& maximum) override;
  std::optional<std::int32_t> ChangeLumetriValue(const std::string& name, float change,
                                                 float& value) override;
  std::optional<std::int32_t> ResetLumetriValue(const std::string& name, float& value) override;

  // --- Host facade: commands.
  void ExcuteCommand(const std::string& scope, const std::string& commandId) override;
  std::string CommandName(const std::string& commandId) const override;
  // The host's command table as collected at connection: command id to display name.
  std::map<std::string, std::string> Commands() const;
  std::vector<CommandInfo> HostCommands() const override;
  std::vector<LumetriParameterInfo> LumetriParameters() override;

  // --- The setup window's function catalogues (built from the host's commands and parameters).
  ZVFunctionCatalogue& Functions() { return mFunctions; }

  // --- Host facade: messages, the display program, deferred refreshes.
  // "F" + text + "\n" to the display program, unless a shown message still holds it off.
  void SendInfoMessage(const std::string& text) override;
  // Whether SendInfoMessage would pass a line on now: callers skip composing one otherwise
  // (a channel name costs the host several calls).
  bool InfoMessagesWanted() override;
  // Sends a line to the display program under the 3-second hold of shown messages.
  void SendPipeLine(const std::string& line) override;
  void ShowMessage(const std::string& text) override;
  void HoldDisplayLabels() override;
  void RequestKeyLEDRefresh() override;
  void RequestDisplayRefresh() override;
  // Tells every layer observer of a controller's layer or bank change; any thread.
  void LayerChanged(CMIDIDevice* device, std::uint8_t layer) override;
  // What the next Idle has to do, and whether a message or value holds the labels off.
  bool KeyLEDRefreshPending() const { return keyLEDsDirty; }
  bool MixerRefreshPending() const { return mixerDirty; }
  bool LayerInfoPending() const { return layerInfoDirty; }
  bool MessageShowing() const { return messageShown; }
  std::int64_t MessageTime() const { return messageTime; }
  bool PipeMessagePending() const { return ipcMessagePending; }

  // The host suites of the current connection (all null before Connect).
  HostSuites Suites() const;
  // Takes suites that were acquired elsewhere (a test playing the host's part), without the
  // acquire and release of Connect.
  void UseSuites(const HostSuites& suites);

  // --- Host strings.
  std::string HostStringToText(const HostString& string);
  // A host string of the text, held when the editor made one. Text that is not valid UTF-8
  // reaches the editor with U+FFFD in place of the bad bytes.
  ScopedHostString MakeHostString(const std::string& text);

  // --- Guarded caches.
  bool FaderCacheValue(std::uint32_t strip, float& value) override;
  void SetFaderCache(std::uint32_t strip, float value);
  bool PanCacheValue(std::uint32_t strip, float& value);
  void SetPanCache(std::uint32_t strip, float value);
  bool LumetriCacheValue(const std::string& name, float& value) override;
  void SetLumetriCache(const std::string& name, float value) override;
  std::vector<std::pair<std::string, float>> LumetriCacheCopy();

 private:
  // Tests arrange states no host call leads to directly through this (defined with the tests).
  friend class SurfaceTestPeer;

  // The same with the suites the caller already holds: one copy for the check and the calls.
  std::uint32_t ChannelIdForStrip(const HostSuites& suites, std::uint32_t strip);
  std::uint32_t StripForChannelId(const HostSuites& suites, std::uint32_t channelId);
  // Gives the selection-group mask `bits` bits; kept bits keep their state.
  void ResizeSelectionMask(std::size_t bits);
  void ReleaseHostSuites();
  const void* AcquireSuite(const char* name, std::int32_t version);
  void ReadCommandTable(const HostSuites& suites);
  void TransportNotification(std::uint32_t kind, bool on);
  bool ChannelHasComponent(std::uint32_t channelId, std::uint32_t component);
  bool ChannelStateOn(std::uint32_t strip, HostChannelState state);
  float ReadPan(std::uint32_t strip);
  // The host's name of a strip's pan, which an encoder in pan mode shows.
  std::string PanName(std::uint32_t strip);
  float ReadLumetri(const std::string& name, float preset);
  void StopFollowUp();
  // Takes the processor out of the MIDI manager: once this returns, no message reaches the
  // mappers any more (a dispatch running now is waited for).
  void DetachProcessor();
  // Whether no other plug-in instance runs on the MIDI manager.
  bool IsLastMidiUser() const;

  // Set before any thread uses the surface (construction, UsePipe), reset at destruction; read
  // by the MIDI threads that send to the display program.
  std::unique_ptr<ZVIPC> ipc;
  // Set at construction (or UseProcessor) and destroyed with the surface; read by every thread.
  std::unique_ptr<CMIDIProcessorPremiere> processor;
  const std::uint32_t hostMode;        // set at construction
  const BasicSuite* const basicSuite;  // set at construction
  // Written by the host thread's notifications, read by the facade on every thread.
  std::atomic<std::uint32_t> channelOffset{0};
  std::atomic<std::uint32_t> channelCount{0};
  // Switched by the toggle actions (MIDI threads), read by every thread.
  std::atomic<bool> multiSelect{false};
  std::vector<bool> selectionMask;  // guarded by mCacheLock
  std::atomic<bool> componentMode{false};
  std::atomic<std::uint32_t> componentIndex{kHostFirstEffectComponent};
  std::map<std::string, float> lumetriCache;  // guarded by mCacheLock
  std::map<std::uint32_t, float> faderCache;  // guarded by mCacheLock
  std::map<std::uint32_t, float> panCache;    // guarded by mCacheLock
  // Written by the host's transport notifications and the transport actions, read by the lights.
  std::atomic<bool> rewinding{false};
  std::atomic<bool> fastForwarding{false};
  std::atomic<bool> setupOpen{false};           // host thread (the windows)
  std::map<std::string, std::string> commands;  // guarded by mCacheLock
  // The same commands with their contexts, in the host's order: the setup window lists them.
  std::vector<CommandInfo> commandList;        // guarded by mCacheLock
  std::atomic<std::int64_t> updateChecked{0};  // host thread (construction, SaveSettings)
  // Deferred work for Idle (host thread): set by notifications and actions on any thread.
  std::atomic<bool> mixerDirty{false};
  std::atomic<bool> keyLEDsDirty{false};
  std::atomic<bool> layerInfoDirty{false};
  // A message or value shows on the displays (set on any thread, cleared by Idle).
  std::atomic<bool> messageShown{false};
  std::atomic<std::int64_t> messageTime{0};
  // A line to the display program holds further info lines off (any thread).
  std::atomic<bool> ipcMessagePending{false};
  std::atomic<std::int64_t> ipcMessageTime{0};

  // Set while this surface holds a share of the process-wide MIDI manager.
  bool mHoldsManagerShare = false;
  mutable std::mutex mSuitesLock;
  HostSuites mSuites;  // guarded by mSuitesLock
  mutable std::mutex mCacheLock;
  ZVLayerObserverList mLayerObservers;
  // The follow-up after the display program connected: joined when the surface goes.
  std::thread mFollowUp;
  std::mutex mFollowUpLock;
  std::condition_variable mFollowUpWake;
  bool mStopping = false;
  // The weekly update check on updateChecked: started with MIDI, stopped first at destruction.
  UpdateChecker mUpdateCheck;
  // Reads the host through this object's facade only; the user-interface thread uses it.
  ZVFunctionCatalogue mFunctions{*this};
};

// The surface of the running plug-in (set by a surface with host mode 0 or 1), or null.
extern std::atomic<MidiControlSurface*> currentSurface;

}  // namespace ZelvaneMidi
