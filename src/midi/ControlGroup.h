#pragma once

#include <string>
#include <vector>

#include "midi/CMIDIControl.h"

// One row of a layout block: a label and one control per column.
struct ControlRow {
  std::string label;
  std::vector<CMIDIControl> controls;
};

// One block of the reference page: knobs, faders or buttons of a controller.
struct ControlGroup {
  std::string title;
  // Buttons whose functions come from the key lists shared by the upper layers.
  bool sharedKeys = false;
  std::vector<std::string> columns;
  std::vector<ControlRow> rows;
  // The table shows a title column naming the layer and each row.
  bool titledRows = true;
};
