#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "toggle": a surface-wide switch: clip mixer, the automation mode of the selected channels, the
// selection group, channel components, component bypass and the 15 dB fader range.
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

  std::uint32_t index;
};
