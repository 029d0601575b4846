#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "midi/ControlGroup.h"

// The building blocks of reference layouts, shared by the built-in layouts and the drivers: a
// row is written as runs of cells named by what the control sends, so a layout reads like the
// panel it describes.
namespace layout {

// Consecutive cells of one kind: controls first to last, or empty places.
struct Cells {
  std::uint32_t kind;
  int first;
  int last;
};
using CellRuns = std::initializer_list<Cells>;

// Control changes on channel 0.
Cells CC(int number);
Cells CC(int first, int last);
// Notes on channel 0.
Cells N(int number);
Cells N(int first, int last);
// Pitch bend of channels first to last.
Cells PB(int channel);
Cells PB(int first, int last);
// Places with no control.
Cells Gap(int count = 1);

constexpr bool kOwnFunctions = false;  // knobs, encoders, faders: functions per layer
constexpr bool kSharedKeys = true;     // buttons: functions from the shared key lists

ControlRow Row(std::string label, CellRuns runs);
// A group with a title column naming the layer and each row.
ControlGroup Group(std::string title, bool sharedKeys, std::vector<std::string> columns,
                   std::vector<ControlRow> rows);
// "first" … "last" as column headers, plus any extra headers after them.
std::vector<std::string> Numbered(int first, int last, std::vector<std::string> extra = {});

}  // namespace layout
