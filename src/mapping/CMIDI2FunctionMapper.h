#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <istream>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "mapping/BindingTable.h"
#include "mapping/CMIDIAction.h"
#include "mapping/MappingFileCodec.h"
#include "midi/FeedbackRecord.h"
#include "support/filesystempath.h"

class CMIDIControl;
class CMIDIDevice;
class HostFacade;

// The binding engine of one controller: eight layers of control bindings, a general key list and
// a mixer key list, the current layer and fader bank, and all feedback to the controller.
// Threads: MIDI input or queue thread for incoming messages, host thread for notifications,
// dialogs and timers; only the record of the lights shown (mLedLock) and the feedback index
// (BindingTable's mIndexLock) are locked; the current layer and fader bank are atomic. It reaches
// the editor only through its HostFacade, and other mappers only through the processor's Mappers()
// snapshot.
class CMIDI2FunctionMapper {
 public:
  static constexpr std::uint8_t kLayerCount = 8;

  CMIDI2FunctionMapper(HostFacade* host, CMIDIDevice* device);
  ~CMIDI2FunctionMapper();
  CMIDI2FunctionMapper(const CMIDI2FunctionMapper&) = delete;
  CMIDI2FunctionMapper& operator=(const CMIDI2FunctionMapper&) = delete;

  // Construction and files.
  void InitLayers();
  zv::filesystempath GetMappingFilePath() const;
  // False when the file is missing, unreadable or ended by a bad line. A file not taken whole is
  // copied to NAME.dat.bak first; one that can be neither read nor copied sets fileProtected.
  bool LoadMappingFile(const zv::filesystempath& path);
  // Reads mapping-file text over the current mapping; false when a line ended the read.
  bool ReadMapping(std::istream& in);
  // Writes the mapping file (unless it is protected) and the device settings.
  bool SaveMappingFile();
  void LoadDefaultMapping();
  void ResetMapping();
  void SetOutputPort(const std::string& name);
  void SwitchDeviceProtocol(char code);
  // Applies one mapping-file line; throws on the errors that end a file read.
  void ApplyLine(const std::string& line);
  // The whole mapping file's text, as SaveMappingFile writes it.
  std::string WriteMapping() const;

  // Filing. Whoever changes the lists other than through these calls says so with
  // BindingsChanged, so that feedback finds the new bindings.
  void BindingsChanged() { mBindings.Changed(); }
  void AddKeyBinding(const CMIDIActionPtr& action);
  void AddControlBinding(const CMIDIActionPtr& action);
  void CopyBinding(const CMIDIActionPtr& action, BindingList& list, bool overwrite);
  void CopyBindings(const BindingList& source, BindingList& list, bool overwrite);
  void CopyKeyToOtherKeyList(char kind, std::uint8_t channel, std::uint8_t number, bool overwrite);
  void CopyControlToLayer(char kind, std::uint8_t channel, std::uint8_t number, std::uint8_t layer,
                          bool overwrite);

  // Lookups.
  static CMIDIAction* FindAction(const BindingList& list, std::uint8_t channel, std::uint8_t number,
                                 char kind) {
    return BindingTable::FindAction(list, channel, number, kind);
  }
  // The list's own pointer to that binding (the key is the channel for 'P'), or null.
  static const CMIDIActionPtr* FindShared(const BindingList& list, std::uint8_t channel,
                                          std::uint8_t number, char kind) {
    return BindingTable::FindShared(list, channel, number, kind);
  }
  CMIDIAction* FindKeyAction(std::uint8_t channel, std::uint8_t note);
  CMIDIAction* FindControlAction(std::uint8_t channel, std::uint8_t controller);
  CMIDIAction* FindPitchBendAction(std::uint8_t channel);
  CMIDIAction* FindActionForLayer(std::uint8_t layer, const CMIDIControl& control);
  bool IsButton(std::uint8_t controller) const;
  BindingList& KeyListInUse() {
    return currentLayer == mixerLayer ? mixerKeyFunctions : keyFunctions;
  }

  // Dispatch.
  void KeyReleased(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity);

  // Layers and banks.
  void setLayer(std::uint8_t layer);
  void SetFaderBank(std::uint8_t bank);
  void IncrementFaderBank();
  void ComputeBankSize();
  // Asks the host whether layers and banks may change now.
  bool HostGateAllows();
  // Bank arithmetic: relative channel on the current bank to absolute (0 stays 0).
  std::uint32_t AbsoluteChannel(std::uint32_t relative) const;
  // Absolute channel to relative on the current bank; false when outside the bank.
  bool RelativeChannel(std::uint32_t absolute, std::uint32_t& relative) const;

  // Feedback.
  // The full feedback pass: the layer's controls and, with `allLights`, every key light (a layer
  // or bank switch on a controller that lights nothing by itself sends only the changed ones).
  void UpdateController(bool allLights = true);
  // Refreshes the key lights: those whose state changed since they were last sent, or every one
  // when `full` (connect, a switch on a controller that lights its own buttons, replug, the
  // throttle's refresh). A press that changed one state costs one message, not the whole set.
  void UpdateKeyLEDs(bool full = false);
  void UpdateDisplayLabels();
  void ShowLayerOnDisplay(const std::string& text);
  void ShowActionInfo(CMIDIAction* action, float value, bool showValue);
  void SendLayerInfo();
  void LumetriAllChanged();

  // A touch-sensitive motor fader (pitch-bend channel) was touched or let go. While touched it
  // gets no feedback; let go, it is sent the level the editor holds.
  void FaderTouched(std::uint8_t channel, bool touched);
  bool IsFaderTouched(std::uint8_t channel) const;

  // Host-change notifications.
  void NotifyControlValue(const CMIDIAction& probe, float value);
  // The same for the bindings a query finds: the channel actions are found by (type, strip)
  // without a probe, so a fader move builds no action.
  void NotifyControlValue(const BindingIndex::Query& query, float value);
  // Lights the key-list bindings of one type that show one thing (FeedbackKeyOf): a channel
  // state or a transport function lights every controller without building a probe.
  void NotifyMatchingActions(std::uint32_t type, std::uint64_t key, bool on);
  void UpdateLumetriFeedback(const std::string& name, float value);
  void UpdateFaderFeedback(std::uint32_t channel, float value);
  void UpdateEncoderFeedback(std::uint32_t channel, float value);
  void UpdatePanFeedback(std::uint32_t channel, float value);
  void UpdateSelectLEDs(std::uint32_t channel);
  void UpdateMeterLevels(const std::vector<std::pair<std::uint32_t, float>>& levels);

  HostFacade* GetHost() const { return host; }
  CMIDIDevice* GetDevice() const { return device; }
  bool IsEnabled() const { return enabled; }

  std::uint8_t mixerLayer = 0;
  HostFacade* host;     // not owned
  CMIDIDevice* device;  // not owned
  std::string outputPort;

 private:
  // Declared before the names of its lists below, which refer into it.
  BindingTable mBindings{this};
  MappingFileCodec mCodec{*this};

 public:
  std::vector<BindingList>& layers = mBindings.layers;
  BindingList& keyFunctions = mBindings.keyFunctions;
  BindingList& mixerKeyFunctions = mBindings.mixerKeyFunctions;
  // Changed by layer and bank keys on MIDI threads while the host thread reads them (Idle,
  // notifications, the setup window): atomic, and always a valid layer.
  std::atomic<std::uint8_t> currentLayer{0};
  std::uint8_t layerCount = kLayerCount;
  std::atomic<std::uint8_t> faderBank{0};
  std::uint8_t bankSize = 8;
  bool enabled = true;
  bool faderMax15dB = false;
  bool showInfo = false;
  bool infoSent = false;
  bool loading = false;
  // The mapping file exists but could be neither read nor copied: it is never written until the
  // next start, so the user's work in it survives a locked or unreadable moment.
  bool fileProtected = false;
  // Lines of the last read that were skipped or refused.
  std::size_t skippedLines = 0;

 private:
  // The codec reads a file's lines into the mapper's settings and lists.
  friend class MappingFileCodec;

  void ClearLists();
  void SortLists();
  // A file not taken whole is copied to NAME.dat.bak before anything writes over it; when even
  // that fails the file is protected until the next start. Logs which, with the note given.
  void KeepOrProtect(const zv::filesystempath& path, const char* kept, const char* protectedNote);
  void SendToPipe(const std::string& line);
  void SetEnabled(bool on);
  // Sends the key lights of the batch that differ from what the controller shows (all of them
  // when `full`) and remembers them as shown.
  void SendLights(std::vector<FeedbackRecord> batch, bool full);

  // The value each key light was last sent with, by note or controller number; -1 unknown.
  // Refreshed on MIDI and host threads alike: guarded by mLedLock, never held across a call out.
  std::mutex mLedLock;
  std::array<std::int16_t, 128> mLedShown;
  // Motor faders held by a hand, one bit per pitch-bend channel: set on the input thread, read
  // by every thread that sends feedback.
  std::atomic<std::uint32_t> mTouchedFaders{0};
};
