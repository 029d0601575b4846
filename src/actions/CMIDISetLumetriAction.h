#pragma once

#include <cstdint>
#include <string>

#include "mapping/CMIDIAction.h"

// "lumetri": one Lumetri colour parameter of the host, named by its parameter id. The value
// range comes from the host on first use unless the mapping line narrows it ("range"); "step"
// sets the change per encoder detent.
class CMIDISetLumetriAction : public CMIDIAction {
 public:
  CMIDISetLumetriAction(CMIDI2FunctionMapper* mapper, std::uint8_t number, char kind,
                        const std::string& parameterName);

  // The display label of a parameter id, at most 7 characters; "Lumtri" for an unknown id.
  static const char* ShortLabelOf(const std::string& parameterId);

  bool IsLess(const CMIDIAction& other) const override;
  bool IsEqual(const CMIDIAction& other) const override;
  void WriteArguments(std::string& out) const override;
  void WriteLine(std::string& out) const override;
  void GetShortLabel(std::string& out) const override;
  void GetDisplayName(std::string& out) const override;
  std::uint32_t GetTypeCode() const override;
  bool IsValueAction() const override;
  float GetRangeMin() const override;
  float GetRangeMax() const override;
  void OnAbsolute7(std::uint8_t num, std::uint8_t value) override;
  void OnAbsolute14(std::uint8_t channel, std::uint16_t value) override;
  // Sets the parameter to `value`; returns it.
  float ApplyValue(std::uint8_t num, float value) override;
  // Steps the parameter: the mapping line's step per detent, finer with Shift, coarser with
  // Option; returns the host's new value.
  float ApplyDelta(std::uint8_t num, int detents) override;
  std::uint8_t GetFeedback7() override;
  std::uint16_t GetFeedback14() override;
  // Values are parameter values over the range.
  std::uint8_t ValueTo7(float value) const override;
  std::uint16_t ValueTo14(float value) const override;
  // Back to the host's default value.
  void Reset() override;

  // While rangeMin equals rangeMax the range is not known yet.
  bool HasRange() const { return rangeMin != rangeMax; }
  // Asks the host for the range while it is not known; false when the host does not list the
  // parameter (it is asked again next time).
  bool EnsureRange() const;
  // The change per detent before the detent count, chosen by the held or locked modifiers.
  double DetentIncrement() const;

  std::string name;  // the parameter id, as written in the mapping line
  // Filled from the host on first use, also on the const feedback paths.
  mutable float rangeMin = 0.0f;
  mutable float rangeMax = 0.0f;
  float step = 0.0f;  // 0: no step of its own

 private:
  // Logs that a value change for a parameter the host does not list went nowhere.
  void LogUnknown(const char* operation) const;
  // The parameter's current value from the host, also kept in the host's cache.
  float ReadValue() const;
};
