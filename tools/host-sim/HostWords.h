#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "host/HostAbi.h"

namespace hostsim {

// The words scripts, checks and transcripts use for numbers of the host interface. The numbers
// are those of host/HostAbi.h, where the plug-in takes them from too.
struct HostWord {
  const char* word;
  std::int32_t number;
};

inline constexpr HostWord kChannelStateWords[] = {
    {"mute", kHostChannelMute}, {"solo", kHostChannelSolo}, {"record", kHostChannelRecord}};

inline constexpr HostWord kAutomationWords[] = {{"off", kHostAutomationOff},
                                                {"read", kHostAutomationRead},
                                                {"latch", kHostAutomationLatch},
                                                {"touch", kHostAutomationTouch},
                                                {"write", kHostAutomationWrite}};

// The editor's transport as a script operates it: host transport functions without arguments.
inline constexpr HostWord kTransportActionWords[] = {
    {"stop", kHostTransportStop},          {"play", kHostTransportPlay},
    {"record", kHostTransportRecord},      {"pause", kHostTransportPause},
    {"cycle", kHostTransportCycle},        {"previous-edit", kHostTransportPreviousEdit},
    {"next-edit", kHostTransportNextEdit}, {"goto-start", kHostTransportGoToStart}};

// The transport states the editor tells the plug-in of, in the order of the plug-in's
// transport functions.
inline constexpr HostWord kTransportStateWords[] = {
    {"stop", kSurfaceStopState},       {"play", kSurfacePlayState},
    {"record", kSurfaceRecordState},   {"rewind", kSurfaceRewindState},
    {"forward", kSurfaceForwardState}, {"cycle", kSurfaceCycleState},
    {"pause", kSurfacePauseState}};

// The word of `number`, or null when it has none.
template <std::size_t N>
const char* WordOf(const HostWord (&words)[N], std::int32_t number) {
  for (const HostWord& entry : words) {
    if (entry.number == number) return entry.word;
  }
  return nullptr;
}

// The number of `word`; false when it is none of the words.
template <std::size_t N>
bool NumberOf(const HostWord (&words)[N], const std::string& word, std::int32_t& number) {
  for (const HostWord& entry : words) {
    if (word == entry.word) {
      number = entry.number;
      return true;
    }
  }
  return false;
}

}  // namespace hostsim
