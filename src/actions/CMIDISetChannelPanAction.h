#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDISetChannelPanAction : public CMIDIAction {
 public:
  CMIDISetChannelPanAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                           std::uint32_t channelNumber);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  std::uint32_t GetTypeCode() const override;

  float rangeMin = 0.0f;
  float rangeMax = 1.0f;
  float defaultValue = 0.5f;
  float step = 0.02f;
  std::uint32_t channel;
};
