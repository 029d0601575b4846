// The real plug-in binary through its one export, as the editor drives it: status codes, the
// published suites and every wrapper slot reaching its interface.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "ControllerPorts.h"
#include "DynamicLibrary.h"
#include "HomeFolders.h"
#include "MidiDecoder.h"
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

  // The host calls made since the last look.
  std::vector<std::string> NewCalls() {
    const auto all = editor.Calls();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(seenCalls), all.end());
    seenCalls = all.size();
    return fresh;
  }
  // The MIDI messages the controllers were sent since the last look. Under Windows a burst goes
  // out from the MIDI back end's sender thread, after the slot returned: up to `expected`
  // messages are waited for (a few seconds at most), so a missing one still fails, and one that
  // comes late shows up in the next look.
  std::vector<hostsim::MidiBytes> NewMessages(std::size_t expected = 0) {
    std::vector<hostsim::MidiBytes> messages;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      for (const auto& [name, buffer] : ports->TakeSent()) {
        for (auto& message : hostsim::MidiDecoder::Split(buffer)) messages.push_back(message);
      }
      if (messages.size() >= expected || std::chrono::steady_clock::now() >= deadline) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return messages;
  }
  // Whether `calls` holds a call containing each fragment, in the fragments' order.
  static bool InOrder(const std::vector<std::string>& calls,
                      const std::vector<std::string>& fragments) {
    auto next = calls.begin();
    for (const std::string& fragment : fragments) {
      next = std::find_if(next, calls.end(), [&](const std::string& call) {
        return call.find(fragment) != std::string::npos;
      });
      if (next == calls.end()) return false;
      ++next;
    }
    return true;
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
  std::size_t seenCalls = 0;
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
  NewCalls();
  EXPECT_EQ(plugin->Disconnect(instance), 0);                   // never connected: nothing happens
  EXPECT_EQ(plugin->ShowSettingsDialog(instance, nullptr), 0);  // no surface yet: no window
  EXPECT_TRUE(NewCalls().empty());
  HostString id{};
  EXPECT_EQ(plugin->GetPluginID(instance, &id), 0);
  EXPECT_EQ(editor.TakeString(id), "Zelvane.ControlSurface");
  HostString display{};
  EXPECT_EQ(plugin->GetPluginDisplayString(instance, &display), 0);
  EXPECT_EQ(editor.TakeString(display), "Trovia");
  EXPECT_EQ(plugin->Suspend(instance), 0);
  EXPECT_EQ(plugin->Resume(instance), 0);

  // Connect takes the host's suites and its command table; again, it gives them back first.
  const std::vector<std::string> connected = {
      "Basic.AcquireSuite(\"ADOBESDK StringSuite\", 1)",
      "Basic.AcquireSuite(\"ADOBESDK ControlSurfaceHost Suite\", 2)",
      "Basic.AcquireSuite(\"ADOBESDK ControlSurfaceHost Transport Suite\", 1)",
      "Host.GetTransportRef",
      "Basic.AcquireSuite(\"ADOBESDK ControlSurfaceHost Command Suite\", 1)",
      "Host.GetCommandRef",
      "Basic.AcquireSuite(\"ADOBESDK ControlSurfaceHost Mixer Suite\", 1)",
      "Host.GetMixerRef",
      "Basic.AcquireSuite(\"ADOBESDK ControlSurfaceHost Lumetri Suite\", 1)",
      "Host.GetLumetriRef",
      "Command.GetCount"};
  void* first = nullptr;
  void* second = nullptr;
  NewCalls();
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &first), 0);
  EXPECT_TRUE(InOrder(NewCalls(), connected));
  ASSERT_EQ(plugin->Connect(instance, editor.HostReference(), &second), 0);
  std::vector<std::string> again = {"Basic.ReleaseSuite(\"ADOBESDK StringSuite\", 1)",
                                    "Basic.ReleaseSuite(\"ADOBESDK ControlSurfaceHost Lumetri"};
  again.insert(again.end(), connected.begin(), connected.end());
  EXPECT_TRUE(InOrder(NewCalls(), again));
  EXPECT_EQ(first, second);  // one surface per instance
  EXPECT_EQ(plugin->Disconnect(instance), 0);
  Stop();
  EXPECT_EQ(editor.Errors(), 0);
}

// What one wrapper slot must do: return 0, make the host calls `calls` (in this order, among
// others) and none containing a fragment of `absent`, and send exactly the MIDI `sent`. A slot
// without `calls` makes no host call at all. Slots whose work waits for Idle do nothing at once
// and have it checked after the next Idle.
struct SlotCase {
  const char* slot;
  std::function<void()> prepare;  // the editor state the slot should find
  std::function<TroviaStatus()> call;
  std::vector<std::string> calls;
  std::vector<hostsim::MidiBytes> sent;
  bool thenIdle = false;
  std::vector<std::string> absent{};
};

// The MIDI Mix has no driver: what it is sent is exactly what the mappers send. Its lights are
// the notes below; the pitch bend, the two controls and the lights have these bindings.
constexpr char kSlotDesk[] = "Slot MIDI Mix";
constexpr char kSlotDeskMapping[] =
    "TB\nL0\n"
    "K 1 transport Rewind\nK 3 transport Forward\nK 4 transport Stop\nK 6 transport Play\n"
    "K 7 transport Record\nK 9 transport Cycle\nK 10 transport Pause\n"
    "K 12 chstate 1 Mute\nK 13 chstate 1 Select\nK 15 chstate 2 Select\n"
    "L0\nP 0 chfader 1\nC 16 chpan 1\nC 17 lumetri Lumetri.Basic.Exposure\nL0\nB0\n";

hostsim::MidiBytes Note(std::uint8_t note, std::uint8_t velocity) { return {0x90, note, velocity}; }

TEST_F(PluginEntryTest, EveryWrapperSlotDoesItsPart) {
  hostsim::HomeFolders home;
  std::string why;
  ASSERT_TRUE(home.Prepare("", false, why)) << why;
  const std::filesystem::path mapping =
      home.Resolve(std::string("com.zelvane.trovia/") + kSlotDesk + ".dat");
  std::filesystem::create_directories(mapping.parent_path());
  std::ofstream(mapping) << kSlotDeskMapping;
  ASSERT_TRUE(ports->Available()) << ports->Why();
  ASSERT_TRUE(ports->Attach(kSlotDesk, kSlotDesk));
  editor.SetEcho(false);  // the simulator's loop, which would deliver them, does not run here
  Start(1);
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
  void* refs[4] = {};
  ASSERT_EQ(base->GetTransportRef(surface, &refs[0]), 0);
  ASSERT_EQ(base->GetMixerRef(surface, &refs[1]), 0);
  ASSERT_EQ(base->GetCommandRef(surface, &refs[2]), 0);
  ASSERT_EQ(base->GetLumetriRef(surface, &refs[3]), 0);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NE(refs[i], nullptr);
    for (int j = i + 1; j < 4; ++j) EXPECT_NE(refs[i], refs[j]);
  }
  void* const transportRef = refs[0];
  void* const mixerRef = refs[1];
  void* const commandRef = refs[2];
  void* const lumetriRef = refs[3];
  // As the editor starts a connection: five strips with the master, everything stopped.
  ASSERT_EQ(mixer->SetChannelCount(mixerRef, 5), 0);
  ASSERT_EQ(transport->SetStopState(transportRef, 1), 0);
  // Once a message from the controller was taken, its mapper exists and the device report that
  // made it has sent the first full feedback.
  ASSERT_TRUE(ports->Play(kSlotDesk, {0x80, 127, 0}));
  ASSERT_EQ(base->Idle(surface), 0);
  NewCalls();
  // The report's refresh (the fader, the two knobs and the 19 lights) may still be on its way
  // from the report and sender threads; it must not count as a slot's doing.
  ASSERT_EQ(NewMessages(22).size(), 22u);

  const std::uint32_t a1 = hostsim::EditorState::TrackId(0);
  const std::uint32_t a2 = hostsim::EditorState::TrackId(1);
  const std::uint32_t master = hostsim::EditorState::kMasterId;
  auto editorState = [this](auto change) {
    return
        [this, change] { editor.WithState([&](hostsim::EditorState& s) { return change(s), 0; }); };
  };
  HostString time{};
  editor.MakeString("01:02:03:04", time);
  HostString exposure{};
  editor.MakeString("Lumetri.Basic.Exposure", exposure);
  std::uint32_t two = 0;
  void* untouched = &two;
  std::uint32_t first = 0;
  std::int32_t eleven = 5;

  const SlotCase cases[] = {
      // ControlSurface suite.
      {"Surface 1", {}, [&] { return base->Fn1(surface); }, {}, {}},
      {"Surface 2", {}, [&] { return base->Fn2(surface, &two); }, {}, {}},
      {"Surface 5", {}, [&] { return base->Fn5(surface, &untouched); }, {}, {}},
      {"Idle with nothing to do", {}, [&] { return base->Idle(surface); }, {}, {}},
      // Transport suite: each state lights the buttons bound to it; stop's own refresh waits
      // for Idle, where the winding buttons go dark.
      {"SetPlayState",
       {},
       [&] { return transport->SetPlayState(transportRef, 7); },
       {},
       {Note(6, 127)}},
      {"SetRecordState",
       {},
       [&] { return transport->SetRecordState(transportRef, 7); },
       {},
       {Note(7, 127)}},
      {"SetRewindState",
       {},
       [&] { return transport->SetRewindState(transportRef, 7); },
       {},
       {Note(1, 127)}},
      {"SetForwardState",
       {},
       [&] { return transport->SetForwardState(transportRef, 7); },
       {},
       {Note(3, 127)}},
      {"SetCycleState",
       {},
       [&] { return transport->SetCycleState(transportRef, 7); },
       {},
       {Note(9, 127)}},
      {"SetPauseState",
       {},
       [&] { return transport->SetPauseState(transportRef, 7); },
       {},
       {Note(10, 127)}},
      {"SetStopState off",
       {},
       [&] { return transport->SetStopState(transportRef, 0); },
       {},
       {Note(4, 0)}},
      {"SetStopState on",
       {},
       [&] { return transport->SetStopState(transportRef, 7); },
       {"Transport.GetStopState", "Transport.GetPlayState", "Transport.GetRecordState"},
       {Note(1, 0), Note(3, 0), Note(4, 127), Note(6, 0), Note(7, 0), Note(9, 0), Note(10, 0)},
       true},
      {"SetTimeDisplay",
       {},
       [&] { return transport->SetTimeDisplay(transportRef, 2, &time); },
       {"Mixer.GetTrackCount", "Mixer.GetMeter(A1, 1)", "Mixer.GetMeter(A4, 1)"},
       {}},
      {"SetTimeDisplay in another format",
       {},
       [&] { return transport->SetTimeDisplay(transportRef, 1, &time); },
       {},
       {}},
      // Mixer suite.
      {"Mixer 1", {}, [&] { return mixer->Fn1(mixerRef, &first); }, {}, {}},
      {"MixerChanged", {}, [&] { return mixer->MixerChanged(mixerRef); }, {}, {}},
      {"SelectionChanged",
       editorState([&](hostsim::EditorState& s) { s.selected = a1; }),
       [&] { return mixer->SelectionChanged(mixerRef); },
       {"Mixer.GetSelectedChannel", "Mixer.GetTrackIndex(A1)"},
       {Note(13, 127)}},
      {"SetChannelState",
       editorState([](hostsim::EditorState& s) { s.tracks[0].mute = true; }),
       [&] { return mixer->SetChannelState(mixerRef, a1, kHostChannelMute, 1); },
       {"Mixer.GetTrackIndex(A1)"},
       {Note(12, 127)}},
      {"SetChannelState of the master",
       {},
       [&] { return mixer->SetChannelState(mixerRef, master, kHostChannelMute, 1); },
       {"Mixer.GetMasterChannelId"},
       {},
       false,
       {"Mixer.GetTrackIndex"}},
      // The editor unmutes without a notification; Mixer 5 has the lights asked again.
      {"Mixer 5",
       editorState([](hostsim::EditorState& s) { s.tracks[0].mute = false; }),
       [&] { return mixer->Fn5(mixerRef); },
       {"Mixer.GetChannelState(A1, mute)"},
       {Note(12, 0)},
       true},
      // Strip 1 shows the second track from here on, and only the first two strips count.
      {"SetChannelOffset", {}, [&] { return mixer->SetChannelOffset(mixerRef, 1); }, {}, {}},
      {"SetChannelState after the offset",
       editorState([](hostsim::EditorState& s) { s.tracks[1].mute = true; }),
       [&] { return mixer->SetChannelState(mixerRef, a2, kHostChannelMute, 1); },
       {"Mixer.GetTrackIndex(A2)"},
       {Note(12, 127)}},
      {"SetChannelCount", {}, [&] { return mixer->SetChannelCount(mixerRef, 3); }, {}, {}},
      {"SetTimeDisplay after the count",
       {},
       [&] { return transport->SetTimeDisplay(transportRef, 2, &time); },
       {"Mixer.GetChannelId(1)", "Mixer.GetMeter(A2, 1)", "Mixer.GetChannelId(2)",
        "Mixer.GetMeter(A3, 1)"},
       {},
       false,
       {"Mixer.GetChannelId(3)", "Mixer.GetMeter(A4"}},
      {"SetChannelOffset back", {}, [&] { return mixer->SetChannelOffset(mixerRef, 0); }, {}, {}},
      {"SetChannelCount ignores one",
       {},
       [&] { return mixer->SetChannelCount(mixerRef, 1); },
       {},
       {}},
      {"SetChannelCount back", {}, [&] { return mixer->SetChannelCount(mixerRef, 5); }, {}, {}},
      {"Mixer 8", {}, [&] { return mixer->Fn8(mixerRef, 1, 2); }, {}, {}},
      {"Mixer 9", {}, [&] { return mixer->Fn9(mixerRef, 1, 2); }, {}, {}},
      {"SetComponentParameter of a fader",
       editorState([](hostsim::EditorState& s) { s.tracks[0].faderDb = -20.0f; }),
       [&] { return mixer->SetComponentParameter(mixerRef, a1, 0, 0, -6.0f); },
       {"Mixer.GetFader(A1)"},
       {{0xE0, 0x00, 0x28}}},  // -20 dB, not the -6 dB notified: the host's value counts
      {"SetComponentParameter of a pan",
       editorState([](hostsim::EditorState& s) { s.tracks[0].pan = 0.25f; }),
       [&] { return mixer->SetComponentParameter(mixerRef, a1, 1, 0, 0.9f); },
       {"Mixer.GetParameter(A1, 1, 0)"},
       {{0xB0, 16, 25}}},
      {"Mixer 11", {}, [&] { return mixer->Fn11(mixerRef, &eleven); }, {}, {}},
      // Lumetri suite.
      {"Lumetri 1", {}, [&] { return lumetri->Fn1(lumetriRef); }, {}, {}},
      {"Lumetri 3", {}, [&] { return lumetri->Fn3(lumetriRef); }, {}, {}},
      {"LumetriParameterChanged",
       {},
       [&] { return lumetri->LumetriParameterChanged(lumetriRef, &exposure, 1.5f); },
       {"Lumetri.GetValue(\"Lumetri.Basic.Exposure\")"},
       {{0xB0, 17, 92}}},
      // The host's value is not the one last reported: every control is sent again.
      {"LumetriChanged",
       {},
       [&] { return lumetri->LumetriChanged(lumetriRef); },
       {"Lumetri.GetValue(\"Lumetri.Basic.Exposure\")", "Transport.GetTimeDisplay"},
       {{0xE0, 0x00, 0x28}, {0xB0, 16, 25}, {0xB0, 17, 64}, Note(1, 0),  Note(3, 0),  Note(4, 127),
        Note(6, 0),         Note(7, 0),     Note(9, 0),     Note(10, 0), Note(12, 0), Note(13, 127),
        Note(15, 0),        Note(16, 0),    Note(18, 0),    Note(19, 0), Note(21, 0), Note(22, 0),
        Note(24, 0),        Note(25, 0),    Note(26, 0),    Note(27, 0)}},
  };
  for (const SlotCase& c : cases) {
    if (c.prepare) c.prepare();
    NewCalls();
    NewMessages();
    EXPECT_EQ(c.call(), 0) << c.slot;
    std::vector<std::string> calls = NewCalls();
    std::vector<hostsim::MidiBytes> sent = NewMessages(c.thenIdle ? 0 : c.sent.size());
    if (c.thenIdle) {
      // Nothing at once: the work waits for the host's next Idle.
      EXPECT_TRUE(calls.empty()) << c.slot << ": " << calls.front();
      EXPECT_TRUE(sent.empty()) << c.slot;
      EXPECT_EQ(base->Idle(surface), 0) << c.slot;
      calls = NewCalls();
      sent = NewMessages(c.sent.size());
    }
    EXPECT_EQ(sent, c.sent) << c.slot;
    if (c.calls.empty()) {
      EXPECT_TRUE(calls.empty()) << c.slot << " asked the host: " << calls.front();
    } else {
      EXPECT_TRUE(InOrder(calls, c.calls)) << c.slot;
    }
    for (const std::string& fragment : c.absent) {
      EXPECT_FALSE(InOrder(calls, {fragment})) << c.slot << " made " << fragment;
    }
  }
  // The answers the slots write.
  EXPECT_EQ(two, 1u);
  EXPECT_EQ(untouched, &two);
  EXPECT_EQ(first, 0xFFFFFFFFu);
  EXPECT_EQ(eleven, 0);
  EXPECT_EQ(base->Fn2(surface, nullptr), kErrorBadParameter);
  EXPECT_EQ(mixer->Fn11(mixerRef, nullptr), kErrorBadParameter);
  editor.DisposeString(time);
  editor.DisposeString(exposure);

  // Command suite: nothing implemented, nothing asked.
  for (auto fn : {command->Fn1, command->Fn2, command->Fn3, command->Fn4, command->Fn5}) {
    EXPECT_EQ(fn(commandRef), kErrorUnimplemented);
  }
  EXPECT_TRUE(NewCalls().empty());

  // Suspended, the plug-in leaves the controller's presses alone; resumed, it acts on them.
  ASSERT_EQ(plugin->Suspend(instance), 0);
  ASSERT_TRUE(ports->Play(kSlotDesk, {0x90, 6, 127}));
  EXPECT_FALSE(InOrder(NewCalls(), {"Transport.Play"}));
  ASSERT_EQ(plugin->Resume(instance), 0);
  ASSERT_TRUE(ports->Play(kSlotDesk, {0x90, 6, 127}));
  EXPECT_TRUE(InOrder(NewCalls(), {"Transport.Play"}));

  EXPECT_EQ(plugin->Disconnect(instance), 0);
  Stop();
  ports->Reset();
  EXPECT_EQ(editor.Errors(), 0);
#ifdef _WIN32
  // The plug-in's folders are the user's real ones here: what this controller left goes.
  std::error_code ignored;
  std::filesystem::remove(mapping, ignored);
  std::filesystem::remove(home.Resolve(std::string("com.zelvane.MIDI/") + kSlotDesk + "_cfg.dat"),
                          ignored);
#else
  ::unsetenv("TROVIA_SIM_HOME");
#endif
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
  NewCalls();
  EXPECT_EQ(transport->SetTimeDisplay(transportRef, 2, &time), 0);
  EXPECT_TRUE(InOrder(NewCalls(), {"Mixer.GetMeter(A1, 1)", "Mixer.GetMeter(A4, 1)"}));
  editor.DisposeString(time);
  EXPECT_EQ(base->Idle(secondSurface), 0);
#ifndef _WIN32
  // And the controller still drives the editor through it, and follows it.
  NewCalls();
  ASSERT_TRUE(ports->Play("Two Desk", {0xE0, 0, 100}));
  EXPECT_TRUE(InOrder(NewCalls(), {"Mixer.SetFader("}));
  editor.WithState([](hostsim::EditorState& state) { return state.tracks[0].faderDb = -20.0f; });
  NewMessages();
  EXPECT_EQ(mixer->SetComponentParameter(mixerRef, hostsim::EditorState::TrackId(0), 0, 0, -20.0f),
            0);
  const std::vector<hostsim::MidiBytes> minus20dB = {{0xE0, 0x00, 0x28}};
  EXPECT_EQ(NewMessages(), minus20dB);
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
  NewCalls();
  EXPECT_EQ(plugin->Disconnect(instance), 0);  // a living instance without a surface
  EXPECT_TRUE(NewCalls().empty());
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
