/*
 * Turns layout shorthand into control rows and groups. The run makers record a kind and an
 * inclusive range, Row expands each run into one control per number, and Group and Numbered put
 * together the titled table and its column headers.
 */
#include "midi/LayoutCells.h"

#include <utility>

#include "midi/CMIDIControl.h"

namespace layout {

Cells CC(int number) { return {CMIDIControl::kControlChange, number, number}; }
Cells CC(int first, int last) { return {CMIDIControl::kControlChange, first, last}; }
Cells N(int number) { return {CMIDIControl::kNote, number, number}; }
Cells N(int first, int last) { return {CMIDIControl::kNote, first, last}; }
Cells PB(int channel) { return {CMIDIControl::kPitchBend, channel, channel}; }
Cells PB(int first, int last) { return {CMIDIControl::kPitchBend, first, last}; }
// Gap(3) gives first 0 and last 2, so Row makes three empty cells; a count of 0 gives last -1 and
// no cell at all.
Cells Gap(int count) { return {CMIDIControl::kEmpty, 0, count - 1}; }

ControlRow Row(std::string label, CellRuns runs) {
  ControlRow row;
  row.label = std::move(label);
  for (const Cells& run : runs) {
    for (int n = run.first; n <= run.last; ++n) {
      switch (run.kind) {
        case CMIDIControl::kPitchBend:
          // For pitch bend, the run's number goes to the third constructor argument with 0 as the
          // second, the reverse of notes and control changes.
          row.controls.emplace_back(run.kind, 0, static_cast<std::uint8_t>(n));
          break;
        case CMIDIControl::kEmpty:
          row.controls.emplace_back(run.kind, 0, 0);
          break;
        default:
          row.controls.emplace_back(run.kind, static_cast<std::uint32_t>(n), 0);
          break;
      }
    }
  }
  return row;
}

ControlGroup Group(std::string title, bool sharedKeys, std::vector<std::string> columns,
                   std::vector<ControlRow> rows) {
  ControlGroup group;
  group.title = std::move(title);
  group.sharedKeys = sharedKeys;
  group.columns = std::move(columns);
  group.rows = std::move(rows);
  group.titledRows = true;
  return group;
}

std::vector<std::string> Numbered(int first, int last, std::vector<std::string> extra) {
  std::vector<std::string> headers;
  for (int n = first; n <= last; ++n) headers.push_back(std::to_string(n));
  headers.insert(headers.end(), extra.begin(), extra.end());
  return headers;
}

}  // namespace layout
