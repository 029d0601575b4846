#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/filesystempath.h"

namespace zv::setup {

// The names the dialogs keep their positions under: "<name>.dat" in the per-user folder.
inline constexpr char kSetupDialogName[] = "ZVSetupDialog";
inline constexpr char kAssignDialogName[] = "ZVAssignDialog";
inline constexpr char kDeviceOptionsDialogName[] = "ZVDeviceOptionsDialog";
inline constexpr char kShortcutDialogName[] = "ZVShortcutDialog";
inline constexpr char kRangeDialogName[] = "ZVRangeDialog";
inline constexpr char kStepDialogName[] = "ZVStepDialog";
inline constexpr char kChooseMessageDialogName[] = "ZVChooseMessageDialog";
inline constexpr char kMidiMessageOptionsDialogName[] = "ZVMIDIMessageOptionsDialog";
inline constexpr char kCopyDialogName[] = "ZVCopyDialog";

// Where a dialog was last shown: the fields of the Win32 window placement record, kept in a file
// of ten decimal integers, each followed by a line feed (flags, show command, minimised x and y,
// maximised x and y, normal rectangle left, top, right, bottom). A file that is missing or
// damaged gives no placement, and the dialog opens where its template puts it; reading one never
// fails the dialog.
class WindowPlacement {
 public:
  struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const Point& other) const { return x == other.x && y == other.y; }
  };
  struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    bool operator==(const Rect& other) const {
      return left == other.left && top == other.top && right == other.right &&
             bottom == other.bottom;
    }
  };

  std::int32_t flags = 0;
  std::int32_t showCommand = 0;
  Point minPosition;
  Point maxPosition;
  Rect normal;

  bool operator==(const WindowPlacement& other) const {
    return flags == other.flags && showCommand == other.showCommand &&
           minPosition == other.minPosition && maxPosition == other.maxPosition &&
           normal == other.normal;
  }

  // The file's text.
  std::string Format() const;
  // The placement in `text`, or nothing when it is damaged: fewer than ten lines, a line that is
  // not a decimal number of 32 bits, anything but blank lines after the tenth, or a normal
  // rectangle with no area. `problem` (optional) says what was wrong.
  static std::optional<WindowPlacement> Parse(std::string_view text,
                                              std::string* problem = nullptr);

  // "<per-user folder>\<dialogName>.dat"; empty when the per-user folder is unknown.
  static filesystempath FilePath(std::string_view dialogName);
  // The dialog's saved placement; nothing (with a log line unless the file is simply missing)
  // when there is none to use.
  static std::optional<WindowPlacement> Load(std::string_view dialogName);
  // Writes the dialog's file in one step (the old file stays whole on failure). False, with a
  // log line, when it could not be written.
  bool Save(std::string_view dialogName) const;

  // Makes the placement usable on the monitors present now, given their work areas in the
  // coordinates of `normal` (the Win32 side hands in workspace coordinates). A normal rectangle
  // that touches a work area is kept as it is. One on no monitor any more (a monitor unplugged,
  // the resolution lowered) is moved, keeping its size, fully onto the nearest work area; when
  // it is larger than that area its top-left corner goes to the area's top-left corner. With no
  // work areas known the placement is kept.
  WindowPlacement FittedTo(const std::vector<Rect>& workAreas) const;
  // Load, then FittedTo: what a dialog applies when it opens.
  static std::optional<WindowPlacement> Restore(std::string_view dialogName,
                                                const std::vector<Rect>& workAreas);
};

}  // namespace zv::setup
