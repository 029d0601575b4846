#include "midi/CMIDIDeviceHandler.h"

#include "midi/CMIDIDevice.h"
#include "midi/CMIDIManager.h"
#include "support/Clock.h"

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

bool CMIDIDeviceHandler::UploadMayContinue() const {
  const CMIDIManager* manager = CMIDIManager::PeekInstance();
  return manager && manager->mOpen && manager->mMonitorRunning && !mDevice->mPortGone;
}

bool CMIDIDeviceHandler::SendUploadMessage(const std::uint8_t* data, std::uint16_t length,
                                           std::int64_t pauseNanoseconds) {
  if (!UploadMayContinue()) return false;
  if (length > 0 && data[0] == 0xF0) {
    SendSysExBytes(data, length);
  } else {
    SendBytes(data, length);
  }
  zv::Clock& clock = zv::GetClock();
  clock.SleepUntil(clock.SteadyNanoseconds() + pauseNanoseconds);
  return UploadMayContinue();
}
