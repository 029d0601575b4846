/*
 * Carries out the Copy functions dialog on one controller's mapper. The fields set by the dialog
 * pick the controller, the target layer and which bindings move. Copy then copies either the
 * bindings of the shown messages or whole lists, and saves the mapping file.
 */
#include "setup_ui/CopyFunctionsModel.h"

#include "mapping/CMIDI2FunctionMapper.h"
#include "midi/CMIDIDevice.h"
#include "support/Log.h"

namespace zv::setup {

CopyFunctionsModel::CopyFunctionsModel(std::vector<CMIDI2FunctionMapper*> controllers)
    : mControllers(std::move(controllers)) {}

std::vector<std::string> CopyFunctionsModel::ControllerNames() const {
  std::vector<std::string> names;
  for (const CMIDI2FunctionMapper* mapper : mControllers) {
    names.push_back(mapper->GetDevice()->mName);
  }
  return names;
}

std::vector<std::string> CopyFunctionsModel::LayerNames() {
  std::vector<std::string> names;
  // The names run from "1" to kLayerCount while the layer field holds the index, so "1" is 0.
  for (int i = 1; i <= CMIDI2FunctionMapper::kLayerCount; ++i) names.push_back(std::to_string(i));
  return names;
}

bool CopyFunctionsModel::Copy(const std::vector<ReceivedMessage>& received) {
  if (controller < 0 || controller >= static_cast<int>(mControllers.size())) return false;
  CMIDI2FunctionMapper& mapper = *mControllers[controller];
  // The layer must fit in a byte for the mapper's calls; for example, 300 is refused before
  // anything is copied.
  if (layer < 0 || layer > 255) return false;
  const auto target = static_cast<std::uint8_t>(layer);
  zv::Log("CopyFunctionsModel::Copy() %s: layer %d buttons %d controls %d overwrite %d shown %d",
          mapper.GetDevice()->mName.c_str(), layer + 1, copyButtons ? 1 : 0, copyControls ? 1 : 0,
          overwrite ? 1 : 0, onlyShown ? 1 : 0);

  if (onlyShown) {
    for (const ReceivedMessage& message : received) {
      // Messages from other controllers in the shared list are skipped.
      if (message.device != mapper.GetDevice()) continue;
      if (message.isButton) {
        mapper.CopyKeyToOtherKeyList(message.kind, message.channel, message.number, overwrite);
      } else {
        mapper.CopyControlToLayer(message.kind, message.channel, message.number, target, overwrite);
      }
    }
  } else {
    if (copyButtons) {
      BindingList& from = mapper.KeyListInUse();
      // The other list is found by address: when keyFunctions is in use the target is
      // mixerKeyFunctions, otherwise keyFunctions.
      BindingList& to =
          &from == &mapper.keyFunctions ? mapper.mixerKeyFunctions : mapper.keyFunctions;
      mapper.CopyBindings(from, to, overwrite);
    }
    const std::uint8_t current = mapper.currentLayer;
    // For example, target 2 with current layer 0 and 8 layers copies layers[0] into layers[2];
    // target 0 copies nothing.
    if (copyControls && target != current && target < mapper.layerCount &&
        target < mapper.layers.size()) {
      mapper.CopyBindings(mapper.layers[current], mapper.layers[target], overwrite);
    }
  }
  // Copies are bindings like any other: kept at once rather than only at the next disconnect.
  mapper.SaveMappingFile();
  return true;
}

}  // namespace zv::setup
