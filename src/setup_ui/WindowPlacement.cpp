/*
 * Saves and restores where a dialog was shown, as a ten-line text file in the per-user folder.
 * Format and Parse are the two sides of the file format. Load reads the file through ReadUserFile,
 * parses it with Parse and logs why a file it finds cannot be used. Save writes Format's text with
 * WriteFileAtomically. FittedTo moves a rectangle that lies on no work area onto the nearest one,
 * and Restore runs Load and then FittedTo, which is what a dialog does when it opens.
 */
#include "setup_ui/WindowPlacement.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "support/AtomicFile.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/UserFiles.h"

namespace zv::setup {
namespace {

// This must match the ten fields Format writes and Parse reads; Parse's "of 10 lines" message
// spells the count out separately.
constexpr std::size_t kFieldCount = 10;

// A whole line as a signed decimal number of 32 bits: an optional '-' and digits, nothing else
// (a '\r' left by a file edited elsewhere aside).
bool ParseField(std::string_view line, std::int32_t& value) {
  // Drops one trailing carriage return, so a file with CRLF line ends still reads.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  bool negative = false;
  // Only '-' is accepted as a sign: "+5" and " 5" both fail.
  if (!line.empty() && line.front() == '-') {
    negative = true;
    line.remove_prefix(1);
  }
  // An empty line, or a lone "-", fails.
  if (line.empty()) return false;
  std::int64_t magnitude = 0;
  for (const char c : line) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // The loop stops as soon as the magnitude passes 2^31, so no digit run can overflow 64 bits;
    // 2^31 itself is let through here because "-2147483648" is valid.
    if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) return false;
  }
  const std::int64_t signedValue = negative ? -magnitude : magnitude;
  // "2147483648" fails here, while "-2147483648" becomes the smallest 32-bit value.
  if (signedValue > std::numeric_limits<std::int32_t>::max()) return false;
  value = static_cast<std::int32_t>(signedValue);
  return true;
}

bool IsBlank(std::string_view text) {
  // Empty text counts as blank.
  return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

bool Touches(const WindowPlacement::Rect& a, const WindowPlacement::Rect& b) {
  // The comparisons are strict, so two rectangles that only share an edge, such as a.right ==
  // b.left, do not touch.
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Squared distance between two rectangles that do not overlap (0 when they touch).
std::int64_t DistanceSquared(const WindowPlacement::Rect& a, const WindowPlacement::Rect& b) {
  // dx is the horizontal gap and is 0 when the two spans overlap in x; for a {0,0,100,100} and b
  // {150,0,250,100}, dx is 50, dy is 0 and the result is 2500.
  const std::int64_t dx =
      std::max<std::int64_t>({0, std::int64_t{b.left} - a.right, std::int64_t{a.left} - b.right});
  const std::int64_t dy =
      std::max<std::int64_t>({0, std::int64_t{b.top} - a.bottom, std::int64_t{a.top} - b.bottom});
  return dx * dx + dy * dy;
}

// The start of a span of `length` inside [low, high): as close to `start` as fits, or `low` when
// the span is longer than the range.
std::int64_t Fit(std::int64_t start, std::int64_t length, std::int64_t low, std::int64_t high) {
  // Fit(500, 300, 0, 400) gives clamp(500, 0, 100) = 100; a length of 500 in that range gives 0.
  if (length >= high - low) return low;
  return std::clamp(start, low, high - length);
}

}  // namespace

std::string WindowPlacement::Format() const {
  // This order is the file's line order, and Parse reads the fields back in the same order.
  const std::array<std::int32_t, kFieldCount> fields = {
      flags,         showCommand, minPosition.x, minPosition.y, maxPosition.x,
      maxPosition.y, normal.left, normal.top,    normal.right,  normal.bottom};
  std::string text;
  for (const std::int32_t field : fields) {
    text += std::to_string(field);
    // Every field is followed by a line feed, the last one too.
    text += '\n';
  }
  return text;
}

std::optional<WindowPlacement> WindowPlacement::Parse(std::string_view text, std::string* problem) {
  // The caller may pass no `problem`, in which case the reason is dropped.
  auto fail = [problem](std::string why) -> std::optional<WindowPlacement> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  std::array<std::int32_t, kFieldCount> fields{};
  std::string_view rest = text;
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    // Nine lines followed by a line feed leave `rest` empty here, which gives "only 9 of 10
    // lines".
    if (rest.empty()) return fail("only " + std::to_string(i) + " of 10 lines");
    // A last line without a line feed has no '\n', so the substring takes the rest of the text.
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    if (!ParseField(line, fields[i])) {
      return fail("line " + std::to_string(i + 1) + " is not a number: \"" + std::string(line) +
                  "\"");
    }
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
  // Blank lines or white space after the tenth field are allowed.
  if (!IsBlank(rest)) return fail("text after the tenth line");

  WindowPlacement placement;
  placement.flags = fields[0];
  placement.showCommand = fields[1];
  placement.minPosition = {fields[2], fields[3]};
  placement.maxPosition = {fields[4], fields[5]};
  placement.normal = {fields[6], fields[7], fields[8], fields[9]};
  // A right edge at or left of the left edge, or a bottom at or above the top, is rejected, so
  // every parsed placement has a positive width and height.
  if (placement.normal.right <= placement.normal.left ||
      placement.normal.bottom <= placement.normal.top) {
    return fail("the window rectangle has no area");
  }
  return placement;
}

filesystempath WindowPlacement::FilePath(std::string_view dialogName) {
  const filesystempath folder = GetUserFolder();
  // An empty folder becomes an empty path, which Load and Save check before using it.
  if (folder.empty()) return folder;
  return folder / (std::string(dialogName) + ".dat");
}

std::optional<WindowPlacement> WindowPlacement::Load(std::string_view dialogName) {
  const std::string name(dialogName);
  const filesystempath path = FilePath(dialogName);
  if (path.empty()) {
    Log("WindowPlacement::Load() %s: no per-user folder", name.c_str());
    return std::nullopt;
  }
  std::string text;
  switch (ReadUserFile(path, text)) {
    // A missing file is the normal case before a dialog has ever been saved, so it is not logged.
    case UserFileRead::kMissing:
      return std::nullopt;
    case UserFileRead::kUnreadable:
      Log("WindowPlacement::Load() %s: %s could not be read; the dialog opens at its template "
          "position",
          name.c_str(), path.u8string().c_str());
      return std::nullopt;
    case UserFileRead::kRead:
      break;
  }
  std::string problem;
  std::optional<WindowPlacement> placement = Parse(text, &problem);
  if (!placement) {
    Log("WindowPlacement::Load() %s: %s is damaged (%s); the dialog opens at its template "
        "position",
        name.c_str(), path.u8string().c_str(), problem.c_str());
  }
  // A damaged file gives nothing, after the log line above.
  return placement;
}

bool WindowPlacement::Save(std::string_view dialogName) const {
  const filesystempath path = FilePath(dialogName);
  if (path.empty()) {
    Log("WindowPlacement::Save() %s: no per-user folder", std::string(dialogName).c_str());
    return false;
  }
  return WriteFileAtomically(path, Format());
}

WindowPlacement WindowPlacement::FittedTo(const std::vector<Rect>& workAreas) const {
  if (workAreas.empty()) return *this;
  const Rect* nearest = nullptr;
  std::int64_t nearestDistance = 0;
  for (const Rect& area : workAreas) {
    // Touching any work area keeps the placement as it is, without looking at the remaining areas.
    if (Touches(normal, area)) return *this;
    const std::int64_t distance = DistanceSquared(normal, area);
    // Strict less-than means that, of two areas at the same distance, the earlier one in the list
    // wins.
    if (!nearest || distance < nearestDistance) {
      nearest = &area;
      nearestDistance = distance;
    }
  }
  // Width and height are taken in 64 bits so the subtraction cannot overflow.
  const std::int64_t width = std::int64_t{normal.right} - normal.left;
  const std::int64_t height = std::int64_t{normal.bottom} - normal.top;
  // A 800 by 600 window at {-1200,100} with one area {0,0,1920,1040} gives left = clamp(-1200, 0,
  // 1120) = 0 and top = clamp(100, 0, 440) = 100, so it lands at {0,100,800,700}.
  const std::int64_t left = Fit(normal.left, width, nearest->left, nearest->right);
  const std::int64_t top = Fit(normal.top, height, nearest->top, nearest->bottom);
  WindowPlacement fitted = *this;
  // The size is kept; a window larger than the area runs over its right and bottom edges, which
  // stay within 32 bits since both came from 32-bit values.
  fitted.normal.left = static_cast<std::int32_t>(left);
  fitted.normal.top = static_cast<std::int32_t>(top);
  // The right and bottom edges are capped at the largest 32-bit value before narrowing.
  fitted.normal.right = static_cast<std::int32_t>(
      std::min<std::int64_t>(left + width, std::numeric_limits<std::int32_t>::max()));
  fitted.normal.bottom = static_cast<std::int32_t>(
      std::min<std::int64_t>(top + height, std::numeric_limits<std::int32_t>::max()));
  return fitted;
}

std::optional<WindowPlacement> WindowPlacement::Restore(std::string_view dialogName,
                                                        const std::vector<Rect>& workAreas) {
  std::optional<WindowPlacement> placement = Load(dialogName);
  if (!placement) return placement;
  const WindowPlacement fitted = placement->FittedTo(workAreas);
  // Only the normal rectangle is compared, because FittedTo changes nothing else.
  if (!(fitted.normal == placement->normal)) {
    Log("WindowPlacement::Restore() %s: the window was on no monitor; moved to %d,%d",
        std::string(dialogName).c_str(), static_cast<int>(fitted.normal.left),
        static_cast<int>(fitted.normal.top));
  }
  // When nothing had to move, `fitted` equals the loaded placement.
  return fitted;
}

}  // namespace zv::setup
