#pragma once

#include <cstdint>
#include <string>

#include "midi/CMIDIOutput.h"

// A MIDI output port of the system, by its index in the system's output list.
class CMIDIOutputWin : public CMIDIOutput {
 public:
  CMIDIOutputWin(const std::string& name, std::uint32_t index)
      : CMIDIOutput(name), mIndex(index), mBaseName(name) {}

  std::uint32_t mIndex;
  std::string mBaseName;  // the port's own name; mName may carry a suffix that makes it unique
};
