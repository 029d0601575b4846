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
  const std::optional<WindowPlacement> saved =
      WindowPlacement::Restore(placementName, MonitorWorkAreas());
  if (!saved) return;
  WINDOWPLACEMENT current{};
  current.length = sizeof current;
  if (!GetWindowPlacement(dialog, &current)) return;
  const LONG width = current.rcNormalPosition.right - current.rcNormalPosition.left;
  const LONG height = current.rcNormalPosition.bottom - current.rcNormalPosition.top;
  WINDOWPLACEMENT placement = current;
  placement.flags = static_cast<UINT>(saved->flags) & WPF_SETMINPOSITION;
  // A dialog has no minimise or maximise box: it always opens in its normal state.
  placement.showCmd = SW_SHOWNORMAL;
  placement.ptMinPosition = POINT{saved->minPosition.x, saved->minPosition.y};
  placement.ptMaxPosition = POINT{saved->maxPosition.x, saved->maxPosition.y};
  placement.rcNormalPosition = RECT{saved->normal.left, saved->normal.top,
                                    saved->normal.left + width, saved->normal.top + height};
  // The template's size may differ from the saved one (another DPI or font): fit again with it.
  WindowPlacement sized = *saved;
  sized.normal = {placement.rcNormalPosition.left, placement.rcNormalPosition.top,
                  placement.rcNormalPosition.right, placement.rcNormalPosition.bottom};
  const WindowPlacement fitted = sized.FittedTo(MonitorWorkAreas());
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
