#pragma once

#include <string>
#include <vector>

#include "ControllerTwin.h"

namespace hostsim {

// A Korg nanoKONTROL2: answers the current scene dump request with the scene it holds (its own,
// not the plug-in's, so the plug-in uploads), acknowledges an uploaded scene ("#", data loaded)
// and the write request ("!", written) and keeps what was written. Describes the scene messages
// both ways and the button lights in the panel's words.
// Threads: the simulator's thread only.
class NanoKontrol2Twin : public ControllerTwin {
 public:
  static std::unique_ptr<ControllerTwin> Create(const std::string& portName);

  NanoKontrol2Twin();

  std::vector<MidiBytes> Answer(const MidiBytes& sent) override;
  std::string Describe(const MidiBytes& sent) override;

 private:
  MidiBytes mScene;   // the scene the controller works with
  MidiBytes mLoaded;  // a scene uploaded but not yet written
};

}  // namespace hostsim
