#include "drivers/CMFTwister.h"

#include "midi/LayoutCells.h"

void CMFTwister::BuildLayout(std::vector<ControlGroup>* layout) {
  using namespace ::layout;  // the layout below reads as the panel it describes
  if (!layout) return;
  // Four rows of four, as on the panel: the first bank's encoders and their presses.
  const std::vector<std::string> columns = Numbered(1, 4);
  layout->push_back(Group("Encoders", kOwnFunctions, columns,
                          {Row("1-4", {CC(0, 3)}), Row("5-8", {CC(4, 7)}), Row("9-12", {CC(8, 11)}),
                           Row("13-16", {CC(12, 15)})}));
  layout->push_back(Group("Encoder Press", kSharedKeys, columns,
                          {Row("1-4", {N(0, 3)}), Row("5-8", {N(4, 7)}), Row("9-12", {N(8, 11)}),
                           Row("13-16", {N(12, 15)})}));
  // The side buttons change the controller's own bank and send nothing the plug-in could bind.
  layout->push_back(Group("Side Buttons", kSharedKeys, {"Left", "Right"}, {Row("", {Gap(2)})}));
}
