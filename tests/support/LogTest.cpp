/*
 * Tests the log's line formats, opening rules, length limits and thread safety by reading the file
 * back byte for byte. The fixture installs a ManualClock with fixed calendar seconds and a UTC
 * zone, so every stamp is the same known text. The log opens only if its file already exists in
 * the Documents folder, and each OpenLog appends kLogSeparator. Log adds a stamp and a newline,
 * LogRaw adds neither, and LogHex writes a stamped brace list of hex bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ManualClock.h"
#include "TestFolders.h"
#include "support/Log.h"

namespace zv {
namespace {

// 2023-11-14 22:13:20 UTC
constexpr std::int64_t kFixedTime = 1'700'000'000;
constexpr char kStamp[] = "2023-11-14 22:13:20: ";

class LogTest : public testing::TestFolders {
 protected:
  void SetUp() override {
    TestFolders::SetUp();
    // UTC makes the stamp for kFixedTime the same on every host.
    testing::UseUtcTimeZone();
  }

  filesystempath LogPath() const { return Folder(platform::KnownFolder::Documents) / kLogFileName; }

  testing::ManualClock mClock{0, kFixedTime};
  // Declared after mClock, so it is built after the clock it installs and destroyed before it.
  testing::ScopedClock mScopedClock{mClock};
};

TEST_F(LogTest, WithoutTheFileNothingIsWrittenOrCreated) {
  OpenLog();
  EXPECT_FALSE(IsLogOpen());
  Log("MidiControlSurface::Idle() %d", 1);
  LogRaw("%s", "raw");
  const std::uint8_t bytes[] = {0xF0, 0xF7};
  LogHex("sysex", bytes, 2);
  // With no log open, all three calls do nothing, and none of them creates the file.
  EXPECT_FALSE(Exists(LogPath()));
}

TEST_F(LogTest, LinesHaveTheExactFormats) {
  // The file must exist before OpenLog; its old content is kept and new output follows it.
  WriteText(LogPath(), "earlier content");
  OpenLog();
  ASSERT_TRUE(IsLogOpen());

  // Log adds its own newline, so the explicit one here produces the blank line in the expected
  // text.
  Log("MidiControlSurface::SetChannelOffset( %d )\n", 8);
  LogRaw("%s: ", "prefix");
  const std::uint8_t bytes[] = {0xF0, 0x00, 0x20, 0x32, 0xF7};
  LogHex("SysEx in", bytes, 5);
  LogHex("empty", bytes, 0);
  // Outside text passed as an argument stays literal.
  Log("%s", "device 100%d %s");
  CloseLog();
  // Nothing is written after CloseLog, so this line is absent from the expected text.
  Log("after close %d", 1);

  std::string expected = "earlier content";
  expected += kLogSeparator;
  expected += std::string(kStamp) + "MidiControlSurface::SetChannelOffset( 8 )\n\n";
  expected += "prefix: ";
  expected += std::string(kStamp) + "SysEx in {0xF0,0x00,0x20,0x32,0xF7,};\n";
  expected += std::string(kStamp) + "empty {};\n";
  expected += std::string(kStamp) + "device 100%d %s\n";
  EXPECT_EQ(ReadText(LogPath()), expected);
}

TEST_F(LogTest, EachOpeningAppendsASeparator) {
  WriteText(LogPath(), "");
  OpenLog();
  Log("first");
  OpenLog();  // a second startup while open reopens
  Log("second");
  CloseLog();
  EXPECT_EQ(ReadText(LogPath()),
            std::string(kLogSeparator) + kStamp + "first\n" + kLogSeparator + kStamp + "second\n");
}

TEST_F(LogTest, LongLinesAreWrittenWhole) {
  WriteText(LogPath(), "");
  OpenLog();
  const std::string name(5000, 'n');
  // The 5000-byte name must come out whole, with no cut note.
  Log("name %s end", name.c_str());
  CloseLog();
  EXPECT_EQ(ReadText(LogPath()), std::string(kLogSeparator) + kStamp + "name " + name + " end\n");
}

TEST_F(LogTest, OverlongTextIsCutWithANoteOfHowMuch) {
  WriteText(LogPath(), "");
  OpenLog();
  // A settings value of megabytes once became a log line of megabytes.
  const std::string value(3 * kMaxLogTextBytes, 'v');
  Log("value %s", value.c_str());
  // The cut never splits a UTF-8 character: "a" and then two-byte characters put a
  // continuation byte right at the limit.
  std::string accents = "a";
  for (std::size_t i = 0; i < kMaxLogTextBytes; ++i) accents += "\xC3\xA9";
  LogRaw("%s", accents.c_str());
  std::vector<std::uint8_t> bytes(kMaxLogHexBytes + 100, 0x42);
  LogHex("SysEx", bytes.data(), static_cast<std::uint16_t>(bytes.size()));
  CloseLog();

  // With K as kMaxLogTextBytes, the text "value " plus 3K bytes keeps K bytes: the prefix and K-6
  // of the value. The note therefore counts 6 + 3K - K = 2K + 6 bytes cut.
  const std::size_t cutValue = 6 + value.size() - kMaxLogTextBytes;
  std::string hex;
  for (std::size_t i = 0; i < kMaxLogHexBytes; ++i) hex += "0x42,";
  const std::string expected = std::string(kLogSeparator) + kStamp + "value " +
                               value.substr(0, kMaxLogTextBytes - 6) + "... (" +
                               std::to_string(cutValue) + " bytes cut)\n" +
                               accents.substr(0, kMaxLogTextBytes - 1) + "... (" +
                               std::to_string(accents.size() - kMaxLogTextBytes + 1) +
                               " bytes cut)" + kStamp + "SysEx {" + hex + "... (100 bytes cut)};\n";
  EXPECT_EQ(ReadText(LogPath()), expected);
}

TEST_F(LogTest, LinesFromManyThreadsNeverInterleave) {
  WriteText(LogPath(), "");
  OpenLog();
  constexpr int kThreads = 4;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      // Each thread's payload has its own length and letter, so a line that mixes two threads
      // fails the checks below.
      const std::string payload(100 + 37 * t, static_cast<char>('a' + t));
      const std::uint8_t bytes[] = {static_cast<std::uint8_t>(t), 0x7F};
      for (int i = 0; i < kLines; ++i) {
        if (i % 3 == 0) {
          LogHex("thread", bytes, 2);
        } else {
          Log("thread %d line %d %s", t, i, payload.c_str());
        }
      }
    });
  }
  for (auto& thread : threads) thread.join();
  CloseLog();

  std::istringstream in(ReadText(LogPath()));
  std::string line;
  std::getline(in, line);  // the separator's leading newline
  std::getline(in, line);
  EXPECT_EQ(line, std::string(31, '='));
  // Group 1 is the thread number, and group 2 must be exactly that thread's payload.
  const std::regex text(R"(2023-11-14 22:13:20: thread (\d) line \d+ ([a-d]+))");
  const std::regex hex(R"(2023-11-14 22:13:20: thread \{0x0(\d),0x7F,\};)");
  int count = 0;
  while (std::getline(in, line)) {
    std::smatch match;
    if (std::regex_match(line, match, text)) {
      const int t = std::stoi(match[1]);
      EXPECT_EQ(match[2].str(), std::string(100 + 37 * t, static_cast<char>('a' + t)));
    } else {
      EXPECT_TRUE(std::regex_match(line, hex)) << "garbled line: " << line;
    }
    ++count;
  }
  // 4 threads times 300 lines gives 1200 lines, so a lost or merged line changes the count.
  EXPECT_EQ(count, kThreads * kLines);
}

}  // namespace
}  // namespace zv
