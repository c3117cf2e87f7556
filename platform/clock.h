// The clock: a monotonic nanosecond counter in place of the processor's
// time-stamp counter. Its frequency is fixed (kClockHz), so nothing needs to
// measure it. Tests may inject their own source; the environment variable
// OSTREL_CLOCK_STEP_NS makes every reading advance the clock by that many
// nanoseconds instead (a fixed-step clock for reproducible runs).
// Work that the game bounds by the time it takes (the path searches' budget)
// is charged its measured time; a harness may ask for a fixed cost per unit
// of that work instead, so that the bound acts the same under any load. A
// game paced by the frame driver (platform/frame_driver.h) runs on its frame
// clock and charges kFixedWorkUnitNanos.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr double kClockHz = 1e9;

uint64_t ClockNanos();

// A replacement source for tests; null restores the real clock.
using ClockSource = uint64_t (*)();
void SetClockSource(ClockSource source);

// The fixed cost of one unit of metered work in nanoseconds; 0 (the start)
// charges the measured time (a driven game: kFixedWorkUnitNanos).
void SetWorkUnitNanos(uint64_t nanos);
// The fixed charge of harnesses and driven games: a unit of the path
// searches' work (a cell queued) costs about this on the development machine.
inline constexpr uint64_t kFixedWorkUnitNanos = 50;
uint64_t WorkUnitNanos();

void SleepMilliseconds(unsigned milliseconds);

// The wall clock: seconds since the epoch and the millisecond part.
void WallClock(int64_t& seconds, int& milliseconds);

}  // namespace platform
