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
// reads the flags and the system-exclusive header; any thread sends through the output (long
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

  std::uint32_t mInputIndex = 0;
  std::uint32_t mOutputIndex = 0;
  HMIDIIN mInputHandle = nullptr;
  HMIDIOUT mOutputHandle = nullptr;  // guarded by mOutputLock
  MIDIHDR mSysExHeader{};
  std::vector<char> mSysExData;
  std::atomic<bool> mOutputOpen{false};
  std::atomic<bool> mInputOpen{true};
  std::mutex mOutputLock;
};
