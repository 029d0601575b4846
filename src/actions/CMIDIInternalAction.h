#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "internal": a function of the plug-in itself: layers, fader banks, refreshing the controller,
// the function reference, and "none", the empty binding used as a placeholder.
class CMIDIInternalAction : public CMIDIAction {
 public:
  enum Index : std::uint32_t {
    kNone = 0,
    kUpdateController = 1,
    kViewFunctions = 2,
    kIncreaseLayer = 3,
    kDecreaseLayer = 4,
    kSelectLayer1 = 5,
    kSelectLayer8 = 12,
    kIncrementFaderBank = 13,
    kDecrementFaderBank = 14,
    kCount = 15,
  };

  CMIDIInternalAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                      std::uint32_t tableIndex)
      : CMIDIAction(mapper, number, kind), index(tableIndex) {}

  // The row of a mapping-file keyword, or -1.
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
  bool IsNoAction() const override;

  // Runs the function on the owning mapper, then reports it to the info client.
  void Run();

  std::uint32_t index;
};
