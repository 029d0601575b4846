#pragma once

#include <memory>

class CMIDIDevice;
class CMIDIDeviceHandler;

// The driver of a type letter, or null when the model has none. Defined with the drivers, in one
// table, so adding a model's driver is one line there.
std::unique_ptr<CMIDIDeviceHandler> CreateDriverFor(char type, CMIDIDevice* device);
