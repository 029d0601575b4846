#include "drivers/CMFTwister.h"

namespace {

// Four rows of four, as on the panel: the first bank's encoders (or their presses).
void AddGrid(std::vector<ControlGroup>* layout, const char* title, std::uint32_t kind,
             bool sharedKeys) {
  ControlGroup group;
  group.title = title;
  group.sharedKeys = sharedKeys;
  group.columns = {"1", "2", "3", "4"};
  const char* rowTitles[] = {"1-4", "5-8", "9-12", "13-16"};
  for (std::uint32_t row = 0; row < 4; ++row) {
    ControlRow cells{rowTitles[row], {}};
    for (std::uint32_t column = 0; column < 4; ++column) {
      cells.controls.emplace_back(kind, row * 4 + column, 0);
    }
    group.rows.push_back(cells);
  }
  layout->push_back(group);
}

}  // namespace

void CMFTwister::BuildLayout(std::vector<ControlGroup>* layout) {
  if (!layout) return;
  AddGrid(layout, "Encoders", CMIDIControl::kControlChange, false);
  AddGrid(layout, "Encoder Press", CMIDIControl::kNote, true);
  // The side buttons change the controller's own bank and send nothing the plug-in could bind.
  ControlGroup side;
  side.title = "Side Buttons";
  side.sharedKeys = true;
  side.columns = {"Left", "Right"};
  side.rows = {
      {"", {CMIDIControl(CMIDIControl::kEmpty, 0, 0), CMIDIControl(CMIDIControl::kEmpty, 0, 0)}}};
  layout->push_back(side);
}
