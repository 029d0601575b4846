// The real plug-in binary through its one export, as the editor drives it: status codes, the
// published suites and every wrapper slot reaching its interface.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "ControllerPorts.h"
#include "DynamicLibrary.h"
#include "SimulatedEditor.h"
#include "Transcript.h"
#include "host/HostAbi.h"
#include "host/StatusCodes.h"

namespace {

std::string BuildPath(const std::string& path) {
#ifdef _WIN32
  if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
  return path;
}

class PluginEntryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    (void)ports->Available();  // loads the ports' winmm.dll first (see below)
    std::string error;
    ASSERT_TRUE(library.Open(BuildPath(TROVIA_PLUGIN_PATH), error)) << error;
    entryPoint = reinterpret_cast<EntryPointFn>(library.Symbol("EntryPoint", error));
    ASSERT_NE(entryPoint, nullptr) << error;
  }

  // EntryPoint, Startup and the published suites with the given host mode.
  void Start(std::uint32_t hostMode) {
    ASSERT_EQ(entryPoint(editor.Basic(), nullptr, nullptr, hostMode, &entry), 0);
    ASSERT_EQ(entry.Startup(), 0);
    void* list = nullptr;
    ASSERT_EQ(entry.GetSuiteList(&list), 0);
    published = editor.Published(list);
    plugin = static_cast<const ControlSurfacePluginSuite*>(
        Find("ADOBESDK ControlSurfacePlugin Suite", 1));
    ASSERT_NE(plugin, nullptr);
  }

  const void* Find(const std::string& name, std::int32_t version) const {
    for (const auto& suite : published) {
      if (suite.name == name && suite.apiVersion == version) return suite.table;
    }
    return nullptr;
  }

  // The published control-surface suites the host calls the surface through.
  const ControlSurfaceSuite* SurfaceSuite() const {
    return static_cast<const ControlSurfaceSuite*>(Find("ADOBESDK ControlSurface Suite", 2));
  }
  const ControlSurfaceMixerSuite* MixerSuite() const {
    return static_cast<const ControlSurfaceMixerSuite*>(
        Find("ADOBESDK ControlSurface Mixer Suite", 2));
  }
  const ControlSurfaceTransportSuite* TransportSuite() const {
    return static_cast<const ControlSurfaceTransportSuite*>(
        Find("ADOBESDK ControlSurface Transport Suite", 1));
  }

  void Stop() {
    if (instance) entry.DeletePluginInstance(instance);
    instance = nullptr;
    entry.Shutdown();
  }

  // Made before the plug-in is loaded: under Wine this loads the test winmm.dll, which the
  // plug-in's own import then finds in memory instead of the system's.
  std::unique_ptr<hostsim::ControllerPorts> ports = hostsim::ControllerPorts::Create();
  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  hostsim::DynamicLibrary library;
  EntryPointFn entryPoint = nullptr;
  EntryTable entry{};
  std::vector<hostsim::PublishedSuite> published;
  const ControlSurfacePluginSuite* plugin = nullptr;
  void* instance = nullptr;
};

TEST_F(PluginEntryTest, NullBasicSuiteIsRefusedAndLeavesTheTableAlone) {
  EntryTable untouched{};
  EXPECT_EQ(entryPoint(nullptr, nullptr, nullptr, 1, &untouched), kErrorBadParameter);
  EXPECT_EQ(untouched.Startup, nullptr);
}

TEST_F(PluginEntryTest, StartupPublishesTheSuitesInOrder) {
  Start(2);
  std::vector<std::string> names;
  for (const auto& suite : published) {
    names.push_back(suite.name + " " + std::to_string(suite.apiVersion));
  }
  EXPECT_EQ(names, (std::vector<std::string>{
                       "ADOBESDK ControlSurfacePlugin Suite 1", "ADOBESDK ControlSurface Suite 1",
                       "ADOBESDK ControlSurface Suite 2", "ADOBESDK ControlSurface Command Suite 1",
                       "ADOBESDK ControlSurface Transport Suite 1",
                       "ADOBESDK ControlSurface Mixer Suite 2",
                       "ADOBESDK ControlSurface Lumetri Suite 1"}));
  EXPECT_EQ(Find("ADOBESDK ControlSurface Suite", 1), Find("ADOBESDK ControlSurface Suite", 2));
  Stop();
}

TEST_F(PluginEntryTest, PluginSuiteAnswers) {
  Start(2);  // a surface that starts no MIDI
  ASSERT_EQ(entry.CreatePluginInstance(&instance), 0);
  EXPECT_EQ(plugin->Fn5(instance, nullptr), kErrorUnimplemented);
  EXPECT_EQ(plugin->Fn6(instance, nullptr), kErrorUnimplemented);
  TroviaBool has = 0;
  EXPECT_EQ(plugin->HasSettingsDialog(instance, &has), 0);
  EXPECT_EQ(has, 1);
  EXPECT_EQ(plugin->Disconnect(instance), 0);  // never connected: nothing happens
  EXPECT_EQ(plugin->ShowSettingsDialog(instance, nullptr), 0);
  HostString id{};
  EXPECT_EQ(plugin->GetPluginID(instance, &id), 0);
  EXPECT_EQ(editor.TakeString(id), "Zelvane.ControlSurface");
  HostString display{};
  EXPECT_EQ(plugin->GetPluginDisplayString(instance, &display), 0);
  EXPECT_EQ(editor.TakeString(display), "Trovia");
  EXPECT_EQ(plugin->Suspend(instance), 0);
  EXPECT_EQ(plugin->Resume(instance), 0);

  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &first), 0);
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &second), 0);
  EXPECT_EQ(first, second);  // one surface per instance
  EXPECT_EQ(plugin->Disconnect(instance), 0);
  Stop();
  EXPECT_EQ(editor.Errors(), 0);
}

TEST_F(PluginEntryTest, EveryWrapperSlotReachesItsInterface) {
  Start(2);
  ASSERT_EQ(entry.CreatePluginInstance(&instance), 0);
  void* surface = nullptr;
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &surface), 0);
  const auto* base = SurfaceSuite();
  const auto* mixer = MixerSuite();
  const auto* transport = TransportSuite();
  const auto* command = static_cast<const ControlSurfaceCommandSuite*>(
      Find("ADOBESDK ControlSurface Command Suite", 1));
  const auto* lumetri = static_cast<const ControlSurfaceLumetriSuite*>(
      Find("ADOBESDK ControlSurface Lumetri Suite", 1));
  ASSERT_TRUE(base && mixer && transport && command && lumetri);

  // ControlSurface suite: slots 1, 2, the references, 5, idle.
  EXPECT_EQ(base->Fn1(surface), 0);
  std::uint32_t two = 0;
  EXPECT_EQ(base->Fn2(surface, &two), 0);
  EXPECT_EQ(two, 1u);
  EXPECT_EQ(base->Fn2(surface, nullptr), kErrorBadParameter);
  void* refs[4] = {};
  EXPECT_EQ(base->GetTransportRef(surface, &refs[0]), 0);
  EXPECT_EQ(base->GetMixerRef(surface, &refs[1]), 0);
  EXPECT_EQ(base->GetCommandRef(surface, &refs[2]), 0);
  EXPECT_EQ(base->GetLumetriRef(surface, &refs[3]), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(refs[i], nullptr);
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(refs[i], refs[j]);
  }
  void* untouched = &two;
  EXPECT_EQ(base->Fn5(surface, &untouched), 0);
  EXPECT_EQ(untouched, &two);
  EXPECT_EQ(base->Idle(surface), 0);
  void* transportRef = refs[0];
  void* mixerRef = refs[1];
  void* commandRef = refs[2];
  void* lumetriRef = refs[3];

  // Transport suite: the seven state functions and the time display.
  for (auto fn : {transport->SetStopState, transport->SetPlayState, transport->SetRecordState,
                  transport->SetRewindState, transport->SetForwardState, transport->SetCycleState,
                  transport->SetPauseState}) {
    EXPECT_EQ(fn(transportRef, 7), 0);  // any non-zero value is true
  }
  HostString time{};
  editor.MakeString("01:02:03:04", time);
  EXPECT_EQ(transport->SetTimeDisplay(transportRef, 2, &time), 0);
  editor.DisposeString(time);

  // Command suite: nothing implemented.
  for (auto fn : {command->Fn1, command->Fn2, command->Fn3, command->Fn4, command->Fn5}) {
    EXPECT_EQ(fn(commandRef), kErrorUnimplemented);
  }

  // Mixer suite, slot by slot.
  std::uint32_t first = 0;
  EXPECT_EQ(mixer->Fn1(mixerRef, &first), 0);
  EXPECT_EQ(first, 0xFFFFFFFFu);
  EXPECT_EQ(mixer->MixerChanged(mixerRef), 0);
  EXPECT_EQ(mixer->SelectionChanged(mixerRef), 0);
  EXPECT_EQ(mixer->SetChannelState(mixerRef, 1001, 0, 1), 0);
  EXPECT_EQ(mixer->Fn5(mixerRef), 0);
  EXPECT_EQ(mixer->SetChannelOffset(mixerRef, 4), 0);
  EXPECT_EQ(mixer->SetChannelCount(mixerRef, 9), 0);
  EXPECT_EQ(mixer->Fn8(mixerRef, 1, 2), 0);
  EXPECT_EQ(mixer->Fn9(mixerRef, 1, 2), 0);
  EXPECT_EQ(mixer->SetComponentParameter(mixerRef, 1001, 0, 0, -6.0f), 0);
  std::int32_t eleven = 5;
  EXPECT_EQ(mixer->Fn11(mixerRef, &eleven), 0);
  EXPECT_EQ(eleven, 0);
  EXPECT_EQ(mixer->Fn11(mixerRef, nullptr), kErrorBadParameter);

  // Lumetri suite.
  EXPECT_EQ(lumetri->Fn1(lumetriRef), 0);
  EXPECT_EQ(lumetri->Fn3(lumetriRef), 0);
  EXPECT_EQ(lumetri->LumetriChanged(lumetriRef), 0);
  HostString name{};
  editor.MakeString("Lumetri.Basic.Exposure", name);
  EXPECT_EQ(lumetri->LumetriParameterChanged(lumetriRef, &name, 0.5f), 0);
  editor.DisposeString(name);

  EXPECT_EQ(plugin->Disconnect(instance), 0);
  Stop();
  EXPECT_EQ(editor.Errors(), 0);
  // The time display went through to the host's channel refresh.
  EXPECT_TRUE(editor.MatchCall("Mixer.GetTrackCount"));
}

// Nothing in this sequence is illegal for a host: two instances, and the first one disconnected
// while the second keeps running on the same controllers and the same MIDI manager.
TEST_F(PluginEntryTest, DisconnectingOneInstanceLeavesTheOtherRunning) {
#ifndef _WIN32
  // Natively the plug-in finds its per-user folder under the simulator's home: give it a mapping
  // for the controller (a fader on pitch bend 0).
  const std::filesystem::path home = std::filesystem::temp_directory_path() /
                                     ("trovia-two-instances-" + std::to_string(::getpid()));
  std::filesystem::create_directories(home / "AppData/Roaming/com.zelvane.trovia");
  std::ofstream(home / "AppData/Roaming/com.zelvane.trovia/Two Desk.dat")
      << "TX\nL0\nP 0 chfader 1\n";
  ::setenv("TROVIA_SIM_HOME", home.c_str(), 1);
#endif
  ASSERT_TRUE(ports->Available()) << ports->Why();
  ASSERT_TRUE(ports->Attach("Two Desk", "Two Desk"));
  Start(1);
  void* first = nullptr;
  void* second = nullptr;
  ASSERT_EQ(entry.CreatePluginInstance(&first), 0);
  ASSERT_EQ(entry.CreatePluginInstance(&second), 0);
  void* firstSurface = nullptr;
  void* secondSurface = nullptr;
  ASSERT_EQ(plugin->Connect(first, editor.HostReference(), &firstSurface), 0);
  ASSERT_EQ(plugin->Connect(second, editor.HostReference(), &secondSurface), 0);
  ASSERT_TRUE(ports->Play("Two Desk", {0x90, 1, 127}));

  EXPECT_EQ(plugin->Disconnect(first), 0);

  // The second surface still reaches its mappers and their devices.
  const auto* base = SurfaceSuite();
  const auto* mixer = MixerSuite();
  const auto* transport = TransportSuite();
  ASSERT_TRUE(base && mixer && transport);
  void* mixerRef = nullptr;
  void* transportRef = nullptr;
  ASSERT_EQ(base->GetMixerRef(secondSurface, &mixerRef), 0);
  ASSERT_EQ(base->GetTransportRef(secondSurface, &transportRef), 0);
  EXPECT_EQ(mixer->SetChannelCount(mixerRef, 5), 0);
  EXPECT_EQ(mixer->MixerChanged(mixerRef), 0);
  EXPECT_EQ(mixer->SetChannelState(mixerRef, 1001, 2, 1), 0);
  HostString time{};
  editor.MakeString("01:02:03:04", time);
  EXPECT_EQ(transport->SetTimeDisplay(transportRef, 2, &time), 0);
  editor.DisposeString(time);
  EXPECT_EQ(base->Idle(secondSurface), 0);
#ifndef _WIN32
  // And the controller still drives the editor through it.
  const std::size_t before = editor.Calls().size();
  ASSERT_TRUE(ports->Play("Two Desk", {0xE0, 0, 100}));
  const auto calls = editor.Calls();
  bool moved = false;
  for (std::size_t i = before; i < calls.size(); ++i) {
    moved = moved || calls[i].find("Mixer.SetFader(") != std::string::npos;
  }
  EXPECT_TRUE(moved);
#endif

  EXPECT_EQ(plugin->Disconnect(second), 0);
  EXPECT_EQ(entry.DeletePluginInstance(first), 0);
  instance = second;
  Stop();
  ports->Reset();
  EXPECT_EQ(editor.Errors(), 0);
#ifndef _WIN32
  ::unsetenv("TROVIA_SIM_HOME");
  std::filesystem::remove_all(home);
#endif
}

// A host that calls through a handle it already let go gets an error, not a crash.
TEST_F(PluginEntryTest, HandlesTheHostLetGoAreRefused) {
  Start(2);
  ASSERT_EQ(entry.CreatePluginInstance(&instance), 0);
  void* surface = nullptr;
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &surface), 0);
  const auto* base = SurfaceSuite();
  ASSERT_NE(base, nullptr);
  void* mixerRef = nullptr;
  ASSERT_EQ(base->GetMixerRef(surface, &mixerRef), 0);
  const auto* mixer = MixerSuite();
  ASSERT_EQ(plugin->Disconnect(instance), 0);

  EXPECT_EQ(base->Idle(surface), kErrorBadParameter);
  EXPECT_EQ(mixer->MixerChanged(mixerRef), kErrorBadParameter);
  EXPECT_EQ(plugin->Disconnect(instance), 0);  // a living instance without a surface
  ASSERT_EQ(entry.DeletePluginInstance(instance), 0);
  void* stale = instance;
  instance = nullptr;
  EXPECT_EQ(entry.DeletePluginInstance(stale), kErrorBadParameter);
  void* out = nullptr;
  EXPECT_EQ(plugin->Connect(stale, editor.HostReference(), &out), kErrorBadParameter);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(plugin->Disconnect(stale), kErrorBadParameter);
  EXPECT_EQ(plugin->ShowSettingsDialog(stale, nullptr), kErrorBadParameter);
  Stop();
}

#ifndef _WIN32
// A host that throws out of a suite call: the plug-in catches it at its border.
TEST_F(PluginEntryTest, ExceptionInsideAPluginCallBecomesErrorCaught) {
  static const BasicSuite throwing = {
      [](const char*, std::int32_t, const void**) -> TroviaStatus {
        throw std::runtime_error("host failure");
      },
      [](const char*, std::int32_t) -> TroviaStatus { return 0; },
  };
  ASSERT_EQ(entryPoint(&throwing, nullptr, nullptr, 2, &entry), 0);
  EXPECT_EQ(entry.Startup(), kErrorCaught);
}
#endif

}  // namespace
