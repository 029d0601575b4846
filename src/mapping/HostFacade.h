#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class CMIDIDevice;
class CMIDIProcessorPremiere;

// What the mapping engine (the mappers and the actions) may ask of the editor and of the object
// that connects it: named operations, never a host suite. The control-surface object implements
// it; the engine holds only this.
// Strips: 0 is the master strip, 1 to ChannelCount() the visible mixer strips. Channel ids are
// the host's, 0 for none. Channel-state kinds are those of CMIDIChannelStateAction (Record 0,
// Solo 1, Mute 2). Text goes in and comes out as UTF-8.
// Threads: called on the MIDI input and queue threads (actions) and on the host thread
// (notifications, Idle, windows); the implementation guards what it shares and holds no lock
// across a call into the host or the engine.
class HostFacade {
 public:
  // The transport functions the bindings run.
  enum class Transport {
    kStartRewind,
    kStopRewind,
    kStartForward,
    kStopForward,
    kStop,
    kPlay,
    kRecord,
    kPause,
    kCycle,
    kPreviousEdit,
    kNextEdit,
    kGoToStart,
  };
  // The transport states the editor reports to the buttons that show them.
  enum class TransportState { kRecording, kStopped, kPlaying };

  // The editor's automation modes, passed on unchanged.
  static constexpr std::int32_t kAutomationOff = 0;
  static constexpr std::int32_t kAutomationRead = 1;
  static constexpr std::int32_t kAutomationLatch = 2;
  static constexpr std::int32_t kAutomationTouch = 3;
  static constexpr std::int32_t kAutomationWrite = 4;

  static constexpr char kSelectChannelMessage[] =
      "Please select a channel strip, press a SELECT button.";

  virtual ~HostFacade() = default;

  // The processor with every controller's mapper, or null while there is none. Its Mappers()
  // snapshot is the one way to walk the mappers.
  virtual CMIDIProcessorPremiere* Processor() const = 0;

  // --- Strips and channels.
  virtual std::uint32_t ChannelCount() const = 0;
  // Takes the track count from the host when its query gives one.
  virtual void RefreshChannelCount() = 0;
  // The host's track count as its query answers it (0 when it cannot).
  virtual std::uint32_t TrackCount() = 0;
  virtual std::uint32_t ChannelIdForStrip(std::uint32_t strip) = 0;
  // The selected channel's id, or 0.
  virtual std::uint32_t SelectedChannelId() = 0;
  // The selected channel's strip, or 65535 when none is selected or its strip is unknown.
  virtual std::uint32_t SelectedStrip() = 0;
  // Selects the strip's channel in the editor, as clicking it does.
  virtual void SelectStrip(std::uint32_t strip) = 0;

  // --- Fader, pan, encoders.
  virtual void SetChannelFaderValue(std::uint32_t strip, float value) = 0;
  virtual bool FaderCacheValue(std::uint32_t strip, float& value) = 0;
  virtual float GetChannelPan(std::uint32_t strip) = 0;
  virtual void SetChannelPan(std::uint32_t strip, float value) = 0;
  virtual void SpinChannelPan(std::uint32_t strip, float change) = 0;
  // In component mode the encoders address the selected channel's component, else the pans;
  // each gives the label of what it changed.
  virtual std::string SetEncoderValue(std::uint32_t encoder, float value) = 0;
  virtual float GetEncoderValue(std::uint32_t encoder) = 0;
  virtual std::string SpinEncoder(std::uint32_t encoder, float change) = 0;

  // --- Channel states, names, automation.
  virtual bool GetChannelRecord(std::uint32_t strip) = 0;
  virtual bool GetChannelSolo(std::uint32_t strip) = 0;
  virtual bool GetChannelMute(std::uint32_t strip) = 0;
  // Switches a channel state (a CMIDIChannelStateAction kind) of the strip's channel.
  virtual void SwitchChannelState(std::uint32_t strip, std::uint32_t kind, bool on) = 0;
  virtual std::string GetChannelNameText(std::uint32_t strip, std::uint32_t maxLength) = 0;
  virtual std::string GetChannelName(std::uint32_t strip, std::uint32_t maxLength,
                                     bool panLabel) = 0;
  virtual std::int32_t SetAutomationMode(std::uint32_t channelId, std::int32_t mode) = 0;
  // The automation mode of the strip's channel (off when the host cannot tell).
  virtual std::int32_t StripAutomationMode(std::uint32_t strip) = 0;
  // The mode on the selected channel, or off when it already is in it; in a selection group
  // the mode on every selected channel.
  virtual void ToggleAutomationMode(std::int32_t mode) = 0;
  // Read on a selection group: every selected channel goes to Read, or all of them off when
  // all of them already read.
  virtual void ToggleGroupAutomationRead() = 0;
  virtual bool IsAutomationMode(std::int32_t mode) = 0;

  // --- Selection group.
  virtual bool InSelectionGroup() const = 0;
  // Sizes the selection mask to the strips (the host's count first) and starts the group.
  virtual void StartSelectionGroup() = 0;
  // Ends the group; its selection stays for the next time.
  virtual void EndSelectionGroup() = 0;
  virtual bool IsSelected(std::uint32_t strip) = 0;
  virtual void SetSelected(std::uint32_t strip, bool selected) = 0;

  // --- Clip mixer and channel components.
  virtual bool ClipMixerShown() = 0;
  // Switches the editor to the clip mixer (true) or back to the track mixer.
  virtual void ShowClipMixer(bool on) = 0;
  virtual bool InComponentMode() const = 0;
  // The encoders address the selected channel's components, from the first one.
  virtual void EnterComponentMode() = 0;
  virtual void LeaveComponentMode() = 0;
  // Whether the current component of the channel is on (true when the host cannot tell).
  virtual bool IsComponentOn(std::uint32_t channelId) = 0;
  virtual void SetComponentOn(std::uint32_t channelId, bool on) = 0;
  // The count the host gives for the selected channel's current component; false when no
  // channel is selected or the host gives none.
  virtual bool SelectedComponentCount(std::uint32_t& count) = 0;

  // --- Transport.
  virtual void RunTransport(Transport function) = 0;
  virtual bool TransportStateOn(TransportState state) = 0;
  // Shuttles or jogs by `amount` on `scale`, with the host's mode flag (the bindings set it to
  // shuttle and clear it to jog).
  virtual void ShuttleTransport(float amount, float scale, bool modeFlag) = 0;
  // Whether the editor lets layers and fader banks change now.
  virtual bool LayerChangeAllowed() = 0;
  virtual bool IsRewinding() const = 0;
  virtual bool IsFastForwarding() const = 0;
  // Rewind or fast forward started from a binding; ClearWinding when the transport stopped.
  virtual void MarkWinding(bool forward) = 0;
  virtual void ClearWinding() = 0;
  // The editor's time display, with dots between its fields, or "0".
  virtual std::string GetTimeDisplay() = 0;

  // --- Lumetri.
  virtual void SetLumetriValue(const std::string& name, float value) = 0;
  virtual void RefreshLumetriValue(const std::string& name) = 0;
  virtual void GetLumetriRange(const std::string& name, float& minimum, float& maximum) = 0;
  // Change by an amount and reset to the default: the host's status (-1 when no host string
  // could be made for the name) with its new value in `value`; empty when the host has no such
  // call, so nothing was asked.
  virtual std::optional<std::int32_t> ChangeLumetriValue(const std::string& name, float change,
                                                         float& value) = 0;
  virtual std::optional<std::int32_t> ResetLumetriValue(const std::string& name, float& value) = 0;
  virtual bool LumetriCacheValue(const std::string& name, float& value) = 0;
  virtual void SetLumetriCache(const std::string& name, float value) = 0;

  // --- Commands.
  virtual void ExcuteCommand(const std::string& scope, const std::string& commandId) = 0;
  // The host's display name of a command, or empty.
  virtual std::string CommandName(const std::string& commandId) const = 0;
  // One command of the host's command table: the context it runs in, its id and its name.
  struct CommandInfo {
    std::string context;
    std::string id;
    std::string name;
  };
  // The host's commands as it listed them at connection, in its order.
  virtual std::vector<CommandInfo> HostCommands() const = 0;
  // One colour parameter the host offers: its id, its name (the id when the host gives none)
  // and its range.
  struct LumetriParameterInfo {
    std::string id;
    std::string name;
    float minimum = 0.0f;
    float maximum = 0.0f;
  };
  // The host's colour parameters as it lists them now, in its order (empty without the suite).
  virtual std::vector<LumetriParameterInfo> LumetriParameters() = 0;

  // --- Messages, the display program and deferred refreshes.
  virtual void ShowMessage(const std::string& text) = 0;
  virtual void SendInfoMessage(const std::string& text) = 0;
  // Whether SendInfoMessage would pass a line on now.
  virtual bool InfoMessagesWanted() = 0;
  virtual void SendPipeLine(const std::string& line) = 0;
  // A value shows on a display in place of its label: the labels come back a while later.
  virtual void HoldDisplayLabels() = 0;
  // Work for the next Idle: every controller's key lights; the labels and layer information.
  virtual void RequestKeyLEDRefresh() = 0;
  virtual void RequestDisplayRefresh() = 0;
  // A controller's layer or fader bank changed: tells whoever follows it.
  virtual void LayerChanged(CMIDIDevice* device, std::uint8_t layer) = 0;
};
