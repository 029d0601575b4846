#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "host/MidiControlSurface.h"

namespace ZelvaneMidi {

// The surface's private state, for tests that arrange what no host call or binding leads to
// directly (a message already shown, a component already chosen, a command already known).
class SurfaceTestPeer {
 public:
  static std::atomic<bool>& MultiSelect(MidiControlSurface& s) { return s.multiSelect; }
  static std::atomic<std::uint32_t>& ComponentIndex(MidiControlSurface& s) {
    return s.componentIndex;
  }
  static std::atomic<bool>& KeyLEDsDirty(MidiControlSurface& s) { return s.keyLEDsDirty; }
  static std::atomic<bool>& MessageShown(MidiControlSurface& s) { return s.messageShown; }
  static std::atomic<bool>& IpcMessagePending(MidiControlSurface& s) { return s.ipcMessagePending; }
  static std::atomic<std::int64_t>& IpcMessageTime(MidiControlSurface& s) {
    return s.ipcMessageTime;
  }
  static bool UpdateCheckStopRequested(MidiControlSurface& s) {
    return s.mUpdateCheck.StopRequested();
  }
  static void AddCommand(MidiControlSurface& s, const std::string& id, const std::string& name) {
    std::lock_guard<std::mutex> lock(s.mCacheLock);
    s.commands[id] = name;
  }
};

}  // namespace ZelvaneMidi
