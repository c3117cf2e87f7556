// Frames through the render component (llvmpipe under Xvfb): meshes of 1000
// triangles recorded into the deferred lists, drawn and flipped, at 10k, 100k
// and 500k triangles and at 800x600 and 1920x1080; and the cost of
// compositing a drawn-on overlay over the frame. Run by hand:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/render/bench_render
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "tools/render-demo/RenderLoader.h"

namespace {

CoreLinkTable* Gfx() {
  static tools::RenderLoader* loader = [] {
    auto* l = new tools::RenderLoader;
    std::string error;
    if (!l->Open(RENDER_DIR, error) || !l->Table().gfxInit()) {
      std::fprintf(stderr, "bench_render: %s\n", error.c_str());
      return static_cast<tools::RenderLoader*>(nullptr);
    }
    return l;
  }();
  return loader ? &loader->Table() : nullptr;
}

// One mesh: 25 by 20 quads (1000 triangles) over a 100 by 80 patch.
struct Mesh {
  std::vector<ModelVertex> vertices;
  std::vector<uint16_t> indices;
  Mesh() {
    constexpr int kX = 25, kY = 20;
    for (int j = 0; j <= kY; ++j)
      for (int i = 0; i <= kX; ++i)
        vertices.push_back(
            ModelVertex{Vec3(i * 4.0f, j * 4.0f, 3.0f * std::sin(i * 0.7f + j)), Vec3(0, 0, 1), i / 25.0f, j / 20.0f});
    for (int j = 0; j < kY; ++j)
      for (int i = 0; i < kX; ++i) {
        const uint16_t n = uint16_t(j * (kX + 1) + i);
        for (uint16_t k : {n, uint16_t(n + 1), uint16_t(n + kX + 2), n, uint16_t(n + kX + 2), uint16_t(n + kX + 1)})
          indices.push_back(k);
      }
  }
};

bool SetUp(benchmark::State& state, CoreLinkTable*& gfx, int width) {
  gfx = Gfx();
  const int height = width == 800 ? 600 : 1080;
  if (!gfx || !gfx->gfxSetVideoMode(width, height, 32)) {
    state.SkipWithError("no render component (run under xvfb-run)");
    return false;
  }
  Matrix4 view, projection;
  MatrixLookAt(view, Vec3(500, 900, 700), Vec3(500, 400, 0), Vec3(0, -1, 0));
  SetProjectionMatrix(projection, 30.0f * 3.1415f / 180.0f, float(height) / width, 20.0f, 1400.0f);
  gfx->gfxSetViewMatrix(&view);
  gfx->gfxSetProjectionMatrix(&projection);
  const Vec3 origin(0, 0, 0), light(1, 1, -1);
  gfx->gfxCreateLight(&origin, &light, 1, 1, 1);
  gfx->gfxSetAmbient(0x404040);
  gfx->gfxZBufferEnable(1);
  gfx->gfxZWriteEnable(1);
  return true;
}

void BM_DeferredFrame(benchmark::State& state) {
  CoreLinkTable* gfx;
  if (!SetUp(state, gfx, int(state.range(1)))) return;
  static const Mesh mesh;
  const int meshes = int(state.range(0) / 1000);
  const int across = int(std::ceil(std::sqrt(meshes)));
  MaterialRecord material{};
  InitMaterial(material.material, 0.8f, 0.7f, 0.6f);
  std::vector<Matrix4> placements(meshes);
  for (int k = 0; k < meshes; ++k) {
    MatrixIdentity(placements[k]);
    placements[k].m[12] = float(k % across) * 1000.0f / across;
    placements[k].m[13] = float(k / across) * 800.0f / across;
  }
  for (auto _ : state) {
    gfx->gfxClearBuffer(0x203040);
    gfx->gfxfakeSetMaterial(&material);
    for (const Matrix4& m : placements) {
      gfx->gfxfakeSetWorldMatrix(&m);
      gfx->gfxfakeITriangleListD3D(mesh.vertices.data(), mesh.indices.data(), int32_t(mesh.vertices.size()),
                                   int32_t(mesh.indices.size()), 0);
    }
    gfx->gfxBegin();
    gfx->gfxfakeDrawAll();
    gfx->gfxfakeClearAll();
    gfx->gfxEnd();
    gfx->gfxFlip();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DeferredFrame)
    ->ArgNames({"triangles", "width"})
    ->ArgsProduct({{10000, 100000, 500000}, {800, 1920}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A frame whose overlay was drawn on through a device context (the whole
// overlay uploaded and composited) against one whose overlay is untouched.
void BM_OverlayComposite(benchmark::State& state) {
  CoreLinkTable* gfx;
  if (!SetUp(state, gfx, int(state.range(0)))) return;
  const bool drawn = state.range(1) != 0;
  RenderSurface* active = gfx->gfxGetActiveSurf();
  for (auto _ : state) {
    gfx->gfxClearBuffer(0);
    if (drawn) {
      HDC dc = nullptr;
      if (active->GetDC(&dc) == kSurfaceOk) active->ReleaseDC(dc);
    }
    gfx->gfxFlip();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_OverlayComposite)
    ->ArgNames({"width", "overlay"})
    ->ArgsProduct({{800, 1920}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
