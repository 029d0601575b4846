#pragma once

// The Windows form of synthesised key events, open to the Windows tests.

#include <windows.h>

#include <vector>

#include "support/KeyboardInput.h"

namespace zv::keyboard::win {

// One INPUT_KEYBOARD record per event: virtual key 0 and the scan code, so that the layout of the
// receiving window decides nothing; KEYEVENTF_SCANCODE, with KEYEVENTF_KEYUP on a release and
// KEYEVENTF_EXTENDEDKEY for the navigation block and the arrows.
std::vector<INPUT> BuildKeyboardInputs(const std::vector<KeyEvent>& events);

}  // namespace zv::keyboard::win
