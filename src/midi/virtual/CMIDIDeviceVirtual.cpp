/*
 * Identifies a virtual controller from its port name, and accepts only virtual outputs that the
 * hub agrees to open before the device sends to them.
 */
#include "midi/virtual/CMIDIDeviceVirtual.h"

#include "midi/virtual/CMIDIOutputVirtual.h"

void CMIDIDeviceVirtual::Identify() {
  IdentifyFromName();
  SetId(mType);
}

int CMIDIDeviceVirtual::SetOutput(CMIDIOutput* output) {
  auto* port = dynamic_cast<CMIDIOutputVirtual*>(output);
  if (!port) return -1;
  auto& hub = virtualmidi::VirtualMidiHub::Instance();
  if (!hub.OpenOutput(port->mPort)) return -1;
  mOutputPort = port->mPort;
  return 0;
}

bool CMIDIDeviceVirtual::UsesOutput(CMIDIOutput* output) {
  auto* port = dynamic_cast<CMIDIOutputVirtual*>(output);
  return port && port->mPort == mOutputPort;
}
