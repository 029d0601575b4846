#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "chencoder": a channel's rotary encoder. It turns the channel's pan or, in channel-component
// mode, a parameter of the selected channel's current component (encoder 1 picks the component).
// The channel is bank-relative; 0 is the master.
class CMIDISetChannelEncoderAction : public CMIDIAction {
 public:
  CMIDISetChannelEncoderAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                               std::uint32_t channelNumber);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  bool IsValueAction() const override;

  // The host channel: the channel on the mapper's current fader bank (0 stays 0).
  std::uint32_t EffectiveChannel() const;

  float rangeMin = 0.0f;
  float rangeMax = 1.0f;
  float defaultValue = 0.5f;  // the centre that Reset restores
  float step = 0.02f;
  std::uint32_t channel;
};
