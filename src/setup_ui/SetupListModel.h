#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CMIDI2FunctionMapper;

namespace zv::setup {

// What the setup window's owner-drawn controller list draws: how many rows, which of them can be
// chosen, and per row its colours and the texts of its bands. The Win32 side maps the colour
// roles to system colours and draws the bands; everything it measures comes from here, scaled to
// the window's DPI.
class SetupListModel {
 public:
  // The list never shows fewer rows than this; rows beyond the controllers stay blank.
  static constexpr int kMinimumRows = 8;
  // The design's DPI, at which every measure below is used as it is.
  static constexpr int kBaseDpi = 96;
  static constexpr int kRowHeight = 20;
  // The list box's tab stops, in dialog units.
  static constexpr int kTabStops[] = {120, 160};
  // The device name's text layout (the text-drawing parameters of the name band).
  static constexpr int kNameTabLength = 8;
  static constexpr int kNameLeftMargin = 4;
  static constexpr int kNameRightMargin = 2;
  // The one fixed colour: the background of odd rows.
  static constexpr std::uint8_t kOddRowRed = 243, kOddRowGreen = 243, kOddRowBlue = 243;

  enum class Colour {
    kHighlight,            // selected row background
    kHighlightText,        // selected row text
    kInactiveCaptionText,  // selected row text of a disabled controller
    kGrayText,             // unselected row text of a disabled controller
    kWindowText,           // unselected row text
    kWindow,               // even row background
    kOddRow,               // odd row background: RGB 243,243,243
  };

  // What a row shows of its controller.
  struct Controller {
    std::string deviceName;  // UTF-8
    std::uint8_t layer = 0;  // index; shown plus one
    std::uint8_t faderBank = 0;
    bool enabled = true;
  };

  // A text drawn from `left` to `right` (pixels from the row's left edge), vertically centred on
  // a single line. Only the name band is cut with an ellipsis and uses the name layout above.
  struct Band {
    int left = 0;
    int right = 0;
    std::string text;  // UTF-8
    bool isName = false;
  };

  struct Row {
    Colour background = Colour::kWindow;
    Colour text = Colour::kWindowText;
    std::vector<Band> bands;  // empty for a blank row
  };

  static Controller ControllerOf(const CMIDI2FunctionMapper& mapper);

  // The list's item count for `controllers` connected controllers.
  static int ItemCount(std::size_t controllers);
  // Whether the row holds a controller (only those can be chosen).
  static bool IsSelectable(int row, std::size_t controllers);

  // A measure given at kBaseDpi, at `dpi`: rounded to the nearest pixel, halves away from zero.
  static int Scale(int value, int dpi);
  static int RowHeight(int dpi) { return Scale(kRowHeight, dpi); }

  // The row at index `row`; `controller` is null for a blank row.
  static Row Draw(int row, bool selected, const Controller* controller, int dpi);
};

}  // namespace zv::setup
