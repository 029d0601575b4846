#pragma once

#include <memory>
#include <string>

#include "ControllerTwin.h"

namespace hostsim {

// A Behringer X-Touch or X-Touch extender in Mackie Control mode. It answers nothing (the
// plug-in asks it nothing) and reads what it is sent as the unit shows it: a meter's level in a
// strip, a V-Pot ring's position. LCD rows and the time display are the generic decoder's.
// Threads: the simulator's thread only.
class XTouchTwin : public ControllerTwin {
 public:
  // A twin for the port names "X-Touch" and "X-Touch-Ext", or null.
  static std::unique_ptr<ControllerTwin> Create(const std::string& portName);

  std::vector<MidiBytes> Answer(const MidiBytes& sent) override;
  std::string Describe(const MidiBytes& sent) override;
};

}  // namespace hostsim
