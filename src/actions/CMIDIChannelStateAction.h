#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDIChannelStateAction : public CMIDIAction {
 public:
  CMIDIChannelStateAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                          std::uint32_t channelNumber, std::uint32_t stateIndex);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  std::uint32_t GetTypeCode() const override;

  enum State : std::uint32_t { kSelect = 3 };
  std::uint32_t channel;
  std::uint32_t state;
};
