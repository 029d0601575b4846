/*
 * Tests filesystempath, which keeps its text as UTF-16 and converts to and from UTF-8, and how
 * known folders become paths. Folder paths are checked against a table of expected tails. Under
 * the TestFolders fixture they must sit under KnownFolderRoot(). With an empty root they come from
 * the platform: the shell's real folders on Windows, and elsewhere empty paths that leave the log
 * closed and settings unsaved.
 */
#include <gtest/gtest.h>

#include "TestFolders.h"
#include "support/KnownFolders.h"
#include "support/Log.h"
#include "support/Platform.h"
#include "support/Settings.h"
#include "support/TextConversion.h"
#include "support/filesystempath.h"

namespace zv {
namespace {

TEST(FilesystemPathTest, AppendJoinsWithBackslashAndConvertsUtf8) {
  filesystempath path("C:\\Users");
  // append returns the path itself, so calls chain; each two-byte UTF-8 sequence becomes one
  // UTF-16 unit in native().
  path.append("Gr\xC3\xB6\xC3\x9F").append("a.dat");
  EXPECT_EQ(path.native(), u"C:\\Users\\Gr\u00F6\u00DF\\a.dat");
  EXPECT_EQ(path.u8string(), "C:\\Users\\Gr\xC3\xB6\xC3\x9F\\a.dat");
  EXPECT_TRUE(filesystempath().empty());
}

TEST(FilesystemPathTest, LongComponentIsCutAt260Units) {
  // The 300-unit component is cut to kMaxComponentUnits, so the size is 1 for "x", 1 for the
  // joining backslash, plus the limit.
  const filesystempath path = filesystempath("x") / std::string(300, 'a');
  EXPECT_EQ(path.native().size(), 2u + filesystempath::kMaxComponentUnits);
}

struct FolderTail {
  platform::KnownFolder folder;
  std::u16string tail;
};
// Each row pairs a known folder with the suffix its path must end in; each tail starts with a
// backslash because it follows the root directly.
const FolderTail kFolderTails[] = {
    {platform::KnownFolder::RoamingAppData, u"\\AppData\\Roaming"},
    {platform::KnownFolder::LocalAppData, u"\\AppData\\Local"},
    {platform::KnownFolder::ProgramData, u"\\ProgramData"},
    {platform::KnownFolder::Documents, u"\\Documents"},
};

using KnownFolderTest = testing::TestFolders;

TEST_F(KnownFolderTest, RootHoldsEveryFolder) {
  const std::u16string root = Utf8ToUtf16(KnownFolderRoot());
  for (const auto& row : kFolderTails) {
    // Constructing from a KnownFolder resolves it to a full path; SCOPED_TRACE tags any failure
    // with that path.
    const filesystempath path(row.folder);
    SCOPED_TRACE(path.u8string());
    EXPECT_EQ(path.native(), root + row.tail);
    EXPECT_TRUE(IsDirectory(path));
  }
}

#ifdef _WIN32
bool EndsWith(const std::u16string& text, const std::u16string& tail) {
  // The size check comes first, so the start offset cannot wrap around for a text shorter than the
  // tail.
  return text.size() >= tail.size() &&
         text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(SystemKnownFolderTest, FoldersAreTheShellsOnDriveC) {
  // An empty root makes lookups use the shell's folders, and this test expects each of them on
  // drive C.
  SetKnownFolderRoot("");
  for (const auto& row : kFolderTails) {
    const filesystempath path(row.folder);
    SCOPED_TRACE(path.u8string());
    EXPECT_EQ(path.native().substr(0, 3), u"C:\\");
    EXPECT_TRUE(EndsWith(path.native(), row.tail));
    EXPECT_TRUE(testing::TestFolders::IsDirectory(path));
  }
}
#else
// Linux has no known folders: without a root every file of the product stays untouched.
TEST(SystemKnownFolderTest, WithoutARootNothingIsFoundOrWritten) {
  SetKnownFolderRoot("");
  for (const auto& row : kFolderTails) EXPECT_TRUE(filesystempath(row.folder).empty());
  OpenLog();
  EXPECT_FALSE(IsLogOpen());
  EXPECT_TRUE(GetSettingsPath().empty());
  bool mappersSaved = false;
  // SaveSettings reports failure for the missing path but still runs the callback it is given.
  EXPECT_FALSE(SaveSettings(Settings{}, [&] { mappersSaved = true; }));
  EXPECT_TRUE(mappersSaved);
}
#endif

}  // namespace
}  // namespace zv
