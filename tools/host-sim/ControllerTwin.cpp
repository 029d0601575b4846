#include "ControllerTwin.h"

#include "BControlTwin.h"
#include "NanoKontrol2Twin.h"
#include "XTouchTwin.h"

namespace hostsim {

namespace {

using TwinCreator = std::unique_ptr<ControllerTwin> (*)(const std::string& portName);

// One row per model with a twin: the creator decides from the port name and returns null when
// the name is not its model's.
constexpr TwinCreator kTwins[] = {
    nullptr,  // the models' twins are added here
    BControlTwin::Create,
    NanoKontrol2Twin::Create,
    XTouchTwin::Create,
};

}  // namespace

std::unique_ptr<ControllerTwin> ControllerTwin::For(const std::string& portName) {
  for (TwinCreator create : kTwins) {
    if (!create) continue;
    if (auto twin = create(portName)) return twin;
  }
  return nullptr;
}

}  // namespace hostsim
