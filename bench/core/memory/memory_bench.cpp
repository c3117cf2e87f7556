// The tracked allocator against the C library's, over the block sizes the
// game uses (entity records, file images, pictures).
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/services/Memory.h"

namespace {

constexpr int kBatch = 256;

void BM_MemAllocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& b : blocks) b = MemAlloc(size);
    benchmark::DoNotOptimize(blocks);
    for (void* b : blocks) MemFree(b);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  void* blocks[kBatch];
  for (auto _ : state) {
    for (void*& b : blocks) b = std::malloc(size);
    benchmark::DoNotOptimize(blocks);
    for (void* b : blocks) std::free(b);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

BENCHMARK(BM_MemAllocFree)->RangeMultiplier(8)->Range(16, 64 << 10);
BENCHMARK(BM_MallocFree)->RangeMultiplier(8)->Range(16, 64 << 10);

}  // namespace
