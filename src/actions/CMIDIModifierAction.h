#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

class CMIDIDevice;

// "modifier" (also read as "marker"): holds Shift, Option, Control or Alt while the button is
// down, flips the Marker, Nudge and Scrub toggles or a modifier lock, or clears them all.
class CMIDIModifierAction : public CMIDIAction {
 public:
  enum Modifier : std::uint32_t {
    kShift = 0,
    kOption = 1,
    kControl = 2,
    kAlt = 3,
    kMarker = 4,
    kNudge = 5,
    kScrub = 6,
    kPanic = 7,
    kShiftLock = 8,
    kOptionLock = 9,
    kControlLock = 10,
    kAltLock = 11,
    kCount = 12,
  };

  CMIDIModifierAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                      std::uint32_t tableIndex);

  // The row of a mapping-file keyword (exact, case-sensitive, first match), or -1.
  static int FindKeyword(const std::string& keyword);
  static const char* Keyword(std::uint32_t index);
  static const char* DisplayNameOf(std::uint32_t index);
  static const char* ShortLabelOf(std::uint32_t index);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  bool CheckAssignable(std::string& reason) const override;
  void WriteArguments(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;

  // CheckAssignable for a given controller; without one nothing speaks against binding.
  bool CheckAssignableOn(const CMIDIDevice* device, std::string& reason) const;

  std::uint32_t index;
};
