/*
 * Checks the process-wide clock: a ManualClock installed through ScopedClock answers GetClock()
 * until its scope ends. Its SleepUntil blocks a thread until Advance moves steady time up to the
 * target.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ManualClock.h"
#include "support/Clock.h"

namespace zv {
namespace {

TEST(ClockTest, InstalledClockIsUsedUntilReset) {
  testing::ManualClock manual(5'000, 1'234);
  Clock& system = GetClock();
  {
    testing::ScopedClock scoped(manual);
    EXPECT_EQ(GetClock().SteadyNanoseconds(), 5'000);
    EXPECT_EQ(GetClock().CalendarSeconds(), 1'234);
  }
  // Once the scope closes, the very same clock object that was active before is back.
  EXPECT_EQ(&GetClock(), &system);
  const auto before = GetClock().SteadyNanoseconds();
  EXPECT_GE(GetClock().SteadyNanoseconds(), before);
}

TEST(ClockTest, ManualSleepEndsOnlyWhenTimeReachesTarget) {
  testing::ManualClock clock(0, 0);
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.SleepUntil(1'000);
    woke = true;
  });
  // Waiting until one sleeper has registered makes the 999 check look at a blocked thread, not at
  // one that has not yet reached SleepUntil.
  clock.WaitForSleepers(1);
  clock.Advance(999);
  EXPECT_FALSE(woke);
  EXPECT_EQ(clock.Sleepers(), 1);
  // Time is now exactly 1000, equal to the target, and that is enough to wake the sleeper.
  clock.Advance(1);
  sleeper.join();
  EXPECT_TRUE(woke);
  EXPECT_EQ(clock.Sleepers(), 0);
}

}  // namespace
}  // namespace zv
