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
  void OnAbsolute7(std::uint8_t num, std::uint8_t value) override;
  void OnAbsolute14(std::uint8_t channel, std::uint16_t value) override;
  // Hands the detents to the host's encoder spin; returns the value read back.
  float ApplyDelta(std::uint8_t num, int step) override;
  std::uint8_t GetFeedback7() override;
  std::uint16_t GetFeedback14() override;
  // Values are encoder values over the range.
  std::uint8_t ValueTo7(float value) const override;
  std::uint16_t ValueTo14(float value) const override;
  void Reset() override;
  // The strip's name or parameter name, and the host's text for the value when it gave one.
  void ShowValueText(const std::string& text) override;

  // The host channel: the channel on the mapper's current fader bank (0 stays 0).
  std::uint32_t EffectiveChannel() const;

  float rangeMin = 0.0f;
  float rangeMax = 1.0f;
  float defaultValue = 0.5f;  // the centre that Reset restores
  float step = 0.02f;
  std::uint32_t channel;

 private:
  void SetValue(float value);
  // After the value changed: the host's text on the displays and every controller's feedback.
  void Report(const std::string& text, float value);
};
