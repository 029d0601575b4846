#include "drivers/defaults/DefaultArrays.h"

namespace DefaultArrays {

// TODO: not filled yet; the model starts with an empty mapping.
const char* const kMidiFighterTwister[] = {nullptr};

}  // namespace DefaultArrays
