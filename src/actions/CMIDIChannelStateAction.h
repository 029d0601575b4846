#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "chstate": record arm, solo, mute, select or automation mode of one mixer channel, with the
// button lit from the host's state. The channel is bank-relative; 0 is the master.
// A press (or a controller value above 0, any value on a BCF2000/BCR2000) switches the state.
class CMIDIChannelStateAction : public CMIDIAction {
 public:
  CMIDIChannelStateAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                          std::uint32_t channelNumber, std::uint32_t stateIndex);

  // The row of a state keyword (exact, case-sensitive, first match), or -1.
  static int FindKeyword(const std::string& keyword);
  static const char* Keyword(std::uint32_t index);
  static const char* DisplayNameOf(std::uint32_t index);
  static const char* ShortLabelOf(std::uint32_t index);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  float ApplyValue(std::uint8_t num, float value) override;
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;
  bool IsLit() override;

  // The host channel: the channel on the mapper's current fader bank (0 stays 0).
  std::uint32_t EffectiveChannel() const;

  enum State : std::uint32_t {
    kRecord = 0,
    kSolo = 1,
    kMute = 2,
    kSelect = 3,
    kAutomation = 4,
    kCount = 5,
  };
  std::uint32_t channel;
  std::uint32_t state;

 private:
  void Act();
  void ToggleChannelState(std::uint32_t strip);
  void SelectChannel(std::uint32_t strip);
  void StepAutomation(std::uint32_t strip);
};
