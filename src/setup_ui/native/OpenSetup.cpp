#include "setup_ui/OpenSetup.h"

#include <mutex>
#include <utility>

#include "setup_ui/native/OpenSetupHook.h"
#include "support/Log.h"

namespace zv::setup {

namespace {

std::mutex gStandInLock;
OpenSetupStandIn& StandIn() {
  static OpenSetupStandIn standIn;  // guarded by gStandInLock
  return standIn;
}

}  // namespace

void SetOpenSetupStandIn(OpenSetupStandIn standIn) {
  std::lock_guard<std::mutex> lock(gStandInLock);
  StandIn() = std::move(standIn);
}

}  // namespace zv::setup

bool OpenSetup(ZVSetupController& controller, void* ownerWindow) {
  zv::setup::OpenSetupStandIn standIn;
  {
    std::lock_guard<std::mutex> lock(zv::setup::gStandInLock);
    standIn = zv::setup::StandIn();
  }
  if (standIn) return standIn(controller, ownerWindow);
  zv::Log("OpenSetup() there is no setup window on this platform");
  return false;
}
