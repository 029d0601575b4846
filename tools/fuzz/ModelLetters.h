#pragma once

#include <algorithm>
#include <vector>

#include "midi/CMIDIDevice.h"
#include "midi/DeviceConfiguration.h"
#include "midi/DriverFactory.h"

namespace fuzzchecks {

// Every type letter the configuration table or the driver table knows, so that a model added to
// either is fuzzed with no change to the targets.
inline const std::vector<char>& ModelLetters() {
  static const std::vector<char> letters = [] {
    std::vector<char> found;
    CMIDIDevice probe;
    for (int c = 1; c < 256; ++c) {
      const auto letter = static_cast<char>(c);
      if (FindDeviceConfiguration(letter) || CreateDriverFor(letter, &probe)) {
        found.push_back(letter);
      }
    }
    return found;
  }();
  return letters;
}

// The model letter an input byte picks: the letter itself when it is one, else one by its value.
inline char ModelLetterFor(char c) {
  const auto& letters = ModelLetters();
  if (std::find(letters.begin(), letters.end(), c) != letters.end()) return c;
  return letters[static_cast<unsigned char>(c) % letters.size()];
}

}  // namespace fuzzchecks
