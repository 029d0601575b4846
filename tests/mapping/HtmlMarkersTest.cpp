/*
 * Checks CMIDIHtmlReference's marker replacement and the installed page templates. MarkerTest runs
 * each table row's operation twice on a page, comparing the result and the page both times. This
 * requires a replacement to keep its markers, and a failed one to leave the page as it was.
 * TemplatePagesTest configures a device of each model letter and reads its template. It checks
 * that the page has the name marker and exactly as many empty table markers as the model's layout
 * needs, then checks the generic and update pages.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "CaseName.h"
#include "TestFolders.h"
#include "mapping/CMIDIHtmlReference.h"
#include "midi/CMIDIDevice.h"
#include "midi/ControlGroup.h"

namespace zv::testing {
namespace {

using Html = CMIDIHtmlReference;

// --- Marker operations --------------------------------------------------------------------------

struct MarkerCase {
  const char* name;
  // Changes the page in place and returns whether the markers were found.
  std::function<bool(std::string&)> operation;
  std::string page;
  std::string expected;  // the page afterwards; the same as before when the result is false
  bool result;
  // Lets gtest print the row's name instead of its bytes in failure messages.
  friend void PrintTo(const MarkerCase& row, std::ostream* os) { *os << row.name; }
};

class MarkerTest : public ::testing::TestWithParam<MarkerCase> {};

TEST_P(MarkerTest, ReplacesBetweenTheMarkersAndKeepsThem) {
  const MarkerCase& c = GetParam();
  std::string page = c.page;
  EXPECT_EQ(c.operation(page), c.result);
  EXPECT_EQ(page, c.expected);
  // The markers survive, so a second run gives the same page.
  EXPECT_EQ(c.operation(page), c.result);
  EXPECT_EQ(page, c.expected);
}

const auto kTable2 = [](std::string& page) { return Html::InsertTable(page, "<table/>", 2); };
const auto kName = [](std::string& page) { return Html::ReplaceNameMarker(page, "X-Touch"); };

// Table content is wrapped in line ends, while name content is not. A closing marker found only
// before the opening one does not count. TABLE12 does not match TABLE2, and only the first of two
// pairs is replaced. On every false result the page is unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerTest,
    ::testing::Values(
        MarkerCase{"TableBetweenLineEnds", kTable2, "a<!-- ###TABLE2 -->old<!-- ###TABLE2END -->b",
                   "a<!-- ###TABLE2 -->\n<table/>\n<!-- ###TABLE2END -->b", true},
        MarkerCase{"NoClosingMarker", kTable2, "a<!-- ###TABLE2 -->old", "a<!-- ###TABLE2 -->old",
                   false},
        MarkerCase{"NoOpeningMarker", kTable2, "old<!-- ###TABLE2END -->",
                   "old<!-- ###TABLE2END -->", false},
        MarkerCase{"ClosingOnlyBeforeOpening", kTable2, "<!-- ###TABLE2END -->x<!-- ###TABLE2 -->",
                   "<!-- ###TABLE2END -->x<!-- ###TABLE2 -->", false},
        MarkerCase{"OtherTablesNumberIsNoMatch", kTable2,
                   "<!-- ###TABLE12 -->x<!-- ###TABLE12END -->",
                   "<!-- ###TABLE12 -->x<!-- ###TABLE12END -->", false},
        MarkerCase{
            "TwiceOnlyTheFirstPair", kTable2,
            "<!-- ###TABLE2 -->1<!-- ###TABLE2END --><!-- ###TABLE2 -->2<!-- ###TABLE2END -->",
            "<!-- ###TABLE2 -->\n<table/>\n<!-- ###TABLE2END --><!-- ###TABLE2 -->2"
            "<!-- ###TABLE2END -->",
            true},
        MarkerCase{"NameWithoutLineEnds", kName, "<h1><!-- ###NAME -->?<!-- ###NAME_END --></h1>",
                   "<h1><!-- ###NAME -->X-Touch<!-- ###NAME_END --></h1>", true},
        MarkerCase{"NameOfOutsideTextIsEscaped",
                   [](std::string& page) {
                     // The name is HTML-escaped: <, >, " and & become &lt;, &gt;, &quot; and
                     // &amp;.
                     return Html::ReplaceNameMarker(page, "<script>\"a\" & b</script>");
                   },
                   "<!-- ###NAME --><!-- ###NAME_END -->",
                   "<!-- ###NAME -->&lt;script&gt;&quot;a&quot; &amp; b&lt;/script&gt;"
                   "<!-- ###NAME_END -->",
                   true},
        MarkerCase{"NameWithoutClosingMarker", kName, "<!-- ###NAME -->x<!-- ###NAME_EN -->",
                   "<!-- ###NAME -->x<!-- ###NAME_EN -->", false},
        MarkerCase{"Value",
                   [](std::string& page) {
                     // The key names both markers, here ###VERSION and ###VERSION_END; the value
                     // goes between them without added line ends.
                     return Html::ReplaceValueMarker(page, "VERSION", "The latest is 1.10.0");
                   },
                   "<p><!-- ###VERSION -->old<!-- ###VERSION_END --></p>",
                   "<p><!-- ###VERSION -->The latest is 1.10.0<!-- ###VERSION_END --></p>", true},
        MarkerCase{"ValueOfAnotherKey",
                   [](std::string& page) { return Html::ReplaceValueMarker(page, "VERSION", "1"); },
                   "<!-- ###NAME -->x<!-- ###NAME_END -->", "<!-- ###NAME -->x<!-- ###NAME_END -->",
                   false}),
    CaseName());

// --- The installed templates --------------------------------------------------------------------

// Every model's template has the places its layout fills: the name, one table per group and one
// more per button group; the generic page three tables; the update notice its version.
TEST(TemplatePagesTest, CarryTheMarkersOfTheirLayouts) {
  // TROVIA_HTML_TEMPLATES is the templates folder the build provides.
  const std::string folder = TROVIA_HTML_TEMPLATES;
  auto markers = [&](const std::string& page) {
    return TestFolders::ReadText(filesystempath(folder + "/" + page));
  };
  // Each letter is one known model.
  for (char type : std::string("BDEFGHIJKLMNPQR")) {
    CMIDIDevice device;
    device.mType = type;
    // A handler is created before ConfigureDevice, which sets the model's layout and reference
    // page name.
    device.CreateHandler();
    device.ConfigureDevice();
    const std::string page = markers(device.mReferencePage);
    // There is one table per group plus one more per group with shared keys; for example, 3 groups
    // of which 2 share keys give 5.
    std::size_t tables = device.mLayout.size();
    for (const ControlGroup& group : device.mLayout) tables += group.sharedKeys ? 1 : 0;
    // Failures then name the template they came from.
    SCOPED_TRACE(device.mReferencePage);
    // An ASSERT here ends the whole test, so the models after this one go unchecked.
    ASSERT_FALSE(page.empty());
    EXPECT_NE(page.find("<!-- ###NAME --><!-- ###NAME_END -->"), std::string::npos);
    // Running to tables + 1 also proves that one more table's markers are absent; with 5 tables,
    // TABLE1 to TABLE5 must be present and TABLE6 absent.
    for (std::size_t n = 1; n <= tables + 1; ++n) {
      const std::string number = std::to_string(n);
      EXPECT_EQ(page.find("<!-- ###TABLE" + number + " --><!-- ###TABLE" + number + "END -->") !=
                    std::string::npos,
                n <= tables)
          << "table " << n;
    }
  }
  // The generic page is not tied to a layout, so its three tables are fixed.
  const std::string generic = markers("generic.html");
  for (const char* n : {"1", "2", "3"}) {
    EXPECT_NE(generic.find(std::string("<!-- ###TABLE") + n + " --><!-- ###TABLE" + n + "END -->"),
              std::string::npos);
  }
  EXPECT_NE(markers("update.html").find("<!-- ###VERSION --><!-- ###VERSION_END -->"),
            std::string::npos);
}

}  // namespace
}  // namespace zv::testing
