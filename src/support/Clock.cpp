/*
 * Provides the default Clock, built on the standard steady and system clocks, and a process-wide
 * atomic pointer that GetClock reads and SetClock swaps.
 */
#include "support/Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace zv {
namespace {

class SystemClock final : public Clock {
 public:
  std::int64_t SteadyNanoseconds() override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  void SleepUntil(std::int64_t steadyNanoseconds) override {
    std::this_thread::sleep_until(
        std::chrono::steady_clock::time_point(std::chrono::nanoseconds(steadyNanoseconds)));
  }

  std::int64_t CalendarSeconds() override {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

SystemClock gSystemClock;
// Starts at the system clock, and SetClock maps null back to it, so GetClock never dereferences
// null; the release store pairs with the acquire load in GetClock.
std::atomic<Clock*> gClock{&gSystemClock};

}  // namespace

Clock& GetClock() { return *gClock.load(std::memory_order_acquire); }

void SetClock(Clock* clock) {
  gClock.store(clock ? clock : &gSystemClock, std::memory_order_release);
}

}  // namespace zv
