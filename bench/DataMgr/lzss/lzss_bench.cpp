// LZSS unpacking of the virtual drives against zlib's inflate of the same
// bytes. BM_LzssOverInflate reports the ratio of the two times as its
// counter "lzss_per_inflate" (below 1: LZSS is faster).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "Common/DataMgr/Lzss.h"
#include "tools/archive/LzssEncoder.h"

namespace {

// Model- and texture-like bytes: repeated structures with varying numbers.
std::string SampleData(size_t size) {
  std::string out;
  uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    const uint32_t kind = (x >> 16) % 4;
    if (kind == 0) out += "vertex 0.000 1.000 0.500 normal 0 0 1\n";
    else if (kind == 1) out.append(16 + (x >> 24) % 16, static_cast<char>(0x80 + (x >> 20) % 8));
    else out += std::to_string(x % 100000) + " ";
  }
  out.resize(size);
  return out;
}

struct Fixture {
  Fixture() : data(SampleData(4 << 20)) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.data());
    lzss = LzssEncode(bytes, data.size());
    uLongf size = compressBound(data.size());
    deflated.resize(size);
    compress2(deflated.data(), &size, bytes, data.size(), Z_DEFAULT_COMPRESSION);
    deflated.resize(size);
    out.resize(data.size());
  }
  std::string data;
  std::vector<uint8_t> lzss, deflated, out;
};

Fixture& Data() {
  static Fixture fixture;
  return fixture;
}

double LzssOnce(Fixture& f) {
  auto start = std::chrono::steady_clock::now();
  LzssResult r = LzssDecode(f.lzss.data(), f.lzss.size(), f.out.data(), f.out.size());
  benchmark::DoNotOptimize(r);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double InflateOnce(Fixture& f) {
  auto start = std::chrono::steady_clock::now();
  uLongf size = f.out.size();
  int rc = uncompress(f.out.data(), &size, f.deflated.data(), f.deflated.size());
  benchmark::DoNotOptimize(rc);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_LzssUnpack(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) LzssOnce(f);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  state.counters["packed_ratio"] = double(f.lzss.size()) / double(f.data.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  Fixture& f = Data();
  for (auto _ : state) InflateOnce(f);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  state.counters["packed_ratio"] = double(f.deflated.size()) / double(f.data.size());
}

void BM_LzssOverInflate(benchmark::State& state) {
  Fixture& f = Data();
  double lzss = 0, inflate = 0;
  for (auto _ : state) {
    lzss += LzssOnce(f);
    inflate += InflateOnce(f);
  }
  state.counters["lzss_per_inflate"] = inflate > 0 ? lzss / inflate : 0;
}

}  // namespace

BENCHMARK(BM_LzssUnpack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssOverInflate)->Unit(benchmark::kMillisecond);
