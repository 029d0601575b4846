#pragma once

// The built-in mappings: for each controller model, the lines of a mapping file held in memory.
namespace DefaultMappings {

// The lines for a type letter, ending with a null entry; null when the model has none (its
// mapping starts empty).
const char* const* LinesFor(char type);

}  // namespace DefaultMappings
