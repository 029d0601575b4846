#include "drivers/DefaultMappings.h"

#include "drivers/defaults/DefaultArrays.h"

namespace DefaultMappings {

namespace {

struct DefaultRow {
  char type;
  const char* const* lines;
};

// Which built-in mapping each model starts with. The Mackie Control main units share one array,
// the extenders another; every letter without a row starts empty.
constexpr DefaultRow kRows[] = {
    {'B', DefaultArrays::kMidiMix},
    {'D', DefaultArrays::kNanoKontrol2},
    {'E', DefaultArrays::kIControlsPro},
    {'F', DefaultArrays::kXTouchMini},
    {'G', DefaultArrays::kBCF2000},
    {'H', DefaultArrays::kBCR2000},
    {'I', DefaultArrays::kMidiFighterTwister},
    {'J', DefaultArrays::kLaunchpadMini},
    {'K', DefaultArrays::kXTouchCompact},
    {'L', DefaultArrays::kBeatStep},
    {'M', DefaultArrays::kPlatformM},
    {'N', DefaultArrays::kMackieMain},
    {'P', DefaultArrays::kMackieMain},
    {'Q', DefaultArrays::kMackieExtender},
    {'R', DefaultArrays::kMackieExtender},
};

}  // namespace

const char* const* LinesFor(char type) {
  for (const DefaultRow& row : kRows) {
    if (row.type == type) return row.lines;
  }
  return nullptr;
}

}  // namespace DefaultMappings
