#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "MidiDecoder.h"

namespace hostsim {

// Virtual controllers: MIDI ports that the plug-in sees as hardware. Natively they are ports of
// the in-memory MIDI system that the plug-in's MIDI back end uses; on Windows ports of the test
// winmm.dll, which the plug-in reaches through the system's MIDI functions.
// Threads: the simulator's thread only.
class ControllerPorts {
 public:
  virtual ~ControllerPorts() = default;

  static std::unique_ptr<ControllerPorts> Create();

  // Whether the plug-in can see these ports at all; when not, Why() says so for the transcript.
  virtual bool Available() const = 0;
  virtual std::string Why() const = 0;

  // Plugs in a controller: an input port named `input` and, unless `output` is empty, an
  // output port the plug-in sends feedback to. False when the name is taken.
  virtual bool Attach(const std::string& input, const std::string& output) = 0;
  virtual bool Detach(const std::string& input) = 0;
  virtual bool IsAttached(const std::string& input) const = 0;
  // Plays a message into the controller's input and returns once the plug-in has taken it.
  virtual bool Play(const std::string& input, const MidiBytes& message) = 0;
  // What the plug-in sent to the controllers' outputs since the last call: controller name and
  // the buffer as one send wrote it, in order of attachment.
  virtual std::vector<std::pair<std::string, MidiBytes>> TakeSent() = 0;
  // Unplugs everything.
  virtual void Reset() = 0;
};

}  // namespace hostsim
