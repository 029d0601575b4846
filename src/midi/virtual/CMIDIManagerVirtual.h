#pragma once

#include <atomic>
#include <map>
#include <thread>

#include "midi/CMIDIManager.h"
#include "midi/virtual/CMIDIDeviceVirtual.h"

// The MIDI back end over the in-memory ports of the virtual MIDI system: it opens every input,
// pairs it with the output of the same name ("MIDIIN" becomes "MIDIOUT"), delivers input the way
// a platform callback does, records sent bytes per output and follows ports that come and go.
// Threads: host thread (Start, Stop, Shutdown, Rescan), the hot-plug monitor, the closing thread
// and every input port's delivery thread.
class CMIDIManagerVirtual : public CMIDIManager {
 public:
  CMIDIManagerVirtual();
  ~CMIDIManagerVirtual() override;

  void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void Start() override;
  void Stop() override;
  void Shutdown() override;
  void Rescan() override;

  void OpenInputs();
  void OpenOutputs();
  void CloseAll();
  // Closes the ports of controllers that were unplugged; the devices stay, waiting for their
  // port to come back.
  void CheckRemovedPorts();

 private:
  void OnInput(CMIDIDeviceVirtual* device, virtualmidi::InputKind kind, const std::uint8_t* data,
               std::size_t length);
  void HotPlugMonitor(std::uint64_t seen);
  // Opens the input port for the device and routes its input to it.
  bool OpenInputFor(CMIDIDeviceVirtual* device, virtualmidi::PortId port);
  // Opens the first output of the name that opens, unless the device has one.
  static void PairOutput(CMIDIDeviceVirtual* device);

  std::atomic<bool> mMonitorRunning{true};
  std::thread mMonitorThread;
  std::thread mCloseThread;
  std::mutex mPortsLock;  // guards mOpenPorts
  std::map<virtualmidi::PortId, CMIDIDeviceVirtual*> mOpenPorts;
};
