// The output side of the test winmm.dll, called through the real MIDI API.

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "WinmmFixture.h"

namespace testwinmm {
namespace {

using TestWinmmOutput = WinmmFixture;
using Bytes = std::vector<std::uint8_t>;

// A prepared long-message header over `bytes`, unprepared when it goes.
class LongBuffer {
 public:
  LongBuffer(HMIDIOUT output, Bytes bytes) : mOutput(output), mBytes(std::move(bytes)) {
    mHeader.lpData = reinterpret_cast<LPSTR>(mBytes.data());
    mHeader.dwBufferLength = static_cast<DWORD>(mBytes.size());
    EXPECT_EQ(midiOutPrepareHeader(mOutput, &mHeader, sizeof(mHeader)), MMSYSERR_NOERROR);
  }
  ~LongBuffer() { midiOutUnprepareHeader(mOutput, &mHeader, sizeof(mHeader)); }
  MMRESULT Send() { return midiOutLongMsg(mOutput, &mHeader, sizeof(mHeader)); }
  MIDIHDR& header() { return mHeader; }

 private:
  HMIDIOUT mOutput;
  Bytes mBytes;
  MIDIHDR mHeader{};
};

struct ShortCase {
  DWORD message;
  Bytes recorded;  // empty: refused
};

// The length comes from the status byte in the lowest 8 bits; the rest of the word is ignored.
TEST_F(TestWinmmOutput, ShortMessagesAreRecordedByTheirStatusLength) {
  const PortId out = ports.AddOutput("Controller Out");
  HMIDIOUT output = OpenOutput(0);
  ASSERT_NE(output, nullptr);
  const ShortCase cases[] = {
      {0x007F4090, {0x90, 0x40, 0x7F}},  // note on
      {0xAA7F4090, {0x90, 0x40, 0x7F}},  // top byte ignored
      {0x00000785, {0x85, 0x07, 0x00}},  // note off
      {0x00010AB3, {0xB3, 0x0A, 0x01}},  // control change
      {0x00007FA0, {0xA0, 0x7F, 0x00}},  // key pressure
      {0x007F05C3, {0xC3, 0x05}},        // program change
      {0x00007FD0, {0xD0, 0x7F}},        // channel pressure
      {0x004000E1, {0xE1, 0x00, 0x40}},  // pitch bend
      {0x00000AF1, {0xF1, 0x0A}},        // time code quarter frame
      {0x000102F2, {0xF2, 0x02, 0x01}},  // song position
      {0x000003F3, {0xF3, 0x03}},        // song select
      {0x000000F6, {0xF6}},              // tune request
      {0x000000F8, {0xF8}},              // clock
      {0x000000FF, {0xFF}},              // system reset
      {0x00000000, {}},                  // a data byte is no status
      {0x00000040, {}},
      {0x000001F0, {}},  // system exclusive needs midiOutLongMsg
  };
  for (const ShortCase& row : cases) {
    const MMRESULT result = midiOutShortMsg(output, row.message);
    const std::vector<SentMessage> sent = ports.TakeSentMessages(out);
    if (row.recorded.empty()) {
      EXPECT_EQ(result, MMSYSERR_INVALPARAM) << std::hex << row.message;
      EXPECT_TRUE(sent.empty()) << std::hex << row.message;
      continue;
    }
    EXPECT_EQ(result, MMSYSERR_NOERROR) << std::hex << row.message;
    ASSERT_EQ(sent.size(), 1u) << std::hex << row.message;
    EXPECT_EQ(sent[0].bytes, row.recorded) << std::hex << row.message;
    EXPECT_FALSE(sent[0].isLong) << std::hex << row.message;
  }
}

TEST_F(TestWinmmOutput, LongMessageIsRecordedAsOneAndDoneAtOnce) {
  const PortId out = ports.AddOutput("Controller Out");
  HMIDIOUT output = OpenOutput(0, true);
  ASSERT_NE(output, nullptr);
  // Three short messages in one buffer, as the feedback sender writes them, and a reply longer
  // than the client's first buffer.
  Bytes feedback = {0xB0, 0x10, 0x01, 0xB0, 0x11, 0x02, 0x90, 0x20, 0x7F};
  Bytes large(300, 0x55);
  large.front() = 0xF0;
  large.back() = 0xF7;
  LongBuffer first(output, feedback);
  LongBuffer second(output, large);
  midiOutShortMsg(output, 0x7F4090);
  ASSERT_EQ(first.Send(), MMSYSERR_NOERROR);
  EXPECT_EQ(first.header().dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
  ASSERT_EQ(second.Send(), MMSYSERR_NOERROR);

  const std::vector<SentMessage> sent = ports.TakeSentMessages(out);
  ASSERT_EQ(sent.size(), 3u);
  EXPECT_FALSE(sent[0].isLong);
  EXPECT_EQ(sent[1].bytes, feedback);
  EXPECT_TRUE(sent[1].isLong);
  EXPECT_EQ(sent[2].bytes, large);
  EXPECT_TRUE(ports.TakeSent(out).empty());

  ASSERT_EQ(CloseOutput(output), MMSYSERR_NOERROR);
  const std::vector<MidiEvent> events = recorder.Take();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].message, static_cast<UINT>(MOM_OPEN));
  EXPECT_EQ(events[1].message, static_cast<UINT>(MOM_DONE));
  EXPECT_EQ(events[1].param1, reinterpret_cast<DWORD_PTR>(&first.header()));
  EXPECT_EQ(events[2].message, static_cast<UINT>(MOM_DONE));
  EXPECT_EQ(events[3].message, static_cast<UINT>(MOM_CLOSE));
}

TEST_F(TestWinmmOutput, UnpreparedHeaderIsRefused) {
  const PortId out = ports.AddOutput("Controller Out");
  HMIDIOUT output = OpenOutput(0);
  ASSERT_NE(output, nullptr);
  Bytes bytes = {0xF0, 0x00, 0x20, 0x32, 0x00, 0xF7};
  MIDIHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(bytes.data());
  header.dwBufferLength = static_cast<DWORD>(bytes.size());
  EXPECT_EQ(midiOutLongMsg(output, &header, sizeof(header)), MIDIERR_UNPREPARED);
  ASSERT_EQ(midiOutPrepareHeader(output, &header, sizeof(header)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutUnprepareHeader(output, &header, sizeof(header)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutLongMsg(output, &header, sizeof(header)), MIDIERR_UNPREPARED);
  EXPECT_TRUE(ports.TakeSent(out).empty());
}

// The plug-in's back end sends again while the answer is "not ready".
TEST_F(TestWinmmOutput, NotReadyHookRefusesTheNextLongSends) {
  const PortId out = ports.AddOutput("Controller Out");
  HMIDIOUT output = OpenOutput(0);
  ASSERT_NE(output, nullptr);
  LongBuffer buffer(output, {0xF0, 0x01, 0x02, 0x03, 0xF7});
  ports.FailLongSends(out, 2);
  EXPECT_EQ(buffer.Send(), MIDIERR_NOTREADY);
  EXPECT_EQ(midiOutShortMsg(output, 0x7F4090), MMSYSERR_NOERROR);  // short sends unaffected
  EXPECT_EQ(buffer.Send(), MIDIERR_NOTREADY);
  EXPECT_EQ(buffer.Send(), MMSYSERR_NOERROR);
  const std::vector<SentMessage> sent = ports.TakeSentMessages(out);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_FALSE(sent[0].isLong);
  EXPECT_TRUE(sent[1].isLong);
  EXPECT_EQ(sent[1].bytes.size(), 5u);
}

TEST_F(TestWinmmOutput, UnpluggedPortAnswersNoDriver) {
  const PortId first = ports.AddOutput("First Out");
  const PortId second = ports.AddOutput("Second Out");
  HMIDIOUT firstOutput = OpenOutput(0);
  HMIDIOUT secondOutput = OpenOutput(1);
  ASSERT_NE(firstOutput, nullptr);
  ASSERT_NE(secondOutput, nullptr);
  LongBuffer buffer(secondOutput, {0xF0, 0x01, 0x02, 0x03, 0xF7});

  ports.RemovePort(second);
  EXPECT_EQ(midiOutShortMsg(secondOutput, 0x7F4090), MMSYSERR_NODRIVER);
  EXPECT_EQ(buffer.Send(), MMSYSERR_NODRIVER);
  EXPECT_TRUE(ports.TakeSent(second).empty());
  // The other port is unaffected, and the unplugged handle still closes.
  EXPECT_EQ(midiOutShortMsg(firstOutput, 0x7F4090), MMSYSERR_NOERROR);
  EXPECT_EQ(ports.TakeSent(first).size(), 1u);
  EXPECT_EQ(midiOutReset(secondOutput), MMSYSERR_NOERROR);
  EXPECT_EQ(CloseOutput(secondOutput), MMSYSERR_NOERROR);
  EXPECT_EQ(midiOutGetNumDevs(), 1u);
}

}  // namespace
}  // namespace testwinmm
