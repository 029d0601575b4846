#include "setup_ui/ValueRangeDialogModel.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace zv::setup {
namespace {

// The whole text as a finite number, white space around it allowed. Read and written in the
// classic locale: whatever locale the editor runs in, the dialog reads what it wrote.
bool Parse(const std::string& text, float& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  float read = 0;
  if (!(in >> read)) return false;
  in >> std::ws;
  if (!in.eof() || !std::isfinite(read)) return false;
  value = read;
  return true;
}

}  // namespace

ValueRangeDialogModel::ValueRangeDialogModel(std::string title, float minimum, float maximum)
    : mTitle(std::move(title)), mMinimum(minimum), mMaximum(maximum) {}

std::string ValueRangeDialogModel::Format(float value) {
  std::ostringstream out;
  out.imbue(std::locale::classic());
  out << std::fixed << std::setprecision(2) << value;
  return out.str();
}

ValueRangeDialogModel::Outcome ValueRangeDialogModel::Ok(const std::string& minimumText,
                                                         const std::string& maximumText) {
  float minimum = 0;
  float maximum = 0;
  const bool minimumRead = Parse(minimumText, minimum);
  const bool maximumRead = Parse(maximumText, maximum);
  if (!minimumRead || !maximumRead) {
    return {false, minimumRead ? minimumText : MinimumText(),
            maximumRead ? maximumText : MaximumText()};
  }
  if (maximum <= minimum) return {false, maximumText, minimumText};
  mMinimum = minimum;
  mMaximum = maximum;
  return {true, std::string(), std::string()};
}

}  // namespace zv::setup
