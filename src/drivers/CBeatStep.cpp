/*
 * Sets up the BeatStep's controls with a system-exclusive parameter upload and describes its panel
 * for the layout view. SendPresetDump lists one setting per control, sends four parameter messages
 * for each with a pause after every message, and stops as soon as a send fails. BuildLayout lays
 * out the encoder numbers and pad notes that the upload assigns.
 */
#include "drivers/CBeatStep.h"

#include <vector>

#include "midi/CMIDIDevice.h"
#include "midi/LayoutCells.h"

#include "support/Log.h"

namespace {

// Parameters of one control (a mode, a channel, a number, a behaviour).
constexpr std::uint8_t kMode = 1;
constexpr std::uint8_t kChannel = 2;
constexpr std::uint8_t kNumber = 3;
constexpr std::uint8_t kBehaviour = 6;

constexpr std::uint8_t kModeControlChange = 1;
constexpr std::uint8_t kModeNote = 9;
constexpr std::uint8_t kBehaviourRelative3 = 3;
constexpr std::uint8_t kBehaviourGate = 1;

constexpr std::uint8_t kLargeEncoder = 0x30;
constexpr std::uint8_t kFirstEncoder = 0x20;
constexpr std::uint8_t kFirstPad = 0x70;

}  // namespace

void CBeatStep::SendPresetDump() {
  struct Setting {
    std::uint8_t control, mode, number, behaviour;
  };
  // The large encoder takes number 0, so the sixteen encoders can keep 1-16. With the pads, this
  // makes 1 + 16 + 16 = 33 settings, or 132 messages.
  std::vector<Setting> settings{{kLargeEncoder, kModeControlChange, 0, kBehaviourRelative3}};
  for (std::uint8_t n = 1; n <= 16; ++n) {
    // Encoder controls run from 0x20 to 0x2F. For example, n = 16 gives control 0x2F with number
    // 16.
    settings.push_back({static_cast<std::uint8_t>(kFirstEncoder + n - 1), kModeControlChange, n,
                        kBehaviourRelative3});
  }
  for (std::uint8_t n = 1; n <= 16; ++n) {
    // Pad controls run from 0x70 to 0x7F and become gated notes 1-16.
    settings.push_back(
        {static_cast<std::uint8_t>(kFirstPad + n - 1), kModeNote, n, kBehaviourGate});
  }
  // Four messages per setting.
  const UploadScope upload(*this, static_cast<std::uint32_t>(settings.size() * 4));
  for (const Setting& s : settings) {
    // Each control is set to channel 0 whatever its mode.
    const std::uint8_t parameters[4][2] = {
        {kMode, s.mode}, {kNumber, s.number}, {kChannel, 0}, {kBehaviour, s.behaviour}};
    for (const auto& [parameter, value] : parameters) {
      // Only the parameter, the control and the value change from message to message.
      const std::uint8_t message[12] = {0xF0, 0x00, 0x20,      0x6B,      0x7F,  0x42,
                                        0x02, 0x00, parameter, s.control, value, 0xF7};
      if (!SendUploadMessage(message, sizeof message, kUploadPauseNanoseconds)) {
        // Unplugged or closed meanwhile: the rest would go nowhere.
        zv::Log("BeatStep parameter upload stopped: %s is gone\n", GetDevice()->mName.c_str());
        return;
      }
    }
  }
}

void CBeatStep::BuildLayout(std::vector<ControlGroup>* layout) {
  using namespace ::layout;  // the layout below reads as the panel it describes
  if (!layout) return;
  // The first column also carries the large encoder (CC 0), and seven gaps pad its row to the
  // eight columns.
  layout->push_back(Group(
      "Encoders", kOwnFunctions, {"A/1/9", "2/10", "3/11", "4/12", "5/13", "6/14", "7/15", "8/16"},
      {Row("A", {CC(0), Gap(7)}), Row("1-8", {CC(1, 8)}), Row("9-16", {CC(9, 16)})}));
  layout->push_back(Group("Buttons", kSharedKeys,
                          {"1/9", "2/10", "3/11", "4/12", "5/13", "6/14", "7/15", "8/16"},
                          {Row("Pads 1-8", {N(1, 8)}), Row("Pads 9-16", {N(9, 16)})}));
}
