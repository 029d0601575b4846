#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "setup_ui/ReceivedMessage.h"

class CMIDI2FunctionMapper;

namespace zv::setup {

// The "Copy functions from one layer to another." dialog: the controller and layer chosen, the
// four check boxes and what "Copy" does with them.
class CopyFunctionsModel {
 public:
  static constexpr char kTitle[] = "Copy functions from one layer to another.";
  static constexpr char kCopyButtonsText[] =
      "Copy buttons from current layer to the other button layer.";
  static constexpr char kCopyControlsText[] = "Copy controls from current layer to layer:";
  static constexpr char kOverwriteText[] = "Overwrite functions in the destination layer.";
  static constexpr char kOnlyShownText[] = "Copy only the functions for messages shown.";

  // `controllers`: the mappers of the connected controllers, in the setup list's order.
  explicit CopyFunctionsModel(std::vector<CMIDI2FunctionMapper*> controllers);

  // "What to copy:": the controllers' names.
  std::vector<std::string> ControllerNames() const;
  // The layer box: "1" to "8".
  static std::vector<std::string> LayerNames();

  // What the controls hold; the dialog writes the user's choices here.
  int controller = 0;  // into ControllerNames()
  int layer = 0;       // index: "1" is 0
  bool copyButtons = true;
  bool copyControls = false;
  bool overwrite = false;
  bool onlyShown = true;

  // "Copy". With onlyShown, the binding of every message in `received` that came from the chosen
  // controller: a button's to the other key list, a control's to the chosen layer. Otherwise the
  // whole key list in use to the other one (copyButtons) and the current layer's controls to the
  // chosen layer (copyControls, unless it is the current layer or has no list). The copies are
  // saved to the controller's mapping file. False when there is no controller to copy on.
  bool Copy(const std::vector<ReceivedMessage>& received);

 private:
  std::vector<CMIDI2FunctionMapper*> mControllers;
};

}  // namespace zv::setup
