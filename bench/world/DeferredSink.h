// The stand-in for the render component's deferred lists in the world's
// benchmarks: every gfxfake* entry point the world code draws through copies
// what it is handed into one large buffer, as the render's lists do, so that
// a benchmark times the world code and a plain copy of the same bytes (its
// peer) beside it. Install points the entry points at the sink; Used is what
// the last drawing handed on since ResetSink. Main thread only.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <vector>

#include "core/components/EntryPoints.h"

namespace deferred_sink {

inline std::vector<uint8_t>& Bytes() {
  static std::vector<uint8_t> bytes(64 << 20);
  return bytes;
}
inline size_t used = 0;

inline void ResetSink() { used = 0; }
inline size_t Used() { return used; }

inline void Copy(const void* data, size_t bytes) {
  if (used + bytes > Bytes().size()) used = 0;
  std::memcpy(Bytes().data() + used, data, bytes);
  used += bytes;
}

inline void SinkMatrix(const Matrix4* m) { Copy(m, sizeof *m); }
inline void SinkMaterial(const MaterialRecord* m) { Copy(m, sizeof *m); }
inline void SinkTexture(const char* name) { Copy(name, std::strlen(name)); }
inline void SinkList(const ModelVertex* v, int32_t count, uint32_t) { Copy(v, sizeof *v * static_cast<size_t>(count)); }
inline void SinkIndexed(const ModelVertex* v, const uint16_t* i, int32_t vertices, int32_t indices, uint32_t) {
  Copy(v, sizeof *v * static_cast<size_t>(vertices));
  Copy(i, sizeof *i * static_cast<size_t>(indices));
}
inline void SinkLit(const LitVertex* v, int32_t count, uint32_t) { Copy(v, sizeof *v * static_cast<size_t>(count)); }

inline void Install() {
  gfxfakeSetWorldMatrix = SinkMatrix;
  gfxfakeSetMaterial = SinkMaterial;
  gfxfakeSetAsCurrent = SinkTexture;
  gfxfakeTriangleListD3D = SinkList;
  gfxfakeITriangleListD3D = SinkIndexed;
  gfxfakeRectangleListD3DL = SinkLit;
  gfxfakeTriangleFanD3DL = SinkLit;
}

// Seconds that f takes.
template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The time of a plain copy of that many bytes into the sink, the peer.
inline double CopyOf(size_t bytes) {
  static std::vector<uint8_t> from(64 << 20, 7);
  return Seconds([&] {
    ResetSink();
    for (size_t done = 0; done < bytes; done += from.size()) Copy(from.data(), std::min(from.size(), bytes - done));
    benchmark::DoNotOptimize(Bytes().data());
  });
}

}  // namespace deferred_sink
