// What trovia-display makes of the bytes the plug-in sends.

#include <gtest/gtest.h>

#include "DisplayModel.h"

namespace {

using trovia_display::DisplayModel;
using trovia_display::LabelTable;
using trovia_display::ParseLayerTables;

// Feed takes arbitrary chunks, and only lines ending in a newline take effect. The first character
// picks the line's kind; for F lines the rest becomes the feedback.
TEST(DisplayModelTest, TakesOnlyWholeLinesHoweverTheyArrive) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    // ConnectionEnded throws away a half line, so "Fcut" is not joined to "Fnext".
    bool connectionEnds;  // before the last chunk
    std::string feedback;
  };
  const Case cases[] = {
      {"one line", {"FDesk: Fader 1: -6.0\n"}, false, "Desk: Fader 1: -6.0"},
      {"split anywhere", {"FDesk: Fa", "der 1", ": -6.0\n"}, false, "Desk: Fader 1: -6.0"},
      {"two lines, the later wins", {"Fone\nFtw", "o\n"}, false, "two"},
      {"line end of CR LF", {"Fthree\r\n"}, false, "three"},
      {"unfinished line never shows", {"Fold\nFhalf a li"}, false, "old"},
      {"a cut tail is dropped with its connection", {"Fold\nFcut", "Fnext\n"}, true, "next"},
      {"other kinds and empty lines are ignored", {"Fkept\n\nXnoise\n"}, false, "kept"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayModel model;
    for (std::size_t i = 0; i < c.chunks.size(); ++i) {
      // Called before feeding the last chunk, which models a reconnect.
      if (c.connectionEnds && i + 1 == c.chunks.size()) model.ConnectionEnded();
      model.Feed(c.chunks[i]);
    }
    EXPECT_EQ(model.Feedback(), c.feedback);
  }
}

TEST(DisplayModelTest, LayerLinesBecomeTablesOfShortLabels) {
  const std::string html =
      "<table class=\"table table-bordered \"><thead><tr><th><div class=\"print\">Layer 2</div>"
      "</th><th>1</th><th>2</th></tr></thead><tbody><tr><td>Fader</td><td><span class=\"l\">"
      "Volume A1</span><span class=\"s\">VolA1</span></td><td>Play &amp; Stop</td></tr>"
      "</tbody></table><br><table><tr><td></td></tr></table><br>"
      "<table><tr><td>&lt;none&gt;</td></tr></table><br>";
  // Each table becomes rows of cells. A cell holding an "s" span takes that span's text, entities
  // are decoded, and an empty table gives one empty cell.
  const std::vector<LabelTable> expected = {
      {{"Layer 2", "1", "2"}, {"Fader", "VolA1", "Play & Stop"}},
      {{""}},
      {{"<none>"}},
  };
  EXPECT_EQ(ParseLayerTables(html), expected);

  DisplayModel model;
  model.Feed("L" + html + "\n");
  EXPECT_EQ(model.Layer(), expected);
  // The whole L line counts as one line, however many tables it holds.
  EXPECT_EQ(model.Lines(), 1u);
  // Columns are padded to their widest cell and joined with " | ", and the last column is not
  // padded. "Layer 2" sets the first column at 7 characters and "VolA1" sets the second at 5.
  EXPECT_EQ(trovia_display::FormatTables({expected[0]}),
            (std::vector<std::string>{"Layer 2 | 1     | 2", "Fader   | VolA1 | Play & Stop"}));
}

}  // namespace
