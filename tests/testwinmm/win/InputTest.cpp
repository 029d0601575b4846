// The input side of the test winmm.dll, called through the real MIDI API.

#include <windows.h>
// windows.h first: mmsystem.h needs its types.
#include <mmsystem.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "WinmmFixture.h"

namespace testwinmm {
namespace {

using ::testing::ElementsAre;

using TestWinmmInput = WinmmFixture;

// On failure the name is "<error>", so a failed caps call shows up as a mismatch rather than an
// empty name.
std::string InputName(UINT index) {
  MIDIINCAPSA caps{};
  if (midiInGetDevCapsA(index, &caps, sizeof(caps)) != MMSYSERR_NOERROR) return "<error>";
  return caps.szPname;
}

std::string OutputName(UINT index) {
  MIDIOUTCAPSA caps{};
  if (midiOutGetDevCapsA(index, &caps, sizeof(caps)) != MMSYSERR_NOERROR) return "<error>";
  return caps.szPname;
}

// Only the recorded bytes are taken, not the whole buffer length.
std::vector<std::uint8_t> Bytes(const MIDIHDR& header) {
  return std::vector<std::uint8_t>(header.lpData, header.lpData + header.dwBytesRecorded);
}

TEST_F(TestWinmmInput, ImportsResolveToOurDll) {
  // The module file name would say winmm.dll either way; only ours has the control exports.
  HMODULE module = nullptr;
  // Looking up the module that holds the imported midiInOpen finds the DLL the imports actually
  // resolved to. UNCHANGED_REFCOUNT means no FreeLibrary is owed.
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&midiInOpen), &module));
  EXPECT_NE(GetProcAddress(module, "TestMidi_Version"), nullptr);
  // That module must also be the one loaded under the name winmm.dll.
  EXPECT_EQ(module, GetModuleHandleW(L"winmm.dll"));
}

TEST_F(TestWinmmInput, IndexesFollowTheCurrentPortList) {
  const std::uint64_t generation = ports.Generation();
  ports.AddInput("Alpha In");
  const PortId beta = ports.AddInput("Beta In");
  ports.AddInput("Gamma In");
  ports.AddOutput("Alpha Out");
  ports.AddOutput("Beta Out");
  // Every change to the port list must raise the generation.
  EXPECT_GT(ports.Generation(), generation);
  ASSERT_EQ(midiInGetNumDevs(), 3u);
  ASSERT_EQ(midiOutGetNumDevs(), 2u);
  // Indexes are positions in the current list of each direction, counted separately for inputs and
  // outputs.
  EXPECT_EQ(InputName(1), "Beta In");
  EXPECT_EQ(OutputName(1), "Beta Out");
  MIDIINCAPSW wide{};
  ASSERT_EQ(midiInGetDevCapsW(2, &wide, sizeof(wide)), MMSYSERR_NOERROR);
  EXPECT_EQ(std::wstring(wide.szPname), L"Gamma In");

  const std::uint64_t beforeRemoval = ports.Generation();
  ports.RemovePort(beta);
  EXPECT_GT(ports.Generation(), beforeRemoval);
  EXPECT_EQ(midiInGetNumDevs(), 2u);
  // Removing Beta shifts Gamma down to index 1, and index 2 is now out of range for both caps and
  // open.
  EXPECT_EQ(InputName(1), "Gamma In");
  MIDIINCAPSA caps{};
  EXPECT_EQ(midiInGetDevCapsA(2, &caps, sizeof(caps)), MMSYSERR_BADDEVICEID);
  MIDIOUTCAPSA outCaps{};
  EXPECT_EQ(midiOutGetDevCapsA(2, &outCaps, sizeof(outCaps)), MMSYSERR_BADDEVICEID);
  HMIDIIN input = nullptr;
  EXPECT_EQ(midiInOpen(&input, 2, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
  HMIDIOUT output = nullptr;
  EXPECT_EQ(midiOutOpen(&output, 2, 0, 0, CALLBACK_NULL), MMSYSERR_BADDEVICEID);
}

// The caps structures hold MAXPNAMELEN (32) characters with the terminator: longer names are
// cut to 31, in both character sets, for inputs and outputs.
TEST_F(TestWinmmInput, LongNamesAreCutToTheCapsField) {
  // The names are 7, 31, 32 and 43 characters long: the 31-character name fits exactly and the
  // 32-character one loses its last character.
  const std::string names[] = {"X-Touch", std::string(31, 'a'), std::string(32, 'b'),
                               "MIDIIN2 (BCF2000) with a long driver suffix"};
  for (const std::string& name : names) {
    ports.AddInput(name);
    ports.AddOutput(name);
  }
  for (UINT i = 0; i < 4; ++i) {
    const std::string expected = names[i].substr(0, 31);
    EXPECT_EQ(InputName(i), expected);
    EXPECT_EQ(OutputName(i), expected);
    MIDIINCAPSW inWide{};
    MIDIOUTCAPSW outWide{};
    ASSERT_EQ(midiInGetDevCapsW(i, &inWide, sizeof(inWide)), MMSYSERR_NOERROR);
    ASSERT_EQ(midiOutGetDevCapsW(i, &outWide, sizeof(outWide)), MMSYSERR_NOERROR);
    // The wide names are compared by widening each char, which matches only because every name is
    // ASCII.
    EXPECT_EQ(std::wstring(inWide.szPname), std::wstring(expected.begin(), expected.end()));
    EXPECT_EQ(std::wstring(outWide.szPname), std::wstring(expected.begin(), expected.end()));
  }
  // Only the bytes asked for are written.
  MIDIINCAPSA caps{};
  caps.szPname[0] = '?';
  // Passing a size that ends where szPname begins fills only the fields before it, such as wPid,
  // and leaves the name as it was.
  ASSERT_EQ(midiInGetDevCapsA(0, &caps, offsetof(MIDIINCAPSA, szPname)), MMSYSERR_NOERROR);
  EXPECT_EQ(caps.szPname[0], '?');
  EXPECT_NE(caps.wPid, 0);
}

TEST_F(TestWinmmInput, APortOpensOnce) {
  const PortId in = ports.AddInput("Controller In");
  ports.AddOutput("Controller Out");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(ports.IsInputOpen(in));
  HMIDIIN second = nullptr;
  // A second open of an open port, in either direction, gets MMSYSERR_ALLOCATED.
  EXPECT_EQ(midiInOpen(&second, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);
  HMIDIOUT output = OpenOutput(0);
  HMIDIOUT secondOutput = nullptr;
  EXPECT_EQ(midiOutOpen(&secondOutput, 0, 0, 0, CALLBACK_NULL), MMSYSERR_ALLOCATED);

  // Closed, each opens again.
  EXPECT_EQ(CloseInput(input), MMSYSERR_NOERROR);
  EXPECT_FALSE(ports.IsInputOpen(in));
  EXPECT_EQ(CloseOutput(output), MMSYSERR_NOERROR);
  EXPECT_NE(OpenInput(0), nullptr);
  EXPECT_NE(OpenOutput(0), nullptr);
}

TEST_F(TestWinmmInput, UnsupportedCallbackKindsAreRefused) {
  ports.AddInput("Controller In");
  HMIDIIN input = nullptr;
  // Only CALLBACK_NULL and the kind OpenInput uses are shown to be accepted; a window callback is
  // refused with MMSYSERR_INVALFLAG, and a null handle pointer with MMSYSERR_INVALPARAM.
  EXPECT_EQ(midiInOpen(&input, 0, 0, 0, CALLBACK_WINDOW), MMSYSERR_INVALFLAG);
  EXPECT_EQ(midiInOpen(nullptr, 0, 0, 0, CALLBACK_NULL), MMSYSERR_INVALPARAM);
  // Refused opens leave the port free.
  EXPECT_NE(OpenInput(0), nullptr);
}

TEST_F(TestWinmmInput, ShortInputArrivesOnTheDeliveryThreadWhileStarted) {
  const PortId in = ports.AddInput("Controller In");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  // MIM_OPEN comes during midiInOpen, on the caller's thread.
  std::vector<MidiEvent> events = recorder.Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, static_cast<UINT>(MIM_OPEN));
  EXPECT_EQ(events[0].handle, input);
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());

  // WaitDelivered returns after the injected data is handled, so an empty Take proves the data was
  // dropped, not just late.
  ports.InjectShort(in, 0x90, 0x40, 0x7F);
  ports.WaitDelivered(in);
  EXPECT_TRUE(recorder.Take().empty()) << "delivered before midiInStart";

  ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
  ports.InjectShort(in, 0x90, 0x40, 0x7F);
  ports.InjectShort(in, 0xB1, 0x07, 0x00);
  ports.WaitDelivered(in);
  events = recorder.Take();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].message, static_cast<UINT>(MIM_DATA));
  EXPECT_EQ(events[0].handle, input);
  // A short message is packed with status in the low byte, then the first and second data bytes:
  // 0x90, 0x40, 0x7F give 0x7F4090.
  EXPECT_EQ(events[0].param1, 0x7F4090u);  // status in the lowest byte
  EXPECT_EQ(events[1].param1, 0x0007B1u);
  // Data comes from the delivery thread, unlike the open and close notices.
  EXPECT_NE(events[0].thread, GetCurrentThreadId());

  ASSERT_EQ(midiInStop(input), MMSYSERR_NOERROR);
  ports.InjectShort(in, 0x80, 0x40, 0x00);
  ports.WaitDelivered(in);
  EXPECT_TRUE(recorder.Take().empty()) << "delivered after midiInStop";

  // Closing sends MIM_CLOSE synchronously on the caller's thread.
  ASSERT_EQ(CloseInput(input), MMSYSERR_NOERROR);
  events = recorder.Take();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].message, static_cast<UINT>(MIM_CLOSE));
  EXPECT_EQ(events[0].thread, GetCurrentThreadId());
}

struct SysExCase {
  const char* name;
  // Sizes, in queue order.
  std::vector<std::size_t> buffers;  // sizes, queued in this order
  // Total message length, from 0xF0 through 0xF7.
  std::size_t length;                // of the message
  // Bytes recorded in each buffer returned, in queue order.
  std::vector<DWORD> recorded;       // per returned buffer, in queue order
  // Bytes that found no buffer, as DroppedSysEx counts them.
  std::uint64_t dropped;
};

void PrintTo(const SysExCase& row, std::ostream* out) { *out << row.name; }

class TestWinmmSysEx : public WinmmFixture, public ::testing::WithParamInterface<SysExCase> {};

TEST_P(TestWinmmSysEx, FillsQueuedBuffersInOrder) {
  const SysExCase& row = GetParam();
  const PortId in = ports.AddInput("Controller In");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  std::vector<MIDIHDR*> headers;
  for (std::size_t size : row.buffers) headers.push_back(Queue(input, size));
  ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
  // Drops MIM_OPEN, so only the long-data events remain.
  recorder.Take();

  // For length 6 the message is F0 01 02 03 04 F7: each middle byte is its index, so every split
  // is easy to trace.
  std::vector<std::uint8_t> message = {0xF0};
  while (message.size() + 1 < row.length)
    message.push_back(static_cast<std::uint8_t>(message.size()));
  message.push_back(0xF7);
  ports.InjectLong(in, message);
  ports.WaitDelivered(in);

  const std::vector<MidiEvent> events = recorder.Take();
  ASSERT_EQ(events.size(), row.recorded.size());
  std::vector<std::uint8_t> received;
  for (std::size_t i = 0; i < events.size(); ++i) {
    EXPECT_EQ(events[i].message, static_cast<UINT>(MIM_LONGDATA));
    // Buffers come back in the order they were queued, each named by its header pointer.
    ASSERT_EQ(events[i].param1, reinterpret_cast<DWORD_PTR>(headers[i])) << "buffer " << i;
    EXPECT_EQ(headers[i]->dwBytesRecorded, row.recorded[i]) << "buffer " << i;
    // A returned buffer has MHDR_DONE set and MHDR_INQUEUE cleared.
    EXPECT_EQ(headers[i]->dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
    const std::vector<std::uint8_t> part = Bytes(*headers[i]);
    received.insert(received.end(), part.begin(), part.end());
  }
  // Joined together, the returned parts must match the start of the message, with nothing skipped
  // or repeated.
  EXPECT_EQ(received,
            std::vector<std::uint8_t>(message.begin(), message.begin() + received.size()));
  EXPECT_EQ(ports.DroppedSysEx(in), row.dropped);
}

// SpansThree puts 10 bytes into 4, 4 and 2, leaving the fourth buffer unused. RunsOut fills 8
// bytes and drops the last 2. NoBuffer drops all 6.
INSTANTIATE_TEST_SUITE_P(Buffers, TestWinmmSysEx,
                         ::testing::Values(SysExCase{"FitsOne", {16}, 6, {6}, 0},
                                           SysExCase{"SpansThree", {4, 4, 4, 4}, 10, {4, 4, 2}, 0},
                                           SysExCase{"RunsOut", {4, 4}, 10, {4, 4}, 2},
                                           SysExCase{"NoBuffer", {}, 6, {}, 6}),
                         [](const ::testing::TestParamInfo<SysExCase>& row) {
                           return std::string(row.param.name);
                         });

// The plug-in's back end puts each returned buffer back from inside its callback: that must
// neither deadlock nor lose the rest of a message.
TEST_F(TestWinmmInput, CallbackMayRequeueItsBuffer) {
  const PortId in = ports.AddInput("Controller In");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  MIDIHDR* header = Queue(input, 4);
  // The recorder puts each returned header back with midiInAddBuffer from inside its callback.
  recorder.requeue = true;
  ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
  recorder.Take();

  // With one 4-byte buffer, the 10-byte message returns it three times (4, 4, 2) and the 3-byte
  // message once, four returns in all.
  ports.InjectLong(in, {0xF0, 1, 2, 3, 4, 5, 6, 7, 8, 0xF7});
  ports.InjectLong(in, {0xF0, 0x7E, 0xF7});
  ports.WaitDelivered(in);
  // Each event's recorded bytes were copied in the callback, since the shared header now shows
  // only the last fill.
  const std::vector<MidiEvent> events = OfKind(recorder.Take(), MIM_LONGDATA);
  ASSERT_EQ(events.size(), 4u);
  for (const MidiEvent& event : events) {
    EXPECT_EQ(event.param1, reinterpret_cast<DWORD_PTR>(header));
  }
  // The requeue made from inside the callback must have succeeded.
  EXPECT_EQ(recorder.requeueResult.load(), static_cast<MMRESULT>(MMSYSERR_NOERROR));
  EXPECT_THAT(events[0].recorded, ElementsAre(0xF0, 1, 2, 3));
  EXPECT_THAT(events[2].recorded, ElementsAre(8, 0xF7));
  EXPECT_THAT(events[3].recorded, ElementsAre(0xF0, 0x7E, 0xF7));
  // No byte was lost while the buffer was out between fills.
  EXPECT_EQ(ports.DroppedSysEx(in), 0u);
}

TEST_F(TestWinmmInput, ResetReturnsQueuedBuffersEmptyBeforeItReturns) {
  const PortId in = ports.AddInput("Controller In");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  MIDIHDR* first = Queue(input, 8);
  MIDIHDR* second = Queue(input, 8);
  ASSERT_EQ(midiInStart(input), MMSYSERR_NOERROR);
  recorder.Take();

  // While buffers are queued, the port cannot close and a queued header cannot be unprepared.
  EXPECT_EQ(midiInClose(input), MIDIERR_STILLPLAYING);
  EXPECT_EQ(midiInUnprepareHeader(input, first, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);

  ASSERT_EQ(midiInReset(input), MMSYSERR_NOERROR);
  // midiInReset returns both buffers, empty and marked done, on this thread before it returns.
  const std::vector<MidiEvent> events = recorder.Take();
  ASSERT_EQ(events.size(), 2u);
  const MIDIHDR* returned[] = {first, second};
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(events[i].message, static_cast<UINT>(MIM_LONGDATA));
    EXPECT_EQ(events[i].param1, reinterpret_cast<DWORD_PTR>(returned[i]));
    EXPECT_EQ(events[i].thread, GetCurrentThreadId());
    EXPECT_EQ(returned[i]->dwBytesRecorded, 0u);
    EXPECT_EQ(returned[i]->dwFlags & (MHDR_DONE | MHDR_INQUEUE), static_cast<DWORD>(MHDR_DONE));
  }
  // Reset also stops input.
  ports.InjectShort(in, 0x90, 1, 1);
  // Input is stopped too, so this message is not delivered.
  ports.WaitDelivered(in);
  EXPECT_TRUE(recorder.Take().empty());

  // Once returned, the headers unprepare and the port closes.
  EXPECT_EQ(midiInUnprepareHeader(input, first, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(midiInUnprepareHeader(input, second, sizeof(MIDIHDR)), MMSYSERR_NOERROR);
  EXPECT_EQ(CloseInput(input), MMSYSERR_NOERROR);
  EXPECT_EQ(OfKind(recorder.Take(), MIM_CLOSE).size(), 1u);
}

TEST_F(TestWinmmInput, HeadersMustBePreparedAndNotEmpty) {
  ports.AddInput("Controller In");
  HMIDIIN input = OpenInput(0);
  ASSERT_NE(input, nullptr);
  std::vector<char> storage(16);
  MIDIHDR header{};
  header.lpData = storage.data();
  header.dwBufferLength = 16;
  // Adding an unprepared header is refused, but unpreparing one that was never prepared succeeds.
  EXPECT_EQ(midiInAddBuffer(input, &header, sizeof(header)), MIDIERR_UNPREPARED);
  EXPECT_EQ(midiInUnprepareHeader(input, &header, sizeof(header)), MMSYSERR_NOERROR);

  // The generic controller's zero-length buffer: nothing could ever be recorded into it.
  MIDIHDR empty{};
  empty.lpData = storage.data();
  // A zero-length buffer is refused by both prepare and add.
  EXPECT_EQ(midiInPrepareHeader(input, &empty, sizeof(empty)), MMSYSERR_INVALPARAM);
  EXPECT_EQ(midiInAddBuffer(input, &empty, sizeof(empty)), MMSYSERR_INVALPARAM);
  MIDIHDR huge{};
  huge.lpData = storage.data();
  // One byte over 64 KiB is refused.
  huge.dwBufferLength = 64 * 1024 + 1;
  EXPECT_EQ(midiInPrepareHeader(input, &huge, sizeof(huge)), MMSYSERR_INVALPARAM);

  MIDIHDR* queued = Queue(input, 8);
  // Preparing a queued header again succeeds without changing it, but queuing it twice is refused.
  EXPECT_EQ(midiInPrepareHeader(input, queued, sizeof(MIDIHDR)), MMSYSERR_NOERROR);  // no effect
  EXPECT_EQ(midiInAddBuffer(input, queued, sizeof(MIDIHDR)), MIDIERR_STILLPLAYING);
}

TEST_F(TestWinmmInput, PortsComeAndGoWhileOpen) {
  const PortId first = ports.AddInput("First In");
  const PortId second = ports.AddInput("Second In");
  ports.AddInput("Third In");
  HMIDIIN secondInput = OpenInput(1);
  HMIDIIN thirdInput = OpenInput(2);
  ASSERT_NE(secondInput, nullptr);
  ASSERT_NE(thirdInput, nullptr);
  ASSERT_EQ(midiInStart(secondInput), MMSYSERR_NOERROR);
  recorder.Take();

  ports.RemovePort(first);
  UINT index = 99;
  // After the first port is removed, midiInGetID reports each open handle's new index.
  ASSERT_EQ(midiInGetID(secondInput, &index), MMSYSERR_NOERROR);
  EXPECT_EQ(index, 0u);
  ASSERT_EQ(midiInGetID(thirdInput, &index), MMSYSERR_NOERROR);
  EXPECT_EQ(index, 1u);

  // Unplugged: the handle says the driver is gone and hears nothing more, but still closes.
  ports.RemovePort(second);
  // The handle of a removed port reports MMSYSERR_NODRIVER and gets no further data.
  EXPECT_EQ(midiInGetID(secondInput, &index), MMSYSERR_NODRIVER);
  ports.InjectShort(second, 0x90, 1, 1);
  ports.WaitDelivered(second);
  EXPECT_TRUE(recorder.Take().empty());
  ASSERT_EQ(midiInGetID(thirdInput, &index), MMSYSERR_NOERROR);
  EXPECT_EQ(index, 0u);

  // Plugged in while others are open: it comes last and opens.
  ports.AddInput("Fourth In");
  // The new port is appended after the remaining ones.
  EXPECT_EQ(midiInGetNumDevs(), 2u);
  EXPECT_EQ(InputName(1), "Fourth In");
  EXPECT_NE(OpenInput(1), nullptr);
  // Closing the handle of an unplugged port still succeeds and sends one MIM_CLOSE.
  EXPECT_EQ(CloseInput(secondInput), MMSYSERR_NOERROR);
  EXPECT_EQ(OfKind(recorder.Take(), MIM_CLOSE).size(), 1u);
}

TEST_F(TestWinmmInput, UnknownHandlesAreRefused) {
  ports.AddInput("Controller In");
  HMIDIIN closed = OpenInput(0);
  ASSERT_EQ(CloseInput(closed), MMSYSERR_NOERROR);
  int stranger = 0;
  MIDIHDR header{};
  UINT index = 0;
  const std::vector<std::pair<const char*, std::function<MMRESULT(HMIDIIN)>>> calls = {
      {"midiInStart", [](HMIDIIN h) { return midiInStart(h); }},
      {"midiInStop", [](HMIDIIN h) { return midiInStop(h); }},
      {"midiInReset", [](HMIDIIN h) { return midiInReset(h); }},
      {"midiInClose", [](HMIDIIN h) { return midiInClose(h); }},
      {"midiInPrepareHeader",
       [&](HMIDIIN h) { return midiInPrepareHeader(h, &header, sizeof(header)); }},
      {"midiInUnprepareHeader",
       [&](HMIDIIN h) { return midiInUnprepareHeader(h, &header, sizeof(header)); }},
      {"midiInAddBuffer", [&](HMIDIIN h) { return midiInAddBuffer(h, &header, sizeof(header)); }},
      {"midiInGetID", [&](HMIDIIN h) { return midiInGetID(h, &index); }},
      {"midiOutShortMsg",
       [](HMIDIIN h) { return midiOutShortMsg(reinterpret_cast<HMIDIOUT>(h), 0x90); }},
      {"midiOutLongMsg",
       [&](HMIDIIN h) {
         return midiOutLongMsg(reinterpret_cast<HMIDIOUT>(h), &header, sizeof(header));
       }},
      {"midiOutReset", [](HMIDIIN h) { return midiOutReset(reinterpret_cast<HMIDIOUT>(h)); }},
      {"midiOutClose", [](HMIDIIN h) { return midiOutClose(reinterpret_cast<HMIDIOUT>(h)); }},
  };
  // A null handle, a pointer to something that is not a handle, and a closed handle must all be
  // refused by every call, output calls included.
  const HMIDIIN handles[] = {nullptr, reinterpret_cast<HMIDIIN>(&stranger), closed};
  for (const auto& [name, call] : calls) {
    for (HMIDIIN handle : handles) {
      EXPECT_EQ(call(handle), MMSYSERR_INVALHANDLE) << name << " " << handle;
    }
  }
}

}  // namespace
}  // namespace testwinmm
