#pragma once

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "midi/CMIDIManager.h"
#include "midi/win/CMIDIOutputQueueWin.h"

class CMIDIDeviceWin;

// The MIDI back end over the Windows Multimedia MIDI functions: opens every input port with one
// callback, pairs each with the output of its name, sends short and long messages, follows ports
// that are plugged in or unplugged, and closes everything on a thread of its own.
// Threads: host thread (Start, Stop, Shutdown, Rescan), the hot-plug monitor, the closing thread,
// the system's input callback threads, every thread that sends, and the sender thread of
// mOutputQueue. Opening and closing are serialised by mOpenLock, which the input callback never
// takes, and no manager lock is held while an input is reset or closed: closing waits for a
// running callback, which may need them. A send never pauses its caller: long messages go to
// the sender thread, and a port's queue is sent (or dropped) before its handle closes.
class CMIDIManagerWin : public CMIDIManager {
 public:
  // How often the monitor looks for ports that came or went.
  static constexpr std::int64_t kHotPlugNanoseconds = 200'000'000;

  CMIDIManagerWin();
  ~CMIDIManagerWin() override;

  void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void Start() override;
  void Stop() override;
  void Shutdown() override;
  void Rescan() override;

  // Waits until every message queued for the sender thread so far has gone out (or was given
  // up).
  void FlushSends();
  // Before a device's output handle is closed or handed over: sends what is queued for it.
  void ReleaseOutput(CMIDIDeviceWin& device);
  // The sender of long messages and of the short ones queued behind them.
  CMIDIOutputQueueWin& OutputQueue() { return mOutputQueue; }

  void OpenInputs();
  void OpenOutputs();
  void CloseAll();
  // Every 200 ms: closes ports that went away and opens new ones; `seen` is the port count
  // when the ports were last opened.
  void HotPlugMonitor(UINT seen);
  // Closes the ports of controllers that were unplugged (their input no longer answers); the
  // devices stay, waiting for their port to come back. True when one went.
  bool CheckRemovedPorts();

  // What the system's input callback does for the device.
  void OnInput(CMIDIDeviceWin* device, UINT message, DWORD_PTR param1, DWORD_PTR param2);

  std::atomic<bool> mMonitorRunning{true};
  std::unique_ptr<std::thread> mCloseThread;
  std::unique_ptr<std::thread> mMonitorThread;

 private:
  // OpenInputs' work; the caller holds mOpenLock.
  void OpenInputsLocked();
  void InitDevice(CMIDIDeviceWin& device, UINT index);
  // Starts input and queues the system-exclusive buffer the driver asks for.
  void StartInput(CMIDIDeviceWin& device);
  // Stops and closes one device's ports; its object lives on.
  void CloseDevice(CMIDIDeviceWin& device);
  // Gives a device that lost its port the input port at `index`; false when it cannot open it.
  bool Reattach(CMIDIDeviceWin& device, UINT index);
  void StopMonitor();

  CMIDIOutputQueueWin mOutputQueue;
  std::mutex mOpenLock;
  std::mutex mMonitorLock;  // with mMonitorWake: the monitor's pause
  std::condition_variable mMonitorWake;
};
