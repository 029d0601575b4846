#pragma once

#include <cstdint>

#include "host/HostAbi.h"

// The plug-in's only export: hands the host its entry table.
extern "C" TroviaStatus EntryPoint(const void* basicSuite, void* unused2, void* unused3,
                                   std::uint32_t hostMode, EntryTable* out);

namespace ZelvaneMidi {

// Process-wide state the host's calls share (one copy per loaded library).
struct PluginState {
  const BasicSuite* basicSuite = nullptr;
  std::uint32_t hostMode = 1;
  const StringSuite* stringSuite = nullptr;
  const SPSuitesSuite* suitesSuite = nullptr;
  void* suiteList = nullptr;
  void* settingsParentWindow = nullptr;
};

PluginState& Plugin();

}  // namespace ZelvaneMidi
