/*
 * Builds a configured device of the given type and writes the mapping that a mapper created over
 * it produces. That text is offered whole, as lines without trailing carriage returns, or cut down
 * to one section.
 */
#include "DefaultMappingFixture.h"

#include <sstream>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"

namespace zv::testing {

std::string DefaultMappingFixture::DefaultMappingText(char type) {
  CMIDIDevice device;
  device.mName = std::string("Default mapping of ") + type;
  device.mType = type;
  // The configuration decides which controllers are buttons, and buttons go to the key lists.
  device.ConfigureDevice();
  CMIDI2FunctionMapper mapper(nullptr, &device);
  return mapper.WriteMapping();
}

std::vector<std::string> DefaultMappingFixture::DefaultMappingLines(char type) {
  std::vector<std::string> lines;
  std::istringstream in(DefaultMappingText(type));
  for (std::string line; std::getline(in, line);) {
    // Lines compare the same whichever line ending the writer used.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> DefaultMappingFixture::Section(const std::vector<std::string>& lines,
                                                        const std::string& from) {
  std::vector<std::string> section;
  bool inside = false;
  for (const std::string& line : lines) {
    // The break test comes before the match, so a `from` line starting with "# " is kept; for
    // example, {"# A", "x", "# B"} from "# A" gives {"# A", "x"}.
    if (inside && line.rfind("# ", 0) == 0) break;
    if (line == from) inside = true;
    if (inside) section.push_back(line);
  }
  return section;
}

}  // namespace zv::testing
