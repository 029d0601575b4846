// Reading and checking scripts: words, quotes, comments, here-documents, values, and mistakes
// reported with their line numbers before anything runs.

#include <gtest/gtest.h>

#include <sstream>

#include "ScriptArgs.h"
#include "ScriptCompiler.h"
#include "ScriptReader.h"

namespace hostsim {
namespace {

// The reader's errors go into the caller's vector; "test" is the source name passed with the text.
Script ReadText(const std::string& text, std::vector<ScriptError>& errors) {
  std::istringstream in(text);
  return ScriptReader::Read("test", in, errors);
}

// Compile runs even after reading failed, so the reader's and the compiler's errors end up in one
// list.
std::vector<ScriptError> CompileErrors(const std::string& text) {
  std::vector<ScriptError> errors;
  const Script script = ReadText(text, errors);
  ScriptCompiler::Compile(script, errors);
  return errors;
}

TEST(HostSimScriptReaderTest, SplitsWordsWithQuotesCommentsAndHereDocuments) {
  std::vector<ScriptError> errors;
  const Script script = ReadText(
      "# a comment line\n"
      "\n"
      "attach \"X-Touch #2\"   # a comment after the words\n"
      "name A1 \"say \\\"hi\\\"\"\n"
      "file com.zelvane.trovia/Desk.dat <<END\n"
      "# kept: the body is not a script\n"
      "L0\n"
      "  END  \n"
      "cc 0 0x10 127\r\n",
      errors);
  ASSERT_TRUE(errors.empty());
  ASSERT_EQ(script.lines.size(), 4u);
  EXPECT_EQ(script.lines[0].number, 3);
  EXPECT_EQ(script.lines[0].words, (std::vector<std::string>{"attach", "X-Touch #2"}));
  // text keeps the quotes as written but drops the trailing comment and its spaces.
  EXPECT_EQ(script.lines[0].text, "attach \"X-Touch #2\"");
  EXPECT_EQ(script.lines[1].words[2], "say \"hi\"");
  EXPECT_TRUE(script.lines[2].hasBody);
  // The <<END marker is not kept as a word, and the body is taken verbatim, its "#" line included,
  // up to a terminator that may have spaces around it.
  EXPECT_EQ(script.lines[2].words.size(), 2u);
  EXPECT_EQ(script.lines[2].body, "# kept: the body is not a script\nL0\n");
  EXPECT_EQ(script.lines[3].number, 9);
  EXPECT_EQ(script.lines[3].words, (std::vector<std::string>{"cc", "0", "0x10", "127"}));
}

TEST(HostSimScriptReaderTest, UnclosedQuotesAndHereDocumentsAreReportedAtTheirLine) {
  std::vector<ScriptError> errors;
  // The unclosed quote does not hide the next line: its here-document, which never meets EOF, is
  // reported as well.
  ReadText("idle\nname A1 \"open\nfile x.dat <<EOF\nL0\n", errors);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].line, 2);
  EXPECT_NE(errors[0].message.find("quote"), std::string::npos);
  EXPECT_EQ(errors[1].line, 3);
  EXPECT_NE(errors[1].message.find("EOF"), std::string::npos);
}

TEST(HostSimScriptCompilerTest, EveryMistakeIsReportedWithItsLineAndWhatIsWrong) {
  struct Case {
    const char* line;
    const char* fragment;
  };
  const Case cases[] = {
      {"frobnicate", "unknown command"},
      {"cc 16 1 1", "channel 16 is not within 0..15"},
      {"cc 0 1", "missing value"},
      {"cc 0 1 2 3", "unexpected \"3\""},
      {"note 0 x", "\"x\" is not a number"},
      {"bend 0 16384", "not within 0..16383"},
      {"wait 5", "not a duration"},
      {"fader B1 -6", "not a track"},
      {"fader A0 -6", "not a track"},
      {"fader A1 loud", "not a level"},
      {"mute A1 maybe", "on or off"},
      {"pan A1 1.5", "within 0..1"},
      {"sysex F0 01 02", "from F0 to F7"},
      {"sysex F0 80 F7", "below 80"},
      {"raw 3C 7F", "status byte"},
      {"time 1:2:3", "HH:MM:SS:FF"},
      {"transport fly", "unknown transport action"},
      {"automation A1 sometimes", "unknown automation mode"},
      {"component A1 150 X", "101-116 and 201-216"},
      {"expect fader A1", "missing level"},
      {"expect weather sunny", "cannot expect"},
      {"expect sent chord 0 1 2", "unknown message kind"},
      {"file x.dat", "<<MARK"},
      {"idle <<EOF\nEOF", "here-document"},
      {"notify nothing", "unknown notification"},
      {"refuse ref editor", "command, mixer, transport or lumetri"},
      {"setup-window", "setup-window open or setup-window wait"},
      {"setup-window wait soon", "not a duration"},
      {"setup-window open 2s", "unexpected \"2s\""},
  };
  for (const Case& c : cases) {
    const auto errors = CompileErrors(std::string("connect\n") + c.line + "\n");
    // On failure, the offending script line is streamed with the message so the case can be found.
    ASSERT_EQ(errors.size(), 1u) << c.line;
    EXPECT_EQ(errors[0].line, 2) << c.line;
    EXPECT_NE(errors[0].message.find(c.fragment), std::string::npos)
        << c.line << " gave: " << errors[0].message;
  }
}

TEST(HostSimScriptCompilerTest, AllMistakesOfAScriptAreCollected) {
  const auto errors = CompileErrors("cc 0\nconnect\nwait 1x\nexpect mute A1\n");
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 1);
  EXPECT_EQ(errors[1].line, 3);
  EXPECT_EQ(errors[2].line, 4);
}

TEST(HostSimScriptCompilerTest, EveryFormOfEveryCommandCompiles) {
  const std::string text =
      "tracks 8\nname A3 \"Music Bed\"\nselect none\nsolo A2 on\nfader master -3dB\n"
      "pan A1 0.25\nautomation A1 touch\nmeter A1 -12\nparam A1 101 0 0.7\n"
      "component A2 201 \"Reverb Send\" off \"Send Level=0.25\"\nclip-mixer on\n"
      "channel-offset 8\nchannel-count 9\ntransport rewind on\ntransport goto-start\n"
      "time 00:10:00:00\nfps 30\nedit-points 2s 00:00:05:00\nlumetri Lumetri.Basic.Tint 20\n"
      "lumetri-param Lumetri.Curves.X -1 1 0 \"Curve X\"\ncommand cmd.x \"Do X\" timeline\n"
      "notify time \"01:02:03:04\" format 2\nnotify channel-state A2 record on\n"
      "notify transport cycle on\nattach \"Desk MIDIIN\" output \"Desk Out\"\nuse \"Desk MIDIIN\"\n"
      "sysex F0 7E 7F 06 01 F7\nsysex F07E7F0601F7\nraw 0xB0 07 64\npress 0 94\n"
      "expect not sent any\nexpect sent to Desk bend 0 * within 40\nexpect sent time \"01.02\"\n"
      "expect sent cc * 7 *\nexpect command cmd.file.save scope global\nexpect call Mixer.\n"
      "expect param A1 101 0 0.7 within 0.01\nexpect file settings-v2.dat contains \"x\"\n"
      "print calls Mixer.SetFader\nprint file documents:Miravent.log\nprint hello world\n"
      "refuse suite \"ADOBESDK ControlSurfaceHost Lumetri Suite\" 1 off\ntick 20ms\n"
      "settle 2s\nsleep-real 100ms\nhost-mode 0\nconnect bare\nidle 3\n"
      "setup-window open\nsetup-window wait\nsetup-window wait 30s\n";
  // Each error becomes its own failure, so every unaccepted form is listed at once rather than
  // only counted.
  for (const ScriptError& error : CompileErrors(text)) {
    ADD_FAILURE() << "line " << error.line << ": " << error.message;
  }
}

TEST(HostSimScriptArgsTest, ValuesReadAsPeopleWriteThem) {
  std::int64_t ms = 0;
  EXPECT_TRUE(ScriptArgs::ParseDuration("250ms", ms));
  EXPECT_EQ(ms, 250);
  // Fractions are allowed: 1.5 s is 1500 ms, and 2m is 2 × 60 000 = 120000.
  EXPECT_TRUE(ScriptArgs::ParseDuration("1.5s", ms));
  EXPECT_EQ(ms, 1500);
  EXPECT_TRUE(ScriptArgs::ParseDuration("2m", ms));
  EXPECT_EQ(ms, 120000);
  // A negative value, or a unit with no number, is refused.
  EXPECT_FALSE(ScriptArgs::ParseDuration("-1s", ms));
  EXPECT_FALSE(ScriptArgs::ParseDuration("s", ms));

  long long value = 0;
  // Hexadecimal with 0x is read, but trailing letters after decimal digits are refused.
  EXPECT_TRUE(ScriptArgs::ParseInteger("0x7F", value));
  EXPECT_EQ(value, 127);
  EXPECT_FALSE(ScriptArgs::ParseInteger("12ab", value));

  TrackRef track;
  // Track letters may be lower case; A12 is index 11 since indexes start at 0, and Text writes it
  // back in upper case.
  EXPECT_TRUE(ScriptArgs::ParseTrack("a12", track));
  EXPECT_EQ(track.index, 11u);
  EXPECT_EQ(track.Text(), "A12");
  EXPECT_TRUE(ScriptArgs::ParseTrack("Master", track));
  EXPECT_TRUE(track.master);
  // A sign or a hexadecimal prefix in the track number is refused, and A0 is not a track either.
  EXPECT_FALSE(ScriptArgs::ParseTrack("A-1", track));
  EXPECT_FALSE(ScriptArgs::ParseTrack("A0x2", track));
}

}  // namespace
}  // namespace hostsim
