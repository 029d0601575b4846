#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/filesystempath.h"

namespace zv::testing {

// Gives each test empty known folders of its own, under a fresh temporary directory that is
// removed afterwards, so tests may run in parallel.
class TestFolders : public ::testing::Test {
 public:
  static filesystempath Folder(platform::KnownFolder folder) { return filesystempath(folder); }
  static bool Exists(const filesystempath& path);
  static bool IsDirectory(const filesystempath& path);
  // Reads and writes in text mode, as the product does.
  static std::string ReadText(const filesystempath& path);
  static void WriteText(const filesystempath& path, const std::string& text);
  // Byte for byte, with no line-end translation.
  static std::string ReadBytes(const filesystempath& path);
  static void WriteBytes(const filesystempath& path, const std::string& bytes);
  static void MakeDirectory(const filesystempath& path);
  static void Remove(const filesystempath& path);

 protected:
  void SetUp() override;
  void TearDown() override;

 private:
  std::string mRoot;
};

// Makes local time UTC for the whole process, so timestamps in tests are exact.
void UseUtcTimeZone();

}  // namespace zv::testing
