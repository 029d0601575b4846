#pragma once

#include <cstdint>

// What the benchmark program counts in its own process besides time: heap allocations, threads
// created and alive, and the bytes the plug-in hands to the in-memory MIDI output ports.
// Threads: any; every counter is atomic.
namespace bench {

// Allocations through the global operator new since the program started.
std::uint64_t Allocations();

// Threads the process has created (calls of pthread_create, whoever made them), or -1 when the
// count does not work in this build (the program checks that at start).
std::int64_t ThreadsCreated();
// Creates one thread and sees whether it was counted.
bool CheckThreadCounting();

// Threads alive now, as /proc/self/status counts them; -1 when unreadable.
int LiveThreads();

// Sends to an in-memory output port are counted (bytes per port). While `discard` is on they
// end there, as if a driver had taken them: what a port does with the bytes is the platform's
// work, not the plug-in's, and the port's record of every message would allocate.
void DiscardPortSends(bool discard);
std::uint64_t PortBytes(int port);
std::uint64_t PortSends();

}  // namespace bench
