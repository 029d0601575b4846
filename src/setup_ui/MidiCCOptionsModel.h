#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup_ui/ReceivedMessage.h"

namespace zv::setup {

// The "MIDI Message Type" dialog: how a generic controller's control change is read (button,
// absolute or one of the relative encodings), for the selected message or every control change
// received from its controller.
class MidiCCOptionsModel {
 public:
  static constexpr int kModeCount = 7;
  static constexpr char kTitle[] = "MIDI Message Type";
  static constexpr char kApplyToAllText[] = "Apply to all received CC messages.";

  // Whether the dialog can be opened for the message: a control change from a controller whose
  // modes are chosen per controller number.
  static bool IsAvailable(const ReceivedMessage& message);
  // "Unknown", "Button", "Absolute", "Relative-Mackie", "Relative-1", "Relative-2", "Relative-3".
  static std::vector<std::string> ModeNames();

  // `rowText`: the message's row in the Assign window's list, shown at the top.
  MidiCCOptionsModel(const ReceivedMessage& message, std::string rowText);

  const std::string& RowText() const { return mRowText; }

  // What the controls hold: the mode chosen (the controller's mode at opening) and the tick box.
  int mode = 0;
  bool applyToAll = false;

  // "OK": the chosen mode for the message's controller number, or with applyToAll for every
  // control change in `received` from the same controller; the modes are saved with the
  // controller's settings. The caller then rebuilds the messages' labels. False when nothing
  // could be set (the message is not one the dialog is for, or the mode is out of range).
  bool Apply(const std::vector<ReceivedMessage>& received);

 private:
  ReceivedMessage mMessage;
  std::string mRowText;
};

}  // namespace zv::setup
