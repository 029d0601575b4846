#pragma once

#include <string>
#include <vector>

namespace zv::setup {

// The "Step Count" dialog: how many steps a relative encoder takes across a parameter's range.
class StepCountDialogModel {
 public:
  static constexpr unsigned kMinimum = 10;
  static constexpr unsigned kMaximum = 4000;
  // What a text that is no number is replaced by.
  static constexpr unsigned kFallback = 100;

  // The editable box's list: 2000, 1000, 500, 200, 100, 50, 20.
  static std::vector<std::string> Choices();

  StepCountDialogModel(std::string title, unsigned stepCount);

  const std::string& Title() const { return mTitle; }
  unsigned StepCount() const { return mStepCount; }
  // What the box shows at opening.
  std::string Text() const { return std::to_string(mStepCount); }

  struct Outcome {
    bool accepted = false;  // the dialog ends with OK
    std::string text;       // when not accepted: what the box shows instead
  };
  // "OK" with the box's text: a whole number from kMinimum to kMaximum is taken; a smaller one is
  // replaced by kMinimum, a larger one by kMaximum, anything else by kFallback, and the dialog
  // stays open.
  Outcome Ok(const std::string& text);

 private:
  std::string mTitle;
  unsigned mStepCount;
};

}  // namespace zv::setup
