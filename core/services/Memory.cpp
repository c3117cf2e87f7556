#include "core/services/Memory.h"

#include <malloc.h>

#include <cstdlib>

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
