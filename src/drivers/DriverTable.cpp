#include <memory>

#include "drivers/CBeatStep.h"
#include "drivers/CGenericMIDIDevice.h"
#include "drivers/CKorgNanoControl.h"
#include "drivers/CMFTwister.h"
#include "drivers/CXTouchMini.h"
#include "midi/DriverFactory.h"

namespace {

using DriverCreator = std::unique_ptr<CMIDIDeviceHandler> (*)(CMIDIDevice*);

template <class Driver>
std::unique_ptr<CMIDIDeviceHandler> Create(CMIDIDevice* device) {
  return std::make_unique<Driver>(device);
}

struct DriverRow {
  char type;
  DriverCreator create;
};

// Which driver each controller model gets. A model without a row has none: its configuration
// and built-in layout describe it completely ('B', 'E', 'J', 'K').
constexpr DriverRow kDrivers[] = {
    {'D', Create<CKorgNanoControl>},
    {'F', Create<CXTouchMini>},
    // {'G', Create<CBCF2000>},
    // {'H', Create<CBCF2000>},
    {'I', Create<CMFTwister>},
    {'L', Create<CBeatStep>},
    // {'M', Create<MCUPro>},
    // {'N', (X-Touch variant of MCUPro)},
    // {'P', Create<MCUPro>},
    // {'Q', (extender variant of MCUPro)},
    // {'R', (extender and X-Touch variant of MCUPro)},
    {'X', Create<CGenericMIDIDevice>},
    {'Y', Create<CGenericMIDIDevice>},
};

}  // namespace

std::unique_ptr<CMIDIDeviceHandler> CreateDriverFor(char type, CMIDIDevice* device) {
  for (const DriverRow& row : kDrivers) {
    if (row.type == type) return row.create(device);
  }
  return nullptr;
}
