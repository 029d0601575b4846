#pragma once

#include <windows.h>

#include <vector>

#include "setup_ui/WindowPlacement.h"

namespace zv::setup::win {

// The work areas of the monitors present now, in workspace coordinates (those of a window
// placement record: relative to the primary monitor's work area).
std::vector<WindowPlacement::Rect> MonitorWorkAreas();

// Puts a dialog where it was last time, moved onto a present monitor when needed. Only the
// position is taken: the size stays the template's, which follows the current font and DPI.
// A missing or damaged file leaves the dialog where it is.
void RestorePlacement(HWND dialog, const char* placementName);
// Writes the dialog's placement file.
void SavePlacement(HWND dialog, const char* placementName);

}  // namespace zv::setup::win
