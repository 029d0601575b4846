// Channel-state buttons and mixer toggles against the simulated editor: the state reaching the
// editor's tracks and the button lights the controllers get back.

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "ActionFixture.h"
#include "CaseName.h"
#include "actions/CMIDIChannelStateAction.h"
#include "actions/CMIDIToggleAction.h"
#include "mapping/CMIDI2FunctionMapper.h"
#include "mapping/ZVModifiers.h"

namespace zv::testing {
namespace {

using hostsim::EditorChannel;
using hostsim::EditorState;

// The pipe messages written when a channel action has no selected strip, and when component mode
// is asked for in the clip mixer.
constexpr char kSelectMessage[] = "FPlease select a channel strip, press a SELECT button.\n";
constexpr char kClipMixerMessage[] =
    "FCannot use channel components in ClipMixer mode. Switch to the track mixer first.\n";

class ChannelStateTest : public ActionFixture {
 protected:
  // A generic controller whose button lights are the given notes.
  CMIDIDevice& Desk(const std::string& lines, std::vector<std::uint8_t> leds, char type = 'X') {
    CMIDIDevice& device = AddController("Desk", type, lines);
    // The lights are set after AddController has already created the mapper.
    device.mLedControls = std::move(leds);
    return device;
  }

  // The light of a note as the controller shows it: the last value ever sent for it, or nothing.
  // Only changed lights are sent, so a light that stays as it was is not sent again.
  std::optional<std::uint32_t> Led(CMIDIDevice& device, std::uint8_t note) {
    // Records are folded in first, because the handler may be cleared between looks and its
    // records would then be lost.
    Absorb(device);
    const auto found = mShown.find({&device, note});
    if (found == mShown.end()) return std::nullopt;
    return found->second;
  }

  EditorChannel Track(std::size_t index) {
    return Editor([index](EditorState& s) { return s.tracks[index]; });
  }

  void Select(std::size_t index) {
    Editor([index](EditorState& s) { s.selected = EditorState::TrackId(index); });
  }

  void PressAndClear(CMIDIDevice& device, std::uint8_t note) {
    // Absorb must come before Clear, or lights sent by earlier messages would never reach mShown.
    Absorb(device);
    Handler(device).Clear();
    Press(device, note);
  }

 private:
  void Absorb(CMIDIDevice& device) {
    for (const FeedbackRecord& r : Handler(device).AllRecords()) {
      // Only note-on records count as lights; a later value for the same device and note replaces
      // the earlier one.
      if (r.kind == FeedbackRecord::kNoteOn) mShown[{&device, r.number}] = r.value;
    }
  }
  std::map<std::pair<CMIDIDevice*, std::uint32_t>, std::uint32_t> mShown;
};

// --- Record, solo, mute -------------------------------------------------------------------------

struct SwitchCase {
  const char* name;
  const char* line;
  std::uint8_t note;
  // The EditorChannel flag the press should flip.
  bool EditorChannel::*field;
  // Reads the master's flag instead of track index 1, the strip-2 binding's track.
  bool master;
};
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class ChannelSwitchTest : public ChannelStateTest,
                          public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(ChannelSwitchTest, PressSwitchesTheEditorChannelAndItsLight) {
  const SwitchCase& c = GetParam();
  CMIDIDevice& desk = Desk(c.line, {c.note});
  const auto state = [&] {
    return Editor(
        [&](EditorState& s) { return c.master ? s.master.*c.field : s.tracks[1].*c.field; });
  };

  // Two presses toggle: the first sets the flag and lights the note at 127, and the second clears
  // it and sends 0.
  PressAndClear(desk, c.note);
  EXPECT_TRUE(state());
  EXPECT_EQ(Led(desk, c.note), 127u);

  PressAndClear(desk, c.note);
  EXPECT_FALSE(state());
  EXPECT_EQ(Led(desk, c.note), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    States, ChannelSwitchTest,
    ::testing::Values(
        SwitchCase{"Record", "K 0 chstate 2 Record", 0, &EditorChannel::record, false},
        SwitchCase{"Solo", "K 8 chstate 2 Solo", 8, &EditorChannel::solo, false},
        SwitchCase{"Mute", "K 16 chstate 2 Mute", 16, &EditorChannel::mute, false},
        SwitchCase{"MasterSolo", "K 90 chstate 0 Solo", 90, &EditorChannel::solo, true}),
    CaseName());

TEST_F(ChannelStateTest, ChannelOnTheSecondBankIsSwitchedAndLabelledWithItsHostNumber) {
  Editor([](EditorState& s) { s.SetTrackCount(12); });
  surface->SetChannelCount(13);
  CMIDIDevice& desk = Desk("K 18 chstate 3 Mute", {18});
  Mapper(desk).faderBank = 1;  // bank size 8: strip 3 is channel 11

  Press(desk, 18);

  // Track index 10 is channel 11; track index 2, strip 3 on bank 0, stays as it was.
  EXPECT_TRUE(Track(10).mute);
  EXPECT_FALSE(Track(2).mute);
  CMIDIAction* action = Mapper(desk).FindKeyAction(0, 18);
  ASSERT_NE(action, nullptr);
  // Labels carry the host's channel number 11, not the strip number 3.
  EXPECT_EQ(action->ShortLabel(), "Mute11");
  EXPECT_EQ(action->DisplayName(), "Mute 11");
}

TEST_F(ChannelStateTest, ChannelBeyondTheTracksOnlyDarkensItsButton) {
  CMIDIDevice& desk = Desk("K 21 chstate 6 Mute", {21});  // four tracks

  PressAndClear(desk, 21);

  // No state reaches the editor; the first batch holds only a 0 for note 21.
  EXPECT_FALSE(Has(NewCalls(), "Mixer.SetChannelState"));
  const std::vector<FeedbackRecord> dark = {{FeedbackRecord::kNoteOn, 0, 21, 0}};
  ASSERT_FALSE(Handler(desk).batches.empty());
  EXPECT_EQ(Handler(desk).batches.front(), dark);
}

// A controller value of 0.0 (the centre of the pan curve, 64) is no press, except on the
// BCF2000/BCR2000 whose buttons may send 0 when pressed.
struct ValueCase {
  const char* name;
  char type;
  std::uint8_t value;
  bool muted;
};
void PrintTo(const ValueCase& c, std::ostream* out) { *out << c.name; }

class ChannelStateValueTest : public ChannelStateTest,
                              public ::testing::WithParamInterface<ValueCase> {};

TEST_P(ChannelStateValueTest, ValueActsAboveZeroOrAnyOnBControls) {
  const ValueCase& c = GetParam();
  CMIDIDevice& desk = Desk("C 7 chstate 1 Mute", {}, c.type);
  Control(desk, 7, c.value);
  EXPECT_EQ(Track(0).mute, c.muted);
}

// 64 is no press on the generic type, but it is one on types 'G' and 'H'. On the generic type, 0
// leaves the track unmuted and 127 mutes it.
INSTANTIATE_TEST_SUITE_P(Values, ChannelStateValueTest,
                         ::testing::Values(ValueCase{"GenericCentre", 'X', 64, false},
                                           ValueCase{"GenericLow", 'X', 0, false},
                                           ValueCase{"GenericHigh", 'X', 127, true},
                                           ValueCase{"BCF2000Centre", 'G', 64, true},
                                           ValueCase{"BCR2000Centre", 'H', 64, true}),
                         CaseName());

// --- Select -------------------------------------------------------------------------------------

TEST_F(ChannelStateTest, SelectChoosesTheEditorTrackAndLightsOnlyItsButton) {
  CMIDIDevice& desk = Desk("K 24 chstate 1 Select\nK 25 chstate 2 Select", {24, 25});
  // The second controller binds strip 2 too and is never pressed, so its light shows whether every
  // controller follows.
  CMIDIDevice& other = AddController("Other", 'Y', "K 31 chstate 2 Select");
  other.mLedControls = {31};

  PressAndClear(desk, 25);

  // Strip 2 is track index 1; its light goes on and strip 1's is sent 0.
  EXPECT_EQ(Editor([](EditorState& s) { return s.selected; }), EditorState::TrackId(1));
  EXPECT_EQ(Led(desk, 25), 127u);
  EXPECT_EQ(Led(desk, 24), 0u);
  EXPECT_EQ(Led(other, 31), 127u);  // every controller follows
}

TEST_F(ChannelStateTest, SelectInASelectionGroupFlipsTheGroupBitsInstead) {
  CMIDIDevice& desk = Desk("K 24 chstate 1 Select\nK 25 chstate 2 Select", {24, 25});
  // Multi-select is forced on, so Select presses set bits in the surface's selection instead of
  // choosing an editor track.
  ZelvaneMidi::SurfaceTestPeer::MultiSelect(*surface) = true;

  Press(desk, 24);
  PressAndClear(desk, 25);
  EXPECT_TRUE(surface->IsSelected(1));
  EXPECT_TRUE(surface->IsSelected(2));
  EXPECT_EQ(Led(desk, 24), 127u);
  EXPECT_EQ(Led(desk, 25), 127u);
  // The editor's own selection is left at 0.
  EXPECT_EQ(Editor([](EditorState& s) { return s.selected; }), 0u);

  PressAndClear(desk, 24);
  EXPECT_FALSE(surface->IsSelected(1));
  EXPECT_EQ(Led(desk, 24), 0u);
}

// A light goes out only when its state changed: a press costs one message on the wire, a
// release that changed nothing costs none, and only a full refresh sends the whole set.
TEST_F(ChannelStateTest, OnlyChangedLightsAreSentUntilAFullRefresh) {
  CMIDIDevice& desk =
      Desk("K 16 chstate 1 Mute\nK 17 chstate 2 Mute\nK 18 chstate 3 Solo", {16, 17, 18});
  CMIDI2FunctionMapper& mapper = *processor->GetMapper(&desk);
  auto lights = [&] {
    std::vector<std::pair<std::uint32_t, std::uint32_t>> sent;
    for (const FeedbackRecord& r : Handler(desk).AllRecords()) {
      if (r.kind == FeedbackRecord::kNoteOn) sent.emplace_back(r.number, r.value);
    }
    Handler(desk).Clear();
    return sent;
  };
  using Sent = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
  // A full refresh sends all three lights, here all off.
  mapper.UpdateController();
  EXPECT_EQ(lights(), (Sent{{16, 0}, {17, 0}, {18, 0}}));
  NoteOn(desk, 16);
  EXPECT_EQ(lights(), (Sent{{16, 127}}));
  NoteOff(desk, 16);
  // The release changes no state, so nothing is sent.
  EXPECT_EQ(lights(), Sent{});
  mapper.UpdateController();
  // The next full refresh sends the whole set again, now with note 16 lit.
  EXPECT_EQ(lights(), (Sent{{16, 127}, {17, 0}, {18, 0}}));
}

// After a press every controller's lights are refreshed, and each strip's state is asked of the
// editor once for all of them, not once per light per controller.
TEST_F(ChannelStateTest, RefreshAsksEachStateOnceForEveryController) {
  const char* lines = "K 16 chstate 1 Mute\nK 17 chstate 2 Mute\nK 18 chstate 3 Mute";
  CMIDIDevice& desk = Desk(lines, {16, 17, 18});
  for (const char* name : {"Second", "Third"}) {
    AddController(name, 'X', lines).mLedControls = {16, 17, 18};
  }
  // Drops the calls made while adding the controllers.
  NewCalls();
  NoteOn(desk, 17);
  std::size_t asked = 0;
  for (const std::string& call : NewCalls()) {
    // Adds 1 for each call whose text contains the state question.
    asked += call.find("Mixer.GetChannelState(") != std::string::npos;
  }
  EXPECT_EQ(asked, 1u + 3u);  // the press reads its own strip, then one question per strip
  EXPECT_EQ(Led(desk, 17), 127u);
}

// --- Automation ---------------------------------------------------------------------------------

TEST_F(ChannelStateTest, AutomationStepsThroughTheModesAndWrapsFromWriteToOff) {
  CMIDIDevice& desk = Desk("K 40 chstate 1 Automation", {40});
  // Read, Latch, Touch, Write, off; lit while the mode writes.
  const struct {
    std::int32_t mode;
    std::uint32_t led;
  } steps[] = {{1, 0}, {2, 127}, {3, 127}, {4, 127}, {0, 0}};
  for (const auto& step : steps) {
    // Each press moves track index 0 one mode on, and after Write (4) it wraps to 0.
    PressAndClear(desk, 40);
    EXPECT_EQ(Track(0).automation, step.mode);
    EXPECT_EQ(Led(desk, 40), step.led) << "mode " << step.mode;
  }
}

// --- Toggles ------------------------------------------------------------------------------------

TEST_F(ChannelStateTest, AutomationReadPressedTwiceReturnsTheSelectedTrackToOff) {
  CMIDIDevice& desk = Desk("K 74 toggle AutomationRead", {74});
  // Track index 2 becomes the selected track, the one the toggle acts on.
  Select(2);

  PressAndClear(desk, 74);
  EXPECT_EQ(Track(2).automation, 1);
  EXPECT_EQ(Led(desk, 74), 127u);

  // A second Read press, on a track already in Read, turns its automation off.
  PressAndClear(desk, 74);
  EXPECT_EQ(Track(2).automation, 0);
  EXPECT_EQ(Led(desk, 74), 0u);
}

TEST_F(ChannelStateTest, AutomationToggleWithoutSelectedTrackAsksForOne) {
  CMIDIDevice& desk = Desk("K 75 toggle AutomationWrite\nK 42 toggle ComponentBypass", {});
  NewPipeLines();
  // Both the automation toggle and the bypass toggle need a selected track; with none selected,
  // each writes the request.
  for (const std::uint8_t note : {75, 42}) {
    ZelvaneMidi::SurfaceTestPeer::IpcMessagePending(*surface) =
        false;  // a shown message holds the next one back for 3 s
    Press(desk, note);
    EXPECT_TRUE(Has(NewPipeLines(), kSelectMessage)) << "note " << int(note);
  }
  // No track's automation moved.
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(Track(i).automation, 0);
}

TEST_F(ChannelStateTest, AutomationTogglesSetTheWholeSelectionGroup) {
  CMIDIDevice& desk = Desk(
      "K 24 chstate 1 Select\nK 25 chstate 2 Select\nK 74 toggle AutomationRead\n"
      "K 75 toggle AutomationWrite\nK 79 toggle SelectionGroup",
      {74, 75});
  // 79 turns the selection group on, then 24 and 25 put strips 1 and 2 (track indices 0 and 1) in
  // it.
  Press(desk, 79);
  Press(desk, 24);
  Press(desk, 25);

  // Write never switches off in a group.
  Press(desk, 75);
  // The second Write press leaves the group in Write (4); track index 2 was never in the group.
  PressAndClear(desk, 75);
  EXPECT_EQ(Track(0).automation, 4);
  EXPECT_EQ(Track(1).automation, 4);
  EXPECT_EQ(Track(2).automation, 0);
  EXPECT_EQ(Led(desk, 75), 127u);

  // Read: all to Read unless all already read, then all off.
  Editor([](EditorState& s) { s.tracks[0].automation = 1; });
  // With only track index 0 already in Read, this press sets both tracks to Read; the next press,
  // with both in Read, turns both off.
  Press(desk, 74);
  EXPECT_EQ(Track(0).automation, 1);
  EXPECT_EQ(Track(1).automation, 1);
  Press(desk, 74);
  EXPECT_EQ(Track(0).automation, 0);
  EXPECT_EQ(Track(1).automation, 0);
  EXPECT_EQ(Track(2).automation, 0);
}

TEST_F(ChannelStateTest, SelectionGroupSizesItsMaskToTheStripsAndKeepsItWhenOff) {
  CMIDIDevice& desk = Desk("K 79 toggle SelectionGroup", {79});
  // The editor reports its track count with a success status, which leaves the count it set.
  Editor([](EditorState& s) { s.SetTrackCount(6); });
  surface->SetChannelCount(7);  // six strips and the master

  // Turning the group on takes the editor's count of six as the channel count and asks for a
  // key-light refresh.
  PressAndClear(desk, 79);
  EXPECT_TRUE(surface->InSelectionGroup());
  EXPECT_EQ(surface->ChannelCount(), 6u);
  EXPECT_EQ(surface->SelectionMaskBits(), 7u);
  EXPECT_TRUE(surface->KeyLEDRefreshPending());
  EXPECT_EQ(Led(desk, 79), 127u);

  // Strip 3 is selected and the dirty flag cleared, so the checks below show that switching the
  // group off keeps the selection and asks for a new refresh.
  surface->SetSelected(3, true);
  ZelvaneMidi::SurfaceTestPeer::KeyLEDsDirty(*surface) = false;
  PressAndClear(desk, 79);
  EXPECT_FALSE(surface->InSelectionGroup());
  EXPECT_TRUE(surface->IsSelected(3));
  EXPECT_TRUE(surface->KeyLEDRefreshPending());
  EXPECT_EQ(Led(desk, 79), 0u);
}

TEST_F(ChannelStateTest, ComponentModeIsRefusedInTheClipMixer) {
  CMIDIDevice& desk = Desk("K 44 toggle Component", {44});
  Editor([](EditorState& s) { s.clipMixer = true; });
  NewPipeLines();

  // In the clip mixer the press is refused: the message is written, a mixer refresh and the layer
  // info are queued, and the light stays off.
  PressAndClear(desk, 44);
  EXPECT_FALSE(surface->InComponentMode());
  EXPECT_TRUE(Has(NewPipeLines(), kClipMixerMessage));
  EXPECT_TRUE(surface->MixerRefreshPending());
  EXPECT_TRUE(surface->LayerInfoPending());
  EXPECT_EQ(Led(desk, 44), 0u);

  Editor([](EditorState& s) { s.clipMixer = false; });
  // A leftover index of 205 shows that entering component mode starts again at 101.
  ZelvaneMidi::SurfaceTestPeer::ComponentIndex(*surface) = 205;
  PressAndClear(desk, 44);
  EXPECT_TRUE(surface->InComponentMode());
  EXPECT_EQ(surface->ComponentIndex(), 101u);
  EXPECT_EQ(Led(desk, 44), 127u);

  PressAndClear(desk, 44);
  EXPECT_FALSE(surface->InComponentMode());
}

TEST_F(ChannelStateTest, ClipMixerToggleSwitchesTheEditorBothWays) {
  CMIDIDevice& desk = Desk("K 51 toggle clipMixerMode", {51});
  PressAndClear(desk, 51);
  EXPECT_TRUE(Editor([](EditorState& s) { return s.clipMixer; }));
  EXPECT_TRUE(surface->KeyLEDRefreshPending());
  EXPECT_EQ(Led(desk, 51), 127u);
  PressAndClear(desk, 51);
  EXPECT_FALSE(Editor([](EditorState& s) { return s.clipMixer; }));
  EXPECT_EQ(Led(desk, 51), 0u);
}

TEST_F(ChannelStateTest, ComponentBypassSwitchesTheSelectedTracksComponent) {
  CMIDIDevice& desk = Desk("K 42 toggle ComponentBypass", {42});
  Select(1);
  ZelvaneMidi::SurfaceTestPeer::ComponentIndex(*surface) = 102;
  // Reads component 102 on track index 1, the selected track; at() throws if that component is
  // absent.
  const auto on = [&] {
    return Editor([](EditorState& s) { return s.tracks[1].components.at(102).on; });
  };

  // The bypass acts on the surface's current component index, 102.
  PressAndClear(desk, 42);
  EXPECT_FALSE(on());
  EXPECT_EQ(Led(desk, 42), 127u);  // lit while bypassed

  PressAndClear(desk, 42);
  EXPECT_TRUE(on());
  EXPECT_EQ(Led(desk, 42), 0u);
}

TEST_F(ChannelStateTest, Fader15dBFlipsTheRangeAndResendsTheFaders) {
  CMIDIDevice& desk = Desk("K 41 toggle Fader15dB\nP 0 chfader 1", {41});

  PressAndClear(desk, 41);
  EXPECT_TRUE(Mapper(desk).faderMax15dB);
  EXPECT_EQ(Led(desk, 41), 127u);
  bool faderSent = false;
  for (const FeedbackRecord& r : Handler(desk).AllRecords()) {
    // Any pitch-bend record on channel 0 shows that the strip-1 fader was sent again at the new
    // range.
    faderSent |= r.kind == FeedbackRecord::kPitchBend && r.channel == 0;
  }
  EXPECT_TRUE(faderSent);

  PressAndClear(desk, 41);
  EXPECT_FALSE(Mapper(desk).faderMax15dB);
  EXPECT_EQ(Led(desk, 41), 0u);
}

}  // namespace
}  // namespace zv::testing
