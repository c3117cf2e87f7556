// Memory, clock and small shell services used by every module.
//
// MemAlloc/MemFree is the one tracked allocator: every block that crosses a
// library boundary (component libraries, mission libraries, entity records,
// file images) is made and freed by it, so whoever frees a block never needs
// to know who made it. Blocks are 64-byte aligned and carry a guard word and
// the distance to the heap block in front of them; MemFree also takes plain
// heap blocks. The counters are plain integers: the allocator is used from the
// main thread only.
//
// The clock is the platform's monotonic counter in place of the processor's
// time-stamp counter; only its low 32 bits take part in frame and tick timing.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C" {
void* MemAlloc(size_t size);
void MemFree(void* block);
}

extern int32_t CurrentBytes;   // heap bytes of the blocks MemAlloc handed out and MemFree has not freed
extern int32_t PeakBytes;      // the largest CurrentBytes reached
extern int32_t CurrentBlocks;  // MemAlloc blocks not yet freed

inline constexpr uint32_t kMemGuard = 0xDEADBEEF;
inline constexpr size_t kMemAlignment = 64;
inline constexpr size_t kMemExtraBytes = 72;  // room for alignment plus the guard and offset words

// Where MemAlloc puts the caller's block inside a heap block starting at raw:
// the first multiple of 64 that leaves at least 8 bytes in front of it.
uintptr_t MemBlockAddress(uintptr_t raw);

// Time-stamp clock. CpuHz is ticks per second, set once at start-up.
extern float CpuHz;
uint32_t ReadTimestamp(uint32_t* word);
uint32_t TimestampDelta(const uint32_t* then);
// The difference rule on its own: a negative difference (the low word wrapped)
// gains 4294967295, as the original counter arithmetic did.
uint32_t TimestampDifference(uint32_t now, uint32_t then);
float MeasureCpuHz();

// A random number in [0, 1] from the system's 15-bit generator.
float RandomUnit();

// "Wed Jan  2 02:03:55 1980\n": the local time in the 24-character form and a line break.
const char* LocalTimeText();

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

// Steps of the short shutdown that belong to modules built elsewhere; each is
// skipped while its hook is empty.
struct EmergencyShutdownHooks {
  void (*deleteInput)() = nullptr;
  void (*deleteGame)() = nullptr;
  void (*closeRender)() = nullptr;  // gfxKillAllTextures and gfxClose, when the entry points are bound
  void (*coreUnload)() = nullptr;
  void (*deleteConsole)() = nullptr;
};
extern EmergencyShutdownHooks TheEmergencyHooks;

// Exit code of a start-up that failed before the game could run.
inline constexpr int kEmergencyExitCode = 2;

// The short shutdown after a failed system check or core load; ends the process.
[[noreturn]] void EmergencyShutdown();
