#pragma once

#include <atomic>
#include <cstdint>
#include <istream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "midi/ControlGroup.h"
#include "midi/ControlModeInfo.h"
#include "midi/DeviceConfiguration.h"
#include "midi/DeviceIdentity.h"
#include "midi/FeedbackRecord.h"
#include "support/filesystempath.h"

class CMIDIDeviceHandler;
class CMIDIOutput;

// One controller: input port, paired output, identity, per-type configuration, controller modes
// and layout. Devices live for the whole process, so plain pointers to them stay valid.
// Threads: configured on the host, report and input threads, read on the MIDI input and queue
// threads; a change of type (driver and configuration) holds the manager's input lock, which the
// input path holds for a whole buffer. mId is guarded by mLock, the driver by mHandlerLock, a
// requested type by mRequestLock. SendFeedback runs on whichever thread produces feedback.
class CMIDIDevice {
 public:
  enum ControlMode : std::uint32_t {
    kModeUnknown = 0,
    kModeButton = 1,
    kModeAbsolute = 2,
    kModeRelativeMackie = 3,
    kModeRelative1 = 4,
    kModeRelative2 = 5,
    kModeRelative3 = 6,
  };
  // Longest feedback burst handed to the output in one call.
  static constexpr std::size_t kFeedbackBufferSize = 512;

  CMIDIDevice();
  virtual ~CMIDIDevice();  // 0
  CMIDIDevice(const CMIDIDevice&) = delete;
  CMIDIDevice& operator=(const CMIDIDevice&) = delete;

  virtual void Identify() {}                                                    // 1
  virtual int SetOutput(CMIDIOutput* output) { return (void)output, 0; }        // 2
  virtual bool UsesOutput(CMIDIOutput* output) { return (void)output, false; }  // 3
  virtual void Reserved4() {}                                                   // 4
  // The driver was replaced (or removed): a back end whose input buffers follow the driver's
  // wishes adapts them. Called with the new driver in place, before it is initialised.
  virtual void DriverChanged() {}  // 5
  // The driver of a type letter (the drivers' table), or null for a model without one.
  virtual std::unique_ptr<CMIDIDeviceHandler> CreateDriver(char type);  // 6

  // Encodes the records (after the driver's PrepareFeedback) and sends them in one burst.
  void SendFeedback(std::vector<FeedbackRecord> records) { SendFeedbackInPlace(records); }
  // The same, working in the caller's vector (the driver may change it): a caller that keeps
  // its vector for the next batch sends without allocating.
  void SendFeedbackInPlace(std::vector<FeedbackRecord>& records);
  // The send throttle: at most 10 sends in a burst, one more every 25 ms. A refused send asks
  // the manager for a debounced refresh of the whole device.
  bool CanSendFeedback();
  // Lights off, displays blank (at disconnect).
  void ClearFeedback();

  // Controller modes.
  std::uint32_t GetControlMode(std::uint8_t controller);
  bool IsDeltaControl(std::uint8_t controller);
  std::uint32_t DetectControlMode(std::uint8_t controller);
  // Adds a received value to the controller's statistics (generic devices only).
  void RecordControlValue(std::uint8_t controller, std::uint8_t value);
  void SetControlMode(std::uint8_t controller, std::uint32_t mode);
  // A relative value in the controller's encoding to the normalised, clamped step form.
  static std::uint8_t NormaliseDelta(std::uint32_t mode, std::uint8_t value);
  // "Unknown", "Button", "Absolute", "Relative-Mackie", "Relative-1", "Relative-2", "Relative-3".
  static const char* ControlModeName(std::uint32_t mode);

  // Identity and per-type configuration.
  // Sets mType and mKnownModel from the port name rules.
  void IdentifyFromName();
  // Replaces the driver with the one for mType and initialises it.
  void CreateHandler();
  // The driver as it is now, or null. The caller keeps it alive for its call: a driver replaced
  // meanwhile on another thread goes only once its last running call has returned.
  std::shared_ptr<CMIDIDeviceHandler> Handler() const;
  // Puts a driver in place of the current one (null removes it) and tells the back end
  // (DriverChanged). A driver never calls it for its own device: it asks with RequestType.
  void SetHandler(std::shared_ptr<CMIDIDeviceHandler> handler);
  // Sets every per-type field for mType and builds the layout.
  void ConfigureDevice();
  // Everything that follows from mType: a new driver, the configuration, the device settings.
  // Holds the manager's input lock, so no input is inside the device meanwhile.
  void ApplyType();
  // Takes another type letter as the mapping file's type line does: remembers the original type
  // on the first switch, then re-creates the driver, reconfigures and reloads device settings.
  void SwitchType(char letter);
  // The protocol switch of the controller options: '0' identifies the device again.
  void ChangeType(char letter);
  // For a driver that learned from the controller itself which model it is (an identity
  // answer): the type and the reported ID become `letter`, a non-empty `name` becomes the
  // display name. Never done on the spot, since the driver asking is in the middle of a call:
  // the manager carries it out once the input path has left the driver, or at its next Update.
  void RequestType(char letter, std::string name = {});
  // Carries out a requested type, if any (ApplyType when the letter differs); true when the type
  // changed.
  bool ApplyRequestedType();

  // The per-device settings file: the decided mode of every controller of a generic device.
  zv::filesystempath GetDeviceSettingsPath() const;
  void LoadDeviceSettings();
  // Applies settings-file text to the controller modes.
  void ReadDeviceSettings(std::istream& in);
  void SaveDeviceSettings();
  // The file's text for the current modes; empty when no controller has a decided mode.
  std::string WriteDeviceSettings() const;

  char GetId();
  void SetId(char id);

  std::string mName;
  std::string mPortName;
  char mId = 0;  // guarded by mLock
  char mType = kInvalidType;
  std::atomic<bool> mHasSentData{false};  // set by the input thread, read by reports
  std::atomic<bool> mReported{false};
  // The port was unplugged while the plug-in ran: the object stays (mappers point to it) and
  // takes the port back, with its name, mapping and settings, when one of its name returns.
  std::atomic<bool> mPortGone{false};
  bool mKnownModel = false;
  std::atomic<bool> mEnabled{true};
  std::atomic<bool> mInSysEx{false};
  std::vector<std::uint8_t> mSysExBuffer;
  std::mutex mLock;
  bool mPerControlModes = false;
  bool mSettingsDirty = false;
  // The input thread records statistics while the setup window reads and sets modes on the
  // user-interface thread: every access outside tests goes through mModesLock.
  std::map<std::uint8_t, ControlModeInfo> mControlModes;  // guarded by mModesLock
  mutable std::mutex mModesLock;
  bool mLedByControlChange = false;
  bool mReleaseMessages = false;
  bool mValueFeedback = false;
  std::vector<std::uint8_t> mLedControls;
  std::set<std::uint8_t> mButtonControls;
  std::vector<std::uint8_t> mLabelControls;
  std::set<std::uint8_t> mDeltaControls;
  std::string mReferencePage;
  std::set<std::uint8_t> mTouchControls;
  bool mTouchControlsAreNotes = false;
  bool mThrottleFeedback = false;
  // Capabilities of the model (DeviceConfiguration says what each means).
  int mControlFeedbackChannel = DeviceConfiguration::kRecordChannel;
  bool mBinaryNoteFeedback = false;
  bool mEchoesOwnFeedback = false;
  bool mLightsOnlyFromHost = false;
  bool mPressOnAnyValue = false;
  bool mReportedAfterData = false;
  bool mXTouchFaderCurve = false;
  bool mProtocolSwitchable = false;
  std::vector<ControlGroup> mLayout;
  bool mTypeSwitched = false;
  char mOriginalType = kInvalidType;
  std::uint32_t mFeedbackTokens = 10;
  std::int64_t mLastFeedbackTime = 0;

 private:
  // The mode the statistics of one controller suggest; the caller holds mModesLock.
  static std::uint32_t DetectFromStatistics(const ControlModeInfo& info);
  // Swapped by the host and device-report threads while input and feedback threads use it.
  mutable std::mutex mHandlerLock;
  std::shared_ptr<CMIDIDeviceHandler> mHandler;  // guarded by mHandlerLock

  // A type a driver asked for, waiting for the input path to leave the driver.
  std::mutex mRequestLock;
  std::atomic<bool> mTypeRequested{false};
  char mRequestedType = 0;     // guarded by mRequestLock
  std::string mRequestedName;  // guarded by mRequestLock
};
