// What a mission frame costs the world code before the render component
// draws: the terrain's list rebuild for a 4,000-unit map (100 x 100 cells,
// all seen), 2,000 soldiers drawn into the deferred lists, and the step and
// quads of all 12,340 particles. The deferred lists are stood in for by a
// sink that copies what it is handed, as the render component's lists do;
// each *OverCopy benchmark runs the world code and a plain copy of the same
// bytes beside it and reports the ratio of the two times ("per_copy", above
// 1: the world code costs that many copies of its output).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/CameraView.h"
#include "world/Earth.h"
#include "world/Model.h"
#include "world/Particles.h"

namespace {

// ---- The sink standing in for the deferred lists ----

std::vector<uint8_t> sinkBytes(64 << 20);
size_t sinkUsed = 0;

void Copy(const void* data, size_t bytes) {
  if (sinkUsed + bytes > sinkBytes.size()) sinkUsed = 0;
  std::memcpy(sinkBytes.data() + sinkUsed, data, bytes);
  sinkUsed += bytes;
}
void SinkMatrix(const Matrix4* m) { Copy(m, sizeof *m); }
void SinkMaterial(const MaterialRecord* m) { Copy(m, sizeof *m); }
void SinkTexture(const char* name) { Copy(name, std::strlen(name)); }
void SinkList(const ModelVertex* v, int32_t count, uint32_t) { Copy(v, sizeof *v * static_cast<size_t>(count)); }
void SinkIndexed(const ModelVertex* v, const uint16_t* i, int32_t vertices, int32_t indices, uint32_t) {
  Copy(v, sizeof *v * static_cast<size_t>(vertices));
  Copy(i, sizeof *i * static_cast<size_t>(indices));
}
void SinkRectangles(const LitVertex* v, int32_t count, uint32_t) { Copy(v, sizeof *v * static_cast<size_t>(count)); }

struct Sink {
  Sink() {
    gfxfakeSetWorldMatrix = SinkMatrix;
    gfxfakeSetMaterial = SinkMaterial;
    gfxfakeSetAsCurrent = SinkTexture;
    gfxfakeTriangleListD3D = SinkList;
    gfxfakeITriangleListD3D = SinkIndexed;
    gfxfakeRectangleListD3DL = SinkRectangles;
  }
};
const Sink sink;

template <class F>
double Seconds(F&& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A plain copy of the given bytes, the peer of each measurement.
double CopyOf(size_t bytes) {
  static std::vector<uint8_t> from(64 << 20, 7);
  return Seconds([&] {
    sinkUsed = 0;
    for (size_t done = 0; done < bytes; done += from.size()) Copy(from.data(), std::min(from.size(), bytes - done));
    benchmark::DoNotOptimize(sinkBytes.data());
  });
}

// ---- Terrain ----

struct Map {
  Map() {
    tools::MakeTerrain(earth, tools::DemoLandscape(100, 40.0f));
    earth.Build();
    for (int k = 0; k < kTerrainLayers; ++k) bytes += static_cast<size_t>(earth.LayerVertexCount[k]) * (32 + 12);
    bytes += static_cast<size_t>(earth.WaterVertexCount) * 32;
  }
  Earth earth;
  size_t bytes = 0;  // what Build writes
};

Map& TheMap() {
  static Map map;
  return map;
}

void BM_TerrainBuild(benchmark::State& state) {
  Map& map = TheMap();
  for (auto _ : state) map.earth.Build();
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * map.bytes));
  state.counters["cells"] = map.earth.CellCount();
}

void BM_TerrainBuildOverCopy(benchmark::State& state) {
  Map& map = TheMap();
  double world = 0, copy = 0;
  for (auto _ : state) {
    world += Seconds([&] { map.earth.Build(); });
    copy += CopyOf(map.bytes);
  }
  state.counters["per_copy"] = copy > 0 ? world / copy : 0;
}

// ---- Models ----

constexpr int kSoldiers = 2000;

struct Company {
  Company() {
    const std::vector<uint8_t> file = tools::WriteModel(tools::SoldierModel());
    model.Read(file.data(), file.size(), "soldier.mdl");
    TheCameraView = CameraView{&camera, &right, &look};
    for (int n = 0; n < kSoldiers; ++n) {
      Matrix4 m;
      MatrixIdentity(m);
      m.m[12] = static_cast<float>(n % 50) * 20.0f;  // 50 files, 40 ranks: every level of detail
      m.m[13] = static_cast<float>(n / 50) * 30.0f;
      placed.push_back(m);
    }
    sinkUsed = 0;
    DrawAll();
    bytes = sinkUsed;
  }
  void DrawAll() {
    for (int n = 0; n < kSoldiers; ++n) {
      model.SetFrame(n);
      model.Draw(placed[static_cast<size_t>(n)], 0.05f);
    }
  }
  Model model;
  std::vector<Matrix4> placed;
  Vec3 camera{500, -100, 300}, right{1, 0, 0}, look{0, 1, 0};
  size_t bytes = 0;
};

Company& TheCompany() {
  static Company company;
  return company;
}

void BM_ModelDraw2000(benchmark::State& state) {
  Company& company = TheCompany();
  for (auto _ : state) {
    sinkUsed = 0;
    company.DrawAll();
  }
  state.SetItemsProcessed(state.iterations() * kSoldiers);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * company.bytes));
}

void BM_ModelDrawOverCopy(benchmark::State& state) {
  Company& company = TheCompany();
  double world = 0, copy = 0;
  for (auto _ : state) {
    world += Seconds([&] {
      sinkUsed = 0;
      company.DrawAll();
    });
    copy += CopyOf(company.bytes);
  }
  state.counters["per_copy"] = copy > 0 ? world / copy : 0;
}

// ---- Particles ----

struct Smoke {
  Smoke() {
    TheCameraView = CameraView{&camera, &right, &look};
    Refill();
  }
  // Every emitter full of slowly rising particles that never end.
  void Refill() {
    system.Clear();
    const Vec3 colour(80, 80, 80), change(0, 0, 0), at(100, 100, 10), spread(0.5f, 0.5f, 0.5f), up(0, 0, 0.2f),
        upSpread(0.01f, 0.01f, 0.01f);
    for (int32_t e = 0; e < kParticleEmitterCount; ++e)
      system.Emit(e % 12, kParticlesPerEmitter, e, -0.001f, 0.0f, 3.0f, 0.01f, &colour, &change, &at, &spread, &up,
                  &upSpread, 0, 0.0f, 0, 0);
  }
  ParticleSystem system;
  Vec3 camera{0, 0, 100}, right{1, 0, 0}, look{0, 1, 0};
  static constexpr size_t kBytes = static_cast<size_t>(kParticleEmitterCount) * kParticlesPerEmitter * 4 * 32;
};

Smoke& TheSmoke() {
  static Smoke smoke;
  return smoke;
}

void BM_ParticlesDraw(benchmark::State& state) {
  Smoke& smoke = TheSmoke();
  for (auto _ : state) {
    sinkUsed = 0;
    smoke.system.Draw();
  }
  state.SetItemsProcessed(state.iterations() * kParticleEmitterCount * kParticlesPerEmitter);
}

void BM_ParticlesDrawOverCopy(benchmark::State& state) {
  Smoke& smoke = TheSmoke();
  double world = 0, copy = 0;
  for (auto _ : state) {
    world += Seconds([&] {
      sinkUsed = 0;
      smoke.system.Draw();
    });
    copy += CopyOf(Smoke::kBytes);
  }
  state.counters["per_copy"] = copy > 0 ? world / copy : 0;
}

}  // namespace

BENCHMARK(BM_TerrainBuild)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TerrainBuildOverCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelDraw2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelDrawOverCopy)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesDraw)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ParticlesDrawOverCopy)->Unit(benchmark::kMicrosecond);
