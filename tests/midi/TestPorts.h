#pragma once

// The MIDI ports tests plug in and play into: natively the in-memory ports of the virtual back
// end; on Windows ports of the test winmm.dll, which the back end reaches through the real
// Windows MIDI functions. Both offer the same test-side operations.
#ifdef _WIN32
#include "TestMidiPorts.h"
#else
#include "midi/virtual/VirtualMidiHub.h"
#endif

namespace zv::testing {

#ifdef _WIN32
using PortHub = testwinmm::TestMidiPorts;
#else
using PortHub = virtualmidi::VirtualMidiHub;
#endif

}  // namespace zv::testing
