#pragma once

#include <vector>

#include "ControllerPorts.h"

namespace hostsim {

// Controllers as MIDI ports the plug-in's back end opens like hardware: natively ports of the
// process-wide in-memory MIDI hub, which the native plug-in shares with the simulator (both load
// the one hub library); on Windows ports of the test winmm.dll, which serves the simulator and
// the plug-in alike when Wine is told to prefer it (WINEDLLOVERRIDES=winmm=n,b, the DLL beside
// the simulator).
// Threads: the simulator's thread only; the ports have their own lock.
class VirtualControllerPorts final : public ControllerPorts {
 public:
  ~VirtualControllerPorts() override;

  bool Available() const override;
  std::string Why() const override;
  bool Attach(const std::string& input, const std::string& output) override;
  bool Detach(const std::string& input) override;
  bool IsAttached(const std::string& input) const override;
  bool Play(const std::string& input, const MidiBytes& message) override;
  std::vector<std::pair<std::string, MidiBytes>> TakeSent() override;
  void Reset() override;

 private:
  struct Controller {
    std::string name;
    int input = 0;
    int output = 0;  // 0 = none
  };
  const Controller* Find(const std::string& name) const;

  std::vector<Controller> mControllers;
};

}  // namespace hostsim
