// The host facade against the simulated editor: strips and banks, fader, pan, names, automation,
// Lumetri, commands and shuttle, checked call by call and in the editor's state.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "SimulatedEditor.h"
#include "TestFolders.h"
#include "Transcript.h"
#include "host/MidiControlSurface.h"
#include "mapping/CMIDIProcessorPremiere.h"
#include "midi/CMIDIDevice.h"
#include "midi/CMIDIDeviceHandler.h"

namespace {

using hostsim::EditorState;

// A driver that keeps the time display texts it is given.
class TimeDisplayHandler : public CMIDIDeviceHandler {
 public:
  using CMIDIDeviceHandler::CMIDIDeviceHandler;
  void Initialize() override {}
  void OnSysEx(const std::uint8_t*, std::uint16_t) override {}
  void SetTimeDisplay(const char* characters) override { times.emplace_back(characters); }
  std::vector<std::string> times;
};

class HostFacadeTest : public zv::testing::TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(2, editor.Basic());
    surface->Connect(editor.HostReference());
    surface->SetChannelCount(5);  // four strips and the master
    calls = editor.Calls().size();
  }
  void TearDown() override {
    surface.reset();
    TestFolders::TearDown();
  }

  // The host calls made since the last look.
  std::vector<std::string> NewCalls() {
    const auto all = editor.Calls();
    std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(calls), all.end());
    calls = all.size();
    return fresh;
  }
  static bool Has(const std::vector<std::string>& lines, const std::string& fragment) {
    for (const auto& line : lines) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  hostsim::Transcript transcript;
  hostsim::SimulatedEditor editor{transcript};
  std::unique_ptr<ZelvaneMidi::MidiControlSurface> surface;
  std::size_t calls = 0;
};

TEST_F(HostFacadeTest, StripsFollowTheChannelOffset) {
  surface->SetChannelOffset(2);
  EXPECT_EQ(surface->ChannelIdForStrip(1), EditorState::TrackId(2));
  EXPECT_EQ(surface->ChannelIdForStrip(0), EditorState::kMasterId);
  EXPECT_EQ(surface->ChannelIdForStrip(5), 0u);  // beyond the strips
  EXPECT_EQ(surface->StripForChannelId(EditorState::TrackId(3)), 2u);
  EXPECT_EQ(surface->StripForChannelId(EditorState::kMasterId), 0u);
  EXPECT_EQ(surface->StripForChannelId(999999), 65535u);
}

TEST_F(HostFacadeTest, FaderValuesReachTheTrackAndNaNNeverDoes) {
  surface->SetChannelFaderValue(2, -12.5f);
  editor.WithState([](EditorState& s) {
    EXPECT_FLOAT_EQ(s.tracks[1].faderDb, -12.5f);
    return 0;
  });
  float cached = 0.0f;
  EXPECT_TRUE(surface->FaderCacheValue(2, cached));
  EXPECT_FLOAT_EQ(cached, -12.5f);
  NewCalls();
  surface->SetChannelFaderValue(3, std::nanf(""));
  EXPECT_TRUE(NewCalls().empty());
  EXPECT_FALSE(surface->FaderCacheValue(3, cached));
  surface->SetChannelFaderValue(7, -1.0f);  // no such strip
  EXPECT_TRUE(NewCalls().empty());
}

TEST_F(HostFacadeTest, PanSetSpinAndRead) {
  EXPECT_FLOAT_EQ(surface->GetChannelPan(9), 0.5f);  // beyond the strips
  surface->SetChannelPan(1, 0.8f);
  EXPECT_FLOAT_EQ(surface->GetChannelPan(1), 0.8f);
  surface->SpinChannelPan(1, -0.1f);
  // A pan move asks the host for no name: nothing would show it.
  EXPECT_FALSE(Has(NewCalls(), "ParameterName"));
  editor.WithState([](EditorState& s) {
    EXPECT_NEAR(s.tracks[0].pan, 0.7f, 1e-5);
    return 0;
  });
  float cached = 0.0f;
  ASSERT_TRUE(surface->PanCacheValue(1, cached));
  EXPECT_NEAR(cached, 0.7f, 1e-5);
}

TEST_F(HostFacadeTest, ChannelNames) {
  editor.WithState([](EditorState& s) {
    s.tracks[3].name = "?? ?";
    s.tracks[2].name = "";
    s.tracks[1].name = "Music";
    return 0;
  });
  EXPECT_EQ(surface->GetChannelName(0, 12, false), "master");
  EXPECT_EQ(surface->GetChannelName(4, 12, false), "Audio 4");
  EXPECT_EQ(surface->GetChannelName(3, 12, false), "A 3");
  EXPECT_EQ(surface->GetChannelName(2, 12, false), "Music");
  EXPECT_EQ(surface->GetChannelName(2, 12, true), "Pan 2");
}

// Found by the host-text fuzzer: the host's text was taken as it came, so a lone surrogate of
// its UTF-16 or a stray byte went on to the displays, the display program and the host as
// ill-formed UTF-8, and the time display's dots could cut a character in two.
TEST_F(HostFacadeTest, TextFromTheHostIsWellFormedUtf8) {
  CMIDIDevice device;
  device.mName = "Desk";
  device.mType = 'X';
  device.SetHandler(std::make_unique<TimeDisplayHandler>(&device));
  auto& handler = static_cast<TimeDisplayHandler&>(*device.Handler());
  surface->UseProcessor(std::make_unique<CMIDIProcessorPremiere>(surface.get()));
  surface->Processor()->GetMapper(&device);

  struct Case {
    const char* what;
    std::string host;
    std::string text;  // as the plug-in reads it
    std::string time;  // as a time display shows it, after the layer number
  };
  const std::string r = "\xEF\xBF\xBD";  // U+FFFD
  const Case cases[] = {
      {"well formed", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
      {"a stray byte", "Mix \xFF", "Mix " + r, "Mix " + r},
      {"a lone surrogate", "A\xED\xA0\xBDz", "A" + r + "z", "A" + r + "z"},
      {"a sequence cut short", "x\xE2\x82", "x" + r, "x" + r},
      {"a time", "01:02:03:04", "01:02:03:04", "01.02.03.04"},
      {"a time of wide characters", "\xE2\x82\xAC\xE2\x82\xAC:00:00:01",
       "\xE2\x82\xAC\xE2\x82\xAC:00:00:01", "\xE2\x82\xAC\xE2\x82\xAC.00.00.01"},
      {"eight wide characters", "\xE2\x82\xAC\xE2\x82\xAC:00:00", "\xE2\x82\xAC\xE2\x82\xAC:00:00",
       "\xE2\x82\xAC\xE2\x82\xAC:00:00"},
  };
  for (const Case& c : cases) {
    HostString string{};
    editor.MakeString(c.host, string);
    EXPECT_EQ(surface->HostStringToText(string), c.text) << c.what;
    handler.times.clear();
    surface->SetTimeDisplay(2, &string);
    EXPECT_EQ(handler.times, std::vector<std::string>{"01 " + c.time}) << c.what;
    editor.DisposeString(string);
  }
  surface->UseProcessor(nullptr);
  EXPECT_EQ(editor.Errors(), 0);
}

TEST_F(HostFacadeTest, AutomationToggleOnTheSelectedChannel) {
  surface->ToggleAutomationMode(3);  // nothing selected: only a message, nothing changes
  editor.WithState([](EditorState& s) {
    s.selected = EditorState::TrackId(0);
    s.tracks[0].automation = 3;
    return 0;
  });
  EXPECT_TRUE(surface->IsAutomationMode(3));
  surface->ToggleAutomationMode(3);  // already in that mode: back to 0
  editor.WithState([](EditorState& s) {
    EXPECT_EQ(s.tracks[0].automation, 0);
    return 0;
  });
  surface->ToggleAutomationMode(4);
  editor.WithState([](EditorState& s) {
    EXPECT_EQ(s.tracks[0].automation, 4);
    return 0;
  });
}

TEST_F(HostFacadeTest, LumetriCommandsAndShuttle) {
  const std::string name = editor.WithState([](EditorState& s) { return s.lumetri.at(0).name; });
  const float before = editor.WithState([](EditorState& s) { return s.lumetri.at(0).value; });
  surface->SetLumetriValue(name, before + 1.0f);
  // The host is asked to change by the difference, not set to the value.
  EXPECT_TRUE(Has(NewCalls(), "Lumetri.ChangeValue"));
  float cached = 0.0f;
  EXPECT_TRUE(surface->LumetriCacheValue(name, cached));
  float low = 1.0f, high = -1.0f;
  surface->GetLumetriRange(name, low, high);
  EXPECT_LT(low, high);

  surface->ExcuteCommand("global", "cmd.file.save");
  editor.WithState([](EditorState& s) {
    EXPECT_FALSE(s.executed.empty());
    return 0;
  });

  NewCalls();
  surface->Shuttle(0, 0);
  EXPECT_TRUE(NewCalls().empty());
  surface->Shuttle(0, 8);
  EXPECT_TRUE(Has(NewCalls(), "Shuttle"));
}

// A refused call makes no string: the plug-in falls back, and disposes nothing it never received
// (the editor counts disposing a string it never made as a fault of the plug-in).
TEST_F(HostFacadeTest, RefusedCallsLeaveNoStringToDispose) {
  const std::string lumetri = editor.WithState([](EditorState& s) { return s.lumetri.at(0).name; });
  editor.WithState([](EditorState& s) {
    s.selected = EditorState::TrackId(0);  // has component 101, "Track EQ"
    return 0;
  });
  struct Case {
    const char* call;
    std::function<std::string()> run;
    std::string fallback;
  };
  const Case cases[] = {
      {"Mixer.GetChannelName", [&] { return surface->GetChannelName(2, 12, false); }, "A 2"},
      {"Mixer.GetParameterName",
       [&] { return surface->GetComponentParameterName(101, 0, EditorState::TrackId(0)); }, ""},
      {"Mixer.GetComponentName",
       [&] {
         surface->EnterComponentMode();
         const std::string name = surface->GetChannelName(1, 12, true);
         surface->LeaveComponentMode();
         return name;
       },
       ""},
      {"Mixer.GetParameterShortName",
       [&] {
         surface->EnterComponentMode();
         const std::string name = surface->GetChannelName(2, 6, true);
         surface->LeaveComponentMode();
         return name;
       },
       ""},
      {"Transport.GetTimeDisplay", [&] { return surface->GetTimeDisplay(); }, "0"},
      {"Lumetri.GetInfo",
       [&] {
         float low = 7.0f, high = 7.0f;
         surface->GetLumetriRange(lumetri, low, high);
         return std::to_string(low) + " " + std::to_string(high);
       },
       std::to_string(7.0f) + " " + std::to_string(7.0f)},
  };
  for (const Case& c : cases) {
    editor.RefuseCall(c.call, true);
    NewCalls();
    EXPECT_EQ(c.run(), c.fallback) << c.call;
    EXPECT_TRUE(Has(NewCalls(), std::string(c.call) + "(")) << c.call << " was not asked";
    EXPECT_EQ(editor.Errors(), 0) << c.call;
    editor.RefuseCall(c.call, false);
  }

  // The command table is read at connection.
  surface.reset();
  editor.RefuseCall("Command.Get", true);
  surface = std::make_unique<ZelvaneMidi::MidiControlSurface>(2, editor.Basic());
  surface->Connect(editor.HostReference());
  EXPECT_TRUE(editor.MatchCall("Command.Get("));
  EXPECT_EQ(editor.Errors(), 0);
}

// The editor takes UTF-8 only; a command scope or id from a mapping file may be any bytes.
TEST_F(HostFacadeTest, TextForTheEditorIsAlwaysUtf8) {
  surface->ExcuteCommand("glob\xE9l", "cmd.file.\xFF");
  editor.WithState([](EditorState& s) {
    EXPECT_FALSE(s.executed.empty());
    if (s.executed.empty()) return 0;
    EXPECT_EQ(s.executed.back().scope, "glob\xEF\xBF\xBDl");
    EXPECT_EQ(s.executed.back().id, "cmd.file.\xEF\xBF\xBD");
    return 0;
  });
  EXPECT_EQ(editor.Errors(), 0);
}

// The host may connect again (and so withdraw every suite) while a MIDI thread is inside a facade
// call. The call goes on with the suites it started with: once it read the suite pointer again
// after each host call and could call through null.
ZelvaneMidi::MidiControlSurface* gReconnecting = nullptr;

TEST(HostFacadeReconnectTest, CallInProgressKeepsTheSuitesItStartedWith) {
  static ControlSurfaceHostMixerSuite mixer{};
  static int trackLookups = 0;
  mixer.GetMasterChannelId = [](void*, std::uint32_t* out) -> TroviaStatus {
    *out = 1;
    gReconnecting->UseSuites(ZelvaneMidi::HostSuites{});  // a reconnect between two calls
    return 0;
  };
  mixer.GetTrackIndex = [](void*, std::uint32_t id, std::uint32_t* out) -> TroviaStatus {
    ++trackLookups;
    *out = id - 100;
    return 0;
  };
  ZelvaneMidi::MidiControlSurface surface(2, nullptr);
  gReconnecting = &surface;
  ZelvaneMidi::HostSuites suites;
  suites.mixer = &mixer;
  surface.UseSuites(suites);
  EXPECT_EQ(surface.StripForChannelId(103), 4u);
  EXPECT_EQ(trackLookups, 1);
  EXPECT_EQ(surface.Suites().mixer, nullptr);  // the reconnect did take effect
  gReconnecting = nullptr;
}

}  // namespace
