// Grid search on a 4,000-unit map (200 x 200 cells): 500 units stand in a
// walled pocket and are ordered to a point outside it. Range 0: the pocket
// has a gate, so every search finds a way out; range 1: it is sealed, so
// every search floods the whole outside without finding the unit (the worst
// case, repeated because an empty result is searched again).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "core/services/Log.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/GridNavigation.h"

namespace {

constexpr float kWorld = 4000.0f;
constexpr int kUnits = 500;
const Vec3 kDestination(3600, 3600, 0);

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

struct World {
  explicit World(bool sealed) {
    LogConsoleHook = Quiet;
    const std::vector<uint8_t> body = tools::BuildMoveTreeBody(kWorld, kWorld, 9, tools::BlockedRects(Pocket(sealed)));
    root = LoadMoveTreeChunk(body.data(), body.size());
    BuildBlockedCells(kWorld, kWorld, 200, 200, root);
    for (int i = 0; i < kUnits; ++i) {
      units.emplace_back(1650.0f + static_cast<float>(i % 25) * 28.0f, 1650.0f + static_cast<float>(i / 25) * 35.0f, 0.0f);
    }
  }
  ~World() {
    BuildBlockedCells(0, 0, 0, 0, nullptr);
    MoveTreeFree(root);
    FreeGroupRouteState();
    PathSearchDebt = 0.0f;
    LogConsoleHook = nullptr;
  }
  MoveTreeNode* root = nullptr;
  std::vector<Vec3> units;
};

void BM_GridSearchOutOfPocket(benchmark::State& state) {
  World world(state.range(0) != 0);
  size_t next = 0, cells = 0;
  for (auto _ : state) {
    const GridCostMap table = GridPathSearch(world.units[next], kDestination);
    cells += table.Size();
    next = (next + 1) % world.units.size();
    benchmark::DoNotOptimize(table);
  }
  state.counters["searches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["cells/table"] = static_cast<double>(cells) / static_cast<double>(state.iterations());
}

// Ticks of the whole army: the debt is paid back once a tick and every unit
// asks for its direction; units with a way step along it.
void BM_TicksUnderTheDebtBudget(benchmark::State& state) {
  World world(state.range(0) != 0);
  constexpr int kTicks = 200;
  double worst = 0.0, total = 0.0;
  long ticks = 0, steered = 0, postponed = 0;
  for (auto _ : state) {
    GridPathCache.clear();
    PathSearchDebt = 0.0f;
    std::vector<Vec3> units = world.units;
    for (int tick = 0; tick < kTicks; ++tick) {
      const auto start = std::chrono::steady_clock::now();
      RepayPathSearchDebt();
      for (int i = 0; i < kUnits; ++i) {
        Vec3 direction;
        GridPathDirection(direction, units[i], kDestination, static_cast<uint32_t>(100 + i));
        if (direction.z == kGridStepFollow) {
          units[i].x += direction.x * 2.0f;
          units[i].y += direction.y * 2.0f;
          ++steered;
        } else if (direction.z == kGridNoSearch) {
          ++postponed;
        }
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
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

BENCHMARK(BM_GridSearchOutOfPocket)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TicksUnderTheDebtBudget)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
