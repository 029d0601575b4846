#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "chpan": a mixer channel's pan, 0.0 (left) to 1.0 (right). The channel is bank-relative; 0 is
// the master.
class CMIDISetChannelPanAction : public CMIDIAction {
 public:
  CMIDISetChannelPanAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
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
  // Hands the detents to the host's relative pan change; returns the pan read back.
  float ApplyDelta(std::uint8_t num, int step) override;
  std::uint8_t GetFeedback7() override;
  std::uint16_t GetFeedback14() override;
  // Values are pans over the range.
  std::uint8_t ValueTo7(float value) const override;
  std::uint16_t ValueTo14(float value) const override;
  void Reset() override;

  // The host channel: the channel on the mapper's current fader bank (0 stays 0).
  std::uint32_t EffectiveChannel() const;

  float rangeMin = 0.0f;
  float rangeMax = 1.0f;
  float defaultValue = 0.5f;  // the centre that Reset restores
  float step = 0.02f;
  std::uint32_t channel;

 private:
  // After the pan changed: the info text and every controller's feedback.
  void Report(float pan);
};
