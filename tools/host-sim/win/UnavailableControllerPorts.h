#pragma once

#include <set>

#include "ControllerPorts.h"

namespace hostsim {

// Controllers on Windows: the plug-in opens the system's MIDI ports (winmm), which the
// simulator does not provide, so controllers are only remembered by name and MIDI lines of a
// script are reported as skipped.
// Threads: the simulator's thread only.
class UnavailableControllerPorts final : public ControllerPorts {
 public:
  bool Available() const override { return false; }
  std::string Why() const override;
  bool Attach(const std::string& input, const std::string& output) override;
  bool Detach(const std::string& input) override;
  bool IsAttached(const std::string& input) const override;
  bool Play(const std::string& input, const MidiBytes& message) override;
  std::vector<std::pair<std::string, MidiBytes>> TakeSent() override { return {}; }
  void Reset() override { mNames.clear(); }

 private:
  std::set<std::string> mNames;
};

}  // namespace hostsim
