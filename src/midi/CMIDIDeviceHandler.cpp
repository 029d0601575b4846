/*
 * Default plumbing for a controller driver. Sends go through the manager singleton on behalf of
 * the owning device, and the control protocol is read from the device's mode tables. Long uploads
 * are paced and counted: an UploadScope sets the expected total, each SendUploadMessage raises the
 * sent count, and UploadProgress on another thread reads the fraction until the scope resets both
 * to zero.
 */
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

// Delta controls give 3 before anything else. A device with per-control modes gives 1 only for a
// controller in Button mode. Any other device gives 1 only for listed button controllers, and
// everything else gives 2.
std::uint32_t CMIDIDeviceHandler::GetControlProtocol(std::uint8_t controller) {
  if (mDevice->IsDeltaControl(controller)) return 3;
  if (mDevice->mPerControlModes) return mDevice->GetControlMode(controller) == 1 ? 1 : 2;
  return mDevice->mButtonControls.count(controller) ? 1 : 2;
}

bool CMIDIDeviceHandler::UploadMayContinue() const {
  const CMIDIManager* manager = CMIDIManager::PeekInstance();
  return manager && manager->mOpen && manager->mMonitorRunning && !mDevice->mPortGone;
}

float CMIDIDeviceHandler::UploadProgress() const {
  const std::uint32_t total = mUploadTotal.load();
  // A total of 0 means no UploadScope is alive. Progress is capped at 1; for example, 30 of 120
  // sent gives 0.25.
  if (total == 0) return -1.0f;
  const std::uint32_t sent = mUploadSent.load();
  return sent >= total ? 1.0f : static_cast<float>(sent) / static_cast<float>(total);
}

CMIDIDeviceHandler::UploadScope::UploadScope(CMIDIDeviceHandler& handler, std::uint32_t messages)
    : mHandler(handler) {
  mHandler.mUploadSent = 0;
  mHandler.mUploadTotal = messages;
}

CMIDIDeviceHandler::UploadScope::~UploadScope() {
  mHandler.mUploadTotal = 0;
  mHandler.mUploadSent = 0;
}

bool CMIDIDeviceHandler::SendUploadMessage(const std::uint8_t* data, std::uint16_t length,
                                           std::int64_t pauseNanoseconds) {
  if (!UploadMayContinue()) return false;
  // Counted before the send, so the bar moves even if this is the last message allowed; a leading
  // 0xF0 takes the SysEx path.
  ++mUploadSent;
  if (length > 0 && data[0] == 0xF0) {
    SendSysExBytes(data, length);
  } else {
    SendBytes(data, length);
  }
  zv::Clock& clock = zv::GetClock();
  clock.SleepUntil(clock.SteadyNanoseconds() + pauseNanoseconds);
  return UploadMayContinue();
}
