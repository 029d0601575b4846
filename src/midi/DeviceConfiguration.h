#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "midi/ControlGroup.h"

// The fixed configuration of a controller model, chosen by its type letter.
struct DeviceConfiguration {
  // Lights the mapping engine refreshes and switches off at disconnect, in refresh order; a
  // number listed twice is refreshed twice.
  std::vector<std::uint8_t> ledControls;
  std::vector<std::uint8_t> buttonControls;
  std::vector<std::uint8_t> deltaControls;
  std::vector<std::uint8_t> touchControls;
  // Controls whose labels the display strips show: upper row first, then the lower row.
  std::vector<std::uint8_t> labelControls;
  bool touchControlsAreNotes = false;
  bool ledByControlChange = false;
  bool releaseMessages = false;
  bool valueFeedback = false;
  bool throttleFeedback = false;
  // A generic controller: no known model, and every controller number has a mode of its own.
  bool generic = false;
  std::string referencePage;

  // What the rest of the system asks of a model instead of its type letter.
  // Control-change feedback goes out on this channel whatever channel the record names (the
  // controller listens there only); kRecordChannel keeps the record's channel.
  static constexpr int kRecordChannel = -1;
  int controlFeedbackChannel = kRecordChannel;
  // Note feedback is on or off only: any value but 0 is sent as 1.
  bool binaryNoteFeedback = false;
  // The controller shows what its own controls sent by itself, so the values an action
  // broadcasts are not sent back to it.
  bool echoesOwnFeedback = false;
  // Any value of a button counts as a press (buttons that may be set to send 0 when pressed).
  bool pressOnAnyValue = false;
  // Left out of device reports until it has sent something: its first port answers for a unit
  // that may not be there.
  bool reportedAfterData = false;
  // Motor faders follow the X-Touch's own 14-bit curve.
  bool xtouchFaderCurve = false;
  // The user may switch the controller to another protocol (the mapping file's type line, the
  // controller options); other models only after they were switched once.
  bool protocolSwitchable = false;
  // The button lights show only what the plug-in sent them (the controller lights nothing by
  // itself), so a layer or bank switch resends only the lights whose state changed. Controllers
  // that toggle their own lights get every light again on each switch, which also corrects them.
  bool lightsOnlyFromHost = false;
};

// The configuration of a type letter, or null for a letter that has none.
const DeviceConfiguration* FindDeviceConfiguration(char type);

// Whether the model's reference layout is built in here rather than described by its driver.
bool HasBuiltInLayout(char type);
// The built-in reference layout of the model; empty when it has none.
std::vector<ControlGroup> BuiltInLayout(char type);
