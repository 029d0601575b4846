/*
 * Leaves controllers as they are: no start-up bytes, a zero sysex buffer, no layout groups.
 */
#include "drivers/CGenericMIDIDevice.h"

void CGenericMIDIDevice::Initialize() {}

void CGenericMIDIDevice::OnSysEx(const std::uint8_t* data, std::uint16_t length) {
  (void)data, (void)length;
}

std::uint32_t CGenericMIDIDevice::GetSysExBufferSize() { return 0; }

void CGenericMIDIDevice::BuildLayout(std::vector<ControlGroup>* layout) { (void)layout; }
