#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ControllerTwin.h"

namespace hostsim {

// A Behringer BCF2000 or BCR2000 (by its port name): it answers the identity request with its
// model and a unit name, as the hardware does, and reads the preset the plug-in uploads line by
// line ("preset line 12: $encoder 2").
// Threads: the simulator's thread only.
class BControlTwin final : public ControllerTwin {
 public:
  // The twin of a port whose name holds "BCF2000" or "BCR2000", else null.
  static std::unique_ptr<ControllerTwin> Create(const std::string& portName);

  BControlTwin(std::uint8_t modelByte, std::string unitName);

  std::vector<MidiBytes> Answer(const MidiBytes& sent) override;
  std::string Describe(const MidiBytes& sent) override;

  // The unit names the twins give in their identity answers.
  static constexpr char kBCF2000UnitName[] = "Sim BCF2000";
  static constexpr char kBCR2000UnitName[] = "Sim BCR2000";

 private:
  bool IsIdentityRequest(const MidiBytes& sent) const;

  std::uint8_t mModelByte;  // 0x14 BCF2000, 0x15 BCR2000
  std::string mUnitName;
};

}  // namespace hostsim
