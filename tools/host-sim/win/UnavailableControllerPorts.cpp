/*
 * Controller ports that can never carry MIDI. Names are kept in a set so that attaching, detaching
 * and lookups stay consistent with each other, while Play always refuses.
 */
#include "win/UnavailableControllerPorts.h"

namespace hostsim {

std::unique_ptr<ControllerPorts> ControllerPorts::Create() {
  return std::make_unique<UnavailableControllerPorts>();
}

std::string UnavailableControllerPorts::Why() const {
  return "the Windows plug-in reads the system's MIDI ports, which this simulator does not "
         "provide: MIDI lines are skipped and only host events run";
}

bool UnavailableControllerPorts::Attach(const std::string& input, const std::string&) {
  // Attaching a name that is already attached returns false and keeps one entry; the output name
  // is ignored.
  return mNames.insert(input).second;
}

bool UnavailableControllerPorts::Detach(const std::string& input) {
  return mNames.erase(input) > 0;
}

bool UnavailableControllerPorts::IsAttached(const std::string& input) const {
  return mNames.count(input) > 0;
}

bool UnavailableControllerPorts::Play(const std::string&, const MidiBytes&) { return false; }

}  // namespace hostsim
