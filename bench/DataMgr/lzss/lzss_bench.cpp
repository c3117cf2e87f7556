// LZSS unpacking of the virtual drives against zlib's inflate and LZ4's
// decompression of the same bytes, each packed by its own encoder. Two kinds
// of data: model-like text with numbers, and texture-like 16-bit pixels with
// runs. BM_LzssAgainstPeers times the three one after the other in every
// iteration and reports LZSS's speed as a ratio of each peer's
// ("lzss_per_inflate" above 1: LZSS is faster) with the three speeds in MiB/s.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <lz4hc.h>
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Common/DataMgr/Lzss.h"
#include "tools/archive/LzssEncoder.h"

namespace {

// 4 MiB, or 4,194,304 bytes, which fits the int sizes that LZ4's functions take.
constexpr size_t kSampleBytes = 4 << 20;

// Model- and texture-like bytes: repeated structures with varying numbers.
std::string ModelData(size_t size) {
  std::string out;
  // A fixed seed gives the same bytes in every run, so results of different runs can be compared.
  uint32_t x = 12345;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // Two bits choose the piece: 0 a fixed line, 1 a run of 16 to 31 equal bytes between 0x80 and
    // 0x87, 2 and 3 a number below 100000.
    const uint32_t kind = (x >> 16) % 4;
    if (kind == 0) out += "vertex 0.000 1.000 0.500 normal 0 0 1\n";
    else if (kind == 1) out.append(16 + (x >> 24) % 16, static_cast<char>(0x80 + (x >> 20) % 8));
    else out += std::to_string(x % 100000) + " ";
  }
  // The last piece may go past the wanted size; the excess is cut off.
  out.resize(size);
  return out;
}

// 16-bit pixels of a landscape texture: smooth gradients with noise and
// stretches of one colour.
std::string TextureData(size_t size) {
  std::string out;
  uint32_t x = 777;
  uint16_t colour = 0x4210;
  while (out.size() < size) {
    x = x * 1103515245u + 12345u;
    // The top four bits are zero for one value in 16, which gives a run of 8 to 47 pixels;
    // otherwise a single pixel is written.
    const int run = (x >> 28) == 0 ? 8 + int((x >> 20) % 40) : 1;
    // About one draw in five moves the colour by -1, 0 or +1, and the cast wraps it to 16 bits.
    if ((x >> 24) % 5 == 0) colour = static_cast<uint16_t>(colour + ((x >> 8) % 3) - 1);
    for (int k = 0; k < run; ++k) {
      // Low byte first, so the colour 0x4210 is stored as 0x10, 0x42.
      out += static_cast<char>(colour & 0xFF);
      out += static_cast<char>(colour >> 8);
    }
  }
  out.resize(size);
  return out;
}

// Holds the plain bytes, their three packed forms and one output buffer that all the decoders
// share. The constructor packs everything and decodes each form once, so a Fixture that exists has
// passed the comparison.
struct Fixture {
  explicit Fixture(std::string bytes) : data(std::move(bytes)) {
    const auto* raw = reinterpret_cast<const uint8_t*>(data.data());
    lzss = LzssEncode(raw, data.size());
    // An in-out value for zlib: the buffer's capacity going in, the packed length coming out.
    // Hence the second resize after compress2.
    uLongf size = compressBound(data.size());
    deflated.resize(size);
    compress2(deflated.data(), &size, raw, data.size(), Z_DEFAULT_COMPRESSION);
    deflated.resize(size);
    lz4.resize(static_cast<size_t>(LZ4_compressBound(static_cast<int>(data.size()))));
    // The compressor runs while its arguments still see the full bound, then the result shrinks
    // the vector. A failed compression returns 0, and the check below then aborts.
    lz4.resize(static_cast<size_t>(LZ4_compress_HC(data.data(), reinterpret_cast<char*>(lz4.data()),
                                                   static_cast<int>(data.size()), static_cast<int>(lz4.size()),
                                                   LZ4HC_CLEVEL_DEFAULT)));
    // Must come before the checks: the decoders take this size as their capacity.
    out.resize(data.size());
    // Every peer must give the same bytes, or the race means nothing.
    if (!LzssOnce() || !InflateOnce() || !Lz4Once()) {
      std::fprintf(stderr, "bench_lzss: a decoder did not reproduce the data\n");
      std::abort();
    }
  }

  bool Same() const { return std::memcmp(out.data(), data.data(), data.size()) == 0; }
  // The exact length and no overrun are required as well as equal bytes.
  bool LzssOnce() {
    const LzssResult r = LzssDecode(lzss.data(), lzss.size(), out.data(), out.size());
    return r.produced == data.size() && !r.overrun && Same();
  }
  bool InflateOnce() {
    // Capacity in, produced length out, so it is set afresh before each call.
    uLongf size = out.size();
    return uncompress(out.data(), &size, deflated.data(), deflated.size()) == Z_OK && size == data.size() && Same();
  }
  bool Lz4Once() {
    const int n = LZ4_decompress_safe(reinterpret_cast<const char*>(lz4.data()), reinterpret_cast<char*>(out.data()),
                                      static_cast<int>(lz4.size()), static_cast<int>(out.size()));
    // LZ4 returns a negative number for malformed input, which this comparison rejects too.
    return n == static_cast<int>(data.size()) && Same();
  }

  std::string data;
  std::vector<uint8_t> lzss, deflated, lz4, out;
};

// The first call builds both fixtures, whichever kind is asked for. The benchmarks call it ahead
// of their timing loops, so packing is not measured.
Fixture& Data(int64_t kind) {
  static Fixture model(ModelData(kSampleBytes));
  static Fixture texture(TextureData(kSampleBytes));
  return kind == 0 ? model : texture;
}

template <typename F>
double Seconds(F&& f) {
  // The steady clock never goes backwards, so a change of the system time cannot spoil an
  // interval.
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Decodes without comparing, so that the memcmp stays out of the timing; DoNotOptimize keeps the
// result alive for the compiler.
void LzssDecodeOnly(Fixture& f) {
  LzssResult r = LzssDecode(f.lzss.data(), f.lzss.size(), f.out.data(), f.out.size());
  benchmark::DoNotOptimize(r);
}
void InflateOnly(Fixture& f) {
  uLongf size = f.out.size();
  int rc = uncompress(f.out.data(), &size, f.deflated.data(), f.deflated.size());
  benchmark::DoNotOptimize(rc);
}
void Lz4Only(Fixture& f) {
  int n = LZ4_decompress_safe(reinterpret_cast<const char*>(f.lz4.data()), reinterpret_cast<char*>(f.out.data()),
                              static_cast<int>(f.lz4.size()), static_cast<int>(f.out.size()));
  benchmark::DoNotOptimize(n);
}

void BM_LzssUnpack(benchmark::State& state) {
  Fixture& f = Data(state.range(0));
  for (auto _ : state) LzssDecodeOnly(f);
  // Counts unpacked bytes, which makes the speeds comparable between formats that pack to
  // different sizes.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  // Packed size over plain size: 0.25 means a quarter of the original, so smaller is better.
  state.counters["packed_ratio"] = double(f.lzss.size()) / double(f.data.size());
}

void BM_ZlibInflate(benchmark::State& state) {
  Fixture& f = Data(state.range(0));
  for (auto _ : state) InflateOnly(f);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  state.counters["packed_ratio"] = double(f.deflated.size()) / double(f.data.size());
}

void BM_Lz4Decompress(benchmark::State& state) {
  Fixture& f = Data(state.range(0));
  for (auto _ : state) Lz4Only(f);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(f.data.size()));
  state.counters["packed_ratio"] = double(f.lz4.size()) / double(f.data.size());
}

// Taking turns within each iteration spreads a slow change in the machine's speed over all three
// decoders, which keeps the ratios steadier than separate runs would.
void BM_LzssAgainstPeers(benchmark::State& state) {
  Fixture& f = Data(state.range(0));
  double lzss = 0, inflate = 0, lz4 = 0;
  for (auto _ : state) {
    lzss += Seconds([&] { LzssDecodeOnly(f); });
    inflate += Seconds([&] { InflateOnly(f); });
    lz4 += Seconds([&] { Lz4Only(f); });
  }
  // Total plain data in MiB: ten iterations of 4 MiB make 40, and 0.1 seconds spent on them gives
  // 400 MiB/s.
  const double mib = double(f.data.size()) * double(state.iterations()) / (1 << 20);
  state.counters["lzss_MiB/s"] = lzss > 0 ? mib / lzss : 0;
  state.counters["inflate_MiB/s"] = inflate > 0 ? mib / inflate : 0;
  state.counters["lz4_MiB/s"] = lz4 > 0 ? mib / lz4 : 0;
  // Time over time, the peer's on top: 0.4 seconds for inflate against 0.1 for LZSS gives 4.
  state.counters["lzss_per_inflate"] = lzss > 0 ? inflate / lzss : 0;
  state.counters["lzss_per_lz4"] = lzss > 0 ? lz4 / lzss : 0;
}

}  // namespace

// The argument goes to Data: texture:0 in a result's name is the model-like text, texture:1 the
// pixels.
BENCHMARK(BM_LzssUnpack)->ArgName("texture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->ArgName("texture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4Decompress)->ArgName("texture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LzssAgainstPeers)->ArgName("texture")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
