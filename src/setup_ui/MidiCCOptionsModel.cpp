/*
 * Backs the MIDI Message Type dialog: it reads and sets a generic controller's per-number control
 * mode on the device, then saves the device's settings.
 */
#include "setup_ui/MidiCCOptionsModel.h"

#include "midi/CMIDIDevice.h"
#include "support/Log.h"

namespace zv::setup {

bool MidiCCOptionsModel::IsAvailable(const ReceivedMessage& message) {
  // Requires a control change, a device, and a device with per-control modes; a message without a
  // device is refused.
  return message.kind == 'C' && message.device && message.device->mPerControlModes;
}

std::vector<std::string> MidiCCOptionsModel::ModeNames() {
  std::vector<std::string> names;
  for (std::uint32_t mode = 0; mode < kModeCount; ++mode) {
    names.emplace_back(CMIDIDevice::ControlModeName(mode));
  }
  return names;
}

MidiCCOptionsModel::MidiCCOptionsModel(const ReceivedMessage& message, std::string rowText)
    : mMessage(message), mRowText(std::move(rowText)) {
  // When the dialog is not available, mode stays 0.
  if (IsAvailable(mMessage))
    mode = static_cast<int>(mMessage.device->GetControlMode(mMessage.number));
}

bool MidiCCOptionsModel::Apply(const std::vector<ReceivedMessage>& received) {
  // The mode must lie in 0..6; for example, 7 or -1 returns false and changes nothing.
  if (!IsAvailable(mMessage) || mode < 0 || mode >= kModeCount) return false;
  CMIDIDevice& device = *mMessage.device;
  const auto chosen = static_cast<std::uint32_t>(mode);
  zv::Log("MidiCCOptionsModel::Apply() %s: controller %u mode %s%s", device.mName.c_str(),
          static_cast<unsigned>(mMessage.number), CMIDIDevice::ControlModeName(chosen),
          applyToAll ? " for every received control change" : "");
  if (applyToAll) {
    // With applyToAll, only the control changes in received that came from this device are set; a
    // number listed twice is simply set twice.
    for (const ReceivedMessage& message : received) {
      if (message.kind == 'C' && message.device == &device) {
        device.SetControlMode(message.number, chosen);
      }
    }
  } else {
    device.SetControlMode(mMessage.number, chosen);
  }
  // A mode chosen by hand is the user's work: kept at once, not only with the next mapping save.
  device.SaveDeviceSettings();
  return true;
}

}  // namespace zv::setup
