// Arbitrary bytes as the settings file "settings-v2.dat". Reading never fails; what it reads must
// write back to a file that reads again to the same settings; and a file whose first line is not
// the header changes nothing.

#include <cstdint>
#include <fstream>
#include <string>

#include "FuzzChecks.h"
#include "support/Platform.h"
#include "support/Settings.h"

namespace {

using fuzzchecks::Check;

// Values no file is likely to hold, so a change shows.
constexpr std::int64_t kUntouched = 0x5E771E;
constexpr std::int64_t kOther = -0x5E771E;

const zv::filesystempath& ScratchFile() {
  static const zv::filesystempath path =
      zv::filesystempath(fuzzchecks::ScratchFolder().u8string()) / zv::kSettingsFileName;
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zv::filesystempath& path = ScratchFile();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(zv::platform::ToFsPath(path.native()), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "the scratch file is written");
  }

  zv::Settings first;
  first.updateChecked = kUntouched;
  zv::LoadSettings(first, path);
  const std::string header = std::string(zv::kSettingsHeader) + "\n";
  if (bytes.compare(0, header.size(), header) != 0) {
    Check(first.updateChecked == kUntouched, "a file without the header line changes nothing");
  }

  Check(zv::WriteSettingsFile(first, path), "the settings are written");
  zv::Settings second;
  second.updateChecked = kOther;
  zv::LoadSettings(second, path);
  Check(second.updateChecked == first.updateChecked, "written settings read back the same",
        std::to_string(first.updateChecked) + " became " + std::to_string(second.updateChecked));
  return 0;
}
