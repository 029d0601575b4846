#pragma once

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <memory>
#include <vector>

#include "midi/CMIDIManager.h"
#include "midi/win/CMIDIOutputQueueWin.h"

class CMIDIDeviceWin;

// The MIDI back end over the Windows Multimedia MIDI functions: opens every input port with one
// callback, pairs each with the output of its name, sends short and long messages, and opens,
// checks and closes ports for the manager's hot-plug flow.
// Threads: host thread (Start, Stop, Shutdown, Rescan), the hot-plug monitor, the closing thread,
// the system's input callback threads, every thread that sends, and the sender thread of
// mOutputQueue. Opening and closing are serialised by the manager's mOpenLock, which the input
// callback never takes, and no manager lock is held while an input is reset or closed: closing
// waits for a running callback, which may need them. A send never pauses its caller: long
// messages go to the sender thread, and a port's queue is sent (or dropped) before its handle
// closes.
class CMIDIManagerWin : public CMIDIManager {
 public:
  CMIDIManagerWin();
  ~CMIDIManagerWin() override;

  void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void OpenOutputs() override;

  // Waits until every message queued for the sender thread so far has gone out (or was given
  // up).
  void FlushSends();
  // Before a device's output handle is closed or handed over: sends what is queued for it.
  void ReleaseOutput(CMIDIDeviceWin& device);
  // The sender of long messages and of the short ones queued behind them.
  CMIDIOutputQueueWin& OutputQueue() { return mOutputQueue; }

  // What the system's input callback does for the device.
  void OnInput(CMIDIDeviceWin* device, UINT message, DWORD_PTR param1, DWORD_PTR param2);

 protected:
  // Ports are numbered by their index; the input count grows when one is plugged in.
  std::vector<InputPort> InputPorts() override;
  std::unique_ptr<CMIDIDevice> OpenDevice(const InputPort& port) override;
  bool ReopenInput(CMIDIDevice& device, const InputPort& port) override;
  // Starts input and queues the system-exclusive buffer the driver asks for.
  void StartInput(CMIDIDevice& device) override;
  bool InputPortLost(CMIDIDevice& device) override;
  void ClosePorts(CMIDIDevice& device) override;
  void CloseRefused(CMIDIDevice& device) override;
  void PortsClosed() override;
  std::uint64_t PortListStamp() override;

 private:
  void InitDevice(CMIDIDeviceWin& device, UINT index);

  CMIDIOutputQueueWin mOutputQueue;
};
