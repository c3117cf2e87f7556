// The tracked allocator against the C library's, over the block sizes the
// game uses (entity records, file images, pictures): batches of 256 blocks
// made and freed. BM_MemAllocAgainstMalloc times one batch of each in every
// iteration and reports MemAlloc's time as a ratio of malloc's
// ("memalloc_per_malloc" 1.0: as fast) with the page faults of each per batch.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>

#include "core/services/Memory.h"

namespace {

constexpr int kBatch = 256;

long MinorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

template <typename Alloc, typename Free>
void Batch(size_t size, Alloc alloc, Free release) {
  void* blocks[kBatch];
  for (void*& b : blocks) b = alloc(size);
  benchmark::DoNotOptimize(blocks);
  for (void* b : blocks) release(b);
}

void MemBatch(size_t size) { Batch(size, MemAlloc, MemFree); }
void MallocBatch(size_t size) { Batch(size, std::malloc, std::free); }

void BM_MemAllocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) MemBatch(size);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MallocFree(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  for (auto _ : state) MallocBatch(size);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void BM_MemAllocAgainstMalloc(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0));
  double mem = 0, plain = 0;
  long memFaults = 0, plainFaults = 0;
  for (auto _ : state) {
    long faults = MinorFaults();
    auto start = std::chrono::steady_clock::now();
    MemBatch(size);
    auto middle = std::chrono::steady_clock::now();
    mem += std::chrono::duration<double>(middle - start).count();
    memFaults += MinorFaults() - faults;
    faults = MinorFaults();
    middle = std::chrono::steady_clock::now();
    MallocBatch(size);
    plain += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
    plainFaults += MinorFaults() - faults;
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["memalloc_per_malloc"] = plain > 0 ? mem / plain : 0;
  state.counters["memalloc_ns"] = mem * 1e9 / (n * kBatch);
  state.counters["malloc_ns"] = plain * 1e9 / (n * kBatch);
  state.counters["memalloc_faults/batch"] = static_cast<double>(memFaults) / n;
  state.counters["malloc_faults/batch"] = static_cast<double>(plainFaults) / n;
}

BENCHMARK(BM_MemAllocFree)->RangeMultiplier(4)->Range(16, 64 << 10);
BENCHMARK(BM_MallocFree)->RangeMultiplier(4)->Range(16, 64 << 10);
BENCHMARK(BM_MemAllocAgainstMalloc)->RangeMultiplier(4)->Range(16, 64 << 10);

}  // namespace
