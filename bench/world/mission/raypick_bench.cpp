// Mouse picking over a 4,000-unit map of 2,000 soldiers: RayPickObject from
// a camera height down to points spread over the map, beside its peer, the
// same picks tested against every soldier's box without the grid. And the
// line of sight as enemy detection asks it, SegmentPickObject from a soldier
// to another 100 to 400 away (the soldiers' boxes the obstacles, the first's
// own left out), beside the same test against every box. The
// counter x_peer is the query's time as a multiple of the peer's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "core/services/Log.h"
#include "core/shell/Game.h"
#include "platform/files.h"
#include "platform/random.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/archive/PakWriter.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int32_t kSoldiers = 2000;
constexpr float kWorld = 4000.0f;
constexpr int32_t kRays = 64;
// A sight line runs this high above both soldiers' feet, below their boxes'
// tops (the peer leaves out the ground, which the query also stops at).
constexpr float kSightHeight = 18.0f;

void Quiet(const char*) {}
float Coordinate() { return static_cast<float>(platform::Rand15()) / 32767.0f * kWorld; }

struct Battlefield {
  Battlefield() {
    LogConsoleHook = Quiet;
    recording_render::Install();
    folder = std::filesystem::temp_directory_path() / "ostrel-raypick-bench";
    std::filesystem::create_directories(folder);
    platform::SetGameFolder(folder.string());
    std::strcpy(MissionName, "1900_1");
    tools::ModelSpec spec;
    spec.levels.resize(kModelLevels);
    spec.levels[1].present = spec.levels[2].present = false;
    spec.levels[0].records.emplace_back();
    spec.levels[0].records[0].boxes.push_back(tools::BoxMatrix(Vec3(-3, -3, 0), Vec3(3, 3, 20)));
    const std::vector<uint8_t> model = tools::WriteModel(spec);
    PakWriter pak;
    pak.BeginSection("common");
    pak.BeginFolder("models");
    pak.AddItem("soldier.mdl", model.data(), model.size());
    pak.EndFolder();
    pak.Write((folder / "data.pak").string());
    TheDriveSpace = new VirtualDriveSpace();
    TheDriveSpace->Mount("data.pak");

    CurrentGame = new Game();
    ResetWorld();
    TheEarth = new Earth();
    tools::TerrainSpec terrain = tools::FlatTerrain(100, 40.0f, 0.0f);
    terrain.height = [](int32_t i, int32_t j) { return static_cast<float>((i * 7 + j * 13) % 17); };
    tools::MakeTerrain(*TheEarth, terrain);
    TheObjectGrid->SetWorldSize(kWorld, kWorld);
    LoadModel("soldier.mdl");
    for (uint32_t id = 0; id < kSoldiers; ++id) {
      Entity* e = AllocateRecord();
      e->Id = id;
      e->Kind = EntityKind::Unit;
      std::strcpy(e->ModelName, "soldier.mdl");
      Matrix4 m;
      MatrixIdentity(m);
      e->Transform = m;
      const float x = Coordinate(), y = Coordinate();
      SetEntityPosition(*e, Vec3(x, y, TheEarth->HeightAt(x, y)));
      EnterEntity(e);
      soldiers.push_back(e);
    }
    // Rays from above the map, each aimed at a soldier's chest or at open ground.
    for (int32_t r = 0; r < kRays; ++r) {
      const Vec3 target = r % 2 == 0 ? EntityPosition(*soldiers[r * 17]) : Vec3(Coordinate(), Coordinate(), 0.0f);
      const Vec3 origin(target.x - 200.0f, target.y + 300.0f, 450.0f);
      origins.push_back(origin);
      directions.push_back(Vec3(target.x - origin.x, target.y - origin.y, target.z + 10.0f - origin.z));
    }
  }
  ~Battlefield() {
    delete CurrentGame;
    CurrentGame = nullptr;
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    recording_render::Uninstall();
    LogConsoleHook = nullptr;
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  // The peer: every soldier's box against the ray, nearest first.
  const Entity* BruteForce(const Vec3& origin, const Vec3& direction) const {
    const float length = Vec3Length(direction);
    const Vec3 u(direction.x / length, direction.y / length, direction.z / length);
    const Model* model = FindModel("soldier.mdl");
    const Entity* best = nullptr;
    float nearest = 1e30f;
    for (const Entity* e : soldiers) {
      float t = 0.0f;
      if (model->Intersect(origin, u, e->Transform, t) != 0 && t < nearest) {
        nearest = t;
        best = e;
      }
    }
    return best;
  }
  // The peer of a sight line: is any soldier's box (but the first's) met
  // within the reach of the segment.
  bool BruteForceBlocked(const Vec3& origin, const Vec3& vector, uint32_t excluded) const {
    const float length = Vec3Length(vector);
    const Vec3 u(vector.x / length, vector.y / length, vector.z / length);
    const Model* model = FindModel("soldier.mdl");
    for (const Entity* e : soldiers) {
      float t = 0.0f;
      if (e->Id != excluded && model->Intersect(origin, u, e->Transform, t) != 0 && t < length - kSightReachMargin)
        return true;
    }
    return false;
  }
  // Pairs of soldiers 100 to 400 apart.
  void MakeSightLines() {
    for (size_t a = 0; a < soldiers.size() && sightFrom.size() < static_cast<size_t>(kRays); a += 29) {
      for (size_t b = 0; b < soldiers.size(); ++b) {
        const Vec3 p = EntityPosition(*soldiers[a]), q = EntityPosition(*soldiers[b]);
        const float d = Vec3Length(Vec3(q.x - p.x, q.y - p.y, 0.0f));
        if (d < 100.0f || d > 400.0f) continue;
        sightFrom.push_back(a);
        sightTo.push_back(b);
        break;
      }
    }
  }
  std::filesystem::path folder;
  std::vector<Entity*> soldiers;
  std::vector<size_t> sightFrom, sightTo;
  std::vector<Vec3> origins, directions;
};

void BM_RayPickObject(benchmark::State& state) {
  Battlefield field;
  double subject = 0.0, peer = 0.0;
  int64_t hits = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    for (int32_t r = 0; r < kRays; ++r) {
      hits += RayPickObject(field.origins[r], field.directions[r], EntityKind::Unit, kNoId) != nullptr;
    }
    const auto b = Clock::now();
    state.PauseTiming();
    for (int32_t r = 0; r < kRays; ++r) benchmark::DoNotOptimize(field.BruteForce(field.origins[r], field.directions[r]));
    peer += std::chrono::duration<double>(Clock::now() - b).count();
    subject += std::chrono::duration<double>(b - a).count();
    state.ResumeTiming();
  }
  state.counters["x_peer"] = subject / peer;
  state.counters["hits/ray"] = static_cast<double>(hits) / static_cast<double>(state.iterations() * kRays);
  state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_SegmentPickObject(benchmark::State& state) {
  Battlefield field;
  field.MakeSightLines();
  const size_t lines = field.sightFrom.size();
  std::vector<Vec3> origins, vectors;
  for (size_t i = 0; i < lines; ++i) {
    const Vec3 a = EntityPosition(*field.soldiers[field.sightFrom[i]]), b = EntityPosition(*field.soldiers[field.sightTo[i]]);
    const Vec3 from(a.x, a.y, a.z + kSightHeight), to(b.x, b.y, b.z + kSightHeight);
    origins.push_back(from);
    vectors.push_back(Vec3(to.x - from.x, to.y - from.y, to.z - from.z));
  }
  double subject = 0.0, peer = 0.0;
  int64_t clear = 0, peerClear = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    for (size_t i = 0; i < lines; ++i) {
      clear += SegmentPickObject(origins[i], vectors[i], EntityKind::Unit, field.soldiers[field.sightFrom[i]]->Id);
    }
    const auto b = Clock::now();
    state.PauseTiming();
    for (size_t i = 0; i < lines; ++i)
      peerClear += !field.BruteForceBlocked(origins[i], vectors[i], field.soldiers[field.sightFrom[i]]->Id);
    peer += std::chrono::duration<double>(Clock::now() - b).count();
    subject += std::chrono::duration<double>(b - a).count();
    state.ResumeTiming();
  }
  state.counters["x_peer"] = subject / peer;
  state.counters["clear/line"] = static_cast<double>(clear) / static_cast<double>(state.iterations() * lines);
  state.counters["peer_clear/line"] = static_cast<double>(peerClear) / static_cast<double>(state.iterations() * lines);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(lines));
}

BENCHMARK(BM_RayPickObject)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SegmentPickObject)->Unit(benchmark::kMicrosecond);

}  // namespace
