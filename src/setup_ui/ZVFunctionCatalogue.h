#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "mapping/HostFacade.h"
#include "setup_ui/ZVPremiereFunction.h"

// The two function lists of the Assign window. The button list (for messages that come through
// a button path) is built once, on first use, from the action tables and the host's commands;
// the control list (for continuous controls) is built anew each time it is asked for, since the
// host's colour parameters depend on what the editor shows. Lists are handed out shared, so
// pointers into one stay valid for as long as its holder keeps it.
// Threads: the user-interface thread; the button list's first build is guarded by mLock.
class ZVFunctionCatalogue {
 public:
  using Entries = std::vector<ZVPremiereFunction>;

  explicit ZVFunctionCatalogue(HostFacade& host) : mHost(host) {}

  std::shared_ptr<const Entries> ButtonFunctions();
  std::shared_ptr<const Entries> ControlFunctions();

  // The lists themselves, from what the host lists.
  static Entries BuildButtonFunctions(const std::vector<HostFacade::CommandInfo>& commands);
  static Entries BuildControlFunctions(
      const std::vector<HostFacade::LumetriParameterInfo>& parameters);

 private:
  HostFacade& mHost;
  std::mutex mLock;
  std::shared_ptr<const Entries> mButtons;  // guarded by mLock
};
