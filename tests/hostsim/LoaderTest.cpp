// The loader and the simulator driving a plug-in binary through EntryPoint, here a small fake
// plug-in built for these tests; natively its MIDI comes from the simulator's virtual
// controllers.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "HomeFolders.h"
#include "PluginLoader.h"
#include "ScriptCompiler.h"
#include "ScriptReader.h"
#include "SimulatedEditor.h"
#include "Simulator.h"
#include "Transcript.h"

namespace hostsim {
namespace {

// Paths from the build; a Windows program under Wine reads "/x" as a folder of the current
// drive, so the build's absolute paths are given the drive that holds the whole Unix tree.
std::string BuildPath(const std::string& path) {
#ifdef _WIN32
  // Only absolute paths get the drive, so "/tmp/a.so" becomes "Z:/tmp/a.so" and a relative path is
  // returned unchanged.
  if (!path.empty() && path[0] == '/') return "Z:" + path;
#endif
  return path;
}

// HOSTSIM_FAKE_PLUGIN comes from the build as the fake plug-in's path.
const std::string kFakePlugin = BuildPath(HOSTSIM_FAKE_PLUGIN);

bool Contains(const std::vector<std::string>& lines, const std::string& fragment) {
  for (const std::string& line : lines) {
    if (line.find(fragment) != std::string::npos) return true;
  }
  return false;
}

// The loader is built over the editor and the transcript, so those two must be declared first.
class HostSimLoaderTest : public ::testing::Test {
 protected:
  std::vector<ExecutedCommand> Executed() {
    return editor.WithState([](EditorState& state) { return state.executed; });
  }

  Transcript transcript;
  SimulatedEditor editor{transcript};
  PluginLoader loader{editor, transcript};
};

TEST_F(HostSimLoaderTest, LoadsThroughEntryPointAndFindsThePublishedSuites) {
  ASSERT_TRUE(loader.Load(kFakePlugin, 1));
  std::vector<std::string> names;
  for (const PublishedSuite& suite : loader.Published()) {
    names.push_back(suite.name + " " + std::to_string(suite.apiVersion));
  }
  // The suites are listed in the order the plug-in added them.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "ADOBESDK ControlSurfacePlugin Suite 1", "ADOBESDK ControlSurface Suite 1",
                       "ADOBESDK ControlSurface Suite 2", "ADOBESDK ControlSurface Command Suite 1",
                       "ADOBESDK ControlSurface Transport Suite 1",
                       "ADOBESDK ControlSurface Mixer Suite 2",
                       "ADOBESDK ControlSurface Lumetri Suite 1"}));
  const auto lines = transcript.Lines();
  // Each plug-in call is logged as a ">>" line with its status and result.
  EXPECT_TRUE(Contains(lines, ">> GetPluginID(instance) = 0 -> \"Fake.ControlSurface\""));
  EXPECT_TRUE(Contains(lines, ">> HasSettingsDialog(instance) = 0 -> false"));
  // Loading alone leaves the plug-in unconnected.
  EXPECT_FALSE(loader.IsConnected());
  EXPECT_EQ(editor.Errors(), 0);
}

TEST_F(HostSimLoaderTest, ConnectedPluginHearsNotificationsAndCallsTheHostBack) {
  ASSERT_TRUE(loader.Load(kFakePlugin, 1));
  ASSERT_TRUE(loader.Connect());
  // Connecting makes the plug-in ask for the mixer reference straight away.
  EXPECT_TRUE(editor.MatchCall("Host.GetMixerRef(hostRef) = 0 -> mixerRef"));

  // The fake answers a time-display notification by executing a command named after the time text.
  ASSERT_TRUE(loader.SetTimeDisplay(2, "00:00:05:10"));
  const auto executed = Executed();
  ASSERT_EQ(executed.size(), 1u);
  EXPECT_EQ(executed[0].id, "fake.time 00:00:05:10");

  // TrackId turns a track index into the editor's channel id.
  const std::uint32_t a1 = EditorState::TrackId(0);
  editor.WithState([a1](EditorState& state) { state.Channel(a1)->faderDb = -12.0f; });
  ASSERT_TRUE(loader.SetComponentParameter(a1, 0, 0, -12.0f));
  // The test expects the fake to answer a change on A1 by moving track 1 to the same level.
  EXPECT_FLOAT_EQ(editor.WithState([](EditorState& state) { return state.tracks[1].faderDb; }),
                  -12.0f);

  ASSERT_TRUE(loader.LumetriParameterChanged("Lumetri.Basic.Tint", 3.0f));
  EXPECT_TRUE(editor.MatchCall("Lumetri.GetValue(\"Lumetri.Basic.Tint\") = 0"));
  // Idle succeeds while the plug-in is connected.
  EXPECT_TRUE(loader.Idle());
}

TEST_F(HostSimLoaderTest, AFullLifecycleLeavesNoStringOrSuiteBehind) {
  ASSERT_TRUE(loader.Load(kFakePlugin, 1));
  ASSERT_TRUE(loader.Connect());
  loader.SetTimeDisplay(2, "00:00:00:00");
  ASSERT_TRUE(loader.Disconnect());
  EXPECT_FALSE(loader.Idle());  // nothing to notify once disconnected
  ASSERT_TRUE(loader.Connect());
  loader.Unload(false);
  EXPECT_FALSE(loader.IsLoaded());
  // Unloading must return every string and suite, and free the list the loader made, so nothing is
  // left outstanding.
  EXPECT_TRUE(editor.Outstanding().empty());
  EXPECT_TRUE(editor.MatchCall("Suites.FreeSuiteList(list#1) = 0"));
  EXPECT_EQ(editor.Errors(), 0);
}

TEST_F(HostSimLoaderTest, TheSettingsWindowRunsOnAWindowThreadThatUnloadWaitsFor) {
  EXPECT_FALSE(loader.OpenSettingsDialog());  // nothing loaded
  // With no window started, waiting succeeds at once.
  EXPECT_TRUE(loader.WaitSettingsDialog(0));  // none started
  ASSERT_TRUE(loader.Load(kFakePlugin, 1));
  ASSERT_TRUE(loader.Connect());
  for (int round = 0; round < 2; ++round) {  // a window closed can be opened again
    ASSERT_TRUE(loader.OpenSettingsDialog());
    EXPECT_TRUE(loader.WaitSettingsDialog(5000));
    EXPECT_FALSE(loader.SettingsDialogRunning());
  }
  ASSERT_TRUE(loader.OpenSettingsDialog());
  // The third window is still open here, so Unload must wait for its thread before releasing the
  // library.
  loader.Unload(false);  // waits for the window thread before the library goes
  EXPECT_FALSE(loader.SettingsDialogRunning());
  int returned = 0;
  for (const std::string& line : transcript.Lines()) {
    if (line.find(">> ShowSettingsDialog on the window thread = 0") != std::string::npos) {
      ++returned;
    }
  }
  // Three returns: two rounds plus the window open at unload.
  EXPECT_EQ(returned, 3);
  EXPECT_EQ(editor.Errors(), 0);
}

TEST_F(HostSimLoaderTest, ALibraryThatCannotBeLoadedIsReportedAndLeavesNothingLoaded) {
  // The path points at no file, so the load fails, and that failure counts as one editor error.
  EXPECT_FALSE(loader.Load(BuildPath(HOSTSIM_TEST_SCRIPTS "/no-such-plugin.so"), 1));
  EXPECT_FALSE(loader.IsLoaded());
  EXPECT_EQ(editor.Errors(), 1);
  EXPECT_TRUE(Contains(transcript.Lines(), "ERROR: cannot load the plug-in"));
  EXPECT_FALSE(loader.Connect());
}

class HostSimSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string message;
    // The empty first argument and false are passed as given. A failure stops SetUp with the
    // message Prepare wrote.
    ASSERT_TRUE(home.Prepare("", false, message)) << message;
    options.pluginPath = kFakePlugin;
    options.settleQuietMilliseconds = 0;
  }

  // Reads, compiles and runs a script text with a fresh Simulator. The streamed message is
  // evaluated only when errors is non-empty, so front() is never called on an empty vector.
  RunResult Run(const std::string& text, Transcript& out) {
    std::vector<ScriptError> errors;
    std::istringstream in(text);
    const Script script = ScriptReader::Read("test", in, errors);
    const auto steps = ScriptCompiler::Compile(script, errors);
    EXPECT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;
    Simulator simulator(options, out, home);
    return simulator.Run("test", steps);
  }

  HomeFolders home;
  SimulatorOptions options;
};

TEST_F(HostSimSimulatorTest, TheTranscriptIsTheSameOnEveryRun) {
  const std::string script =
      "tracks 2\nconnect\nfader A1 -3\ntransport play\nwait 120ms\ntransport stop\n"
      "lumetri Lumetri.Basic.Exposure 1.5\nunload\n";
  Transcript first;
  Transcript second;
  EXPECT_TRUE(Run(script, first).Ok());
  EXPECT_TRUE(Run(script, second).Ok());
  // Two runs of the same script must give identical transcripts, timestamps included.
  EXPECT_EQ(first.Lines(), second.Lines());
  EXPECT_TRUE(Contains(first.Lines(), "@0.100s idle tick"));
  EXPECT_TRUE(Contains(first.Lines(), ">> SetTimeDisplay(2, \"00:00:00:02\")"));
}

TEST_F(HostSimSimulatorTest, FailedExpectationsAndScriptErrorsFailTheRun) {
  Transcript out;
  const RunResult result = Run(
      "connect\nexpect fader A1 -6\nexpect fader A1 0\nfader A9 0\nexpect not command x\n", out);
  EXPECT_EQ(result.passed, 2);
  EXPECT_EQ(result.failed, 2);  // the fader expectation, and the track the editor lacks
  EXPECT_FALSE(result.Ok());
  EXPECT_TRUE(Contains(out.Lines(), "FAILED line 2 (expect fader A1 -6): fader A1 is 0.000"));
  EXPECT_TRUE(Contains(out.Lines(), "ERROR line 4 (fader A9 0): the editor has no track A9"));
}

TEST_F(HostSimSimulatorTest, FilesTheScriptWritesAreInThePluginsFolders) {
  Transcript out;
  const RunResult result =
      Run("file com.zelvane.trovia/Desk.dat <<EOF\nL0\nEOF\n"
          "expect file roaming:com.zelvane.trovia/Desk.dat contains L0\n",
          out);
  EXPECT_TRUE(result.Ok());
  // The file lands in the roaming folder the home set-up prepared, under the path the script
  // named.
  std::ifstream in(home.Path(HomeFolders::Folder::kRoaming) / "com.zelvane.trovia" / "Desk.dat");
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "L0");
  // Written by the script, so not listed among the plug-in's files.
  EXPECT_TRUE(Contains(out.Lines(), "files: the plug-in wrote none"));
}

TEST_F(HostSimSimulatorTest, SetupWindowLinesGoOnWhileTheWindowIsOpen) {
  Transcript out;
  const RunResult result = Run("connect\nsetup-window open\nidle\nsetup-window wait 5s\n", out);
  EXPECT_TRUE(result.Ok());
#ifdef _WIN32
  EXPECT_TRUE(Contains(out.Lines(), ">> ShowSettingsDialog on the window thread = 0"));
#else
  EXPECT_TRUE(Contains(out.Lines(), "there is no setup window on this platform"));
  EXPECT_TRUE(Contains(out.Lines(), ">> ShowSettingsDialog(instance, no parent window) = 0"));
#endif
}

TEST_F(HostSimSimulatorTest, ControllersPlayMidiIntoThePluginAndShowWhatItSends) {
#ifdef _WIN32
  GTEST_SKIP() << "the Windows plug-in reads the system's MIDI, not the simulator's ports";
#else
  Transcript out;
  const RunResult result =
      Run("attach Desk\nconnect\ncc 0 1 90\nexpect fader A2 -10\nexpect sent lcd \"FADER 1\"\n"
          // hot-plugged: the fake opens new ports on its next idle call
          "attach Late no-output\nidle\ncc 0 3 100\nexpect fader A4 0\n"
          "use Desk\nnote 0 127\nexpect host-errors 1\n",
          out);
  // Four expectations pass. The host error from the note on 127 is asserted by "expect host-errors
  // 1", so the run reports none of its own.
  EXPECT_EQ(result.failed, 0);
  EXPECT_EQ(result.passed, 4);
  EXPECT_EQ(result.errors, 0);  // the fake's double dispose on note 127 was expected
  const auto lines = out.Lines();
  EXPECT_TRUE(Contains(lines, "midi in [Desk] CC ch0 #1 = 90"));
  EXPECT_TRUE(Contains(lines, "midi out [Desk] LCD upper row @0: \"FADER 1\""));
  EXPECT_TRUE(Contains(lines, "ERROR: String.Dispose: host string #"));
#endif
}

}  // namespace
}  // namespace hostsim
