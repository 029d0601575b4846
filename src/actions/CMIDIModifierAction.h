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
  // Presses and releases act; values (ApplyValue) leave the modifiers alone.
  void OnPress(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;
  void OnRelease(std::uint8_t channel, std::uint8_t note, std::uint8_t velocity) override;
  // Lit while its modifier is active (held or locked) or its toggle is on; Panic stays dark.
  bool IsLit() override;

  // CheckAssignable for a given controller; without one nothing speaks against binding.
  bool CheckAssignableOn(const CMIDIDevice* device, std::string& reason) const;

  std::uint32_t index;

 private:
  // This control's key in the holder sets of the modifier state.
  std::uint32_t HolderKey() const;
  // Info text and LEDs after a change: this controller's LEDs now, every other one's at the next
  // idle call of the host object.
  void ShowChange();
};
