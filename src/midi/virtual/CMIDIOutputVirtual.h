#pragma once

#include "midi/CMIDIOutput.h"
#include "midi/virtual/VirtualMidiHub.h"

// An output port of the virtual MIDI system.
class CMIDIOutputVirtual : public CMIDIOutput {
 public:
  CMIDIOutputVirtual(std::string name, virtualmidi::PortId port)
      : CMIDIOutput(std::move(name)), mPort(port) {}

  virtualmidi::PortId mPort;
};
