#include <memory>

#include "drivers/CBCF2000.h"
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

// One driver class for both B-Control models; the row says which model it drives.
template <BControlModel model>
std::unique_ptr<CMIDIDeviceHandler> CreateBControl(CMIDIDevice* device) {
  return std::make_unique<CBCF2000>(device, model);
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
    {'G', CreateBControl<BControlModel::kBCF2000>},
    {'H', CreateBControl<BControlModel::kBCR2000>},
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
