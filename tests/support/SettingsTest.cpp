/*
 * Tests settings loading and saving, plus the per-user copy of the installed HTML pages, all
 * inside the clean folders that TestFolders sets up around each test. Most load cases go through
 * LoadFrom, which writes the settings text into the per-user folder, seeds updateChecked with
 * kDefault and returns whatever LoadSettings leaves there. Getting kDefault back therefore means
 * the file, or the line, was refused. The save tests check that SaveSettings writes signed
 * decimals through a temporary file and always runs its callback, even when the write fails.
 */
#include <gtest/gtest.h>

#include "CaseName.h"

#include "ManualClock.h"
#include "TestFolders.h"
#include "support/Log.h"
#include "support/Settings.h"

namespace zv {
namespace {

// Seeded into updateChecked before each load; no row expects it from a file, so getting it back
// means nothing was loaded.
constexpr std::int64_t kDefault = 1'650'000'000;

class SettingsTest : public testing::TestFolders {
 protected:
  filesystempath SettingsPath() const {
    return Folder(platform::KnownFolder::RoamingAppData) / kProductFolderName / kSettingsFileName;
  }

  // The per-user folder is made first because WriteText writes inside it. Seeding kDefault before
  // LoadSettings lets a refused file, or one with no valid entry, come back unchanged.
  std::int64_t LoadFrom(const std::string& text) {
    MakeDirectory(Folder(platform::KnownFolder::RoamingAppData) / kProductFolderName);
    WriteText(SettingsPath(), text);
    Settings settings;
    settings.updateChecked = kDefault;
    LoadSettings(settings, SettingsPath());
    return settings.updateChecked;
  }
};

struct LoadCase {
  const char* name;
  const char* text;
  std::int64_t expected;
  // Printing only the row name keeps failure messages from dumping the raw settings text.
  friend void PrintTo(const LoadCase& row, std::ostream* os) { *os << row.name; }
};

class SettingsLoadTest : public SettingsTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(SettingsLoadTest, Loads) { EXPECT_EQ(LoadFrom(GetParam().text), GetParam().expected); }

// The header must be the first line and match exactly: a trailing blank or other text leaves the
// whole file unread. Values are whole tokens after the key, separated by blanks or tabs. Words
// after the token are ignored, but characters glued to it (12x, 1?0) refuse that line only. Values
// up to 2^64−1 are accepted and land in int64 by wrap-around: 18446744073709551615 is 2^64−1 and
// reads back as −1, while 2^64 is refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsLoadTest,
    ::testing::Values(
        LoadCase{"Plain", "# Trovia Settings\nupdate_checked 1700000000\n", 1'700'000'000},
        LoadCase{"NoFinalLineEnd", "# Trovia Settings\nupdate_checked 42", 42},
        LoadCase{"CommentsBlanksUnknownKeys",
                 "# Trovia Settings\n\n# note\nlayout 7\nupdate_checked\t 99 trailing words\n\n",
                 99},
        LoadCase{"LastEntryWins", "# Trovia Settings\nupdate_checked 1\nupdate_checked 2\n", 2},
        LoadCase{"NegativeWrapsBack", "# Trovia Settings\nupdate_checked -5\n", -5},
        LoadCase{"Largest", "# Trovia Settings\nupdate_checked 18446744073709551615\n", -1},
        LoadCase{"HeaderWithTrailingBlank", "# Trovia Settings \nupdate_checked 42\n", kDefault},
        LoadCase{"WrongHeader", "# Other Settings\nupdate_checked 42\n", kDefault},
        LoadCase{"EmptyFile", "", kDefault},
        // A corrupt value is skipped and the rest of the file still counts.
        LoadCase{"NotANumber", "# Trovia Settings\nupdate_checked abc\n", kDefault},
        LoadCase{"TrailingGarbage", "# Trovia Settings\nupdate_checked 12x\n", kDefault},
        LoadCase{"TooLarge", "# Trovia Settings\nupdate_checked 18446744073709551616\n", kDefault},
        LoadCase{"MissingValue", "# Trovia Settings\nupdate_checked\n", kDefault},
        LoadCase{"CorruptThenGood", "# Trovia Settings\nupdate_checked 1?0\nupdate_checked 7\n",
                 7}),
    testing::CaseName());

// No file is written here, so LoadSettings must leave the seeded value alone.
TEST_F(SettingsTest, MissingFileKeepsDefaults) {
  Settings settings;
  settings.updateChecked = kDefault;
  LoadSettings(settings, SettingsPath());
  EXPECT_EQ(settings.updateChecked, kDefault);
}

TEST_F(SettingsTest, CorruptValueIsLogged) {
  // A UTC zone and a manual clock make the log timestamp fixed, so the whole log can be compared
  // exactly.
  testing::UseUtcTimeZone();
  testing::ManualClock clock(0, 1'700'000'000);
  testing::ScopedClock scoped(clock);
  const filesystempath log = Folder(platform::KnownFolder::Documents) / kLogFileName;
  WriteText(log, "");
  OpenLog();
  // The %s in the value must appear literally in the log line.
  EXPECT_EQ(LoadFrom("# Trovia Settings\nupdate_checked 12%sx\n"), kDefault);
  CloseLog();
  // The log is read only after CloseLog. It holds kLogSeparator, then one line quoting the refused
  // value.
  EXPECT_EQ(ReadText(log), std::string(kLogSeparator) +
                               "2023-11-14 22:13:20: LoadSettings() ignored update_checked value "
                               "\"12%sx\"\n");
}

TEST_F(SettingsTest, SaveThenLoadRoundTrips) {
  for (const std::int64_t value :
       {std::int64_t{1'700'000'123}, std::int64_t{0}, std::int64_t{-42}, INT64_MAX, INT64_MIN}) {
    SCOPED_TRACE(value);
    Settings saved;
    saved.updateChecked = value;
    bool mappersSaved = false;
    // The callback must run on a successful save. Loading through GetSettingsPath checks that it
    // names the same file SettingsPath builds.
    ASSERT_TRUE(SaveSettings(saved, [&] { mappersSaved = true; }));
    EXPECT_TRUE(mappersSaved);
    Settings loaded;
    LoadSettings(loaded, GetSettingsPath());
    EXPECT_EQ(loaded.updateChecked, value);
  }
  // INT64_MIN is saved last, so the file left behind shows how values are written: the header
  // line, then a signed decimal.
  EXPECT_EQ(ReadText(SettingsPath()), "# Trovia Settings\nupdate_checked -9223372036854775808\n");
  // Saving goes through a .tmp file next to the target, which must be gone afterwards.
  EXPECT_FALSE(Exists(filesystempath(SettingsPath().u8string() + ".tmp")));
}

TEST_F(SettingsTest, SettingsPathCreatesThePerUserFolder) {
  const filesystempath folder = Folder(platform::KnownFolder::RoamingAppData) / kProductFolderName;
  ASSERT_FALSE(Exists(folder));
  // GetSettingsPath also creates the per-user folder, which did not exist before the call.
  EXPECT_EQ(GetSettingsPath(), folder / "settings-v2.dat");
  EXPECT_TRUE(IsDirectory(folder));
}

TEST_F(SettingsTest, FailedWriteLeavesOldFileAndStillSavesMappings) {
  const std::string old = "# Trovia Settings\nupdate_checked 5\n";
  MakeDirectory(Folder(platform::KnownFolder::RoamingAppData) / kProductFolderName);
  WriteText(SettingsPath(), old);
  // Something in the way of the temporary file makes the write fail.
  MakeDirectory(filesystempath(SettingsPath().u8string() + ".tmp") / "blocker");

  Settings settings;
  settings.updateChecked = 77;
  bool mappersSaved = false;
  // A failed save returns false but still runs the callback, and the old file is left untouched.
  EXPECT_FALSE(SaveSettings(settings, [&] { mappersSaved = true; }));
  EXPECT_TRUE(mappersSaved);
  EXPECT_EQ(ReadText(SettingsPath()), old);
}

class HtmlFolderTest : public testing::TestFolders {
 protected:
  // A nested file in img lets the test check that the copy takes subfolders too.
  void SetUp() override {
    TestFolders::SetUp();
    MakeDirectory(GetInstalledHtmlFolder() / "img");
    WriteText(GetInstalledHtmlFolder() / "update.html", "v1");
    WriteText(GetInstalledHtmlFolder() / "img" / "logo.svg", "<svg/>");
  }
};

TEST_F(HtmlFolderTest, CopiesOncePerProcessAndAgainWhenTheCopyIsGone) {
  const filesystempath copy = GetUserHtmlFolder();
  EnsureHtmlFolder();
  EXPECT_EQ(ReadText(copy / "update.html"), "v1");
  EXPECT_EQ(ReadText(copy / "img" / "logo.svg"), "<svg/>");

  // Already copied in this process: a newer installed page is not copied again.
  WriteText(GetInstalledHtmlFolder() / "update.html", "v2");
  // The copy counts as done for this process, so the changed installed page is not copied again.
  EnsureHtmlFolder();
  EXPECT_EQ(ReadText(copy / "update.html"), "v1");

  // The user removed the copy: it comes back, over whatever is left, without asking.
  Remove(copy);
  // Once the copy is gone, it is made again from the installed folder, which now holds v2.
  EnsureHtmlFolder();
  EXPECT_EQ(ReadText(copy / "update.html"), "v2");
  EXPECT_EQ(ReadText(copy / "img" / "logo.svg"), "<svg/>");
}

}  // namespace
}  // namespace zv
