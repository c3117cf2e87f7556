#include "core/services/Memory.h"

#include <malloc.h>

#include <cstdlib>
#include <cstring>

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

// The heap's thresholds, set once before anything is allocated. By default
// the C library gives the top of its heap back to the system as soon as
// 128 KiB lie free there, so a batch of blocks freed and made again faults
// in every page anew. The values are the largest the library itself would
// adapt to.
constexpr int kMapThresholdBytes = 32 << 20;   // blocks above this get pages of their own
constexpr int kTrimThresholdBytes = 64 << 20;  // free bytes at the top kept for reuse

bool TuneHeap() {
  mallopt(M_MMAP_THRESHOLD, kMapThresholdBytes);
  mallopt(M_TRIM_THRESHOLD, kTrimThresholdBytes);
  return true;
}
[[maybe_unused]] const bool kHeapTuned = TuneHeap();

// Small blocks that MemFree gives back are kept, by size class, for the next
// MemAlloc of that class instead of going back to the heap: the C library
// keeps only a few freed blocks of a size at hand, and the 72 extra bytes
// of every block make its slower paths cost more than the block is worth.
// A class is a multiple of 16 bytes of heap block; each keeps at most
// kKeptBytesPerClass. Under the address sanitizer nothing is kept, so that
// it still sees every block freed.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kKeepFreedBlocks = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kKeepFreedBlocks = false;
#else
constexpr bool kKeepFreedBlocks = true;
#endif
#else
constexpr bool kKeepFreedBlocks = true;
#endif
constexpr size_t kClassBytes = 16;
constexpr size_t kLargestKept = 1024 + kMemExtraBytes;  // heap bytes of the largest block kept
constexpr size_t kClassCount = (kLargestKept + kClassBytes - 1) / kClassBytes + 1;
constexpr size_t kKeptBytesPerClass = 64 << 10;

struct KeptBlocks {
  void* first = nullptr;  // a freed heap block: the next one, then its heap size, at its start
  uint32_t count = 0;
};
KeptBlocks Kept[kClassCount];

// In front of the offset word, when the gap leaves room for them (it always
// does with the C library's 16-byte alignment): the block's size class (0:
// not kept) and its heap size, so that freeing it need not ask the heap.
constexpr uint32_t kClassWordAt = 12;
constexpr uint32_t kSizeWordAt = 16;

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

uint32_t WordAt(uintptr_t at) {
  uint32_t word;
  std::memcpy(&word, reinterpret_cast<const void*>(at), sizeof word);
  return word;
}
void PutWord(uintptr_t at, uint32_t word) { std::memcpy(reinterpret_cast<void*>(at), &word, sizeof word); }

// Under AddressSanitizer the heap block's bytes around the caller's block
// (alignment in front of the words the block keeps there, the rest of the 72
// behind) are poisoned, so that an overrun into them is reported like one
// past a plain heap block.
void PoisonSlack(void* raw, uintptr_t block, size_t size) {
#ifdef OSTREL_POISON_SLACK
  const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  const uintptr_t words = block - start >= kSizeWordAt ? block - kSizeWordAt : block - 8;
  ASAN_POISON_MEMORY_REGION(raw, words - start);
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

inline uintptr_t BlockAddress(uintptr_t raw) {
  uintptr_t p = (raw + kMemAlignment) & ~(kMemAlignment - 1);
  if (p - raw < 8) p += kMemAlignment;
  return p;
}

// A heap block of at least want bytes and its heap size: a kept one of its
// class, or a new one (class 0 when it is too large to keep).
void* TakeHeapBlock(size_t want, uint32_t& sizeClass, int32_t& heapSize) {
  sizeClass = 0;
  if (kKeepFreedBlocks && want <= kLargestKept) {
    sizeClass = static_cast<uint32_t>((want + kClassBytes - 1) / kClassBytes);
    want = sizeClass * kClassBytes;
    KeptBlocks& kept = Kept[sizeClass];
    if (void* raw = kept.first) {
      std::memcpy(&kept.first, raw, sizeof(void*));
      heapSize = static_cast<int32_t>(WordAt(reinterpret_cast<uintptr_t>(raw) + sizeof(void*)));
      --kept.count;
      return raw;
    }
  }
  void* raw = std::malloc(want);
  if (raw) heapSize = HeapSize(raw);
  return raw;
}

// Keeps a freed block of its class while the class has room; false when it
// must go back to the heap.
bool KeepHeapBlock(void* raw, uint32_t sizeClass, int32_t heapSize) {
  if (!kKeepFreedBlocks || sizeClass == 0 || sizeClass >= kClassCount) return false;
  KeptBlocks& kept = Kept[sizeClass];
  if ((kept.count + 1) * sizeClass * kClassBytes > kKeptBytesPerClass) return false;
  std::memcpy(raw, &kept.first, sizeof(void*));
  PutWord(reinterpret_cast<uintptr_t>(raw) + sizeof(void*), static_cast<uint32_t>(heapSize));
  kept.first = raw;
  ++kept.count;
  return true;
}

}  // namespace

uintptr_t MemBlockAddress(uintptr_t raw) { return BlockAddress(raw); }

extern "C" void* MemAlloc(size_t size) {
  if (size > SIZE_MAX - kMemExtraBytes) return nullptr;
  uint32_t sizeClass;
  int32_t heapSize;
  void* raw = TakeHeapBlock(size + kMemExtraBytes, sizeClass, heapSize);
  if (!raw) return nullptr;
  CountBytes(heapSize);
  const uintptr_t p = BlockAddress(reinterpret_cast<uintptr_t>(raw));
  const auto offset = static_cast<uint32_t>(p - reinterpret_cast<uintptr_t>(raw));
  if (offset >= kSizeWordAt) {
    PutWord(p - kSizeWordAt, static_cast<uint32_t>(heapSize));
    PutWord(p - kClassWordAt, sizeClass);
  }
  PutWord(p - 4, offset);
  PutWord(p - 8, kMemGuard);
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
  const auto p = reinterpret_cast<uintptr_t>(block);
  const uint32_t offset = ReadOffset(block);
  void* raw = static_cast<char*>(block) - offset;
  const bool described = offset >= kSizeWordAt;
  const int32_t heapSize = described ? static_cast<int32_t>(WordAt(p - kSizeWordAt)) : HeapSize(raw);
  const uint32_t sizeClass = described ? WordAt(p - kClassWordAt) : 0;
  CurrentBytes -= heapSize;
  --CurrentBlocks;
  PutWord(p - 8, 0);  // no longer a MemAlloc block
  UnpoisonSlack(raw);
  if (!KeepHeapBlock(raw, sizeClass, heapSize)) std::free(raw);
}
