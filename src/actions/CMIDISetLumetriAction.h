#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDISetLumetriAction : public CMIDIAction {
 public:
  CMIDISetLumetriAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                        const std::string& parameterName);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  std::uint32_t GetTypeCode() const override;

  std::string name;
  float rangeMin = 0.0f;
  float rangeMax = 0.0f;
  float step = 0.0f;
};
