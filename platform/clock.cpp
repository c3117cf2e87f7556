/*
 * Gives the program its time: a source set by SetClockSource comes first, then the frame clock,
 * then a fixed step from the environment, and the system's monotonic clock last. Sleeping and the
 * wall clock go straight to the system.
 */
#include "platform/clock.h"

#include <time.h>

#include <atomic>
#include <cstdlib>

#include "platform/frame_driver.h"

namespace platform {
namespace {

std::atomic<ClockSource> gSource{nullptr};
std::atomic<uint64_t> gWorkUnitNanos{0};

uint64_t RealClock() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}

uint64_t StepFromEnvironment() {
  const char* text = std::getenv("OSTREL_CLOCK_STEP_NS");
  return text ? std::strtoull(text, nullptr, 10) : 0;
}

}  // namespace

uint64_t ClockNanos() {
  if (ClockSource source = gSource.load()) return source();
  if (FrameDriven()) return FrameClockNanos();
  static const uint64_t step = StepFromEnvironment();
  if (step) {
    static std::atomic<uint64_t> stepped{0};
    // fetch_add returns the value before the addition, so step is added again: with a step of 100
    // the readings are 100, 200, 300.
    return stepped.fetch_add(step) + step;
  }
  return RealClock();
}

void SetClockSource(ClockSource source) { gSource.store(source); }

void SetWorkUnitNanos(uint64_t nanos) { gWorkUnitNanos.store(nanos); }
uint64_t WorkUnitNanos() {
  const uint64_t set = gWorkUnitNanos.load();
  // A cost that was set wins even in a driven game; only 0 there falls back to the fixed charge.
  return set != 0 || !FrameDriven() ? set : kFixedWorkUnitNanos;
}

void SleepMilliseconds(unsigned milliseconds) {
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
  // When a signal interrupts the sleep, nanosleep leaves the remaining time in ts, so the loop
  // sleeps only the rest.
  while (nanosleep(&ts, &ts) != 0) {
  }
}

void WallClock(int64_t& seconds, int& milliseconds) {
  timespec ts;
  clock_gettime(CLOCK_REALTIME, &ts);
  seconds = ts.tv_sec;
  milliseconds = static_cast<int>(ts.tv_nsec / 1000000);
}

}  // namespace platform
