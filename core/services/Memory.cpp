#include "core/services/Memory.h"

#include <malloc.h>

#include <cstdlib>

#if defined(__SANITIZE_ADDRESS__)
#define OSTREL_POISON_SLACK 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OSTREL_POISON_SLACK 1
#endif
#endif
#ifdef OSTREL_POISON_SLACK
#include <sanitizer/asan_interface.h>
#endif

int32_t CurrentBytes = 0;
int32_t PeakBytes = 0;
int32_t CurrentBlocks = 0;

namespace {

int32_t HeapSize(void* raw) { return static_cast<int32_t>(malloc_usable_size(raw)); }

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

// Under AddressSanitizer the heap block's bytes around the caller's block
// (alignment in front, the rest of the 72 behind) are poisoned, so that an
// overrun into them is reported like one past a plain heap block.
void PoisonSlack(void* raw, uintptr_t block, size_t size) {
#ifdef OSTREL_POISON_SLACK
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  ASAN_POISON_MEMORY_REGION(raw, block - 8 - start);
  ASAN_POISON_MEMORY_REGION(reinterpret_cast<void*>(block + size), start + size + kMemExtraBytes - (block + size));
#else
  (void)raw, (void)block, (void)size;
#endif
}

void UnpoisonSlack(void* raw) {
#ifdef OSTREL_POISON_SLACK
  ASAN_UNPOISON_MEMORY_REGION(raw, malloc_usable_size(raw));
#else
  (void)raw;
#endif
}

}  // namespace

uintptr_t MemBlockAddress(uintptr_t raw) {
  uintptr_t p = raw + kMemAlignment - (raw % kMemAlignment);
  if (p - raw < 8) p += kMemAlignment;
  return p;
}

extern "C" void* MemAlloc(size_t size) {
  if (size > SIZE_MAX - kMemExtraBytes) return nullptr;
  void* raw = std::malloc(size + kMemExtraBytes);
  if (!raw) return nullptr;
  CountBytes(HeapSize(raw));
  uintptr_t p = MemBlockAddress(reinterpret_cast<uintptr_t>(raw));
  *reinterpret_cast<uint32_t*>(p - 4) = static_cast<uint32_t>(p - reinterpret_cast<uintptr_t>(raw));
  *reinterpret_cast<uint32_t*>(p - 8) = kMemGuard;
  PoisonSlack(raw, p, size);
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
  UnpoisonSlack(raw);
  std::free(raw);
}
