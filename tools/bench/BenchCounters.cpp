// The counters of BenchCounters.h. Two functions of shared libraries are replaced by counting
// ones in this program, each passing the call on to the library's own through dlsym(RTLD_NEXT):
// pthread_create (so a thread is counted whoever starts it: the MIDI manager, the standard
// library, the ports) and VirtualMidiHub::Send of the in-memory MIDI ports. Both are found by
// the dynamic linker before the libraries' definitions, as with any symbol a program defines.
// The replacements carry names of their own and take the libraries' symbol names as assembler
// labels, so they never clash with the libraries' declarations.

#include "BenchCounters.h"

#include <dlfcn.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <thread>

namespace {

std::atomic<std::uint64_t> gAllocations{0};
std::atomic<std::uint64_t> gThreadsCreated{0};
std::atomic<bool> gThreadCountingWorks{false};
std::atomic<bool> gDiscardSends{false};
std::atomic<std::uint64_t> gPortSends{0};
constexpr int kCountedPorts = 256;
std::array<std::atomic<std::uint64_t>, kCountedPorts> gPortBytes{};

using ThreadStart = void* (*)(void*);
using CreateThread = int (*)(void*, const void*, ThreadStart, void*);

}  // namespace

// --- Heap allocations, counted for the whole process -------------------------------------------

void* operator new(std::size_t size) {
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// --- Threads and port sends, counted on their way to the libraries -----------------------------

extern "C" int CountingCreateThread(void* thread, const void* attributes, ThreadStart start,
                                    void* argument) __asm__("pthread_create");
extern "C" int CountingCreateThread(void* thread, const void* attributes, ThreadStart start,
                                    void* argument) {
  static const auto real = reinterpret_cast<CreateThread>(dlsym(RTLD_NEXT, "pthread_create"));
  if (!real) return EAGAIN;  // never the case with a C library that has threads
  gThreadsCreated.fetch_add(1, std::memory_order_relaxed);
  return real(thread, attributes, start, argument);
}

// Only a send of a shared library can be stood in for; with the ports linked in statically the
// program would define it twice.
#ifdef TROVIA_BENCH_COUNT_PORT_SENDS
namespace {
using PortSend = bool (*)(void*, int, const std::uint8_t*, std::size_t);
// The in-memory ports' send, as the linker names it: bool VirtualMidiHub::Send(PortId, const
// std::uint8_t*, std::size_t), with the hub as its first argument. Should the ports change it,
// the plug-in's sends simply are no longer counted, and the program says so.
constexpr char kPortSendSymbol[] = "_ZN11virtualmidi14VirtualMidiHub4SendEiPKhm";
}  // namespace

extern "C" bool CountingPortSend(
    void* hub, int port, const std::uint8_t* data,
    std::size_t length) __asm__("_ZN11virtualmidi14VirtualMidiHub4SendEiPKhm");
extern "C" bool CountingPortSend(void* hub, int port, const std::uint8_t* data,
                                 std::size_t length) {
  static const auto real = reinterpret_cast<PortSend>(dlsym(RTLD_NEXT, kPortSendSymbol));
  gPortSends.fetch_add(1, std::memory_order_relaxed);
  if (port >= 0 && port < kCountedPorts) {
    gPortBytes[static_cast<std::size_t>(port)].fetch_add(length, std::memory_order_relaxed);
  }
  if (gDiscardSends.load(std::memory_order_relaxed)) return true;
  return real ? real(hub, port, data, length) : true;
}
#endif

namespace bench {

std::uint64_t Allocations() { return gAllocations.load(std::memory_order_relaxed); }

std::int64_t ThreadsCreated() {
  if (!gThreadCountingWorks) return -1;
  return static_cast<std::int64_t>(gThreadsCreated.load(std::memory_order_relaxed));
}

bool CheckThreadCounting() {
  const std::uint64_t before = gThreadsCreated.load();
  std::thread([] {}).join();
  gThreadCountingWorks = gThreadsCreated.load() == before + 1;
  return gThreadCountingWorks;
}

int LiveThreads() {
  // Read with the C library's own buffers: nothing here goes through operator new.
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  int threads = -1;
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, "Threads:", 8) == 0) {
      threads = std::atoi(line + 8);
      break;
    }
  }
  std::fclose(status);
  return threads;
}

void DiscardPortSends(bool discard) { gDiscardSends = discard; }

std::uint64_t PortBytes(int port) {
  if (port < 0 || port >= kCountedPorts) return 0;
  return gPortBytes[static_cast<std::size_t>(port)].load(std::memory_order_relaxed);
}

std::uint64_t PortSends() { return gPortSends.load(std::memory_order_relaxed); }

}  // namespace bench
