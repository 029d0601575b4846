#include "midi/CMIDIDeviceHandler.h"

#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"

void CMIDIDeviceHandler::SendBytes(const std::uint8_t* data, std::uint16_t length) {
  CMIDIManager::GetInstance()->Send(data, length, mDevice);
}

void CMIDIDeviceHandler::SendSysExBytes(const std::uint8_t* data, std::uint16_t length) {
  CMIDIManager::GetInstance()->SendSysEx(data, length, mDevice);
}

std::uint32_t CMIDIDeviceHandler::GetControlProtocol(std::uint8_t controller) {
  if (mDevice->IsDeltaControl(controller)) return 3;
  if (mDevice->mPerControlModes) return mDevice->GetControlMode(controller) == 1 ? 1 : 2;
  return mDevice->mButtonControls.count(controller) ? 1 : 2;
}
