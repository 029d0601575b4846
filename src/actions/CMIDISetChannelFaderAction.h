#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDISetChannelFaderAction : public CMIDIAction {
 public:
  CMIDISetChannelFaderAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                             std::uint32_t channelNumber);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  std::uint32_t GetTypeCode() const override;

  std::uint32_t channel;
};
