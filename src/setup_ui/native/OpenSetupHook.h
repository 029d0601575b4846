#pragma once

#include <functional>

class ZVSetupController;

namespace zv::setup {

// The native build has no windows: OpenSetup logs that and answers false, unless a test has put
// a stand-in for the modal window here, which then runs in its place (with the controller and
// the owner OpenSetup was given) and gives its answer. An empty function removes it.
using OpenSetupStandIn = std::function<bool(ZVSetupController&, void*)>;
void SetOpenSetupStandIn(OpenSetupStandIn standIn);

}  // namespace zv::setup
