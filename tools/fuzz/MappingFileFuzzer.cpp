// Feeds arbitrary text to the mapping-file reader. Whatever loads must save and load again to
// the very same file: a mapping that does not survive its own round trip loses the user's work.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"

namespace {

std::string LoadAndWrite(const std::string& text, bool& loaded) {
  CMIDIDevice device;
  device.mName = "Fuzz";
  device.mType = 'X';
  CMIDI2FunctionMapper mapper(nullptr, &device);
  std::istringstream in(text);
  loaded = mapper.ReadMapping(in);
  return mapper.WriteMapping();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  bool loaded = false;
  const std::string first = LoadAndWrite(input, loaded);
  if (!loaded) return 0;
  bool reloaded = false;
  const std::string second = LoadAndWrite(first, reloaded);
  if (!reloaded || second != first) std::abort();
  return 0;
}
