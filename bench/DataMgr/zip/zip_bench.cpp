// Extracting interface pictures from a ZIP archive: through our adapter (and
// through the resource layer) against libzip called directly.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/DataMgr/ResourcePaks.h"
#include "Common/DataMgr/ZipArchive.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "tools/archive/ZipWriter.h"

namespace {

constexpr int kEntries = 64;
// Size of one entry, 57,600 bytes. The throughput counters use it as the work of one iteration, so
// they count unpacked bytes, not compressed ones.
constexpr size_t kPictureBytes = 160 * 120 * 3;

std::string EntryName(int i) { return "bitmaps/common/picture" + std::to_string(i) + ".bmp"; }

struct Archive {
  Archive() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-zip-XXXXXX").string();
    folder = mkdtemp(pattern.data()) ? pattern : "/tmp";
    std::filesystem::create_directories(folder + "/graphics");
    // The graphics folder here has to match the name BM_OpenFromArchives passes to
    // InitResourcePaks.
    path = folder + "/graphics/interface.pak";
    ZipWriter writer;
    writer.AddFolder("bitmaps/");
    writer.AddFolder("bitmaps/common/");
    for (int i = 0; i < kEntries; ++i) {
      std::string pixels(kPictureBytes, '\0');
      // The remainder is taken before the multiplication, and the cast keeps the low byte. Byte 4
      // of entry 2 is (1 + 14) % 251 * 2 = 30. The i * 7 shift makes neighbouring entries differ.
      for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<char>((p / 3 + i * 7) % 251 * (p % 3 + 1));
      writer.AddFile(EntryName(i), pixels);
    }
    writer.Write(path);
  }
  ~Archive() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::string folder, path;
};

Archive& TheArchive() {
  // Built on the first call and kept until exit. Each benchmark calls this before its loop, so
  // writing the archive is not timed.
  static Archive archive;
  return archive;
}

void BM_AdapterExtract(benchmark::State& state) {
  ZipArchive zip;
  zip.Open(TheArchive().path);
  ZipCallbacks callbacks;
  int i = 0;
  for (auto _ : state) {
    ZipMemoryBuffer buffer;
    // Names wrap after 64 entries. Building the name is timed here and in the other two loops
    // alike, so the comparison stays even.
    zip.Extract(EntryName(i++ % kEntries), callbacks, buffer);
    benchmark::DoNotOptimize(buffer.data);
    MemFree(buffer.data);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}

void BM_LibzipDirect(benchmark::State& state) {
  int error = 0;
  zip_t* zip = zip_open(TheArchive().path.c_str(), ZIP_RDONLY, &error);
  int i = 0;
  for (auto _ : state) {
    zip_int64_t index = zip_name_locate(zip, EntryName(i++ % kEntries).c_str(), 0);
    zip_stat_t st;
    zip_stat_index(zip, static_cast<zip_uint64_t>(index), 0, &st);
    // The buffer takes its size from the entry's stat, so locating and stat must come before
    // allocating and reading.
    void* data = std::malloc(st.size);
    zip_file_t* file = zip_fopen_index(zip, static_cast<zip_uint64_t>(index), 0);
    zip_fread(file, data, st.size);
    zip_fclose(file);
    benchmark::DoNotOptimize(data);
    std::free(data);
  }
  zip_discard(zip);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}

// What a picture costs the interface: the index, the extraction, the MemFile.
void BM_OpenFromArchives(benchmark::State& state) {
  platform::SetGameFolder(TheArchive().folder);
  InitResourcePaks("graphics");
  int i = 0;
  for (auto _ : state) {
    MemFile* file = OpenFromArchives(EntryName(i++ % kEntries).c_str());
    benchmark::DoNotOptimize(file);
    // The caller owns the returned file, and its deletion is part of the measured cost.
    delete file;
  }
  InitResourcePaks("nowhere");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPictureBytes));
}

}  // namespace

BENCHMARK(BM_AdapterExtract);
BENCHMARK(BM_LibzipDirect);
BENCHMARK(BM_OpenFromArchives);
