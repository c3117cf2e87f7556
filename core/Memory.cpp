/*
 * Hands out 64-byte-aligned heap blocks with a small header in front, keeps running totals of
 * them, and supplies timing, random and shutdown helpers. MemAlloc writes a guard word and an
 * offset just before the caller's block, and MemFree reads them back to find the heap block to
 * release. The totals are shared globals without locking, and the shutdown prints the peak before
 * it ends the process.
 */
#include "core/Memory.h"

#include <malloc.h>

#include <cstdlib>
#include <ctime>

#include "core/Log.h"
#include "platform/clock.h"
#include "platform/random.h"

int32_t CurrentBytes = 0;
int32_t PeakBytes = 0;
int32_t CurrentBlocks = 0;
float CpuHz = static_cast<float>(platform::kClockHz);
EmergencyShutdownHooks TheEmergencyHooks;

namespace {

constexpr uint32_t kWrapAddend = 4294967295u;  // 2^32 - 1, not 2^32: the original arithmetic

int32_t HeapSize(void* raw) { return static_cast<int32_t>(malloc_usable_size(raw)); }

// Only allocation goes through here: MemFree subtracts directly, because a falling total can't set
// a new peak.
void CountBytes(int32_t delta) {
  CurrentBytes += delta;
  if (CurrentBytes > PeakBytes) PeakBytes = CurrentBytes;
}

// The guard lies in front of the block; for a plain heap block those bytes
// belong to the heap's own bookkeeping, which the sanitizer must not flag.
__attribute__((no_sanitize("address"))) uint32_t ReadGuard(const void* p) {
  return *reinterpret_cast<const volatile uint32_t*>(static_cast<const char*>(p) - 8);
}

__attribute__((no_sanitize("address"))) uint32_t ReadOffset(const void* p) {
  return *reinterpret_cast<const volatile uint32_t*>(static_cast<const char*>(p) - 4);
}

}  // namespace

uintptr_t MemBlockAddress(uintptr_t raw) {
  uintptr_t p = raw + kMemAlignment - (raw % kMemAlignment);
  // With raw at 4156 the next multiple, 4160, leaves 4 bytes, so the block moves on to 4224, 68
  // bytes in. The gap is at most 71 bytes, which the 72 extra bytes cover.
  if (p - raw < 8) p += kMemAlignment;
  return p;
}

extern "C" void* MemAlloc(size_t size) {
  // Without this test a huge size would wrap round in the addition and yield a block far too
  // small.
  if (size > SIZE_MAX - kMemExtraBytes) return nullptr;
  void* raw = std::malloc(size + kMemExtraBytes);
  if (!raw) return nullptr;
  // Counts what the heap really set aside, not the size asked for, so that MemFree can ask the
  // heap again and subtract the same figure.
  CountBytes(HeapSize(raw));
  uintptr_t p = MemBlockAddress(reinterpret_cast<uintptr_t>(raw));
  *reinterpret_cast<uint32_t*>(p - 4) = static_cast<uint32_t>(p - reinterpret_cast<uintptr_t>(raw));
  *reinterpret_cast<uint32_t*>(p - 8) = kMemGuard;
  ++CurrentBlocks;
  return reinterpret_cast<void*>(p);
}

extern "C" void MemFree(void* block) {
  if (!block) return;
  if (ReadGuard(block) != kMemGuard) {
    CurrentBytes -= HeapSize(block);
    std::free(block);
    return;
  }
  void* raw = static_cast<char*>(block) - ReadOffset(block);
  CurrentBytes -= HeapSize(raw);
  --CurrentBlocks;
  std::free(raw);
}

uint32_t TimestampDifference(uint32_t now, uint32_t then) {
  int64_t d = static_cast<int64_t>(now) - static_cast<int64_t>(then);
  // With now 5 and then 4294967290 the difference is -4294967285, and the addend makes it 10.
  if (d < 0) d += kWrapAddend;
  return static_cast<uint32_t>(d);
}

uint32_t ReadTimestamp(uint32_t* word) {
  uint32_t now = static_cast<uint32_t>(platform::ClockNanos());
  if (word) *word = now;
  return now;
}

uint32_t TimestampDelta(const uint32_t* then) {
  // A null pointer counts as time 0, so the result is then the clock's low word itself.
  return TimestampDifference(static_cast<uint32_t>(platform::ClockNanos()), then ? *then : 0);
}

// The counter's frequency is known, so nothing is measured.
float MeasureCpuHz() { return static_cast<float>(platform::kClockHz); }

float RandomUnit() { return static_cast<float>(platform::Rand15() / 32767.0); }

const char* LocalTimeText() {
  // The one buffer is shared by all calls: the next call overwrites the text returned before.
  static char text[32];
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
  return text;
}

void PerfClock::Start() {
  // Start has to come before the first Advance, which would otherwise measure from counter 0 with
  // a frequency of 1.
  elapsed_ = 0.0f;
  frequency_ = static_cast<int64_t>(platform::kClockHz);
  last_ = static_cast<int64_t>(platform::ClockNanos());
}

void PerfClock::Advance() {
  int64_t counter = static_cast<int64_t>(platform::ClockNanos());
  float d = static_cast<float>(counter - last_);
  elapsed_ = static_cast<float>(elapsed_ + static_cast<double>(d) / static_cast<double>(frequency_));
  last_ = counter;
}

void EmergencyShutdown() {
  if (TheEmergencyHooks.deleteInput) TheEmergencyHooks.deleteInput();
  LogPrintf(".Shell shutdown\n");
  if (TheEmergencyHooks.deleteGame) TheEmergencyHooks.deleteGame();
  // The render is closed before the core is unloaded, since its closing calls go into a component
  // library that the unloading frees.
  if (TheEmergencyHooks.closeRender) TheEmergencyHooks.closeRender();
  if (TheEmergencyHooks.coreUnload) TheEmergencyHooks.coreUnload();
  LogPrintf("Maximum memory used:%3.2fMb\n", PeakBytes / 1048576.0);
  if (TheEmergencyHooks.deleteConsole) TheEmergencyHooks.deleteConsole();
  std::exit(kEmergencyExitCode);
}
