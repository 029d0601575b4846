#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/filesystempath.h"

namespace zv::testing {

// Gives each test clean known folders. Natively they live in a fresh temporary directory; under
// Windows (Wine) they are the prefix's real folders, from which the product's files are removed
// before and after each test.
class TestFolders : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  static filesystempath Folder(platform::KnownFolder folder) { return filesystempath(folder); }
  static bool Exists(const filesystempath& path);
  static bool IsDirectory(const filesystempath& path);
  // Reads and writes in text mode, as the product does.
  static std::string ReadText(const filesystempath& path);
  static void WriteText(const filesystempath& path, const std::string& text);
  static void MakeDirectory(const filesystempath& path);
  static void Remove(const filesystempath& path);

 private:
  void RemoveProductFiles();
  std::string mRoot;
};

// Makes local time UTC for the whole process, so timestamps in tests are exact.
void UseUtcTimeZone();

}  // namespace zv::testing
