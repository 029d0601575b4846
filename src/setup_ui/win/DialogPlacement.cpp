#include "setup_ui/win/DialogPlacement.h"

#include "support/Log.h"

namespace zv::setup::win {
namespace {

BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(monitor, &info)) {
    reinterpret_cast<std::vector<RECT>*>(data)->push_back(info.rcWork);
  }
  return TRUE;
}

POINT WorkspaceOrigin() {
  // Workspace coordinates start at the primary monitor's work area (a task bar on the left or
  // at the top moves them away from the screen's).
  MONITORINFO info{};
  info.cbSize = sizeof info;
  const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  if (!GetMonitorInfoW(primary, &info)) return POINT{0, 0};
  return POINT{info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top};
}

}  // namespace

std::vector<WindowPlacement::Rect> MonitorWorkAreas() {
  std::vector<RECT> screen;
  EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&screen));
  const POINT origin = WorkspaceOrigin();
  std::vector<WindowPlacement::Rect> areas;
  for (const RECT& r : screen) {
    areas.push_back({r.left - origin.x, r.top - origin.y, r.right - origin.x, r.bottom - origin.y});
  }
  return areas;
}

void RestorePlacement(HWND dialog, const char* placementName) {
  const std::optional<WindowPlacement> saved = WindowPlacement::Load(placementName);
  if (!saved) return;
  WINDOWPLACEMENT current{};
  current.length = sizeof current;
  if (!GetWindowPlacement(dialog, &current)) return;
  // Only the position is taken: the template's size follows the current font and DPI, which may
  // differ from when the file was written. Fitted onto the monitors with that size, so a dialog
  // that grew is still moved fully onto the screen.
  WindowPlacement placed = *saved;
  placed.normal.right =
      placed.normal.left + (current.rcNormalPosition.right - current.rcNormalPosition.left);
  placed.normal.bottom =
      placed.normal.top + (current.rcNormalPosition.bottom - current.rcNormalPosition.top);
  const WindowPlacement fitted = placed.FittedTo(MonitorWorkAreas());
  WINDOWPLACEMENT placement = current;
  placement.flags = static_cast<UINT>(fitted.flags) & WPF_SETMINPOSITION;
  // A dialog has no minimise or maximise box: it always opens in its normal state.
  placement.showCmd = SW_SHOWNORMAL;
  placement.ptMinPosition = POINT{fitted.minPosition.x, fitted.minPosition.y};
  placement.ptMaxPosition = POINT{fitted.maxPosition.x, fitted.maxPosition.y};
  placement.rcNormalPosition =
      RECT{fitted.normal.left, fitted.normal.top, fitted.normal.right, fitted.normal.bottom};
  if (!SetWindowPlacement(dialog, &placement)) {
    zv::Log("RestorePlacement %s: not applied (error %lu)", placementName,
            static_cast<unsigned long>(GetLastError()));
  }
}

void SavePlacement(HWND dialog, const char* placementName) {
  WINDOWPLACEMENT current{};
  current.length = sizeof current;
  if (!dialog || !GetWindowPlacement(dialog, &current)) return;
  WindowPlacement placement;
  placement.flags = static_cast<std::int32_t>(current.flags);
  placement.showCommand = static_cast<std::int32_t>(current.showCmd);
  placement.minPosition = {current.ptMinPosition.x, current.ptMinPosition.y};
  placement.maxPosition = {current.ptMaxPosition.x, current.ptMaxPosition.y};
  placement.normal = {current.rcNormalPosition.left, current.rcNormalPosition.top,
                      current.rcNormalPosition.right, current.rcNormalPosition.bottom};
  placement.Save(placementName);
}

}  // namespace zv::setup::win
