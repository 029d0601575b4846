/*
 * Drives CMIDIHtmlReference::GenerateReference end to end. ReferenceTest adds a device, takes the
 * processor's mapper for it, and writes a template into the user HTML folder. After generating,
 * each test compares the page with an expected file or looks for parts of it. Each test also
 * checks which pages were handed to the native shell and what the log says. The cases cover a
 * known model and the generic page, repeat runs, a disabled controller, and a missing marker, page
 * or write. The last case checks escaping of outside text on the page and in the line sent to the
 * pipe.
 */
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "CaseName.h"
#include "EngineFixture.h"
#include "mapping/CMIDIHtmlReference.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"
#include "support/Log.h"
#include "support/Settings.h"
#include "support/native/NativePlatform.h"

namespace zv::testing {
namespace {

using Html = CMIDIHtmlReference;

// Native only: the native shell seam records the pages it is asked to open.

// --- Generation ---------------------------------------------------------------------------------

// A template with a name and the given number of tables, one per line.
std::string Template(int tables) {
  // The name place holds "?", so a filled name is visible; the tables start empty.
  std::string page = "<h1><!-- ###NAME -->?<!-- ###NAME_END --></h1>\n";
  for (int n = 1; n <= tables; ++n) {
    const std::string number = std::to_string(n);
    // Each table's markers go on their own line; Template(2) gives the name line, a TABLE1 line
    // and a TABLE2 line.
    page += "<!-- ###TABLE" + number + " --><!-- ###TABLE" + number + "END -->\n";
  }
  return page;
}

std::string Expected(const std::string& file) {
  // TROVIA_EXPECTED_PAGES is the build's folder of reference pages to compare against.
  return TestFolders::ReadText(filesystempath(std::string(TROVIA_EXPECTED_PAGES) + "/" + file));
}

class ReferenceTest : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // Taking the opened documents empties the record, so pages from earlier tests don't count
    // here.
    platform::native::TakeOpenedDocuments();
    html = GetUserHtmlFolder();
    MakeDirectory(Folder(platform::KnownFolder::LocalAppData) / kProductFolderName);
    MakeDirectory(html);
    // The log file is emptied before it is opened, so LogText sees only this test's lines.
    WriteText(Folder(platform::KnownFolder::Documents) / kLogFileName, "");
    OpenLog();
  }

  CMIDI2FunctionMapper& Controller(const std::string& name, char type) {
    CMIDIDevice& device = AddDevice(name, type);
    // The mapper is borrowed from the processor; LoadDefaultMapping replaces any bindings with the
    // model's defaults.
    CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
    mapper.LoadDefaultMapping();
    return mapper;
  }

  std::string Page(const CMIDI2FunctionMapper& mapper) {
    // The page file name comes from the device, for example midimix.html for the MIDI Mix.
    return ReadText(html / mapper.GetDevice()->mReferencePage);
  }
  void WritePage(const CMIDI2FunctionMapper& mapper, const std::string& text) {
    WriteText(html / mapper.GetDevice()->mReferencePage, text);
  }
  std::string LogText() {
    // This closes the log before reading it, so call it once, at the end of a test.
    CloseLog();
    return ReadText(Folder(platform::KnownFolder::Documents) / kLogFileName);
  }
  // The pages handed to the shell since the last call, as native paths.
  static std::vector<std::string> Opened() {
    std::vector<std::string> names;
    // Each call drains the record, so it returns only pages opened since the previous call.
    for (const auto& path : platform::native::TakeOpenedDocuments()) {
      names.push_back(platform::native::NativePathString(path));
    }
    return names;
  }

  std::string NativePath(const std::string& page) const {
    // This gives the same native form as Opened, so the two compare directly.
    return platform::native::NativePathString((html / page).native());
  }

  filesystempath html;
};

TEST_F(ReferenceTest, KnownModelPageIsExactAndOpened) {
  // The MIDI Mix: knobs and faders in tabs (table 1), two button groups on the mixer layer
  // (tables 2 and 3) and again on layers 2-8 (tables 4 and 5).
  CMIDI2FunctionMapper& mapper = Controller("MIDI Mix", 'B');
  // Five tables match the MIDI Mix layout described above; a different count would leave or miss
  // markers.
  WritePage(mapper, Template(5));
  EXPECT_TRUE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper), Expected("midimix.html"));
  // The page is opened exactly once, right after it is written.
  EXPECT_EQ(Opened(), std::vector<std::string>{NativePath("midimix.html")});
  EXPECT_NE(LogText().find("LoadHTMLReference from file " + (html / "midimix.html").u8string()),
            std::string::npos);
}

TEST_F(ReferenceTest, GenericPageIsExactAndOpened) {
  // 'X' is not a known model letter, so the generic page and its three tables are used.
  CMIDI2FunctionMapper& mapper = Controller("Desk", 'X');
  // The bindings sit on layers 0 and 1, and the text ends back on layer 0.
  std::istringstream file(
      "L0\nK 1 internal SelectLayer2\nP 0 chfader 1\n"
      "L1\nK 9 internal SelectLayer1\nC 7 internal IncreaseLayer\nL0\n");
  // Without the mapping, the comparison with generic.html would be meaningless.
  ASSERT_TRUE(mapper.ReadMapping(file));
  WritePage(mapper, Template(3));
  EXPECT_TRUE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper), Expected("generic.html"));
  EXPECT_EQ(Opened(), std::vector<std::string>{NativePath("generic.html")});
}

struct TwiceCase {
  const char* name;
  char type;
  int tables;
  friend void PrintTo(const TwiceCase& row, std::ostream* os) { *os << row.name; }
};

class GenerateTwiceTest : public ReferenceTest, public ::testing::WithParamInterface<TwiceCase> {};

TEST_P(GenerateTwiceTest, GivesTheSamePage) {
  CMIDI2FunctionMapper& mapper = Controller("Unit", GetParam().type);
  WritePage(mapper, Template(GetParam().tables));
  EXPECT_TRUE(Html::GenerateReference(mapper));
  const std::string once = Page(mapper);
  EXPECT_TRUE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper), once);
  // Two generations open the page twice, once per call.
  EXPECT_EQ(Opened().size(), 2u);
}

// Table counts per model: MIDI Mix 5, 'M' 7, generic 3.
INSTANTIATE_TEST_SUITE_P(Models, GenerateTwiceTest,
                         ::testing::Values(TwiceCase{"MidiMix", 'B', 5},
                                           TwiceCase{"PlatformM", 'M', 7},
                                           TwiceCase{"Generic", 'X', 3}),
                         CaseName());

TEST_F(ReferenceTest, GenericPageDropsTheControlTablesOfAnEarlierPage) {
  CMIDI2FunctionMapper& mapper = Controller("Desk", 'X');
  mapper.ApplyLine("P 0 chfader 1");
  WritePage(mapper, Template(3));
  // The single binding makes the first page include a Control Functions section.
  ASSERT_TRUE(Html::GenerateReference(mapper));
  ASSERT_NE(Page(mapper).find("<h2>Control Functions</h2>"), std::string::npos);
  mapper.LoadDefaultMapping();  // no bindings at all
  EXPECT_TRUE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper).find("<h2>Control Functions</h2>"), std::string::npos);
  // An empty table still gets its wrapping line ends, "\n" + "" + "\n", so the markers stay for
  // the next run.
  EXPECT_NE(Page(mapper).find("<!-- ###TABLE1 -->\n\n<!-- ###TABLE1END -->"), std::string::npos);
}

TEST_F(ReferenceTest, DisabledControllerMakesNoPage) {
  CMIDI2FunctionMapper& mapper = Controller("MIDI Mix", 'B');
  WritePage(mapper, Template(5));
  mapper.enabled = false;
  // A disabled controller gets no page: the template file stays as written and nothing is opened.
  EXPECT_FALSE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper), Template(5));
  EXPECT_TRUE(Opened().empty());
}

struct MissingCase {
  const char* name;
  char type;
  std::string page;       // the template
  std::string logLine;    // what the log says
  std::string untouched;  // a place that keeps its old text
  friend void PrintTo(const MissingCase& row, std::ostream* os) { *os << row.name; }
};

class MissingMarkerTest : public ReferenceTest,
                          public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingMarkerTest, SkipsThatTableFillsTheRestAndStillOpens) {
  const MissingCase& c = GetParam();
  CMIDI2FunctionMapper& mapper = Controller("Unit", c.type);
  WritePage(mapper, c.page);
  // One broken marker makes the result false, while the other places are still filled.
  EXPECT_FALSE(Html::GenerateReference(mapper));
  const std::string page = Page(mapper);
  EXPECT_NE(page.find(c.untouched), std::string::npos) << page;
  EXPECT_NE(page.find("<!-- ###NAME -->Unit<!-- ###NAME_END -->"), std::string::npos);
  EXPECT_NE(LogText().find(c.logLine), std::string::npos);
  EXPECT_EQ(Opened().size(), c.type == 'X' ? 0u : 1u);  // a generic page only when complete
}

// The first occurrence of the marker is removed; the marker must be present.
std::string Without(std::string page, const std::string& marker) {
  page.erase(page.find(marker), marker.size());
  return page;
}

// Each untouched text shows the broken marker still directly followed by the next marker, whose
// own table was filled.
INSTANTIATE_TEST_SUITE_P(
    Cases, MissingMarkerTest,
    ::testing::Values(
        // The MIDI Mix's table 1 is in tabs, 2 is a button group, 4 its layers 2-8.
        MissingCase{"TabbedGroup", 'B', Without(Template(5), "<!-- ###TABLE1END -->"),
                    "CMIDI2FunctionMapper::GenerateReference error inserting table 1  [A]\n",
                    "<!-- ###TABLE1 -->\n<!-- ###TABLE2 -->\n<section><h3>Layer 1 Audio Mixer"},
        MissingCase{"ButtonGroup", 'B', Without(Template(5), "<!-- ###TABLE2END -->"),
                    "CMIDI2FunctionMapper::GenerateReference error inserting table 2  [B]\n",
                    "<!-- ###TABLE2 -->\n<!-- ###TABLE3 -->\n<table"},
        MissingCase{"UpperLayerButtons", 'B', Without(Template(5), "<!-- ###TABLE4 -->"),
                    "CMIDI2FunctionMapper::GenerateReference error inserting table 4  [C]\n",
                    "<!-- ###TABLE4END -->\n<!-- ###TABLE5 -->\n<table"},
        MissingCase{"GenericMixerButtons", 'X', Without(Template(3), "<!-- ###TABLE2END -->"),
                    "CMIDI2FunctionMapper::GenerateGenericReference error inserting table 1\n",
                    "<!-- ###TABLE2 -->\n<!-- ###TABLE3 -->\n<h2>Buttons Layer 2+</h2>"}),
    CaseName());

TEST_F(ReferenceTest, MissingPageIsLoggedAndNothingWritten) {
  // No template is written, so both the known-model and the generic path find no page.
  for (char type : {'B', 'X'}) {
    CMIDI2FunctionMapper& mapper = Controller(std::string("Unit ") + type, type);
    EXPECT_FALSE(Html::GenerateReference(mapper));
    // A failed generation creates no page file.
    EXPECT_FALSE(Exists(html / mapper.GetDevice()->mReferencePage));
  }
  const std::string log = LogText();
  EXPECT_NE(log.find("CMIDI2FunctionMapper::GenerateReference html empty\n"), std::string::npos);
  EXPECT_NE(log.find("CMIDI2FunctionMapper::GenerateGenericReference html empty\n"),
            std::string::npos);
  EXPECT_TRUE(Opened().empty());
}

TEST_F(ReferenceTest, PageThatCannotBeWrittenKeepsTheOldOne) {
  CMIDI2FunctionMapper& mapper = Controller("MIDI Mix", 'B');
  WritePage(mapper, Template(5));
  // The new page goes to a temporary file first; a folder in its place makes that write fail.
  MakeDirectory(html / "midimix.html.tmp");
  EXPECT_FALSE(Html::GenerateReference(mapper));
  EXPECT_EQ(Page(mapper), Template(5));
  EXPECT_TRUE(Opened().empty());  // the old page would show stale functions
  // The log names the final page path, not the temporary one.
  EXPECT_NE(LogText().find("GenerateReference page " + (html / "midimix.html").u8string() +
                           " not written"),
            std::string::npos);
}

TEST_F(ReferenceTest, OutsideTextIsEscapedOnThePageAndInTheLayerLine) {
  // The device name carries markup, which must reach the page escaped.
  CMIDIDevice& device = AddDevice("Desk <i>", 'X');
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&device);
  mapper.ApplyLine("P 0 chfader 1");
  mapper.ApplyLine("L1");  // the general key list, which the layer line shows on layer 2
  // The shortcut text tries to close the table and open a script.
  mapper.ApplyLine("K 5 shortcut csoa </table><script>x&y</script>");
  WritePage(mapper, Template(3));
  ASSERT_TRUE(Html::GenerateReference(mapper));
  const std::string page = Page(mapper);
  EXPECT_NE(page.find("K5 &lt;/table&gt;&lt;script&gt;x&amp;y&lt;/script&gt;"), std::string::npos)
      << page;
  EXPECT_NE(page.find("<!-- ###NAME -->Desk &lt;i&gt;<!-- ###NAME_END -->"), std::string::npos);
  // No raw script tag may survive anywhere on the page.
  EXPECT_EQ(page.find("<script>"), std::string::npos);

  // Clearing first leaves only what SendLayerInfo writes.
  pipe->lines.clear();
  mapper.SendLayerInfo();
  ASSERT_EQ(pipe->lines.size(), 1u);
  EXPECT_NE(pipe->lines[0].find("&lt;/table&gt;&lt;script&gt;"), std::string::npos);
  EXPECT_EQ(pipe->lines[0].find("<script>"), std::string::npos);
}

}  // namespace
}  // namespace zv::testing
