#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDITransportAction : public CMIDIAction {
 public:
  CMIDITransportAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                       std::uint32_t tableIndex);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  std::uint32_t GetTypeCode() const override;

  float speed = 24.0f;
  std::uint32_t index;
  std::int32_t counter = 0;
};
