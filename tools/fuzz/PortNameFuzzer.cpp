// Arbitrary bytes as a MIDI port name: the controller model it is taken for, and the names of the
// files kept for it (its mapping file and its device settings file). The model must follow from
// the name alone and be one the configuration table knows; a file name must be a single path
// component the file system takes: none of the characters Windows refuses in file names, no
// separator, valid UTF-16, at most 260 UTF-16 units per component.

#include <cstdint>
#include <string>

#include "FuzzChecks.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "midi/DeviceConfiguration.h"
#include "midi/DeviceIdentity.h"
#include "support/KnownFolders.h"
#include "support/Settings.h"

namespace {

using fuzzchecks::Check;

bool IsRefusedInFileName(char16_t u) {
  if (u < 0x20) return true;  // control characters, NUL among them
  switch (u) {
    case u'<':
    case u'>':
    case u':':
    case u'"':
    case u'/':
    case u'\\':
    case u'|':
    case u'?':
    case u'*':
      return true;
    default:
      return false;
  }
}

// `path` is `folder`, a separator and one component that the file system takes as a file name.
void CheckFileIn(const zv::filesystempath& folder, const zv::filesystempath& path,
                 const std::string& portName) {
  const std::u16string& text = path.native();
  const std::u16string& prefix = folder.native();
  const std::string shown = fuzzchecks::Escaped(portName) + " -> " + path.u8string();
  Check(text.size() > prefix.size() + 1 && text.compare(0, prefix.size(), prefix) == 0 &&
            text[prefix.size()] == u'\\',
        "the file lies directly in its folder", shown);
  const std::u16string name = text.substr(prefix.size() + 1);
  for (const char16_t u : name) {
    Check(!IsRefusedInFileName(u), "a file name has no character Windows refuses", shown);
  }
  Check(name != u"." && name != u"..", "a file name is no folder reference", shown);
  Check(fuzzchecks::IsValidUtf16(name), "a file name is valid UTF-16", shown);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u'\\', start);
    if (end == std::u16string::npos) end = text.size();
    Check(end - start <= zv::filesystempath::kMaxComponentUnits,
          "a path component has at most 260 UTF-16 units", shown);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CMIDIDevice device;
  static CMIDI2FunctionMapper* mapper = [] {
    zv::SetKnownFolderRoot(fuzzchecks::ScratchFolder().u8string());
    device.mName = "Fuzz";
    device.mType = 'X';
    return new CMIDI2FunctionMapper(nullptr, &device);  // lives as long as the process
  }();
  const std::string name(reinterpret_cast<const char*>(data), size);

  bool known = false;
  const char type = IdentifyPortName(name, known);
  bool knownAgain = !known;
  Check(IdentifyPortName(name, knownAgain) == type && knownAgain == known,
        "the model follows from the name alone", fuzzchecks::Escaped(name));
  Check(FindDeviceConfiguration(type) != nullptr, "the model has a configuration");
  Check(known == (type != 'X'), "only a generic controller is no known model");
  device.mName = name;
  device.IdentifyFromName();
  Check(device.mType == type && device.mKnownModel == known,
        "a device is identified by the same rules");

  CheckFileIn(zv::GetUserFolder(), mapper->GetMappingFilePath(), name);
  const zv::filesystempath settingsFolder =
      zv::filesystempath(zv::platform::KnownFolder::RoamingAppData) / "com.zelvane.MIDI";
  CheckFileIn(settingsFolder, device.GetDeviceSettingsPath(), name);
  return 0;
}
