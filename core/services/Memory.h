// The tracked allocator used by every module.
//
// MemAlloc/MemFree is the one tracked allocator: every block that crosses a
// library boundary (component libraries, mission libraries, entity records,
// file images) is made and freed by it, so whoever frees a block never needs
// to know who made it. Blocks are 64-byte aligned and carry a guard word and
// the distance to the heap block in front of them; MemFree also takes plain
// heap blocks. Freed small blocks are kept by size class for the next
// MemAlloc of their class. The counters and the kept blocks are plain data:
// the allocator is used from the main thread only.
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
