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
};

// The configuration of a type letter, or null for a letter that has none.
const DeviceConfiguration* FindDeviceConfiguration(char type);

// Whether the model's reference layout is built in here rather than described by its driver.
bool HasBuiltInLayout(char type);
// The built-in reference layout of the model; empty when it has none.
std::vector<ControlGroup> BuiltInLayout(char type);
