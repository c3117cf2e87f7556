// The object grid of a mission (17 x 17 cells over 4,000 units) with 2,000
// entities: filing them, re-filing after everyone moved, and the nine-cell
// neighbour query of the target searches.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "core/services/Memory.h"
#include "platform/random.h"
#include "world/ObjectGrid.h"

namespace {

constexpr int kEntities = 2000;
constexpr float kWorld = 4000.0f;

float RandomCoordinate() { return static_cast<float>(platform::Rand15()) / 32767.0f * kWorld; }

struct Army {
  Army() {
    grid.Create(kMissionGridCells, kMissionGridCells);
    grid.SetWorldSize(kWorld, kWorld);
    for (int i = 0; i < kEntities; ++i) {
      auto* e = static_cast<Entity*>(MemAlloc(kEntityRecordBytes));
      std::memset(e, 0, kEntityRecordBytes);
      SetEntityPosition(*e, Vec3(RandomCoordinate(), RandomCoordinate(), 0.0f));
      entities.push_back(e);
    }
  }
  void FileAll() {
    for (Entity* e : entities) grid.Insert(e);
  }
  // Empties the cells without freeing: the records stay the army's.
  void Unfile() {
    for (int32_t& count : grid.counts) count = 0;
  }
  ~Army() {
    Unfile();
    for (Entity* e : entities) MemFree(e);
  }
  ObjectGrid grid;
  std::vector<Entity*> entities;
};

void BM_ObjectGridInsert(benchmark::State& state) {
  Army army;
  for (auto _ : state) {
    army.FileAll();
    state.PauseTiming();
    army.Unfile();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}

void BM_ObjectGridRebucket(benchmark::State& state) {
  Army army;
  army.FileAll();
  float step = 30.0f;
  for (auto _ : state) {
    state.PauseTiming();
    for (Entity* e : army.entities) {  // everyone walks a little
      Vec3 p = EntityPosition(*e);
      p.x += step;
      p.y -= step * 0.5f;
      SetEntityPosition(*e, p);
    }
    step = -step;
    state.ResumeTiming();
    army.grid.Rebucket();
  }
  state.SetItemsProcessed(state.iterations() * kEntities);
}

// For every entity, the entities within 100 units in its cell and the eight
// around it.
void BM_ObjectGridNeighbours(benchmark::State& state) {
  Army army;
  army.FileAll();
  const ObjectGrid& grid = army.grid;
  long found = 0;
  for (auto _ : state) {
    for (const Entity* self : army.entities) {
      const Vec3 p = EntityPosition(*self);
      const int32_t home = grid.CellIndex(p);
      for (int d = -1; d < 8; ++d) {
        const int32_t cell = d < 0 ? home : grid.NeighbourCell(home, d);
        if (cell < 0) continue;
        for (int32_t i = 0; i < grid.counts[cell]; ++i) {
          const Entity* o = grid.cells[cell][i];
          if (o == nullptr || o == self) continue;
          const Vec3 q = EntityPosition(*o);
          const float dx = q.x - p.x, dy = q.y - p.y;
          found += dx * dx + dy * dy <= 100.0f * 100.0f;
        }
      }
    }
  }
  benchmark::DoNotOptimize(found);
  state.SetItemsProcessed(state.iterations() * kEntities);
}

BENCHMARK(BM_ObjectGridInsert)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectGridRebucket)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ObjectGridNeighbours)->Unit(benchmark::kMicrosecond);

}  // namespace
