#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "lumetri": one Lumetri colour parameter of the host, named by its parameter id. The value
// range comes from the host on first use unless the mapping line narrows it ("range"); "step"
// sets the change per encoder detent.
class CMIDISetLumetriAction : public CMIDIAction {
 public:
  CMIDISetLumetriAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                        const std::string& parameterName);

  // The display label of a parameter id, at most 7 characters; "Lumtri" for an unknown id.
  static const char* ShortLabelOf(const std::string& parameterId);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void WriteLine(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  bool IsValueAction() const override;
  float GetRangeMin() const override;
  float GetRangeMax() const override;

  // While rangeMin equals rangeMax the range is not known yet.
  bool HasRange() const { return rangeMin != rangeMax; }

  std::string name;  // the parameter id, as written in the mapping line
  float rangeMin = 0.0f;
  float rangeMax = 0.0f;
  float step = 0.0f;  // 0: no step of its own
};
