/*
 * Checks the text typed into the Step Count dialog's box. Read sorts the text into a number in
 * range, too small, too large, or not a number, and Ok either stores the number or returns the
 * text the box should show instead. Only an accepted Ok changes the stored step count.
 */
#include "setup_ui/StepCountDialogModel.h"

#include <cstdint>

namespace zv::setup {
namespace {

enum class Reading { kNumber, kTooSmall, kTooLarge, kNotANumber };

// A whole decimal number, white space around it allowed, with an optional sign. Numbers too
// large for any counter still count as too large, not as text.
Reading Read(const std::string& text, unsigned& value) {
  // Only spaces and tabs are trimmed from the ends.
  std::size_t at = text.find_first_not_of(" \t");
  const std::size_t end = text.find_last_not_of(" \t");
  if (at == std::string::npos) return Reading::kNotANumber;
  bool negative = false;
  if (text[at] == '+' || text[at] == '-') {
    negative = text[at] == '-';
    ++at;
  }
  // A sign with nothing after it, such as "-" or "+ ", is not a number.
  if (at > end) return Reading::kNotANumber;
  std::uint64_t magnitude = 0;
  for (std::size_t i = at; i <= end; ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return Reading::kNotANumber;
    // Digits stop counting once the value is past kMaximum, so an overlong string such as twenty
    // nines cannot overflow and still reads as too large.
    if (magnitude <= StepCountDialogModel::kMaximum) magnitude = magnitude * 10 + (c - '0');
  }
  // Any negative value other than zero is too small, so "-5000" becomes kMinimum, not kMaximum;
  // "-0" reads as 0 and is caught as too small below.
  if (negative && magnitude != 0) return Reading::kTooSmall;
  if (magnitude < StepCountDialogModel::kMinimum) return Reading::kTooSmall;
  if (magnitude > StepCountDialogModel::kMaximum) return Reading::kTooLarge;
  value = static_cast<unsigned>(magnitude);
  return Reading::kNumber;
}

}  // namespace

std::vector<std::string> StepCountDialogModel::Choices() {
  return {"2000", "1000", "500", "200", "100", "50", "20"};
}

StepCountDialogModel::StepCountDialogModel(std::string title, unsigned stepCount)
    : mTitle(std::move(title)), mStepCount(stepCount) {}

StepCountDialogModel::Outcome StepCountDialogModel::Ok(const std::string& text) {
  unsigned value = 0;
  switch (Read(text, value)) {
    case Reading::kNumber:
      mStepCount = value;
      return {true, std::string()};
    case Reading::kTooSmall:
      return {false, std::to_string(kMinimum)};
    case Reading::kTooLarge:
      return {false, std::to_string(kMaximum)};
    case Reading::kNotANumber:
      break;
  }
  // Text that is no number, including empty text, makes the box show "100".
  return {false, std::to_string(kFallback)};
}

}  // namespace zv::setup
