#include <memory>

#include "drivers/CBCF2000.h"
#include "drivers/CBeatStep.h"
#include "drivers/CGenericMIDIDevice.h"
#include "drivers/CKorgNanoControl.h"
#include "drivers/CMFTwister.h"
#include "drivers/CXTouchMini.h"
#include "drivers/MCUPro.h"
#include "midi/DriverFactory.h"

namespace {

using DriverCreator = std::unique_ptr<CMIDIDeviceHandler> (*)(CMIDIDevice*);

template <class Driver>
std::unique_ptr<CMIDIDeviceHandler> Create(CMIDIDevice* device) {
  return std::make_unique<Driver>(device);
}

// A shared driver in one model's variant: the arguments are the row's data.
template <class Driver, auto... arguments>
std::unique_ptr<CMIDIDeviceHandler> CreateVariant(CMIDIDevice* device) {
  return std::make_unique<Driver>(device, arguments...);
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
    {'G', CreateVariant<CBCF2000, BControlModel::kBCF2000>},
    {'H', CreateVariant<CBCF2000, BControlModel::kBCR2000>},
    {'I', Create<CMFTwister>},
    {'L', Create<CBeatStep>},
    {'M', Create<MCUPro>},
    {'N', CreateVariant<MCUPro, MCUPro::kXTouch>},
    {'P', Create<MCUPro>},
    {'Q', CreateVariant<MCUPro, MCUPro::kExtender>},
    {'R', CreateVariant<MCUPro, MCUPro::kExtender | MCUPro::kXTouch>},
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
