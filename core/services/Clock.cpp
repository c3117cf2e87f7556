/*
 * Derives short intervals and elapsed seconds from the platform counter. Frame timing works on its
 * low 32 bits, while PerfClock keeps 64 bits.
 */
#include "core/services/Clock.h"

#include "platform/clock.h"

float CpuHz = static_cast<float>(platform::kClockHz);

namespace {
constexpr uint32_t kWrapAddend = 4294967295u;  // 2^32 - 1, not 2^32
}  // namespace

// Widened to 64 bits so a wrap shows as a negative: now 5 and then 4294967290 give -4294967285,
// which becomes 10.
uint32_t TimestampDifference(uint32_t now, uint32_t then) {
  int64_t d = static_cast<int64_t>(now) - static_cast<int64_t>(then);
  if (d < 0) d += kWrapAddend;
  return static_cast<uint32_t>(d);
}

uint32_t ReadTimestamp(uint32_t* word) {
  uint32_t now = static_cast<uint32_t>(platform::ClockNanos());
  if (word) *word = now;
  return now;
}

uint32_t TimestampDelta(const uint32_t* then) {
  return TimestampDifference(static_cast<uint32_t>(platform::ClockNanos()), then ? *then : 0);
}

// The counter's frequency is known, so nothing is measured.
float MeasureCpuHz() { return static_cast<float>(platform::kClockHz); }

// With a work unit set, the result depends on units alone and the stamp is not read.
float MeteredSeconds(const uint32_t* stamp, uint64_t units) {
  if (const uint64_t unit = platform::WorkUnitNanos())
    return static_cast<float>(static_cast<double>(units) * static_cast<double>(unit) / platform::kClockHz);
  return static_cast<float>(TimestampDelta(stamp)) / CpuHz;
}

void PerfClock::Start() {
  elapsed_ = 0.0f;
  frequency_ = static_cast<int64_t>(platform::kClockHz);
  last_ = static_cast<int64_t>(platform::ClockNanos());
}

// Adds the time since the last Start or Advance. Start must come first, since it sets the
// frequency and the starting count.
void PerfClock::Advance() {
  int64_t counter = static_cast<int64_t>(platform::ClockNanos());
  float d = static_cast<float>(counter - last_);
  elapsed_ = static_cast<float>(elapsed_ + static_cast<double>(d) / static_cast<double>(frequency_));
  last_ = counter;
}
