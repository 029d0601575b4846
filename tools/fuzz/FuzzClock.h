#pragma once

#include <atomic>
#include <cstdint>

#include "support/Clock.h"

namespace fuzzchecks {

// Time for the fuzz targets: it stands still unless moved, and a pause moves it to its end at
// once, so every run of an input takes the same course and nothing ever sleeps.
// Threads: any; the time is atomic.
class FuzzClock final : public zv::Clock {
 public:
  static constexpr std::int64_t kStart = 1'000'000'000;

  std::int64_t SteadyNanoseconds() override { return mNow.load(); }
  void SleepUntil(std::int64_t target) override {
    std::int64_t now = mNow.load();
    while (now < target && !mNow.compare_exchange_weak(now, target)) {
    }
  }
  std::int64_t CalendarSeconds() override { return 1'700'000'000 + mNow.load() / 1'000'000'000; }

  void Advance(std::int64_t nanoseconds) { mNow += nanoseconds; }
  void Restart() { mNow = kStart; }

 private:
  std::atomic<std::int64_t> mNow{kStart};
};

// The process's clock for a run of one input: installed on first use, started again from kStart
// for every input.
inline FuzzClock& RestartedClock() {
  static FuzzClock clock;
  static const bool installed = (zv::SetClock(&clock), true);
  (void)installed;
  clock.Restart();
  return clock;
}

}  // namespace fuzzchecks
