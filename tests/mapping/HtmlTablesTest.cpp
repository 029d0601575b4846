/*
 * Unit tests for CMIDIHtmlReference's HTML builders. MakeTable picks its CSS class from the width
 * of the first row and gives nothing for no rows; MakeTabs numbers tabs from one. Abbreviate
 * shortens labels to six characters. MakeListTable lays a layer's key bindings out eight to a row.
 * MakeGroupTable looks up each control of a group row among the mapper's bindings for the given
 * layer. The last two tests use EngineFixture to get a real mapper.
 */
#include <gtest/gtest.h>

#include "CaseName.h"
#include "EngineFixture.h"
#include "mapping/CMIDIHtmlReference.h"

namespace zv::testing {
namespace {

using Html = CMIDIHtmlReference;

TEST(HtmlTablesTest, TableClassDependsOnTheFirstRowsWidth) {
  // With no rows the result is empty, even with a header.
  EXPECT_EQ(Html::MakeTable({"A"}, {}), "");
  // Two columns in the first row give the fixed-table class; three give the wide one, even with no
  // header.
  EXPECT_EQ(Html::MakeTable({"A", "B"}, {{"1", "2"}}),
            "<table class=\"table table-bordered my-fixed-table\"><thead><tr><th>A</th><th>B</th>"
            "</tr></thead><tbody><tr><td>1</td><td>2</td></tr></tbody></table>");
  EXPECT_NE(Html::MakeTable({}, {{"1", "2", "3"}}).find("my-wide-table"), std::string::npos);
}

TEST(HtmlTablesTest, TabsNumberFromOne) {
  // Only the first tab and its pane are marked active; ids run tab1, tab2 in list order.
  EXPECT_EQ(Html::MakeTabs({"Mixer", "Layer 2"}, {"a", "b"}),
            "<div class=\"tabs tabs-bottom tabs-center tabs-simple\"><ul class=\"nav nav-tabs\">"
            "<li class=\"active\"><a href=\"#tab1\" data-toggle=\"tab\">Mixer</a></li>"
            "<li><a href=\"#tab2\" data-toggle=\"tab\">Layer 2</a></li>"
            "</ul><div class=\"tab-content\"><div id=\"tab1\" class=\"tab-pane active\"><div>a"
            "</div></div><div id=\"tab2\" class=\"tab-pane\"><div>b</div></div></div></div>");
}

struct AbbreviateCase {
  const char* name;
  const char* text;
  const char* expected;
  friend void PrintTo(const AbbreviateCase& row, std::ostream* os) { *os << row.name; }
};

class AbbreviateTest : public ::testing::TestWithParam<AbbreviateCase> {};

TEST_P(AbbreviateTest, Shortens) {
  EXPECT_EQ(Html::Abbreviate(GetParam().text), GetParam().expected);
}

// Up to six characters are kept. Longer text loses vowels from the end: "Encoders" loses the e,
// then the o, giving "Encdrs". The first letter is never dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbbreviateTest,
    ::testing::Values(AbbreviateCase{"ShortStays", "Fader", "Fader"},
                      AbbreviateCase{"SixStays", "Knobs1", "Knobs1"},
                      AbbreviateCase{"VowelsFromTheEnd", "Encoders", "Encdrs"},
                      AbbreviateCase{"FirstLetterKept", "Aaaaaaaa", "Aaaaaa"},
                      AbbreviateCase{"WordBlankDigits", "Buttons 12", "Bttn12"},
                      AbbreviateCase{"DashesAndDigitsKept", "Layer 2-8 Row", "Lr 2-8"},
                      AbbreviateCase{"OtherCharactersFromTheEnd", "XYZXYZXYZ", "XYZXYZ"}),
    CaseName());

class ListTableTest : public EngineFixture {};

TEST_F(ListTableTest, EightBindingsPerRow) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  // Bindings go to layer index 1, which the header shows as "Layer 2".
  mapper.currentLayer = 1;
  // Nine key bindings, so with eight per row, K9 starts row 2.
  for (int n = 1; n <= 9; ++n)
    mapper.ApplyLine("K " + std::to_string(n) + " internal IncreaseLayer");
  const std::string html = Html::MakeListTable(mapper.keyFunctions, 1, false);
  // Row 2 holds the row label, K9, and seven empty cells that fill it out to eight.
  const std::string secondRow =
      "<tr><td>2</td><td>K9 Increase Layer</td><td></td><td></td><td></td><td></td><td></td>"
      "<td></td><td></td></tr></tbody>";
  EXPECT_NE(html.find("<th><div class=\"print\">Layer 2</div></th><th>1</th>"), std::string::npos);
  EXPECT_NE(html.find(secondRow), std::string::npos) << html;
  // With the last argument true, each cell carries a long and a short label, here "Increase Layer"
  // and "Layer +".
  EXPECT_NE(Html::MakeListTable(mapper.keyFunctions, 1, true)
                .find("<span class=\"l\">Increase Layer</span><span class=\"s\">Layer +</span>"),
            std::string::npos);
}

TEST_F(ListTableTest, GroupTableFindsEachControlOnItsLayer) {
  CMIDIDevice& device = AddDevice("Controller", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  mapper.currentLayer = 1;
  mapper.ApplyLine("K 5 internal viewFunctions");
  mapper.ApplyLine("C 16 internal updateController");
  ControlGroup group;
  group.columns = {"1", "2", "3"};
  // The note 5 control finds the K 5 binding and the control change 16 finds C 16; the empty
  // control yields an empty cell.
  group.rows.push_back(
      {"Buttons row",
       {CMIDIControl(CMIDIControl::kNote, 5, 0), CMIDIControl(CMIDIControl::kEmpty, 0, 0),
        CMIDIControl(CMIDIControl::kControlChange, 16, 0)}});
  EXPECT_EQ(Html::MakeGroupTable(mapper, group, 1, false, false),
            "<table class=\"table table-bordered my-wide-table\"><thead><tr><th><div "
            "class=\"print\">Layer 2</div></th><th>1</th><th>2</th><th>3</th></tr></thead><tbody>"
            "<tr><td>Buttons row</td><td>View Controller Functions in Browser</td><td></td>"
            "<td>Update Controller</td></tr></tbody></table>");
  // The mixer layer has only placeholders for them.
  EXPECT_NE(Html::MakeGroupTable(mapper, group, 0, true, false)
                .find("<td><span class=\"l\">Buttons row</span><span class=\"s\">Bttns </span></td>"
                      "<td><span class=\"l\">No Action</span><span class=\"s\">free</span></td>"),
            std::string::npos);
}

}  // namespace
}  // namespace zv::testing
