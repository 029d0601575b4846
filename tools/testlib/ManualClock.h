#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "support/Clock.h"

namespace zv::testing {

// A clock that moves only when told to. Threads pausing in SleepUntil wake when Advance or Set
// passes their target, so paced and timed code runs deterministically and without real sleeps.
// Threads: any; guarded by mMutex.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t steadyNanoseconds = 1'000'000'000,
                       std::int64_t calendarSeconds = 1'700'000'000);

  std::int64_t SteadyNanoseconds() override;
  void SleepUntil(std::int64_t steadyNanoseconds) override;
  std::int64_t CalendarSeconds() override;

  // Moves both times forward together.
  void Advance(std::int64_t nanoseconds);
  void SetCalendarSeconds(std::int64_t seconds);
  // Blocks until at least `count` threads are waiting in SleepUntil.
  void WaitForSleepers(int count);
  int Sleepers();
  // Blocks until SleepUntil has been entered `count` times in all (since construction).
  void WaitForSleepCalls(int count);

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  std::int64_t mSteady;
  std::int64_t mCalendarNanos;
  int mSleepers = 0;
  int mSleepCalls = 0;
};

// Installs a clock for the lifetime of a scope and restores the system clock afterwards.
class ScopedClock {
 public:
  explicit ScopedClock(Clock& clock) { SetClock(&clock); }
  ~ScopedClock() { SetClock(nullptr); }
  ScopedClock(const ScopedClock&) = delete;
  ScopedClock& operator=(const ScopedClock&) = delete;
};

}  // namespace zv::testing
