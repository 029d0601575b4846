#include "drivers/defaults/DefaultArrays.h"

namespace DefaultArrays {

// TODO: not filled yet; the model starts with an empty mapping.
const char* const kBCF2000[] = {nullptr};

// TODO: not filled yet; the model starts with an empty mapping.
const char* const kBCR2000[] = {nullptr};

}  // namespace DefaultArrays
