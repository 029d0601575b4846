#pragma once

#include <vector>

#include "ControllerPorts.h"
#include "VirtualMidiHub.h"

namespace hostsim {

// Controllers as ports of the process-wide in-memory MIDI hub, which the native plug-in's MIDI
// back end shares with the simulator (both load the one hub library).
// Threads: the simulator's thread only; the hub has its own lock.
class VirtualControllerPorts final : public ControllerPorts {
 public:
  ~VirtualControllerPorts() override;

  bool Available() const override { return true; }
  std::string Why() const override { return {}; }
  bool Attach(const std::string& input, const std::string& output) override;
  bool Detach(const std::string& input) override;
  bool IsAttached(const std::string& input) const override;
  bool Play(const std::string& input, const MidiBytes& message) override;
  std::vector<std::pair<std::string, MidiBytes>> TakeSent() override;
  void Reset() override;

 private:
  struct Controller {
    std::string name;
    virtualmidi::PortId input = 0;
    virtualmidi::PortId output = 0;  // 0 = none
  };
  const Controller* Find(const std::string& name) const;

  std::vector<Controller> mControllers;
};

}  // namespace hostsim
