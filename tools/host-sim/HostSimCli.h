#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace hostsim {

// The command line of trovia-host-sim:
//   trovia-host-sim [--plugin PATH] [--home DIR] [--keep-home] [--host-mode N]
//                   [--transcript FILE] [--quiet] [--keep-loaded] [--settle-ms N] [--check]
//                   SCRIPT...
// Exit code 0 when every expectation held and the plug-in broke no rule of the host interface,
// 1 when not, 2 for a wrong command line, an unreadable script or a script with mistakes.
class HostSimCli {
 public:
  static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  static std::string Usage();
};

}  // namespace hostsim
