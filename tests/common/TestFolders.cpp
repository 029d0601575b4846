/*
 * Gives each test its own known-folder root: a directory under the system temp path, named from
 * two random_device draws, is created and made the known-folder root. TearDown closes the log,
 * resets the root to empty and deletes the whole tree. The static helpers turn a filesystempath
 * into a std::filesystem path through Fs, so they read and write the same places the product uses.
 * UseUtcTimeZone switches the process's local time to UTC.
 */
#include "TestFolders.h"

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "support/KnownFolders.h"
#include "support/Log.h"
#include "support/Platform.h"

namespace zv::testing {
namespace {

// Goes through the platform conversion, so paths are encoded as the product encodes them.
std::filesystem::path Fs(const filesystempath& path) { return platform::ToFsPath(path.native()); }

}  // namespace

void TestFolders::SetUp() {
  std::random_device random;
  const auto root = std::filesystem::temp_directory_path() /
                    ("trovia-test-" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(root);
  mRoot = root.u8string();
  SetKnownFolderRoot(mRoot);
}

void TestFolders::TearDown() {
  // The log is closed first, then the root is reset, then the folder is removed.
  CloseLog();
  SetKnownFolderRoot("");
  std::error_code ec;
  // Removal errors are dropped through ec, so a leftover folder never fails the test.
  std::filesystem::remove_all(std::filesystem::u8path(mRoot), ec);
}

bool TestFolders::Exists(const filesystempath& path) {
  std::error_code ec;
  return std::filesystem::exists(Fs(path), ec);
}

bool TestFolders::IsDirectory(const filesystempath& path) {
  std::error_code ec;
  return std::filesystem::is_directory(Fs(path), ec);
}

std::string TestFolders::ReadText(const filesystempath& path) {
  std::ifstream in(Fs(path));
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void TestFolders::WriteText(const filesystempath& path, const std::string& text) {
  std::ofstream out(Fs(path), std::ios::out | std::ios::trunc);
  out << text;
  // ASSERT only ends this helper; the calling test continues unless it checks for fatal failures.
  ASSERT_TRUE(out.good()) << path.u8string();
}

std::string TestFolders::ReadBytes(const filesystempath& path) {
  std::ifstream in(Fs(path), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void TestFolders::WriteBytes(const filesystempath& path, const std::string& bytes) {
  std::ofstream out(Fs(path), std::ios::binary | std::ios::trunc);
  out << bytes;
  ASSERT_TRUE(out.good()) << path.u8string();
}

void TestFolders::MakeDirectory(const filesystempath& path) {
  std::error_code ec;
  std::filesystem::create_directories(Fs(path), ec);
  ASSERT_FALSE(ec) << path.u8string() << ": " << ec.message();
}

void TestFolders::Remove(const filesystempath& path) {
  std::error_code ec;
  std::filesystem::remove_all(Fs(path), ec);
}

void UseUtcTimeZone() {
#ifdef _WIN32
  // The variable is set first and tzset applied after it, because the C time functions read TZ
  // only when tzset runs.
  _putenv("TZ=UTC0");
  _tzset();
#else
  setenv("TZ", "UTC0", 1);
  tzset();
#endif
}

}  // namespace zv::testing
