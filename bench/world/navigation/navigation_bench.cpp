// Grid search on a 4,000-unit map (200 x 200 cells): units stand in a walled
// pocket and are ordered to one point outside it. The peer is the search as
// it was before its tables were kept compactly and shared
// (ReferenceNavigation.h), run in the same binary on the same grid; the
// fixture first checks that both give the same table for a sample of units.
//
// BM_GridSearchOutOfPocket: one search after the other for the units in
// turn, the peer's beside each; range 0: the pocket has a gate, so every
// search finds a way out; range 1: it is sealed, so every search floods the
// whole outside without finding the unit.
// BM_UnitsOfOneOrder/N: N units spread over the pocket ask every tick for
// their direction under the search budget; the ticks until every unit has
// made its first step, and the heap the cost tables took at most.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "ReferenceNavigation.h"
#include "core/services/Log.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/GridNavigation.h"

namespace {

constexpr float kWorld = 4000.0f;
constexpr int kPocketUnits = 500;
const Vec3 kDestination(3600, 3600, 0);
constexpr int kMaxTicks = 3000;
constexpr float kStride = 2.0f;  // world units a unit walks in a tick

void Quiet(const char*) {}

std::vector<tools::BlockedRect> Pocket(bool sealed) {
  // Walls 40 units thick around (1600, 1600) to (2400, 2400).
  std::vector<tools::BlockedRect> walls = {
      {1560, 1560, 2440, 1600},  // south
      {1560, 2400, 2440, 2440},  // north
      {1560, 1600, 1600, 2400},  // west
  };
  if (sealed) {
    walls.push_back({2400, 1600, 2440, 2400});
  } else {  // the east wall with an 80-unit gate in its middle
    walls.push_back({2400, 1600, 2440, 1960});
    walls.push_back({2400, 2040, 2440, 2400});
  }
  return walls;
}

// The first units of a square lattice over the pocket's inside, on free
// cells only (the cells along the walls are blocked).
std::vector<Vec3> Spread(int count) {
  constexpr float kInside0 = 1620.0f, kInside = 760.0f;
  int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  for (;; ++side) {
    const float step = kInside / static_cast<float>(side);
    std::vector<Vec3> units;
    for (int i = 0; i < side * side && static_cast<int>(units.size()) < count; ++i) {
      const Vec3 p(kInside0 + step * (static_cast<float>(i % side) + 0.5f),
                   kInside0 + step * (static_cast<float>(i / side) + 0.5f), 0.0f);
      if (!IsBlockedCell(p)) units.push_back(p);
    }
    if (static_cast<int>(units.size()) == count) return units;
  }
}

// The old search and the new one give the same cost for every cell.
bool SameTables(const Vec3& unit) {
  const GridCostMap table = GridPathSearch(unit, kDestination);
  const reference::Table peer = reference::Search(unit, kDestination);
  if (table.Size() != peer.size()) return false;
  for (const auto& [cell, cost] : peer) {
    float ours;
    if (!table.Cost(cell % GridCellsX, cell / GridCellsX, ours) || ours != cost) return false;
  }
  return true;
}

class World {
 public:
  explicit World(bool sealed) : sealed_(sealed) {
    LogConsoleHook = Quiet;
    const std::vector<uint8_t> body = tools::BuildMoveTreeBody(kWorld, kWorld, 9, tools::BlockedRects(Pocket(sealed)));
    root_ = LoadMoveTreeChunk(body.data(), body.size());
    BuildBlockedCells(kWorld, kWorld, 200, 200, root_);
    const std::vector<Vec3> sample = Spread(2000);
    for (size_t i = 0; i < sample.size(); i += 25) {
      if (!SameTables(sample[i])) {
        std::fprintf(stderr, "bench_navigation: the tables differ for the unit at %g, %g\n", sample[i].x, sample[i].y);
        std::abort();
      }
    }
  }
  ~World() {
    BuildBlockedCells(0, 0, 0, 0, nullptr);
    MoveTreeFree(root_);
    FreeGroupRouteState();
    PathSearchDebt = 0.0f;
    LogConsoleHook = nullptr;
  }
  bool Sealed() const { return sealed_; }

 private:
  bool sealed_;
  MoveTreeNode* root_ = nullptr;
};

// The grid of the one world asked for last.
World& TheWorld(bool sealed) {
  static std::unique_ptr<World> world;
  if (!world || world->Sealed() != sealed) {
    world.reset();
    world = std::make_unique<World>(sealed);
  }
  return *world;
}

size_t HeapInUse() { return mallinfo2().uordblks; }

void BM_GridSearchOutOfPocket(benchmark::State& state) {
  const bool sealed = state.range(0) != 0;
  TheWorld(sealed);
  const std::vector<Vec3> units = Spread(kPocketUnits);
  size_t next = 0, cells = 0;
  double ours = 0, peer = 0;
  for (auto _ : state) {
    const Vec3& unit = units[next];
    next = (next + 1) % units.size();
    auto start = std::chrono::steady_clock::now();
    {
      const GridCostMap table = GridPathSearch(unit, kDestination);
      cells += table.Size();
      benchmark::DoNotOptimize(table);
    }
    auto middle = std::chrono::steady_clock::now();
    {
      const reference::Table table = reference::Search(unit, kDestination);
      benchmark::DoNotOptimize(table);
    }
    peer += std::chrono::duration<double>(std::chrono::steady_clock::now() - middle).count();
    ours += std::chrono::duration<double>(middle - start).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["search_us"] = ours * 1e6 / n;
  state.counters["peer_search_us"] = peer * 1e6 / n;
  state.counters["search_per_peer"] = peer > 0 ? ours / peer : 0;
  state.counters["cells/table"] = static_cast<double>(cells) / n;
}

struct Run {
  int ticks = 0;         // until every unit made its first step (kMaxTicks: not all did)
  double tableMiB = 0;   // the most heap the tables held
  double seconds = 0;    // of the whole run
};

// Ticks of the whole order: the budget is paid back once a tick and every
// unit asks for its direction; units with a way step along it.
template <typename Repay, typename Ask>
Run Order(int count, Repay repay, Ask ask) {
  std::vector<Vec3> units = Spread(count);
  std::vector<bool> moved(units.size(), false);
  size_t waiting = units.size();
  const size_t heapBefore = HeapInUse();
  size_t heapMost = heapBefore;
  Run run;
  const auto start = std::chrono::steady_clock::now();
  for (run.ticks = 0; run.ticks < kMaxTicks && waiting > 0; ++run.ticks) {
    repay();
    for (size_t i = 0; i < units.size(); ++i) {
      Vec3 direction;
      ask(direction, units[i], static_cast<uint32_t>(100 + i));
      if (direction.z != kGridStepFollow) continue;
      units[i].x += direction.x * kStride;
      units[i].y += direction.y * kStride;
      if (!moved[i]) moved[i] = true, --waiting;
    }
    heapMost = std::max(heapMost, HeapInUse());
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.tableMiB = static_cast<double>(heapMost - heapBefore) / (1 << 20);
  return run;
}

void BM_UnitsOfOneOrder(benchmark::State& state) {
  TheWorld(false);
  const int count = static_cast<int>(state.range(0));
  Run ours, peer;
  for (auto _ : state) {
    GridPathCache.clear();
    PathSearchDebt = 0.0f;
    ours = Order(
        count, [] { RepayPathSearchDebt(); },
        [](Vec3& out, const Vec3& unit, uint32_t id) { GridPathDirection(out, unit, kDestination, id); });
    GridPathCache.clear();
    reference::Navigator navigator;
    peer = Order(
        count, [&] { navigator.Repay(); },
        [&](Vec3& out, const Vec3& unit, uint32_t id) { navigator.Direction(out, unit, kDestination, id); });
  }
  state.counters["ticks_until_all_move"] = ours.ticks;
  state.counters["peer_ticks_until_all_move"] = peer.ticks;
  state.counters["ticks_per_peer"] = peer.ticks ? double(ours.ticks) / peer.ticks : 0;
  state.counters["table_MiB"] = ours.tableMiB;
  state.counters["peer_table_MiB"] = peer.tableMiB;
  state.counters["table_per_peer"] = peer.tableMiB > 0 ? ours.tableMiB / peer.tableMiB : 0;
}

// Ticks of 500 units in the pocket: the worst and mean tick.
void BM_TicksUnderTheDebtBudget(benchmark::State& state) {
  TheWorld(state.range(0) != 0);
  constexpr int kTicks = 200;
  double worst = 0.0, total = 0.0;
  long ticks = 0, steered = 0, postponed = 0;
  const std::vector<Vec3> start = Spread(kPocketUnits);
  for (auto _ : state) {
    GridPathCache.clear();
    PathSearchDebt = 0.0f;
    std::vector<Vec3> units = start;
    for (int tick = 0; tick < kTicks; ++tick) {
      const auto begin = std::chrono::steady_clock::now();
      RepayPathSearchDebt();
      for (int i = 0; i < kPocketUnits; ++i) {
        Vec3 direction;
        GridPathDirection(direction, units[i], kDestination, static_cast<uint32_t>(100 + i));
        if (direction.z == kGridStepFollow) {
          units[i].x += direction.x * kStride;
          units[i].y += direction.y * kStride;
          ++steered;
        } else if (direction.z == kGridNoSearch) {
          ++postponed;
        }
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
      worst = std::max(worst, ms);
      total += ms;
      ++ticks;
    }
  }
  state.counters["worst_tick_ms"] = worst;
  state.counters["mean_tick_ms"] = total / static_cast<double>(ticks);
  state.counters["steered/tick"] = static_cast<double>(steered) / static_cast<double>(ticks);
  state.counters["postponed/tick"] = static_cast<double>(postponed) / static_cast<double>(ticks);
}

BENCHMARK(BM_GridSearchOutOfPocket)->ArgName("sealed")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UnitsOfOneOrder)->ArgName("units")->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_TicksUnderTheDebtBudget)->ArgName("sealed")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
