#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MidiDecoder.h"

namespace hostsim {

// What a virtual controller of a known model does on its own: it answers the plug-in's requests
// (an identity request, a scene dump request, an upload) as the hardware would, and describes
// what the plug-in sent in the model's own terms (a meter level, an LED ring), so a driver can be
// seen working without the hardware.
// Threads: the simulator's thread only.
class ControllerTwin {
 public:
  virtual ~ControllerTwin() = default;

  // The twin of a controller plugged in under `portName`, or null for a controller that only
  // listens.
  static std::unique_ptr<ControllerTwin> For(const std::string& portName);

  // The messages the controller sends back for one message the plug-in sent it, in order.
  virtual std::vector<MidiBytes> Answer(const MidiBytes& sent) = 0;
  // The transcript's words for a message the plug-in sent or the twin answered, or empty for
  // the generic decoding.
  virtual std::string Describe(const MidiBytes& sent) {
    (void)sent;
    return {};
  }
};

}  // namespace hostsim
