/*
 * Turns controller data into what each row of the setup list draws. ControllerOf copies a mapper's
 * device name, layer, fader bank and enabled flag into a Controller, and Draw turns one
 * Controller, or none for a padding row, into colour roles plus up to four text bands. ItemCount
 * and IsSelectable pad the list to kMinimumRows while letting only controller rows be chosen.
 * Every pixel measure passes through Scale, so the bands follow the window's DPI.
 */
#include "setup_ui/SetupListModel.h"

#include <algorithm>

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"

namespace zv::setup {
namespace {

// Where each band begins, at the base DPI; the last entry is where the last band ends.
constexpr int kNameLeft = 0;
// Each band runs from its own left edge to the next band's left edge, so moving one edge resizes
// two bands.
constexpr int kLayerLeft = 240;
constexpr int kBankLeft = 300;
constexpr int kAudioLeft = 380;
constexpr int kAudioRight = 480;

}  // namespace

SetupListModel::Controller SetupListModel::ControllerOf(const CMIDI2FunctionMapper& mapper) {
  Controller controller;
  controller.deviceName = mapper.GetDevice()->mName;
  controller.layer = mapper.currentLayer;
  controller.faderBank = mapper.faderBank;
  controller.enabled = mapper.IsEnabled();
  return controller;
}

int SetupListModel::ItemCount(std::size_t controllers) {
  // Three controllers give 8 rows, five of them blank; twelve controllers give 12 rows.
  return static_cast<int>(std::max<std::size_t>(controllers, kMinimumRows));
}

bool SetupListModel::IsSelectable(int row, std::size_t controllers) {
  // With 3 controllers, rows 0 to 2 can be chosen and padding rows 3 to 7 cannot.
  return row >= 0 && static_cast<std::size_t>(row) < controllers;
}

int SetupListModel::Scale(int value, int dpi) {
  // A DPI of zero or below leaves the value at its base size.
  if (dpi <= 0) return value;
  // The product is taken in 64 bits so a large value times the DPI cannot overflow int.
  const long long product = static_cast<long long>(value) * dpi;
  const long long half = kBaseDpi / 2;
  // Rounds halves away from zero: Scale(1, 144) is (144 + 48) / 96 = 2 for 1.5, and Scale(-1, 144)
  // is -2.
  const long long scaled =
      product >= 0 ? (product + half) / kBaseDpi : -((-product + half) / kBaseDpi);
  return static_cast<int>(scaled);
}

SetupListModel::Row SetupListModel::Draw(int row, bool selected, const Controller* controller,
                                         int dpi) {
  Row drawn;
  // A blank row counts as enabled, so it gets the normal text colour.
  const bool enabled = !controller || controller->enabled;
  if (selected) {
    drawn.background = Colour::kHighlight;
    drawn.text = enabled ? Colour::kHighlightText : Colour::kInactiveCaptionText;
  } else {
    // Rows 1, 3, 5 and so on get the fixed odd-row background, even rows the window colour.
    drawn.background = row % 2 != 0 ? Colour::kOddRow : Colour::kWindow;
    drawn.text = enabled ? Colour::kWindowText : Colour::kGrayText;
  }
  // A blank row keeps its colours but has no bands.
  if (!controller) return drawn;

  auto band = [dpi, &drawn](int left, int right, std::string text, bool isName) {
    drawn.bands.push_back({Scale(left, dpi), Scale(right, dpi), std::move(text), isName});
  };
  band(kNameLeft, kLayerLeft, controller->deviceName, true);
  // Layer and fader bank are stored from 0 and shown from 1, so layer 0 reads "Layer:1".
  band(kLayerLeft, kBankLeft, "Layer:" + std::to_string(controller->layer + 1), false);
  band(kBankLeft, kAudioLeft, "Fader Bank:" + std::to_string(controller->faderBank + 1), false);
  // The first layer is the audio mixer's.
  if (controller->layer == 0) band(kAudioLeft, kAudioRight, "AUDIO", false);
  return drawn;
}

}  // namespace zv::setup
