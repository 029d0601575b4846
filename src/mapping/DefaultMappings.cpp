#include "mapping/DefaultMappings.h"

namespace DefaultMappings {

// One row per type letter that has a built-in mapping; the models' arrays are added here.
// N and P share one array, Q and R another.
struct DefaultRow {
  char type;
  const char* const* lines;
};

const char* const* LinesFor(char type) {
  static const DefaultRow kRows[] = {
      {'\0', nullptr},  // no model's array is built in yet
  };
  for (const DefaultRow& row : kRows) {
    if (row.type == type && row.type != '\0') return row.lines;
  }
  return nullptr;
}

}  // namespace DefaultMappings
