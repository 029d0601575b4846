#pragma once

#include <string>

namespace zv::setup {

// The "Value Range" dialog: the part of a colour parameter's range a control sweeps.
class ValueRangeDialogModel {
 public:
  ValueRangeDialogModel(std::string title, float minimum, float maximum);

  const std::string& Title() const { return mTitle; }
  float Minimum() const { return mMinimum; }
  float Maximum() const { return mMaximum; }
  // The fields' texts: the stored values with two decimals ("%.2f", always with a '.').
  std::string MinimumText() const { return Format(mMinimum); }
  std::string MaximumText() const { return Format(mMaximum); }
  static std::string Format(float value);

  struct Outcome {
    bool accepted = false;  // the dialog ends with OK
    // When not accepted, what the two fields show instead.
    std::string minimumText;
    std::string maximumText;
  };
  // "OK" with the fields' texts. Both numbers and maximum > minimum: stored, accepted. Both
  // numbers but maximum <= minimum: the fields are swapped and the dialog stays. A field that is
  // not a (finite) number goes back to its stored value and the dialog stays.
  Outcome Ok(const std::string& minimumText, const std::string& maximumText);

 private:
  std::string mTitle;
  float mMinimum;
  float mMaximum;
};

}  // namespace zv::setup
