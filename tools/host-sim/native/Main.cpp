/*
 * Hands the arguments after the program name to HostSimCli::Run, returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "HostSimCli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  return hostsim::HostSimCli::Run(args, std::cout, std::cerr);
}
