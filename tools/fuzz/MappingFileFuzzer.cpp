// Feeds arbitrary text to the mapping-file reader. Whatever loads must save and load again to
// the very same file: a mapping that does not survive its own round trip loses the user's work.
// One exception is inherent to the format: a type record in the middle of a file changes which
// controllers are buttons after earlier bindings were filed, so such a file settles after its
// first save; from then on the round trip must hold.

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"

namespace {

std::string LoadAndWrite(const std::string& text, bool& loaded, bool& switched) {
  CMIDIDevice device;
  device.mName = "Fuzz";
  device.mType = 'X';
  CMIDI2FunctionMapper mapper(nullptr, &device);
  std::istringstream in(text);
  loaded = mapper.ReadMapping(in);
  switched = device.mTypeSwitched;
  return mapper.WriteMapping();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  bool loaded = false;
  bool switched = false;
  std::string saved = LoadAndWrite(input, loaded, switched);
  if (!loaded) return 0;
  bool reloaded = false;
  if (switched) {
    saved = LoadAndWrite(saved, reloaded, switched);
    if (!reloaded) std::abort();
  }
  const std::string again = LoadAndWrite(saved, reloaded, switched);
  if (!reloaded || again != saved) std::abort();
  return 0;
}
