/*
 * A test clock whose steady and calendar times change only through Advance or SetCalendarSeconds,
 * all under one mutex. One condition variable serves both sides: it wakes sleepers when time
 * moves, and it wakes test threads waiting for sleepers or sleep calls to appear. Calendar time is
 * held in nanoseconds so that Advance moves both clocks by the same amount.
 */
#include "ManualClock.h"

namespace zv::testing {

ManualClock::ManualClock(std::int64_t steadyNanoseconds, std::int64_t calendarSeconds)
    : mSteady(steadyNanoseconds), mCalendarNanos(calendarSeconds * 1'000'000'000) {}

std::int64_t ManualClock::SteadyNanoseconds() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSteady;
}

void ManualClock::SleepUntil(std::int64_t steadyNanoseconds) {
  std::unique_lock<std::mutex> lock(mMutex);
  ++mSleepers;
  ++mSleepCalls;
  // The notify lets WaitForSleepers and WaitForSleepCalls see the new counts before this thread
  // blocks.
  mChanged.notify_all();
  mChanged.wait(lock, [&] { return mSteady >= steadyNanoseconds; });
  --mSleepers;
  mChanged.notify_all();
}

std::int64_t ManualClock::CalendarSeconds() {
  std::lock_guard<std::mutex> lock(mMutex);
  // Truncates; e.g. 1'700'000'000'999'999'999 ns reads as 1'700'000'000 seconds.
  return mCalendarNanos / 1'000'000'000;
}

void ManualClock::Advance(std::int64_t nanoseconds) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSteady += nanoseconds;
  mCalendarNanos += nanoseconds;
  mChanged.notify_all();
}

void ManualClock::SetCalendarSeconds(std::int64_t seconds) {
  std::lock_guard<std::mutex> lock(mMutex);
  // There is no notify here: sleepers wait only on steady time.
  mCalendarNanos = seconds * 1'000'000'000;
}

void ManualClock::WaitForSleepers(int count) {
  std::unique_lock<std::mutex> lock(mMutex);
  mChanged.wait(lock, [&] { return mSleepers >= count; });
}

int ManualClock::Sleepers() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSleepers;
}

}  // namespace zv::testing

namespace zv::testing {

void ManualClock::WaitForSleepCalls(int count) {
  std::unique_lock<std::mutex> lock(mMutex);
  mChanged.wait(lock, [&] { return mSleepCalls >= count; });
}

}  // namespace zv::testing
