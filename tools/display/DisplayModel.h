#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trovia_display {

// One table of the layer information: rows of cell texts, the header row first.
using LabelTable = std::vector<std::vector<std::string>>;

// What the display shows, built from the lines the plug-in sends: the last feedback line ("F")
// and the labels of the active layer ("L", HTML tables separated by "<br>").
// Threads: one reader; the window copies it under the program's own lock.
class DisplayModel {
 public:
  // Takes bytes as they arrive; only complete lines (ending with a line feed) count.
  void Feed(std::string_view bytes);
  // The plug-in went away: a line it did not finish is dropped.
  void ConnectionEnded();
  // One complete line without its line feed. Lines of another kind are ignored.
  void TakeLine(std::string_view line);

  const std::string& Feedback() const { return mFeedback; }
  const std::vector<LabelTable>& Layer() const { return mLayer; }
  // Lines taken, for the window's status and the tests.
  std::size_t Lines() const { return mLines; }

 private:
  std::string mPending;
  std::string mFeedback;
  std::vector<LabelTable> mLayer;
  std::size_t mLines = 0;
};

// The tables of a layer line's HTML: cell texts with tags removed, entities decoded, and of a
// cell holding a long and a short label (spans "l" and "s") the short one. Empty tables are left
// out.
std::vector<LabelTable> ParseLayerTables(std::string_view html);

// The tables as plain text lines, columns padded to a common width (the terminal twin).
std::vector<std::string> FormatTables(const std::vector<LabelTable>& tables);

}  // namespace trovia_display
