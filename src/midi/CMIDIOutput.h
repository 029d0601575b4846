#pragma once

#include <string>

// A MIDI output port. The platform back ends derive from it.
class CMIDIOutput {
 public:
  explicit CMIDIOutput(std::string name) : mName(std::move(name)) {}
  virtual ~CMIDIOutput() = default;
  CMIDIOutput(const CMIDIOutput&) = delete;
  CMIDIOutput& operator=(const CMIDIOutput&) = delete;

  std::string mName;
};
