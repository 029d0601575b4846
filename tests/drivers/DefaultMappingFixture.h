#pragma once

#include <string>
#include <vector>

#include "TestFolders.h"

namespace zv::testing {

// Installs a model's built-in mapping on a fresh controller of that type (no mapping file yet,
// as on first use) and reads it back as the mapping file the plug-in would save.
class DefaultMappingFixture : public TestFolders {
 protected:
  // The saved file's text of a controller of `type` after its defaults were installed.
  static std::string DefaultMappingText(char type);
  // The same, one entry per line.
  static std::vector<std::string> DefaultMappingLines(char type);
  // The lines of the saved file from the first line equal to `from` up to, not including, the
  // next line starting with "# " (one section of the file), or empty when there is none.
  static std::vector<std::string> Section(const std::vector<std::string>& lines,
                                          const std::string& from);
};

}  // namespace zv::testing
