#pragma once

#include <memory>
#include <vector>

#include "midi/CMIDIManager.h"
#include "midi/virtual/CMIDIDeviceVirtual.h"

// The MIDI back end over the in-memory ports of the virtual MIDI system: it opens every input,
// pairs it with the output of the same name ("MIDIIN" becomes "MIDIOUT"), delivers input the way
// a platform callback does, records sent bytes per output, and opens, checks and closes ports for
// the manager's hot-plug flow, whose monitor the ports wake when one comes or goes.
// Threads: host thread (Start, Stop, Shutdown, Rescan), the hot-plug monitor, the closing thread
// and every input port's delivery thread. Ports open and close under the manager's mOpenLock.
class CMIDIManagerVirtual : public CMIDIManager {
 public:
  CMIDIManagerVirtual();
  ~CMIDIManagerVirtual() override;

  void Send(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void SendSysEx(const std::uint8_t* data, std::uint16_t length, CMIDIDevice* device) override;
  void OpenOutputs() override;

 protected:
  std::vector<InputPort> InputPorts() override;
  std::unique_ptr<CMIDIDevice> OpenDevice(const InputPort& port) override;
  bool ReopenInput(CMIDIDevice& device, const InputPort& port) override;
  // Opens the input port, which delivers from then on.
  void StartInput(CMIDIDevice& device) override;
  bool InputPortLost(CMIDIDevice& device) override;
  void ClosePorts(CMIDIDevice& device) override;
  void CloseRefused(CMIDIDevice& device) override;
  // The ports' generation: it grows with every port that comes or goes, and wakes the monitor.
  std::uint64_t PortListStamp() override;
  void WaitForPortChange(std::uint64_t seen) override;
  void WakeMonitor() override;

 private:
  void OnInput(CMIDIDeviceVirtual* device, virtualmidi::InputKind kind, const std::uint8_t* data,
               std::size_t length);
  // Whether a device of the open list has the port (a platform answers "allocated").
  bool PortInUse(virtualmidi::PortId port);
  // Opens the first output of the name that opens, unless the device has one.
  static void PairOutput(CMIDIDeviceVirtual* device);
  static void CloseOutput(CMIDIDeviceVirtual* device);
};
