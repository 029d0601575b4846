// Transport buttons, jog, scrub and shuttle controls and host commands against the simulated
// editor.

#include <gtest/gtest.h>

#include <ostream>

#include <cstdlib>
#include <functional>

#include "ActionFixture.h"
#include "CaseName.h"
#include "mapping/ZVModifiers.h"

namespace zv::testing {
namespace {

using hostsim::EditorState;
using hostsim::TransportState;

// One parsed Transport.Shuttle call from the simulated editor's call log: the amount moved, the
// scale it was given, and whether its last argument read as "true".
struct ShuttleCall {
  float amount;
  float scale;
  bool flag;
};

// Fixture whose helpers read back what the simulated editor recorded. Each reader only returns
// what happened since its previous call, so a test can act, check, act again and check only the
// new effects.
class TransportTest : public ActionFixture {
 protected:
  // Adds a controller named "Desk" built from the given mapping lines. Type 'X' is the default;
  // other types are chosen only where a test needs them.
  CMIDIDevice& Desk(const std::string& lines, char type = 'X') {
    return AddController("Desk", type, lines);
  }

  // The jog/shuttle calls (host transport 16) since the last look.
  std::vector<ShuttleCall> Shuttles() {
    // Calls that do not start with the prefix are skipped, so other host calls made by the same
    // action do not show up here.
    std::vector<ShuttleCall> calls;
    const std::string prefix = "Transport.Shuttle(";
    for (const std::string& line : NewCalls()) {
      if (line.compare(0, prefix.size(), prefix) != 0) continue;
      char* end = nullptr;
      // strtof reads the amount just after the opening parenthesis and leaves end on the separator
      // that follows it.
      const float amount = std::strtof(line.c_str() + prefix.size(), &end);
      // Steps over exactly one separator character before reading the scale.
      const float scale = std::strtof(end + 1, &end);
      // Steps over two characters after the scale and compares the next four with "true". Anything
      // else, including "false", gives a false flag.
      calls.push_back({amount, scale, std::string(end + 2, 4) == "true"});
    }
    return calls;
  }

  // Goes through Shuttles, so it uses up the same new calls. A test that calls Amounts cannot read
  // those calls again with Shuttles.
  std::vector<float> Amounts() {
    std::vector<float> amounts;
    for (const ShuttleCall& call : Shuttles()) amounts.push_back(call.amount);
    return amounts;
  }

  // The commands the editor ran since the last look, as "scope id".
  std::vector<std::string> Executed() {
    // mExecuted is the index of the first command not yet returned. The lambda copies everything
    // from there to the end, then moves the index to the end. For example, with 2 commands run and
    // mExecuted at 0, it returns both and sets 2; the next call returns only commands run after
    // that.
    return Editor([this](EditorState& s) {
      std::vector<std::string> ids;
      for (std::size_t i = mExecuted; i < s.executed.size(); ++i) {
        ids.push_back(s.executed[i].scope + " " + s.executed[i].id);
      }
      mExecuted = s.executed.size();
      return ids;
    });
  }

  // Returns a copy of the editor's transport state taken inside Editor, so later changes do not
  // alter it.
  TransportState Transport() {
    return Editor([](EditorState& s) { return s.transport; });
  }

  // Each modifier is held under an id made from a fixed base plus its own value, so two modifiers
  // held together get distinct ids.
  static void Hold(ZVModifiers::Modifier modifier) {
    ZVModifiers::Instance().Hold(modifier, 0x4B000000u + modifier);
  }

 private:
  // How many of the editor's executed commands have already been returned by Executed.
  std::size_t mExecuted = 0;
};

// --- Buttons ------------------------------------------------------------------------------------

struct ButtonCase {
  const char* name;
  const char* keyword;
  // Checked against the editor state after the press; true means the button reached its transport
  // function.
  std::function<bool(const EditorState&)> reached;
};
// Prints only the case name, so failures name the row rather than dumping the whole struct with
// its std::function.
void PrintTo(const ButtonCase& c, std::ostream* out) { *out << c.name; }

class TransportButtonTest : public TransportTest,
                            public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(TransportButtonTest, PressRunsTheEditorsTransportFunction) {
  const ButtonCase& c = GetParam();
  CMIDIDevice& desk = Desk(std::string("K 94 transport ") + c.keyword);
  // Every transport flag starts false and the position is 20, between edit points 10 and 30. This
  // way GotoPrevious (10), GotoNext (30) and GotoStart (0) each land on a different position than
  // the start.
  Editor([](EditorState& s) {
    s.transport = TransportState{false, false, false, false, false, false, false, 0.0};
    s.editPoints = {10.0, 30.0};
    s.position = 20.0;
  });
  Press(desk, 94);
  EXPECT_TRUE(Editor([&](EditorState& s) { return c.reached(s); }));
}

// CaseName names each instance after the row's name field.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TransportButtonTest,
    ::testing::Values(
        ButtonCase{"Stop", "Stop", [](const EditorState& s) { return s.transport.stopped; }},
        ButtonCase{"Record", "Record", [](const EditorState& s) { return s.transport.recording; }},
        ButtonCase{"Pause", "Pause", [](const EditorState& s) { return s.transport.paused; }},
        ButtonCase{"Cycle", "Cycle", [](const EditorState& s) { return s.transport.cycle; }},
        ButtonCase{"GotoPrevious", "GotoPrevious",
                   [](const EditorState& s) { return s.position == 10.0; }},
        ButtonCase{"GotoNext", "GotoNext", [](const EditorState& s) { return s.position == 30.0; }},
        ButtonCase{"GotoStart", "GotoStart",
                   [](const EditorState& s) { return s.position == 0.0; }},
        ButtonCase{"Play", "Play", [](const EditorState& s) { return s.transport.playing; }}),
    CaseName());

TEST_F(TransportTest, ButtonLightsFollowTheEditorsTransport) {
  CMIDIDevice& desk = Desk("K 93 transport Stop\nK 94 transport Play\nK 95 transport Record");
  // Only notes listed in mLedControls get LED feedback.
  desk.mLedControls = {93, 94, 95};
  Press(desk, 95);  // record plays too
  // Drops the feedback sent during the press, so the last batch checked comes from the refresh
  // alone.
  Handler(desk).Clear();
  Mapper(desk).UpdateKeyLEDs();
  // One note-on per LED control, in order: 0 for unlit and 127 for lit.
  const std::vector<FeedbackRecord> leds = {{FeedbackRecord::kNoteOn, 0, 93, 0},
                                            {FeedbackRecord::kNoteOn, 0, 94, 127},
                                            {FeedbackRecord::kNoteOn, 0, 95, 127}};
  ASSERT_FALSE(Handler(desk).batches.empty());
  EXPECT_EQ(Handler(desk).batches.back(), leds);
}

TEST_F(TransportTest, RewindWindsWhileHeldAndStaysLitUntilStop) {
  CMIDIDevice& desk = Desk("K 91 transport Rewind\nK 93 transport Stop");
  desk.mLedControls = {91};
  Editor([](EditorState& s) { s.position = 20.0; });

  // NoteOn without a NoteOff keeps the key held, so winding goes on and an LED refresh is queued.
  NoteOn(desk, 91);
  EXPECT_TRUE(Transport().rewinding);
  EXPECT_TRUE(surface->IsRewinding());
  EXPECT_TRUE(surface->KeyLEDRefreshPending());

  // Releasing stops the editor's winding, but the surface still counts as rewinding, so the LED
  // stays lit until Stop.
  NoteOff(desk, 91);
  EXPECT_FALSE(Transport().rewinding);
  Handler(desk).Clear();
  Mapper(desk).UpdateKeyLEDs();
  const std::vector<FeedbackRecord> lit = {{FeedbackRecord::kNoteOn, 0, 91, 127}};
  EXPECT_EQ(Handler(desk).AllRecords(), lit);

  // Stop is what clears the surface's rewinding state and stops the editor.
  Press(desk, 93);
  EXPECT_FALSE(surface->IsRewinding());
  EXPECT_TRUE(Transport().stopped);
}

TEST_F(TransportTest, ForwardControlValueZeroReleasesIt) {
  CMIDIDevice& desk = Desk("C 30 transport Forward");
  // 127 is above the pan centre, so it acts as a press.
  Control(desk, 30, 127);
  EXPECT_TRUE(Transport().forwarding);
  EXPECT_TRUE(surface->IsFastForwarding());
  Control(desk, 30, 64);  // 0.0 on the pan curve
  EXPECT_FALSE(Transport().forwarding);
}

struct WindCase {
  const char* name;
  ZVModifiers::Toggle toggle;
  bool shift;
  const char* keyword;
  // The expected command, as "scope id" in the form Executed returns.
  const char* command;
};
void PrintTo(const WindCase& c, std::ostream* out) { *out << c.name; }

class WindTest : public TransportTest, public ::testing::WithParamInterface<WindCase> {};

TEST_P(WindTest, MarkerAndNudgeTogglesTurnWindingIntoCommands) {
  const WindCase& c = GetParam();
  CMIDIDevice& desk = Desk(std::string("K 91 transport ") + c.keyword);
  // The toggle is on before the press, so the press runs a command instead of starting to wind.
  ZVModifiers::Instance().SetToggle(c.toggle, true);
  if (c.shift) Hold(ZVModifiers::kShift);

  NoteOn(desk, 91);

  // The command runs on NoteOn alone, without any release.
  EXPECT_EQ(Executed(), std::vector<std::string>{c.command});
  EXPECT_FALSE(surface->IsRewinding());
  EXPECT_FALSE(surface->IsFastForwarding());
  EXPECT_FALSE(Transport().rewinding || Transport().forwarding);
}

// With the marker toggle on, Shift leaves the command unchanged: MarkerForward holds it and still
// expects gotomarker.next. With the nudge toggle on, Shift picks "several" over "one".
INSTANTIATE_TEST_SUITE_P(
    Toggles, WindTest,
    ::testing::Values(WindCase{"MarkerRewind", ZVModifiers::kMarker, false, "Rewind",
                               "global cmd.marker.gotomarker.previous"},
                      WindCase{"MarkerForward", ZVModifiers::kMarker, true, "Forward",
                               "global cmd.marker.gotomarker.next"},
                      WindCase{"NudgeRewind", ZVModifiers::kNudge, false, "Rewind",
                               "timeline cmd.timeline.nudge.left.one"},
                      WindCase{"NudgeRewindShift", ZVModifiers::kNudge, true, "Rewind",
                               "timeline cmd.timeline.nudge.left.several"},
                      WindCase{"NudgeForward", ZVModifiers::kNudge, false, "Forward",
                               "timeline cmd.timeline.nudge.right.one"},
                      WindCase{"NudgeForwardShift", ZVModifiers::kNudge, true, "Forward",
                               "timeline cmd.timeline.nudge.right.several"}),
    CaseName());

// --- Jog, scrub, shuttle ------------------------------------------------------------------------

// Pan-curve values: 64 is 0, 68 is +4, 71 is +7, 122 is +90, 5 is -90.
struct JogCase {
  const char* name;
  const char* keyword;
  std::vector<ZVModifiers::Modifier> held;
  // Control values sent one after another to CC 11.
  std::vector<std::uint8_t> values;
  // The amount expected from each value, in the same order.
  std::vector<float> amounts;
};
void PrintTo(const JogCase& c, std::ostream* out) { *out << c.name; }

class JogTest : public TransportTest, public ::testing::WithParamInterface<JogCase> {};

TEST_P(JogTest, AbsoluteKnobStepsByItsMovement) {
  const JogCase& c = GetParam();
  CMIDIDevice& desk = Desk(std::string("C 11 transport ") + c.keyword);
  for (const auto modifier : c.held) Hold(modifier);
  for (const std::uint8_t value : c.values) Control(desk, 11, value);
  const std::vector<ShuttleCall> calls = Shuttles();
  std::vector<float> amounts;
  for (const ShuttleCall& call : calls) {
    amounts.push_back(call.amount);
    // Without Control held, every call from an absolute jog uses scale 24 and a false flag.
    EXPECT_EQ(call.scale, 24.0f);
    EXPECT_FALSE(call.flag);
  }
  EXPECT_EQ(amounts, c.amounts);
}

// SmallMoves: 71 is +7 from the centre, giving 7. Then 68 (+4) gives -3, and 64 (0) gives -4.
// Repeating a value gives -1, and jumps such as 122 to 5 count as a single step. Goj reverses
// every sign. Holding Shift turns the +4 step into 20, Alt into 40, and Shift with Option into
// 400.
INSTANTIATE_TEST_SUITE_P(
    Steps, JogTest,
    ::testing::Values(
        JogCase{"SmallMoves", "Jog", {}, {71, 68, 64}, {7.0f, -3.0f, -4.0f}},
        JogCase{"SameValueTwiceStepsBack", "Jog", {}, {71, 71}, {7.0f, -1.0f}},
        JogCase{"JumpIsOneStep", "Jog", {}, {122, 5}, {1.0f, -1.0f}},
        JogCase{"ReversedJog", "Goj", {}, {71, 71, 122, 5}, {-7.0f, 1.0f, -1.0f, 1.0f}},
        JogCase{"Shift", "Jog", {ZVModifiers::kShift}, {68}, {20.0f}},
        JogCase{"Alt", "Jog", {ZVModifiers::kAlt}, {68}, {40.0f}},
        JogCase{
            "ShiftAndOption", "Jog", {ZVModifiers::kShift, ZVModifiers::kOption}, {68}, {400.0f}},
        JogCase{"AllThree",
                "Jog",
                {ZVModifiers::kShift, ZVModifiers::kOption, ZVModifiers::kAlt},
                {65},
                {1000.0f}}),
    CaseName());

TEST_F(TransportTest, RelativeStepsAreLimitedAndMultiplied) {
  CMIDIDevice& desk = Desk("C 11 transport Jog\nC 12 transport Goj");
  Delta(desk, 11, 1);
  Delta(desk, 12, 1);
  // Relative deltas are clamped to at most 4 either way before any multiplier applies.
  Delta(desk, 11, 70);  // -6, limited to -4
  EXPECT_EQ(Amounts(), (std::vector<float>{1.0f, -1.0f, -4.0f}));

  Hold(ZVModifiers::kShift);
  Hold(ZVModifiers::kOption);
  // With Shift and Option held, a relative step of 1 becomes 120, unlike the 100-fold seen on the
  // absolute knob.
  Delta(desk, 11, 1);
  EXPECT_EQ(Amounts(), std::vector<float>{120.0f});

  // Releases every held modifier, so only Alt counts for the next step.
  ZVModifiers::Instance().Clear();
  Hold(ZVModifiers::kAlt);
  // With Alt held, this delta comes out as -30.
  Delta(desk, 11, 65);
  EXPECT_EQ(Amounts(), std::vector<float>{-30.0f});
}

TEST_F(TransportTest, ControlShuttlesWithTheModeFlag) {
  CMIDIDevice& desk = Desk("C 11 transport Jog\nC 13 transport Shuttle");
  // With Control held, every call carries a true flag, while jog amounts keep their plain values
  // (7 and 3).
  Hold(ZVModifiers::kControl);
  Control(desk, 11, 71);
  Delta(desk, 11, 3);
  // The shuttle's 127 gives amount 1 at scale 200.
  Control(desk, 13, 127);  // shuttle: the value as a speed, whatever the modifiers
  const std::vector<ShuttleCall> calls = Shuttles();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].amount, 7.0f);
  EXPECT_EQ(calls[1].amount, 3.0f);
  EXPECT_EQ(calls[2].amount, 1.0f);
  EXPECT_EQ(calls[2].scale, 200.0f);
  for (const ShuttleCall& call : calls) EXPECT_TRUE(call.flag);
}

struct ScrubCase {
  const char* name;
  const char* keyword;
  bool scrubToggle;
  std::uint8_t value;
  std::vector<std::string> commands;
};
void PrintTo(const ScrubCase& c, std::ostream* out) { *out << c.name; }

class ScrubTest : public TransportTest, public ::testing::WithParamInterface<ScrubCase> {};

TEST_P(ScrubTest, ScrubStepsFramesFiveAtATime) {
  const ScrubCase& c = GetParam();
  CMIDIDevice& desk = Desk(std::string("C 12 transport ") + c.keyword);
  // Set explicitly in every case, so the scrub toggle is off unless the row asks for it.
  ZVModifiers::Instance().SetToggle(ZVModifiers::kScrub, c.scrubToggle);
  Control(desk, 12, c.value);
  EXPECT_EQ(Executed(), c.commands);
  // Scrubbing runs step commands only and never shuttles.
  EXPECT_TRUE(Shuttles().empty());
}

// Expected commands in Executed's "scope id" form.
const std::string kFive = "global cmd.transport.step.forward.five";
const std::string kOne = "global cmd.transport.step.forward";
const std::string kBackFive = "global cmd.transport.step.back.five";
const std::string kBackOne = "global cmd.transport.step.back";

// Seven (71, +7) runs one five-frame step and then two single steps. Five (69, +5) runs five
// single steps, not one five-frame step. Burcs steps backwards. Jog with the scrub toggle on turns
// +2 (66) into two single steps.
INSTANTIATE_TEST_SUITE_P(
    Frames, ScrubTest,
    ::testing::Values(ScrubCase{"Seven", "Scrub", false, 71, {kFive, kOne, kOne}},
                      ScrubCase{"Five", "Scrub", false, 69, {kOne, kOne, kOne, kOne, kOne}},
                      ScrubCase{
                          "ReversedSeven", "Burcs", false, 71, {kBackFive, kBackOne, kBackOne}},
                      ScrubCase{"JogWithScrubToggle", "Jog", true, 66, {kOne, kOne}}),
    CaseName());

TEST_F(TransportTest, KnobAtItsEndIsPutBackToTheCentre) {
  CMIDIDevice& desk = Desk("C 11 transport Jog\nP 3 transport Jog");
  // Without value feedback the surface sends nothing back, as the last part of this test checks.
  desk.mValueFeedback = true;

  // 127 counts as one step (amount 1), and the surface sends CC 64 back so the physical knob
  // returns to centre.
  Control(desk, 11, 127);
  const std::vector<FeedbackRecord> knob = {{FeedbackRecord::kControlChange, 0, 11, 64}};
  ASSERT_FALSE(Handler(desk).batches.empty());
  EXPECT_EQ(Handler(desk).batches.back(), knob);
  Control(desk, 11, 71);  // measured from the centre again
  EXPECT_EQ(Amounts(), (std::vector<float>{1.0f, 7.0f}));

  Handler(desk).Clear();
  // A pitch-bend lever at its end is put back to 8192, the 14-bit centre, on its own channel.
  Bend(desk, 3, 0);
  ASSERT_EQ(Handler(desk).batches.size(), 1u);
  const FeedbackRecord lever = Handler(desk).batches[0].at(0);
  EXPECT_EQ(lever.kind, FeedbackRecord::kPitchBend);
  EXPECT_EQ(lever.channel, 3u);
  EXPECT_EQ(Value14(lever), 8192u);

  desk.mValueFeedback = false;
  Handler(desk).Clear();
  Control(desk, 11, 127);
  EXPECT_TRUE(Handler(desk).batches.empty());
}

TEST_F(TransportTest, ContinuousControlsRestAtTheirCentre) {
  CMIDIDevice& desk = Desk("C 11 transport Jog\nP 3 transport Shuttle\nC 12 transport Play");
  // Sends every mapped control its resting value.
  Mapper(desk).UpdateController();
  std::uint32_t jog = 0;
  std::uint32_t shuttle = 0;
  // The start values differ from the expected ones, so each check fails if no record for that
  // control was sent.
  std::uint32_t play = 1;
  // When a control gets more than one record, the last one wins.
  for (const FeedbackRecord& r : Handler(desk).AllRecords()) {
    if (r.kind == FeedbackRecord::kControlChange && r.number == 11) jog = r.value;
    if (r.kind == FeedbackRecord::kControlChange && r.number == 12) play = r.value;
    if (r.kind == FeedbackRecord::kPitchBend && r.channel == 3) shuttle = Value14(r);
  }
  EXPECT_EQ(jog, 64u);
  EXPECT_EQ(shuttle, 8192u);
  EXPECT_EQ(play, 0u);
}

// --- Commands -----------------------------------------------------------------------------------

TEST_F(TransportTest, CommandRunsWithBlanksForTildesAndKeepsTheTildesInTheFile) {
  // The file holds tildes where the command has blanks.
  CMIDIDevice& desk = Desk("K 80 command global cmd.file.save\nK 81 command timeline my~own~cmd");
  Press(desk, 80);
  Press(desk, 81);
  // Tildes become blanks only when the command runs.
  EXPECT_EQ(Executed(), (std::vector<std::string>{"global cmd.file.save", "timeline my own cmd"}));
  // Writing the mapping back keeps the tildes.
  EXPECT_NE(Mapper(desk).WriteMapping().find("K 81 command timeline my~own~cmd"),
            std::string::npos);
}

TEST_F(TransportTest, CommandValueActsAboveZeroOrAnyOnBControls) {
  const struct {
    char type;
    std::uint8_t value;
    std::size_t runs;
  } cases[] = {{'X', 64, 0}, {'X', 0, 0}, {'X', 127, 1}, {'G', 64, 1}, {'H', 0, 1}};
  for (const auto& c : cases) {
    // Each row gets its own controller, named from its type and value so every name is distinct.
    // Executed then returns only that row's runs.
    CMIDIDevice& desk = AddController(std::string("Box ") + c.type + std::to_string(c.value),
                                      c.type, "C 5 command global cmd.file.save");
    Control(desk, 5, c.value);
    EXPECT_EQ(Executed().size(), c.runs) << c.type << " " << int(c.value);
  }
}

TEST_F(TransportTest, CommandShortLabelIsTheEndOfTheHostsName) {
  CMIDIDevice& desk = Desk(
      "K 80 command global cmd.file.save\nK 81 command global cmd.clip.long\n"
      "K 82 command global cmd.not.listed\nK 83 command global cmd.two~words");
  // Registered with the simulated host so its display name can be looked up.
  ZelvaneMidi::SurfaceTestPeer::AddCommand(*surface, "cmd.clip.long",
                                           "Speed Duration");  // 14 characters
  ZelvaneMidi::SurfaceTestPeer::AddCommand(*surface, "cmd.two words",
                                           "Two Words");  // the file writes the blank as "~"
  const struct {
    std::uint8_t note;
    const char* shortLabel;
    const char* displayName;
  } cases[] = {{80, "Save", "Save"},
               {81, "ration", "Speed Duration"},
               {82, "listed", "cmd.not.listed"},
               {83, " Words", "Two Words"}};
  for (const auto& c : cases) {
    CMIDIAction* action = Mapper(desk).FindKeyAction(0, c.note);
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->ShortLabel(), c.shortLabel);
    EXPECT_EQ(action->DisplayName(), c.displayName);
  }
}

}  // namespace
}  // namespace zv::testing
