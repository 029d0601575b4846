#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "midi/ControlGroup.h"
#include "midi/FeedbackRecord.h"

class CMIDIDevice;

// A controller model's driver: what is particular to its protocol, displays and lights. Every
// slot has a default so a driver overrides only what its controller needs.
// Threads: host thread, MIDI input and queue threads (whoever produces feedback or input).
class CMIDIDeviceHandler {
 public:
  explicit CMIDIDeviceHandler(CMIDIDevice* device) : mDevice(device) {}
  virtual ~CMIDIDeviceHandler() = default;  // 0
  CMIDIDeviceHandler(const CMIDIDeviceHandler&) = delete;
  CMIDIDeviceHandler& operator=(const CMIDIDeviceHandler&) = delete;

  virtual void Initialize() = 0;                                                         // 1
  virtual bool IsReady() { return true; }                                                // 2
  virtual void OnSysEx(const std::uint8_t* data, std::uint16_t length) = 0;              // 3
  virtual void SendBytes(const std::uint8_t* data, std::uint16_t length);                // 4
  virtual void SendSysExBytes(const std::uint8_t* data, std::uint16_t length);           // 5
  virtual std::uint32_t GetSysExBufferSize() { return 0; }                               // 6
  virtual void PrepareFeedback(std::vector<FeedbackRecord>& records) { (void)records; }  // 7
  virtual void OnNoteInput(std::uint8_t note) { (void)note; }                            // 8
  virtual void OnControlInput(std::uint8_t controller, std::uint8_t value) {             // 9
    (void)controller, (void)value;
  }
  virtual std::uint8_t MapButtonValue(std::uint8_t value) { return value; }  // 10
  virtual void SendPresetDump() {}                                           // 11
  virtual bool HasPresetDump() { return false; }                             // 12
  virtual void ShowMessage(const std::string& text) { (void)text; }          // 13
  virtual void SetStripText(std::uint8_t strip, const std::string& text) {   // 14
    (void)strip, (void)text;
  }
  virtual void FlushStripTexts() {}                                      // 15
  virtual void ShowValue(std::uint8_t strip, const std::string& text) {  // 16
    (void)strip, (void)text;
  }
  virtual void SetTimeDisplay(const char* characters) { (void)characters; }                   // 17
  virtual void SetMeterLevels(const float* levels, int count) { (void)levels, (void)count; }  // 18
  virtual void ResetDisplays() {}                                                             // 19
  virtual void BuildLayout(std::vector<ControlGroup>* layout) { (void)layout; }               // 20
  virtual bool UsesMessageQueue() { return false; }                                           // 21
  virtual std::uint32_t GetControlProtocol(std::uint8_t controller);                          // 22

  CMIDIDevice* GetDevice() const { return mDevice; }

  // How far the upload running now has come, from 0 to 1, for a progress bar on another thread;
  // negative while no upload of a known size runs.
  float UploadProgress() const;

 protected:
  // Announces an upload of `messages` messages for the time it lives; SendUploadMessage counts
  // the messages sent meanwhile.
  class UploadScope {
   public:
    UploadScope(CMIDIDeviceHandler& handler, std::uint32_t messages);
    ~UploadScope();
    UploadScope(const UploadScope&) = delete;
    UploadScope& operator=(const UploadScope&) = delete;

   private:
    CMIDIDeviceHandler& mHandler;
  };

  // One message of a long upload (a preset, a parameter set), then a pause so the controller
  // keeps up. Uploads run for many seconds on the thread that asked for them: false means the
  // controller was unplugged or the ports were closed (the plug-in disconnected) before or
  // during the pause, and the upload must end there instead of sending into a closed port.
  bool SendUploadMessage(const std::uint8_t* data, std::uint16_t length,
                         std::int64_t pauseNanoseconds);
  // Whether an upload may go on sending to this controller.
  bool UploadMayContinue() const;

  CMIDIDevice* const mDevice;

 private:
  std::atomic<std::uint32_t> mUploadTotal{0};
  std::atomic<std::uint32_t> mUploadSent{0};
};
