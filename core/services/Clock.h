// The game's clock: the platform's monotonic counter in place of the
// processor's time-stamp counter. Only the counter's low 32 bits take part in
// frame and tick timing; CpuHz (ticks per second) is set once at start-up.
#pragma once

#include <cstdint>

extern float CpuHz;
uint32_t ReadTimestamp(uint32_t* word);
uint32_t TimestampDelta(const uint32_t* then);
// The difference rule on its own: a negative difference (the low word wrapped)
// gains 4294967295, which is 2^32 - 1 and not 2^32.
uint32_t TimestampDifference(uint32_t now, uint32_t then);
float MeasureCpuHz();
// The seconds a piece of metered work cost since the stamp: the time that
// passed, or units times the fixed cost when a harness set one
// (platform::SetWorkUnitNanos).
float MeteredSeconds(const uint32_t* stamp, uint64_t units);

// A high-resolution clock for the cursor picker and the video player.
class PerfClock {
 public:
  virtual ~PerfClock() = default;
  void Start();
  void Advance();
  float ElapsedSeconds() const { return elapsed_; }

 private:
  float elapsed_ = 0.0f;
  int64_t last_ = 0;
  int64_t frequency_ = 1;
};
