// The simulation of a full mission, headless: one tick of 2,000 soldiers of
// 40 squads walking on grid paths around walls on a 4,000-unit map (their
// paths searched before the timing starts: path searches aside), a
// FindObject walk with after-ids over the 2,000, and DrawEntities of the
// 2,000, all seen, with their shadows, into the deferred lists. The deferred
// lists are stood in for by a sink that copies what it is handed; the
// recording render answers every other entry point. Each *OverPeer benchmark
// runs the world code and a peer beside it and reports the ratio of the two
// times ("per_peer"): for the tick a copy of all 2,000 records (1.2 MB, the
// floor of any pass over them), for the search one plain scan of the table,
// for the drawing a copy of the bytes the drawing hands on.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "bench/world/DeferredSink.h"
#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "platform/clock.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/CameraView.h"
#include "world/Earth.h"
#include "world/EntityUpdate.h"
#include "world/GridNavigation.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace {

constexpr int32_t kSoldiers = 2000;
constexpr float kMapSide = 4000.0f;
constexpr int64_t kTimedTicks = 1000;
constexpr float kStep = 0.006f;  // a tick at 60 frames a second, clamped, at game speed 100
constexpr const char* kModel = "soldier.mdl";

using deferred_sink::CopyOf;
using deferred_sink::Seconds;

// A clock that stands still: path searches cost no search time, so every
// walker gets its path in the warm-up, as the budget would give it over a
// few seconds of play.
uint64_t StillClock() { return 1'000'000'000ull; }
// Then a clock that jumps a second at every reading: a search (or a path
// forgotten) after the warm-up spends the budget of a hundred ticks, so the
// timed ticks walk with the paths they have (path searches aside).
uint64_t JumpingClock() {
  static uint64_t now = 1'000'000'000ull;
  return now += 1'000'000'000ull;
}
void Quiet(const char*) {}

// A walker that reached one end of its beat turns round for the other.
void TurnRound(Entity* e) {
  const Vec3 there = e->Points[1];
  e->Points[1] = e->Points[0];
  e->Points[0] = there;
  e->MovementMode = MovementMode::Walk;
  e->PathState = PathState::New;
}

// 2,000 soldiers of 40 squads spread over a 4,000-unit map with walls
// between the two ends of most soldiers' beats, all following their grid
// paths.
struct Battlefield {
  Battlefield() {
    LogConsoleHook = Quiet;
    platform::SetClockSource(StillClock);
    recording_render::Install();
    deferred_sink::Install();
    TheCameraView = CameraView{&camera, &right, &look};
    CurrentGame = new Game();
    ResetWorld();
    TheEarth = new Earth();
    tools::MakeTerrain(*TheEarth, tools::DemoLandscape(100, 40.0f));
    TheObjectGrid->SetWorldSize(kMapSide, kMapSide);
    std::vector<tools::BlockedRect> walls;
    for (int w = 0; w < 4; ++w) {
      const float x = 900.0f + 700.0f * static_cast<float>(w);
      walls.push_back({x, w % 2 == 0 ? 0.0f : 600.0f, x + 60.0f, w % 2 == 0 ? 3400.0f : kMapSide});
    }
    const std::vector<uint8_t> tree = tools::BuildMoveTreeBody(kMapSide, kMapSide, 8, tools::BlockedRects(walls));
    CurrentGame->moveTree = LoadMoveTreeChunk(tree.data(), tree.size());
    BuildBlockedCells(kMapSide, kMapSide, 200, 200, CurrentGame->moveTree);
    for (int32_t g = 0; g < kSquadCount; ++g) {
      SetGroupRoute(g, kGroupRouteReady);
      CurrentGame->seenTicks[g] = 1000000;
    }
    std::fill(TheObjectGrid->visibility.begin(), TheObjectGrid->visibility.end(), CellVisibility::Seen);
    const std::vector<uint8_t> file = tools::WriteModel(tools::SoldierModel());
    auto* model = new Model();
    model->Read(file.data(), file.size(), kModel);
    char* name = static_cast<char*>(MemAlloc(std::strlen(kModel) + 1));
    std::strcpy(name, kModel);
    ModelStore[0] = ModelStoreEntry{name, model};
    ModelCount = 1;
    for (int32_t n = 0; n < kSoldiers; ++n) Enlist(n);
    for (int i = 0; i < 3; ++i) Tick();  // every walker searches its path
    platform::SetClockSource(JumpingClock);
  }
  void Enlist(int32_t n) {
    Entity* e = AllocateRecord();
    e->Id = NextId++;
    e->Kind = EntityKind::Unit;
    e->Category = EntityCategory::UnitOrBuilding;
    e->UnitClass = 1 + n % 4;
    e->Group = static_cast<uint32_t>(n % kSquadCount);
    e->EventFrame = kNoEventFrame;
    e->Speed = 100.0f;
    e->ArrivalDistance = 5.0f;
    e->MovementMode = MovementMode::Walk;
    e->PathState = PathState::FollowGrid;
    e->NextLineCheck = 1e9f;
    e->AnimDirection = AnimDirection::Forward;
    e->FrameSeconds = 0.01f;
    std::strcpy(e->ModelName, kModel);
    // 40 files of 50 over the whole map; each walks to its mirror image across the middle.
    const float y = 100.0f + 76.0f * static_cast<float>(n % 50);
    const float x = 100.0f + 95.0f * static_cast<float>(n / 50);
    Matrix4 m;
    MatrixIdentity(m);
    m.m[12] = x;
    m.m[13] = y;
    e->Transform = m;
    e->Points[0] = Vec3(kMapSide - x, y, 0.0f);
    e->Points[1] = Vec3(x, y, 0.0f);
    e->WalkOver = TurnRound;
    EnterEntity(e);
  }
  void Tick() {
    UpdateEntities(kStep);
    GameTime += kStep;
  }
  Vec3 camera{2000, -500, 1500}, right{1, 0, 0}, look{0, 1, 0};
};

Battlefield& TheBattlefield() {
  static Battlefield field;
  return field;
}

// A copy of every record, the floor of a pass over them.
double CopyRecords() {
  static std::vector<uint8_t> to(static_cast<size_t>(kSoldiers) * sizeof(Entity));
  return Seconds([] {
    uint8_t* out = to.data();
    for (int32_t i = 0; i < EntityTable.count; ++i, out += sizeof(Entity))
      std::memcpy(out, EntityTable.pairs[i].entity, sizeof(Entity));
    benchmark::DoNotOptimize(to.data());
  });
}

void BM_Tick2000Walkers(benchmark::State& state) {
  Battlefield& field = TheBattlefield();
  for (auto _ : state) field.Tick();
  state.SetItemsProcessed(state.iterations() * kSoldiers);
}

void BM_TickOverPeer(benchmark::State& state) {
  Battlefield& field = TheBattlefield();
  double world = 0, peer = 0;
  for (auto _ : state) {
    world += Seconds([&] { field.Tick(); });
    peer += CopyRecords();
  }
  state.counters["per_peer"] = peer > 0 ? world / peer : 0;
}

// Every soldier of the other side within 300 of the one in the middle, by
// after-ids as the programs walk them.
int32_t FindWalk(const Entity* self) {
  int32_t found = 0;
  uint32_t after = 0;
  while (const Entity* o = FindObject(self, EntityKind::Unit, SearchRelation::OtherSide, 300.0f, after)) {
    after = o->Id;
    ++found;
  }
  return found;
}

// One plain pass over the table with the same distance test.
int32_t PlainScan(const Entity* self) {
  const Vec3 here = EntityPosition(*self);
  int32_t found = 0;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Vec3 p = EntityPosition(*EntityTable.pairs[i].entity);
    found += (p.x - here.x) * (p.x - here.x) + (p.y - here.y) * (p.y - here.y) <= 300.0f * 300.0f;
  }
  return found;
}

void BM_FindObjectWalk(benchmark::State& state) {
  TheBattlefield();
  const Entity* self = EntityTable.pairs[kSoldiers / 2].entity;
  int32_t found = 0;
  for (auto _ : state) benchmark::DoNotOptimize(found = FindWalk(self));
  state.counters["found"] = found;
}

void BM_FindObjectWalkOverPeer(benchmark::State& state) {
  TheBattlefield();
  const Entity* self = EntityTable.pairs[kSoldiers / 2].entity;
  double world = 0, peer = 0;
  for (auto _ : state) {
    world += Seconds([&] { benchmark::DoNotOptimize(FindWalk(self)); });
    peer += Seconds([&] { benchmark::DoNotOptimize(PlainScan(self)); });
  }
  state.counters["per_peer"] = peer > 0 ? world / peer : 0;
}

void BM_DrawEntities2000(benchmark::State& state) {
  TheBattlefield();
  for (auto _ : state) {
    deferred_sink::ResetSink();
    DrawEntities();
  }
  state.SetItemsProcessed(state.iterations() * kSoldiers);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * deferred_sink::Used()));
}

void BM_DrawEntitiesOverPeer(benchmark::State& state) {
  TheBattlefield();
  double world = 0, peer = 0;
  for (auto _ : state) {
    world += Seconds([] {
      deferred_sink::ResetSink();
      DrawEntities();
    });
    peer += CopyOf(deferred_sink::Used());
  }
  state.counters["per_peer"] = peer > 0 ? world / peer : 0;
}

}  // namespace

// The walkers' ticks run in a fixed number, so that each run times the same
// ticks of the same battle (the crowds change as it goes on).
BENCHMARK(BM_Tick2000Walkers)->Unit(benchmark::kMicrosecond)->Iterations(kTimedTicks);
BENCHMARK(BM_TickOverPeer)->Unit(benchmark::kMicrosecond)->Iterations(kTimedTicks);
BENCHMARK(BM_FindObjectWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FindObjectWalkOverPeer)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawEntities2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawEntitiesOverPeer)->Unit(benchmark::kMicrosecond);
