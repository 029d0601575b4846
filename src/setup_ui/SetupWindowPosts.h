#pragma once

// Refresh messages to the setup windows. The model calls these from any thread (the MIDI
// threads among them); they never touch a window directly, they only post to whichever of the
// windows exists at that moment. Windows implements them with the process-wide window handles;
// the native build records them for tests.

namespace zv::setup {

enum class SetupWindow { kSetup, kAssign, kChooseReset };

// The refresh codes, posted as WM_USER + code.
enum class SetupRefresh {
  kReceivedMessages = 10,  // learned messages or bindings changed
  kControllerList = 11,    // a layer changed or a mapping was reset
  kControllerState = 12,   // a controller was enabled or disabled, or devices were reported
};

// Posts `refresh` to `window` when that window is open; does nothing otherwise.
void PostSetupRefresh(SetupWindow window, SetupRefresh refresh);

}  // namespace zv::setup
