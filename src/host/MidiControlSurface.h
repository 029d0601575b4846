#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "host/ControlSurfaceBases.h"
#include "host/HostAbi.h"
#include "ipc/ZVIPC_Receiver.h"
#include "mapping/ZVLayerObserverList.h"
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
// interfaces, holds the host suites behind the facade the actions use, and owns the MIDI side:
// the processor with every controller's mapper and the pipe channel.
// Threads: host thread (suite calls, Idle, windows) and MIDI input/queue threads (actions through
// the facade). The caches are guarded by mCacheLock and the host suites by mSuitesLock, neither
// held across a host call; the flags are atomic; the layer observers have their own lock and are
// walked as a snapshot.
class MidiControlSurface : public adobesdk::ControlSurfaceBase,
                           public adobesdk::ControlSurfaceTransportBase,
                           public adobesdk::ControlSurfaceCommandBase,
                           public adobesdk::ControlSurfaceLumetriBase,
                           public adobesdk::ControlSurfaceMixerBase,
                           public ZVIPC_Receiver {
 public:
  // Deferred-work hold after a message or value was shown.
  static constexpr std::int64_t kMessageHoldNanoseconds = 3'000'000'000;
  static constexpr char kSelectChannelMessage[] =
      "Please select a channel strip, press a SELECT button.";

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
  virtual std::int32_t SetAutomationMode(std::uint32_t channelId, std::int32_t mode);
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
  // Tells every layer observer of a controller's layer or bank change; any thread.
  void NotifyLayerChanged(CMIDIDevice* device, std::uint8_t layer);

  // --- Own operations.
  void Connect(void* hostReference);
  // Runs the setup window modally. The window is not part of this build yet: it logs that.
  void ShowSetupWindow();
  std::string GetTimeDisplay();
  // Saves the settings file and every mapping file.
  void SaveSettings();
  // The host lets go of this surface: saves the settings and mapping files and, unless another
  // plug-in instance still runs on them, resets the controllers and stops the MIDI manager.
  void Disconnect();

  // --- Host facade: strips.
  std::uint32_t ChannelIdForStrip(std::uint32_t strip);
  std::uint32_t StripForChannelId(std::uint32_t channelId);
  void SetChannelFaderValue(std::uint32_t strip, float value);
  float GetChannelPan(std::uint32_t strip);
  // The pan setters leave the pan's name alone: every caller shows its own label, and asking
  // the host for a name on every knob movement only to drop it cost a call and a string.
  void SetChannelPan(std::uint32_t strip, float value);
  void SpinChannelPan(std::uint32_t strip, float change);
  std::string GetComponentParameterName(std::uint32_t component, std::uint32_t parameter,
                                        std::uint32_t channelId);
  std::string SetEncoderValue(std::uint32_t encoder, float value);
  float GetEncoderValue(std::uint32_t encoder);
  std::string SpinEncoder(std::uint32_t encoder, float change);
  void StepComponent(std::uint32_t channelId, bool up);
  bool GetChannelRecord(std::uint32_t strip);
  bool GetChannelSolo(std::uint32_t strip);
  bool GetChannelMute(std::uint32_t strip);
  std::string GetChannelNameText(std::uint32_t strip, std::uint32_t maxLength);
  std::string GetChannelName(std::uint32_t strip, std::uint32_t maxLength, bool panLabel);
  void ToggleAutomationMode(std::int32_t mode);
  bool IsAutomationMode(std::int32_t mode);
  // --- Host facade: Lumetri, commands, messages.
  void SetLumetriValue(const std::string& name, float value);
  void RefreshLumetriValue(const std::string& name);
  void GetLumetriRange(const std::string& name, float& minimum, float& maximum);
  void ExcuteCommand(const std::string& scope, const std::string& commandId);
  // "F" + text + "\n" to the display program, unless a shown message still holds it off.
  void SendInfoMessage(const std::string& text);
  // Whether SendInfoMessage would pass a line on now: callers skip composing one otherwise
  // (a channel name costs the host several calls).
  bool InfoMessagesWanted();
  // Sends a line to the display program under the 3-second hold of shown messages.
  void SendPipeLine(const std::string& line);
  void ShowMessage(const std::string& text);

  // The host suites of the current connection (all null before Connect).
  HostSuites Suites() const;
  // Takes suites that were acquired elsewhere (a test playing the host's part), without the
  // acquire and release of Connect.
  void UseSuites(const HostSuites& suites);

  // --- Host strings. Only a string the editor made is disposed: one MakeHostString answered true
  // for, or one a host call filled and answered success for; a refused call made none.
  std::string HostStringToText(const HostString& string);
  // Text that is not valid UTF-8 reaches the editor with U+FFFD in place of the bad bytes.
  bool MakeHostString(const std::string& text, HostString& out);
  void DisposeHostString(HostString& string);

  // --- Guarded caches.
  bool FaderCacheValue(std::uint32_t strip, float& value);
  void SetFaderCache(std::uint32_t strip, float value);
  bool PanCacheValue(std::uint32_t strip, float& value);
  void SetPanCache(std::uint32_t strip, float value);
  bool LumetriCacheValue(const std::string& name, float& value);
  void SetLumetriCache(const std::string& name, float value);
  std::vector<std::pair<std::string, float>> LumetriCacheCopy();
  // The host's display name of a command, or empty.
  std::string CommandName(const std::string& commandId) const;
  bool IsSelected(std::uint32_t strip);
  void SetSelected(std::uint32_t strip, bool selected);
  // Gives the selection-group mask `bits` bits; kept bits keep their state.
  // Takes the track count from the host when its query gives one.
  void RefreshChannelCount();
  void ResizeSelectionMask(std::size_t bits);

  std::unique_ptr<ZVIPC> ipc;
  std::unique_ptr<CMIDIProcessorPremiere> processor;
  std::uint32_t hostMode = 0;
  const BasicSuite* basicSuite = nullptr;
  std::atomic<std::uint32_t> channelOffset{0};
  std::atomic<std::uint32_t> channelCount{0};
  std::atomic<bool> multiSelect{false};
  std::vector<bool> selectionMask;  // guarded by mCacheLock
  std::atomic<bool> componentMode{false};
  std::atomic<std::uint32_t> componentIndex{101};
  std::map<std::string, float> lumetriCache;  // guarded by mCacheLock
  std::map<std::uint32_t, float> faderCache;  // guarded by mCacheLock
  std::map<std::uint32_t, float> panCache;    // guarded by mCacheLock
  std::atomic<bool> rewinding{false};
  std::atomic<bool> fastForwarding{false};
  std::atomic<bool> setupOpen{false};
  std::map<std::string, std::string> commands;  // guarded by mCacheLock
  std::atomic<std::int64_t> updateChecked{0};
  std::atomic<bool> mixerDirty{false};
  std::atomic<bool> keyLEDsDirty{false};
  std::atomic<bool> layerInfoDirty{false};
  std::atomic<bool> messageShown{false};
  std::atomic<std::int64_t> messageTime{0};
  std::atomic<bool> ipcMessagePending{false};
  std::atomic<std::int64_t> ipcMessageTime{0};

 private:
  // The same with the suites the caller already holds: one copy for the check and the calls.
  std::uint32_t ChannelIdForStrip(const HostSuites& suites, std::uint32_t strip);
  void ReleaseHostSuites();
  const void* AcquireSuite(const char* name, std::int32_t version);
  void TransportNotification(std::uint32_t kind, bool on);
  // The selected channel's id, or 0.
  std::uint32_t SelectedChannelId();
  bool ChannelHasComponent(std::uint32_t channelId, std::uint32_t component);
  float ReadPan(std::uint32_t strip);
  // The host's name of a strip's pan, which an encoder in pan mode shows.
  std::string PanName(std::uint32_t strip);
  float ReadLumetri(const std::string& name, float preset);
  template <class Call>
  void ForEachMapper(Call call);
  void StopFollowUp();
  // Takes the processor out of the MIDI manager: once this returns, no message reaches the
  // mappers any more (a dispatch running now is waited for).
  void DetachProcessor();
  // Whether no other plug-in instance runs on the MIDI manager.
  bool IsLastMidiUser() const;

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
};

// The surface of the running plug-in (set by a surface with host mode 0 or 1), or null.
extern std::atomic<MidiControlSurface*> currentSurface;

}  // namespace ZelvaneMidi
