// The picture cache's work: a few hundred resampled pictures put into a new
// store, then the store closed (its directory written back); and the same
// pictures read back from the reopened store.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/DataMgr/MappedStore.h"
#include "core/services/Memory.h"
#include "platform/files.h"

namespace {

constexpr int kPictures = 300;
constexpr uint32_t kWidth = 128, kHeight = 96, kBits = 24;
// 128 * 3 * 96 = 36,864 bytes of pixels for each picture.
constexpr size_t kPixelBytes = kWidth * 3 * kHeight;  // rows of 384 bytes, already a multiple of 4

struct Pictures {
  Pictures() {
    // mkdtemp replaces the X's in place, so the string must be writable and holds the real path
    // afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-store-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    std::filesystem::create_directories(folder + "/Rsm");
    platform::SetGameFolder(folder);
    for (int i = 0; i < kPictures; ++i) {
      keys.push_back("bitmaps/common/picture" + std::to_string(i) + ".bmp");
      // Twelve bytes of header, three 32-bit numbers, come before the pixels: 36,876 bytes in all.
      std::string value(12 + kPixelBytes, '\0');
      const uint32_t header[3] = {kWidth, kHeight, kBits};
      std::memcpy(value.data(), header, sizeof header);
      // The factor makes neighbouring pictures differ: byte 12 is 12 in the first and 24 in the
      // second. Only the low byte is kept, so pictures 256 apart have equal pixels under different
      // keys.
      for (size_t p = 12; p < value.size(); ++p) value[p] = static_cast<char>(p * (i + 1));
      values.push_back(std::move(value));
    }
  }
  ~Pictures() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder;
  std::vector<std::string> keys, values;
};

// Built on first use and shared by both benchmarks. Building it also sets the game folder, so it
// has to be called before a store is opened.
Pictures& ThePictures() {
  static Pictures pictures;
  return pictures;
}

constexpr const char* kStore = "Rsm/bitmaps_common.bpk";

void PutAll(MappedStore& store, const Pictures& p) {
  for (int i = 0; i < kPictures; ++i)
    store.Put(p.keys[i].data(), static_cast<uint32_t>(p.keys[i].size()), p.values[i].data(),
              static_cast<uint32_t>(p.values[i].size()));
}

void BM_MappedStorePuts(benchmark::State& state) {
  Pictures& p = ThePictures();
  for (auto _ : state) {
    // Each iteration starts without the previous one's file; the removal is timed with the rest.
    std::filesystem::remove(p.folder + "/" + kStore);
    MappedStore store;
    store.Open(kStore);
    PutAll(store, p);
    // Closed inside the loop so that the directory's writing counts in the time.
    store.Close();
  }
  // 300 pictures of 36,876 bytes make 11,062,800 bytes per iteration.
  state.SetBytesProcessed(int64_t(state.iterations()) * kPictures * int64_t(12 + kPixelBytes));
  state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
}

void BM_MappedStoreReopenAndGet(benchmark::State& state) {
  Pictures& p = ThePictures();
  {
    std::filesystem::remove(p.folder + "/" + kStore);
    // The inner scope ends this store's life before the timed loop opens the same file again.
    MappedStore store;
    store.Open(kStore);
    PutAll(store, p);
  }
  for (auto _ : state) {
    MappedStore store;
    store.Open(kStore);
    for (int i = 0; i < kPictures; ++i) {
      void* value = nullptr;
      uint32_t length = 0;
      store.Get(p.keys[i].data(), static_cast<uint32_t>(p.keys[i].size()), value, length);
      benchmark::DoNotOptimize(value);
      // Get's block belongs to the caller, so it is freed for every key, and that cost is part of
      // the measurement.
      MemFree(value);
    }
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kPictures);
}

}  // namespace

BENCHMARK(BM_MappedStorePuts)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MappedStoreReopenAndGet)->Unit(benchmark::kMillisecond);
