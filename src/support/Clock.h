#pragma once

#include <cstdint>

namespace zv {

// The one source of time. Holds, debounces, paced queues and throttles read the steady clock and
// pause with SleepUntil, so tests can run them on a manual clock without sleeping.
// Threads: any; implementations must be thread-safe.
class Clock {
 public:
  virtual ~Clock() = default;

  // Monotonic time in nanoseconds from an arbitrary origin.
  virtual std::int64_t SteadyNanoseconds() = 0;
  // Returns once SteadyNanoseconds() has reached the target (at once if it already has).
  virtual void SleepUntil(std::int64_t steadyNanoseconds) = 0;
  // Calendar time: seconds since 1970-01-01 UTC.
  virtual std::int64_t CalendarSeconds() = 0;
};

// The clock in force: the system clock unless a test installed another.
Clock& GetClock();
// Installs a clock (not owned; it must outlive its use), or the system clock again with nullptr.
void SetClock(Clock* clock);

}  // namespace zv
