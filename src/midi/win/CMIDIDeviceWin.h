#pragma once

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "midi/CMIDIDevice.h"

// A controller on the system's MIDI: an input port, opened with the manager's callback, and the
// output port of the matching name.
// Threads: opened and closed on the host, hot-plug and closing threads; the input callback
// reads the flags and hands the system-exclusive buffer back; a change of driver (any thread)
// adapts the buffer; both guarded by mSysExLock. Any thread sends through the output (long
// messages on the manager's sender thread), guarded by mOutputLock, which comes after the output
// queue's lock.
class CMIDIDeviceWin : public CMIDIDevice {
 public:
  // An output index that marks an output handed over to another device.
  static constexpr std::uint32_t kHandedOver = 999;

  CMIDIDeviceWin();
  ~CMIDIDeviceWin() override;

  void Identify() override;
  // Takes the output port of `output` (the controller options' choice); hands an output that
  // another device holds over to this one. 0 or the system's result code.
  int SetOutput(CMIDIOutput* output) override;
  bool UsesOutput(CMIDIOutput* output) override;

  // Opens the first output port named `name` that opens, unless an output is already open.
  void PairOutput(const std::string& name);
  // Closes the output handle (logged on failure when `log` is set).
  void CloseOutput(bool log);

  // The system-exclusive input buffer follows the driver: it holds as many bytes as the driver
  // in place asks for. A driver that comes later gets a buffer of its size at once when none is
  // queued, or, when one is, as soon as that one comes back.
  void DriverChanged() override;
  // Input started: queues the buffer.
  void StartSysExInput();
  // The buffer came back (filled, or empty at a reset): it stays the callback's, untouched by a
  // change of driver, until RequeueSysExInput.
  void SysExBufferReturned();
  // Queues the buffer again, of the size the driver now in place asks for; leaves it out once
  // closing began or when the device has no driver.
  void RequeueSysExInput();
  // Closing began: the input is no longer open and the buffer is never queued again.
  void StopSysExInput();
  // Whether the buffer is still prepared (closing unprepares it).
  bool SysExBufferPrepared();
  // Input closed: no callback touches the buffer any more, so it goes.
  void ReleaseSysExBuffer();

  std::uint32_t mInputIndex = 0;
  std::uint32_t mOutputIndex = 0;
  HMIDIIN mInputHandle = nullptr;
  HMIDIOUT mOutputHandle = nullptr;  // guarded by mOutputLock
  MIDIHDR mSysExHeader{};            // guarded by mSysExLock
  std::vector<char> mSysExData;      // guarded by mSysExLock
  std::atomic<bool> mOutputOpen{false};
  std::atomic<bool> mInputOpen{true};
  std::mutex mOutputLock;

 private:
  enum class SysExState { kIdle, kQueued, kReturned };
  // Prepares (at the driver's size) and queues the buffer; a failure is logged with `what`.
  void QueueSysExLocked(const char* what);

  std::mutex mSysExLock;
  SysExState mSysExState = SysExState::kIdle;  // guarded by mSysExLock
  bool mSysExStarted = false;                  // guarded by mSysExLock
};
