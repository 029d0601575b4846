#include <gtest/gtest.h>

#include "TestFolders.h"
#include "support/Platform.h"
#include "support/filesystempath.h"

namespace zv {
namespace {

TEST(FilesystemPathTest, AppendJoinsWithBackslashAndConvertsUtf8) {
  filesystempath path("C:\\Users");
  path.append("Gr\xC3\xB6\xC3\x9F").append("a.dat");
  EXPECT_EQ(path.native(), u"C:\\Users\\Gr\u00F6\u00DF\\a.dat");
  EXPECT_EQ(path.u8string(), "C:\\Users\\Gr\xC3\xB6\xC3\x9F\\a.dat");
  EXPECT_TRUE(filesystempath().empty());
}

TEST(FilesystemPathTest, LongComponentIsCutAt260Units) {
  const filesystempath path = filesystempath("x") / std::string(300, 'a');
  EXPECT_EQ(path.native().size(), 2u + filesystempath::kMaxComponentUnits);
}

using KnownFolderTest = testing::TestFolders;

TEST_F(KnownFolderTest, FoldersAreWhereTheProductExpectsThem) {
  struct Case {
    platform::KnownFolder folder;
    std::u16string tail;
  };
  const Case cases[] = {
      {platform::KnownFolder::RoamingAppData, u"\\AppData\\Roaming"},
      {platform::KnownFolder::LocalAppData, u"\\AppData\\Local"},
      {platform::KnownFolder::ProgramData, u"ProgramData"},
      {platform::KnownFolder::Documents, u"Documents"},
  };
  for (const auto& c : cases) {
    const filesystempath path(c.folder);
    SCOPED_TRACE(path.u8string());
    ASSERT_GE(path.native().size(), c.tail.size());
    EXPECT_EQ(path.native().substr(path.native().size() - c.tail.size()), c.tail);
    EXPECT_TRUE(IsDirectory(path));
#ifdef _WIN32
    // Inside the Wine prefix (or on a real system), folders sit on drive C.
    EXPECT_EQ(path.native().substr(0, 3), u"C:\\");
#endif
  }
}

}  // namespace
}  // namespace zv
