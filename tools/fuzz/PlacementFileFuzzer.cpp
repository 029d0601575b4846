// Arbitrary bytes as a dialog's placement file. Parsing never fails; what it takes must format
// back to text that parses to the same placement; and fitting it to monitors always leaves the
// window on one of them, with its size.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzChecks.h"
#include "setup_ui/WindowPlacement.h"

namespace {

using fuzzchecks::Check;
using zv::setup::WindowPlacement;
using Rect = WindowPlacement::Rect;

bool Touches(const Rect& a, const Rect& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::optional<WindowPlacement> placement = WindowPlacement::Parse(text);
  if (!placement) return 0;

  const std::optional<WindowPlacement> again = WindowPlacement::Parse(placement->Format());
  Check(again.has_value() && *again == *placement, "a formatted placement parses the same",
        placement->Format());

  const std::vector<std::vector<Rect>> layouts = {{{0, 0, 1920, 1040}},
                                                  {{0, 0, 1920, 1040}, {1920, -200, 3200, 824}},
                                                  {{-2560, 0, 0, 1400}, {0, 0, 640, 480}}};
  for (const std::vector<Rect>& areas : layouts) {
    const Rect& before = placement->normal;
    const Rect after = placement->FittedTo(areas).normal;
    bool onAMonitor = false;
    for (const Rect& area : areas) onAMonitor = onAMonitor || Touches(after, area);
    Check(onAMonitor, "a fitted window is on a monitor", placement->Format());
    const std::int64_t width = std::int64_t{before.right} - before.left;
    const std::int64_t height = std::int64_t{before.bottom} - before.top;
    if (width < 1'000'000 && height < 1'000'000) {
      Check(std::int64_t{after.right} - after.left == width &&
                std::int64_t{after.bottom} - after.top == height,
            "a fitted window keeps its size", placement->Format());
    }
  }
  return 0;
}
