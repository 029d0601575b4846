// The simulated editor's tables as a plug-in sees them: acquiring suites, host strings, suite
// lists, and the mixer, transport, command and Lumetri functions over the editor's state.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "SimulatedEditor.h"
#include "Transcript.h"

namespace hostsim {
namespace {

// Each test gets a fresh transcript, editor and suite set. Members initialise in declaration
// order, so the editor is built before the Acquire calls, the string suite before Read can work,
// and host before mixerRef is fetched through it. Moving a field above one it uses would call
// through an uninitialised pointer.
class HostSimSuitesTest : public ::testing::Test {
 protected:
  // Uses EXPECT rather than ASSERT because it runs in member initialisers, where a fatal assertion
  // cannot return. A refused suite is recorded as a failure, and the returned pointer is whatever
  // the out-parameter holds, nullptr if the editor left it untouched.
  template <class Suite>
  const Suite* Acquire(const char* name, int version) {
    const void* suite = nullptr;
    EXPECT_EQ(editor.Basic()->AcquireSuite(name, version, &suite), 0) << name;
    return static_cast<const Suite*>(suite);
  }

  // Takes one of the host suite's Get...Ref functions, calls it with the editor's host reference
  // and returns the reference it hands back. A failure is recorded but does not stop the test.
  void* Ref(HostGetRefFn get) {
    void* ref = nullptr;
    EXPECT_EQ(get(editor.HostReference(), &ref), 0);
    return ref;
  }

  // size goes in as the buffer's capacity and comes back as the bytes written. The text is read
  // back up to its first zero, so a host string longer than 255 bytes comes back cut.
  std::string Read(const HostString& string) {
    char buffer[256];
    std::uint32_t size = sizeof buffer;
    EXPECT_EQ(strings->CopyToUTF8(&string, buffer, &size), 0);
    return buffer;
  }

  // Matches a fragment anywhere in any transcript line, so checks need not repeat a whole line's
  // wording.
  bool TranscriptHas(const std::string& fragment) {
    for (const std::string& line : transcript.Lines()) {
      if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
  }

  Transcript transcript;
  SimulatedEditor editor{transcript};
  // This acquisition is the one the release test gives back; the host and mixer suites below stay
  // held for the whole test.
  const StringSuite* strings = Acquire<StringSuite>("ADOBESDK StringSuite", 1);
  const ControlSurfaceHostSuite* host =
      Acquire<ControlSurfaceHostSuite>("ADOBESDK ControlSurfaceHost Suite", 2);
  const ControlSurfaceHostMixerSuite* mixer =
      Acquire<ControlSurfaceHostMixerSuite>("ADOBESDK ControlSurfaceHost Mixer Suite", 1);
  // Fetched through host, so host must already be set when this initialiser runs.
  void* mixerRef = Ref(host->GetMixerRef);
};

TEST_F(HostSimSuitesTest, AcquireSuiteKnowsEachHostSuiteOnlyByItsNameAndVersion) {
  struct Case {
    const char* name;
    int version;
    bool known;
  };
  // The known rows show that both the name and the exact version must match. The last row shows
  // that names are compared with their case.
  const Case cases[] = {
      {"ADOBESDK StringSuite", 1, true},
      {"SP Suites Suite", 2, true},
      {"ADOBESDK ControlSurfaceHost Suite", 2, true},
      {"ADOBESDK ControlSurfaceHost Transport Suite", 1, true},
      {"ADOBESDK ControlSurfaceHost Command Suite", 1, true},
      {"ADOBESDK ControlSurfaceHost Mixer Suite", 1, true},
      {"ADOBESDK ControlSurfaceHost Lumetri Suite", 1, true},
      {"ADOBESDK ControlSurfaceHost Suite", 1, false},
      {"SP Suites Suite", 1, false},
      {"ADOBESDK StringSuite", 2, false},
      {"ADOBESDK ControlSurface Suite", 1, false},  // the plug-in's own, not the host's
      {"adobesdk stringsuite", 1, false},
  };
  for (const Case& c : cases) {
    // Preset to a non-null pointer so that an unknown suite is only accepted as refused if the
    // editor actively writes nullptr back.
    const void* suite = reinterpret_cast<const void*>(this);
    const TroviaStatus status = editor.Basic()->AcquireSuite(c.name, c.version, &suite);
    EXPECT_EQ(status == 0, c.known) << c.name << " " << c.version;
    EXPECT_EQ(suite != nullptr, c.known) << c.name << " " << c.version;
  }
}

// The fixture holds one string suite, so the first release balances it and the second has no
// acquire behind it, which counts as one plug-in error.
TEST_F(HostSimSuitesTest, ReleasingASuiteNotHeldIsAnErrorAndUnreleasedSuitesAreReported) {
  EXPECT_EQ(editor.Basic()->ReleaseSuite("ADOBESDK StringSuite", 1), 0);
  EXPECT_EQ(editor.Errors(), 0);
  EXPECT_NE(editor.Basic()->ReleaseSuite("ADOBESDK StringSuite", 1), 0);
  EXPECT_EQ(editor.Errors(), 1);

  // Only the host and mixer suites from the fixture remain, and the test expects the mixer suite,
  // acquired last, at the front of the list.
  const auto outstanding = editor.Outstanding();
  ASSERT_EQ(outstanding.size(), 2u);  // the host suite and the mixer suite are still held
  EXPECT_NE(outstanding[0].find("ControlSurfaceHost Mixer Suite"), std::string::npos);
}

TEST_F(HostSimSuitesTest, RefusedSuitesAndReferencesFailUntilAllowedAgain) {
  // Refusal is switched per name and version with the final flag; passing false lifts it again.
  editor.RefuseSuite("ADOBESDK ControlSurfaceHost Lumetri Suite", 1, true);
  const void* suite = nullptr;
  EXPECT_NE(editor.Basic()->AcquireSuite("ADOBESDK ControlSurfaceHost Lumetri Suite", 1, &suite),
            0);
  EXPECT_EQ(suite, nullptr);
  editor.RefuseSuite("ADOBESDK ControlSurfaceHost Lumetri Suite", 1, false);
  EXPECT_EQ(editor.Basic()->AcquireSuite("ADOBESDK ControlSurfaceHost Lumetri Suite", 1, &suite),
            0);

  editor.RefuseReference("mixer", true);
  // Preset to a non-null value so the test sees the refused getter clear the out-parameter.
  void* ref = this;
  EXPECT_NE(host->GetMixerRef(editor.HostReference(), &ref), 0);
  EXPECT_EQ(ref, nullptr);
  EXPECT_EQ(editor.Errors(), 0);  // a refusal is the editor's choice, not the plug-in's fault
}

TEST_F(HostSimSuitesTest, HostStringsRoundTripAndCutAtCharacterBoundaries) {
  HostString string{};
  ASSERT_EQ(strings->MakeFromUTF8("Gr\xC3\xBC\xC3\x9F"
                                  "e",
                                  &string),
            0);  // "Grüße"
  EXPECT_EQ(Read(string),
            "Gr\xC3\xBC\xC3\x9F"
            "e");

  // The copy must be bounded by size, not by the buffer's 8 bytes. With size 4, a byte-wise cut
  // would leave half of the two-byte character; the test expects it dropped whole.
  char buffer[8];
  std::uint32_t size = 4;  // room for "Gr", half of "ü" and the terminator
  ASSERT_EQ(strings->CopyToUTF8(&string, buffer, &size), 0);
  EXPECT_STREQ(buffer, "Gr");
  EXPECT_EQ(size, 3u);  // bytes written with the terminating zero
  // Disposing the string here keeps it out of the editor's list of strings never disposed.
  EXPECT_EQ(strings->Dispose(&string), 0);
  EXPECT_EQ(editor.Errors(), 0);
}

// Each case starts from a freshly made "text" string, must be refused and must raise the editor's
// error count by exactly one. The counter is cumulative across cases, so one case reporting twice
// breaks every later check.
TEST_F(HostSimSuitesTest, MisusedHostStringsAreRefusedAndRecordedAsErrors) {
  struct Case {
    const char* what;
    std::function<TroviaStatus(HostString&)> misuse;
  };
  const Case cases[] = {
      {"dispose twice",
       [&](HostString& s) {
         strings->Dispose(&s);
         return strings->Dispose(&s);
       }},
      {"read after dispose",
       [&](HostString& s) {
         strings->Dispose(&s);
         char buffer[16];
         std::uint32_t size = sizeof buffer;
         return strings->CopyToUTF8(&s, buffer, &size);
       }},
      {"dispose a string the editor never made",
       [&](HostString&) {
         // A handle with an id the editor never issued.
         HostString forged{};
         forged.opaque[0] = 12345;
         return strings->Dispose(&forged);
       }},
      {"dispose the empty string a refused call leaves",
       [&](HostString&) {
         // A zero-initialised string, the state a refused make leaves behind, is not a string the
         // editor made.
         HostString untouched{};
         return strings->Dispose(&untouched);
       }},
      {"make without an out pointer",
       [&](HostString&) { return strings->MakeFromUTF8("x", nullptr); }},
      {"make from text that is not UTF-8",
       [&](HostString& s) {
         // Ill-formed text still yields a string. The lambda turns that success into -1 so the
         // shared EXPECT_NE holds, while the error-count check still sees the report.
         const TroviaStatus status = strings->MakeFromUTF8("\xC3(", &s);
         return status == 0 ? -1 : status;  // made, but reported
       }},
  };
  int errors = 0;
  for (const Case& c : cases) {
    HostString string{};
    strings->MakeFromUTF8("text", &string);
    EXPECT_NE(c.misuse(string), 0) << c.what;
    EXPECT_EQ(editor.Errors(), ++errors) << c.what;
  }
  // These exact phrases are what the editor writes for the first two misuses.
  EXPECT_TRUE(TranscriptHas("disposed twice"));
  EXPECT_TRUE(TranscriptHas("used after it was disposed"));
}

TEST_F(HostSimSuitesTest, OnlyWellFormedUtf8PassesAsText) {
  struct Case {
    const char* text;
    bool wellFormed;
  };
  const Case cases[] = {
      {"\xC3\xBC", true},               // U+00FC
      {"\xE0\xA0\x80", true},           // U+0800, the first three-byte character
      {"\xEF\xBF\xBD", true},           // U+FFFD
      {"\xF0\x9F\x8E\x9A", true},       // U+1F39A
      {"\xF4\x8F\xBF\xBF", true},       // U+10FFFF, the last code point
      {"\xC0\xAF", false},              // '/' in two bytes
      {"\xE0\x80\xAF", false},          // '/' in three bytes
      {"\xF0\x80\x80\xAF", false},      // '/' in four bytes
      {"\xED\xA0\x80", false},          // a high surrogate
      {"\xED\xBF\xBF", false},          // a low surrogate
      {"\xF4\x90\x80\x80", false},      // above U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five bytes
      {"\xE2\x82", false},              // cut short
      {"\x80", false},                  // a continuation byte alone
  };
  // Every input yields a string. Only an ill-formed one adds an error, so after the whole table
  // the count equals the number of false rows, here 9.
  int errors = 0;
  for (const Case& c : cases) {
    HostString string{};
    EXPECT_EQ(strings->MakeFromUTF8(c.text, &string), 0) << c.text;  // made in any case
    if (!c.wellFormed) ++errors;
    EXPECT_EQ(editor.Errors(), errors) << c.text;
    // Disposed each round so no case leaves a string behind.
    strings->Dispose(&string);
  }
}

TEST_F(HostSimSuitesTest, StringsNeverDisposedAreReportedWithTheirText) {
  HostString kept{};
  // Never disposed, so it stays in the editor's outstanding list.
  strings->MakeFromUTF8("left behind", &kept);
  const auto outstanding = editor.Outstanding();
  ASSERT_FALSE(outstanding.empty());
  // The report quotes the string's text, which lets a leak be traced to where it was made.
  EXPECT_NE(outstanding[0].find("\"left behind\""), std::string::npos);
}

TEST_F(HostSimSuitesTest, SuiteListsKeepWhatThePluginAddsAndRefuseUnknownOrFreedLists) {
  const auto* suites = Acquire<SPSuitesSuite>("SP Suites Suite", 2);
  void* list = nullptr;
  ASSERT_EQ(suites->NewSuiteList(nullptr, nullptr, &list), 0);
  // Static so the addresses handed to the editor stay valid for as long as it keeps the table
  // pointers.
  static const int table1 = 1;
  static const int table2 = 2;
  EXPECT_EQ(
      suites->AddSuite(list, nullptr, "ADOBESDK ControlSurface Suite", 1, 1, &table1, nullptr), 0);
  void* suiteRef = nullptr;
  EXPECT_EQ(suites->AddSuite(list, nullptr, "ADOBESDK ControlSurface Mixer Suite", 2, 3, &table2,
                             &suiteRef),
            0);
  // The out pointer is optional: the first AddSuite passes null, and this one expects a reference
  // back.
  EXPECT_NE(suiteRef, nullptr);

  // Entries come back in the order added, so index 1 is the mixer suite, with both versions and
  // the table address kept as given.
  const auto published = editor.Published(list);
  ASSERT_EQ(published.size(), 2u);
  EXPECT_EQ(published[1].name, "ADOBESDK ControlSurface Mixer Suite");
  EXPECT_EQ(published[1].apiVersion, 2);
  EXPECT_EQ(published[1].internalVersion, 3);
  EXPECT_EQ(published[1].table, &table2);

  // The address of a local int was never made by NewSuiteList, so adding to it is refused.
  int unknown = 0;
  EXPECT_NE(suites->AddSuite(&unknown, nullptr, "X", 1, 1, &table1, nullptr), 0);
  EXPECT_EQ(suites->FreeSuiteList(list), 0);
  EXPECT_NE(suites->FreeSuiteList(list), 0);
  EXPECT_NE(suites->AddSuite(list, nullptr, "Y", 1, 1, &table1, nullptr), 0);
  // Three errors: the unknown list, the second free and the add to a freed list.
  EXPECT_EQ(editor.Errors(), 3);
}

TEST_F(HostSimSuitesTest, ChannelIdsAreOpaqueAndMapBackToTrackIndexes) {
  std::uint32_t count = 0;
  ASSERT_EQ(mixer->GetTrackCount(mixerRef, &count), 0);
  // The default editor has four tracks.
  ASSERT_EQ(count, 4u);
  std::uint32_t master = 0;
  ASSERT_EQ(mixer->GetMasterChannelId(mixerRef, &master), 0);
  std::set<std::uint32_t> ids{master};
  for (std::uint32_t index = 0; index < count; ++index) {
    std::uint32_t id = 0;
    ASSERT_EQ(mixer->GetChannelId(mixerRef, index, &id), 0);
    EXPECT_GE(id, count) << "an id that could pass for a track index hides mix-ups";
    ids.insert(id);
    std::uint32_t back = 99;
    ASSERT_EQ(mixer->GetTrackIndex(mixerRef, id, &back), 0);
    EXPECT_EQ(back, index);
  }
  // Four track ids plus the master, all distinct, make five.
  EXPECT_EQ(ids.size(), count + 1);
  // Preset to 7 so the test sees a failed lookup clear the id to 0.
  std::uint32_t id = 7;
  EXPECT_NE(mixer->GetChannelId(mixerRef, count, &id), 0);
  EXPECT_EQ(id, 0u);
  std::uint32_t index = 0;
  // The master has a channel id but no track index.
  EXPECT_NE(mixer->GetTrackIndex(mixerRef, master, &index), 0);
}

TEST_F(HostSimSuitesTest, MixerChangesByThePluginChangeTheEditorAndAreEchoedOnce) {
  std::uint32_t a2 = 0;
  mixer->GetChannelId(mixerRef, 1, &a2);
  ASSERT_EQ(mixer->SetFader(mixerRef, a2, -10.5f), 0);
  ASSERT_EQ(mixer->SetFader(mixerRef, a2, -10.5f), 0);  // no change, no second report
  // Channel state 1 is solo, as the read-back below shows.
  ASSERT_EQ(mixer->SetChannelState(mixerRef, a2, 1, 1), 0);
  // Component 1, index 0, is pan. The requested 1.7 is stored as 1.0, and that clamped value is
  // what is read back and reported.
  ASSERT_EQ(mixer->SetParameter(mixerRef, a2, 1, 0, 1.7f), 0);  // pan, clamped to 1

  float level = 0.0f;
  ASSERT_EQ(mixer->GetFader(mixerRef, a2, &level), 0);
  EXPECT_FLOAT_EQ(level, -10.5f);
  TroviaBool solo = 0;
  ASSERT_EQ(mixer->GetChannelState(mixerRef, a2, 1, &solo), 0);
  EXPECT_EQ(solo, 1);
  float pan = 0.0f;
  ASSERT_EQ(mixer->GetParameter(mixerRef, a2, 1, 0, &pan), 0);
  EXPECT_FLOAT_EQ(pan, 1.0f);

  // Three reports, because the repeated fader value changed nothing. Taking them empties the
  // queue, as the next check shows.
  const auto notifications = editor.TakeNotifications();
  ASSERT_EQ(notifications.size(), 3u);
  EXPECT_EQ(notifications[0].kind, HostNotification::Kind::kComponentParameter);
  EXPECT_EQ(notifications[0].channel, a2);
  EXPECT_FLOAT_EQ(notifications[0].value, -10.5f);
  EXPECT_EQ(notifications[1].kind, HostNotification::Kind::kChannelState);
  EXPECT_EQ(notifications[1].state, 1);
  EXPECT_EQ(notifications[2].component, 1u);
  EXPECT_FLOAT_EQ(notifications[2].value, 1.0f);
  EXPECT_TRUE(editor.TakeNotifications().empty());
  // The call log names the channel by its track label, A2 for track index 1, and prints levels
  // with three decimals.
  EXPECT_TRUE(editor.MatchCall("Mixer.SetFader(A2, -10.500)"));
}

TEST_F(HostSimSuitesTest, BadMixerCallsFailWithoutChangingTheEditor) {
  std::uint32_t a1 = 0;
  mixer->GetChannelId(mixerRef, 0, &a1);
  struct Case {
    const char* what;
    std::function<TroviaStatus()> call;
    bool ruleBroken;
  };
  // Its address stands in as a reference the editor never issued.
  int other = 0;
  // Rows marked true break a rule and count as plug-in errors. The last three only name something
  // the editor lacks and fail silently. Channel 3 is a raw number below the track count, not an
  // issued id.
  const Case cases[] = {
      {"NaN level", [&] { return mixer->SetFader(mixerRef, a1, std::nanf("")); }, true},
      {"infinite level", [&] { return mixer->SetFader(mixerRef, a1, -HUGE_VALF); }, true},
      {"infinite pan", [&] { return mixer->SetParameter(mixerRef, a1, 1, 0, HUGE_VALF); }, true},
      {"infinite change", [&] { return mixer->ChangeParameter(mixerRef, a1, 101, 0, -HUGE_VALF); },
       true},
      {"wrong reference", [&] { return mixer->SetFader(&other, a1, -3.0f); }, true},
      {"null out pointer", [&] { return mixer->GetFader(mixerRef, a1, nullptr); }, true},
      {"unknown channel", [&] { return mixer->SetFader(mixerRef, 3, -3.0f); }, false},
      {"unknown state", [&] { return mixer->SetChannelState(mixerRef, a1, 3, 1); }, false},
      {"unknown parameter", [&] { return mixer->SetParameter(mixerRef, a1, 101, 9, 0.1f); }, false},
  };
  int errors = 0;
  for (const Case& c : cases) {
    EXPECT_NE(c.call(), 0) << c.what;
    if (c.ruleBroken) ++errors;
    EXPECT_EQ(editor.Errors(), errors) << c.what;
  }
  // level is preset to 1.0 so the read proves the fader was written. It is still the default 0,
  // because none of the bad calls changed it.
  float level = 1.0f;
  mixer->GetFader(mixerRef, a1, &level);
  EXPECT_EQ(level, 0.0f);
  EXPECT_TRUE(editor.TakeNotifications().empty());
}

TEST_F(HostSimSuitesTest, UnknownChannelsBreakARuleOnlyForAStrictEditor) {
  float level = 0.0f;
  std::uint32_t id = 0;
  // Non-strict first, then strict. The strict round adds one error per call, two in all, and
  // strict mode stays on for the lookup below.
  for (const bool strict : {false, true}) {
    editor.SetStrictChannels(strict);
    const int before = editor.Errors();
    EXPECT_NE(mixer->GetFader(mixerRef, 3, &level), 0) << strict;
    EXPECT_NE(mixer->GetChannelId(mixerRef, 4, &id), 0) << strict;  // four tracks: 0..3
    EXPECT_EQ(editor.Errors() - before, strict ? 2 : 0);
  }
  // Asking which track an id belongs to is no use of it: 0, "no selection", may be asked about.
  std::uint32_t index = 0;
  // The strict setting does not apply here: the lookup fails, but the count stays at the two from
  // the strict round.
  EXPECT_NE(mixer->GetTrackIndex(mixerRef, 0, &index), 0);
  EXPECT_EQ(editor.Errors(), 2);
}

TEST_F(HostSimSuitesTest, NamesAreCutToTheLengthAsked) {
  std::uint32_t a1 = 0;
  mixer->GetChannelId(mixerRef, 0, &a1);
  // WithState changes the editor's state directly, as a user would in the editor, without going
  // through a suite.
  editor.WithState([&](EditorState& state) { state.tracks[0].name = "Dialogue"; });
  HostString name{};
  // The length argument 4 limits the name to its first four characters.
  ASSERT_EQ(mixer->GetChannelName(mixerRef, a1, 4, &name), 0);
  EXPECT_EQ(Read(name), "Dial");
  strings->Dispose(&name);
  ASSERT_EQ(mixer->GetParameterShortName(mixerRef, a1, 101, 1, 3, &name), 0);
  EXPECT_EQ(Read(name), "Mid");
  strings->Dispose(&name);
}

// The derived members initialise after all of the base fixture's members, so host is ready when
// transportRef is fetched.
class HostSimTransportSuiteTest : public HostSimSuitesTest {
 protected:
  // value is preset to -1, so if a getter leaves it unwritten it reads as true.
  bool State(TroviaStatus (*get)(void*, TroviaBool*)) {
    TroviaBool value = -1;
    EXPECT_EQ(get(transportRef, &value), 0);
    return value != 0;
  }
  // Asks for 12 characters, expects format 2, and disposes the string after reading it so no
  // string is left outstanding.
  std::string Time() {
    std::int32_t format = 0;
    HostString text{};
    EXPECT_EQ(transport->GetTimeDisplay(transportRef, &format, 12, &text), 0);
    EXPECT_EQ(format, 2);
    const std::string result = Read(text);
    strings->Dispose(&text);
    return result;
  }

  const ControlSurfaceHostTransportSuite* transport =
      Acquire<ControlSurfaceHostTransportSuite>("ADOBESDK ControlSurfaceHost Transport Suite", 1);
  void* transportRef = Ref(host->GetTransportRef);
};

TEST_F(HostSimTransportSuiteTest, StopStateAnswersTrueOnlyWhileTheTransportStands) {
  EXPECT_TRUE(State(transport->GetStopState));
  EXPECT_FALSE(State(transport->GetPlayState));
  ASSERT_EQ(transport->Play(transportRef), 0);
  EXPECT_FALSE(State(transport->GetStopState));
  EXPECT_TRUE(State(transport->GetPlayState));
  EXPECT_FALSE(State(transport->GetRecordState));
  ASSERT_EQ(transport->Record(transportRef), 0);
  EXPECT_TRUE(State(transport->GetRecordState));
  ASSERT_EQ(transport->Stop(transportRef), 0);
  EXPECT_TRUE(State(transport->GetStopState));
  EXPECT_FALSE(State(transport->GetRecordState));

  // Each changed state is reported with the plug-in's transport notification number.
  std::vector<std::pair<int, float>> reported;
  for (const auto& n : editor.TakeNotifications()) reported.emplace_back(n.state, n.value);
  // Reading the trace: Play sends (1, 0) and (2, 1), Record sends (3, 1), and Stop sends (1, 1),
  // (2, 0) and (3, 0). So 1 is stop, 2 is play and 3 is record, and the value is the new state.
  const std::vector<std::pair<int, float>> expected = {{1, 0.0f}, {2, 1.0f}, {3, 1.0f},
                                                       {1, 1.0f}, {2, 0.0f}, {3, 0.0f}};
  EXPECT_EQ(reported, expected);
}

TEST_F(HostSimTransportSuiteTest, TimeDisplayRunsWithTheSimulatedClockAtTheTransportSpeed) {
  EXPECT_EQ(Time(), "00:00:00:00");
  editor.WithState([](EditorState& state) { state.Advance(2.0); });
  // The clock moved two seconds, but a stopped transport does not advance the time.
  EXPECT_EQ(Time(), "00:00:00:00");  // stopped
  transport->Play(transportRef);
  editor.WithState([](EditorState& state) { state.Advance(61.5); });
  // 61.5 seconds reads as 1 minute, 1 second and 12 frames, so half a second is 12 frames.
  EXPECT_EQ(Time(), "00:01:01:12");
  ASSERT_EQ(transport->Shuttle(transportRef, 16.0f, 32.0f, 1), 0);  // half speed backwards
  editor.WithState([](EditorState& state) { state.Advance(3.0); });
  // Three seconds at half speed backwards is 1.5 seconds back, and 61.5 - 1.5 = 60.0 reads as
  // 00:01:00:00.
  EXPECT_EQ(Time(), "00:01:00:00");
  transport->GoToStart(transportRef);
  EXPECT_EQ(Time(), "00:00:00:00");
}

TEST_F(HostSimSuitesTest, CommandsAreListedAndExecutionsLogged) {
  const auto* commands =
      Acquire<ControlSurfaceHostCommandSuite>("ADOBESDK ControlSurfaceHost Command Suite", 1);
  void* ref = Ref(host->GetCommandRef);
  std::uint32_t count = 0;
  ASSERT_EQ(commands->GetCommandCount(ref, &count), 0);
  ASSERT_GT(count, 0u);
  // Entry 2 of each command is the id that ExecuteCommand takes, and entry 3 is its label.
  HostString s[4] = {};
  ASSERT_EQ(commands->GetCommand(ref, 0, &s[0], &s[1], &s[2], &s[3]), 0);
  EXPECT_EQ(Read(s[2]), "cmd.file.save");
  EXPECT_EQ(Read(s[3]), "Save");
  // Valid indexes run from 0 to count - 1.
  EXPECT_NE(commands->GetCommand(ref, count, &s[0], &s[1], &s[2], &s[3]), 0);

  HostString scope{};
  HostString unknown{};
  strings->MakeFromUTF8("global", &scope);
  strings->MakeFromUTF8("cmd.no.such", &unknown);
  // Executing by the very string GetCommand returned shows that ids round-trip unchanged.
  EXPECT_EQ(commands->ExecuteCommand(ref, &scope, &s[2]), 0);
  EXPECT_NE(commands->ExecuteCommand(ref, &scope, &unknown), 0);
  // WithState returns its lambda's result, here a copy of the execution log.
  const auto executed = editor.WithState([](EditorState& state) { return state.executed; });
  ASSERT_EQ(executed.size(), 2u);
  EXPECT_EQ(executed[0].id, "cmd.file.save");
  EXPECT_TRUE(executed[0].known);
  EXPECT_EQ(executed[1].id, "cmd.no.such");
  // An unknown command is refused, yet still logged with known set to false.
  EXPECT_FALSE(executed[1].known);
}

TEST_F(HostSimSuitesTest, LumetriValuesStayInRangeAndResetToTheirDefault) {
  const auto* lumetri =
      Acquire<ControlSurfaceHostLumetriSuite>("ADOBESDK ControlSurfaceHost Lumetri Suite", 1);
  void* ref = Ref(host->GetLumetriRef);
  HostString name{};
  HostString second{};
  float minimum = 0.0f;
  float maximum = 0.0f;
  ASSERT_EQ(lumetri->GetParameterInfo(ref, 2, &name, &second, &minimum, &maximum), 0);
  EXPECT_EQ(Read(name), "Lumetri.Basic.Exposure");
  EXPECT_FLOAT_EQ(minimum, -5.0f);
  EXPECT_FLOAT_EQ(maximum, 5.0f);

  float value = 0.0f;
  // Changes are relative: 3 from the default 0 gives 3, and another 3 gives 6, which is stored as
  // the maximum 5.
  ASSERT_EQ(lumetri->ChangeValue(ref, &name, 3.0f, &value), 0);
  ASSERT_EQ(lumetri->ChangeValue(ref, &name, 3.0f, &value), 0);
  EXPECT_FLOAT_EQ(value, 5.0f);
  ASSERT_EQ(lumetri->ResetValue(ref, &name, &value), 0);
  EXPECT_FLOAT_EQ(value, 0.0f);
  ASSERT_EQ(lumetri->GetValue(ref, &name, &value), 0);
  EXPECT_FLOAT_EQ(value, 0.0f);
  // One notification per changed value. GetValue reports nothing.
  EXPECT_EQ(editor.TakeNotifications().size(), 3u);  // 3, 5, then 0 again

  HostString unknown{};
  strings->MakeFromUTF8("Lumetri.No.Such", &unknown);
  // value is preset so the test sees a failed lookup leave the out-parameter alone. An unknown
  // name is not counted as a plug-in error.
  value = -9.99f;
  EXPECT_NE(lumetri->GetValue(ref, &unknown, &value), 0);
  EXPECT_FLOAT_EQ(value, -9.99f);
  EXPECT_EQ(editor.Errors(), 0);
}

}  // namespace
}  // namespace hostsim
