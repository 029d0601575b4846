#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "reset": returns the control bound to another controller number ('C') or pitch-bend channel
// ('P') on the current layer to its default: faders to 0 dB, pan and encoders to the centre,
// Lumetri parameters to the host's default.
class CMIDIResetAction : public CMIDIAction {
 public:
  CMIDIResetAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                   std::uint8_t resetNumber, char resetKind);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteLine(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  void GetInfoText(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  float ApplyValue(std::uint8_t num, float value) override;
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;

  // Resets the target, when the current layer has one.
  void ResetTarget();

  // The target's binding on the mapper's current layer, or none (also for the "none"
  // placeholder a key gets on layers where it is not bound).
  CMIDIAction* FindTarget() const;

  std::uint8_t targetNumber;
  char targetKind;  // 'C' or 'P'; '\0' when the mapping line gave none
};
