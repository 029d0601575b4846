#pragma once

#include <cstddef>
#include <cstdint>

// The control exports of the test winmm.dll: what tests and the host simulator use to plug MIDI
// ports in and out, play input into them and read what was sent. Programs reach them through
// testwinmm::TestMidiPorts, which looks them up in the loaded winmm.dll; the declarations here
// give the exact types. Port ids are those of the in-memory hub (1, 2, ...); 0 is no port.
// Threads: any.
extern "C" {

// Marks our winmm.dll (the system's has no such export); the value grows with the interface.
int TestMidi_Version(void);
// Adds a port named `name` (UTF-8) at the end of the input or output list; returns its id, or 0
// for a null name.
int TestMidi_AddInput(const char* name);
int TestMidi_AddOutput(const char* name);
// Unplugs a port: later ports move down one index, an open input stops delivering, calls on
// handles of the port answer that the driver is gone.
void TestMidi_RemovePort(int port);
// Removes every port and forgets all recorded sends, dropped counts and failure plans. Open
// handles stay valid; their ports are gone.
void TestMidi_Reset(void);
// Plays input into a port; it reaches an open, started input on the port's delivery thread.
void TestMidi_InjectShort(int input, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
void TestMidi_InjectLong(int input, const std::uint8_t* data, std::size_t length);
// Returns once everything injected into the input so far has been delivered or dropped.
void TestMidi_WaitDelivered(int input);
// Takes the oldest message recorded on an output: copies it into `buffer` and returns its
// length, with *isLong (when not null) 1 for a long message and 0 for a short one. Returns 0
// when there is none. When `capacity` is too small the message stays and its length is
// returned, so the caller can retry with a larger buffer.
std::size_t TestMidi_TakeSent(int output, std::uint8_t* buffer, std::size_t capacity, int* isLong);
// Grows whenever a port is added or removed.
std::uint64_t TestMidi_Generation(void);
// 1 when a handle of ours has the input open.
int TestMidi_IsInputOpen(int input);
// System-exclusive bytes the input dropped because no buffer was queued.
std::uint64_t TestMidi_DroppedSysEx(int input);
// The next `count` long messages on the output answer "not ready" and are not recorded.
void TestMidi_FailLongSends(int output, int count);
}
