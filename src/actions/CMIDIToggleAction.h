#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "toggle": a surface-wide switch: clip mixer, the automation mode of the selected channels, the
// selection group, channel components, component bypass and the 15 dB fader range.
// A press (or a controller value above 0, any value on a BCF2000/BCR2000) switches it.
class CMIDIToggleAction : public CMIDIAction {
 public:
  enum Toggle : std::uint32_t {
    kClipMixerMode = 0,
    kAutomationRead = 1,
    kAutomationWrite = 2,
    kAutomationTouch = 3,
    kAutomationLatch = 4,
    kSelectionGroup = 5,
    kComponent = 6,
    kComponentBypass = 7,
    kFader15dB = 8,
    kCount = 9,
  };

  CMIDIToggleAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                    std::uint32_t tableIndex);

  // The row of a mapping-file keyword (exact, case-sensitive, first match), or -1.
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

  std::uint32_t index;

 private:
  void Act();
  void ToggleClipMixer();
  void ToggleAutomation(std::int32_t mode);
  void ToggleSelectionGroup();
  void ToggleComponentMode();
  void ToggleComponentBypass();
};
