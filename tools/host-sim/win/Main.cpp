// Windows entry: the command line arrives as UTF-16 and goes on as UTF-8.

#include <windows.h>

#include <iostream>
#include <string>
#include <vector>

#include "HostSimCli.h"

namespace {

std::string Narrow(const wchar_t* text) {
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 1) return {};
  std::string narrow(static_cast<std::size_t>(bytes - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow.data(), bytes, nullptr, nullptr);
  return narrow;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(Narrow(argv[i]));
  return hostsim::HostSimCli::Run(args, std::cout, std::cerr);
}
