// Frames per second of a full battle (40 squads, 2,000 entities of map18's
// library, see BattleGame.h) played by the game on the real render component
// (OpenGL through Mesa's llvmpipe), at 1024 x 768 and 1920 x 1080. Run it on
// a screen large enough for both (LP_NUM_THREADS sets llvmpipe's threads):
//   cmake/with-xvfb 1920x1080x24 build/bench/e2e/battle/bench_battle
// Each iteration is one pass of the mission loop, its time the pass's own.
// The counters:
//   fps               passes a second
//   triangles         triangles a frame, from the render component's own count
//   draw_calls        draw calls a frame
//   host_share        the share of the pass in the entities' think and update
//   lists_share       in filling the deferred lists (terrain, entities, particles)
//   render_share      in the render (the clear, the lists and the console drawn, the flip)
//   interface_share   in the messages and the interface over the view
//   world_share       in the rest of the tick (sounds, terrain, detection, water)
//   other_share       in the keyboard's camera and the window's messages
//   per_peer          the pass's time over that of its peer run beside it: a
//                     frame of the same view with the terrain alone through
//                     the same lists and flip. It says how many terrain-only
//                     frames the battle's units and simulation cost on top:
//                     1 would mean they cost nothing.
//   entities          in the world at the end
// Each resolution plays the same battle from its start: the mission is
// started anew, then kWarmPasses passes let the textures, the shaders and
// the first orders settle before the timed passes (300, or --battle_passes). The program ends with 1 when
// the battle cannot start or a resolution is refused, so that its short run
// in the test suite can fail.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/e2e/battle/BattleGame.h"
#include "core/shell/FramePhases.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmPasses = 20;
constexpr int kDefaultPasses = 300;
constexpr const char* kPassesFlag = "--battle_passes=";

battle::BattleGame* TheBattle = nullptr;
bool Failed = false;

// The time of each part of the pass, as the game's marks divide it.
struct PhaseTimes {
  double seconds[kFramePhaseCount] = {};
  FramePhase current = FramePhase::Done;
  Clock::time_point since = Clock::now();
};
PhaseTimes Phases;

void OnPhase(FramePhase phase) {
  const Clock::time_point now = Clock::now();
  Phases.seconds[static_cast<int>(Phases.current)] += std::chrono::duration<double>(now - Phases.since).count();
  Phases.current = phase;
  Phases.since = now;
}

double Seconds(void (battle::BattleGame::*pass)()) {
  const Clock::time_point start = Clock::now();
  (TheBattle->*pass)();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void Fail(benchmark::State& state, const char* why) {
  Failed = true;
  state.SkipWithError(why);
}

void BM_BattleFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  if (TheBattle == nullptr) return Fail(state, "the battle did not start");
  if (!TheBattle->SetResolution(width, height)) return Fail(state, "the render refused the resolution");
  std::string error;
  if (!TheBattle->BeginBattle(error)) {
    static std::string why;
    why = error;
    return Fail(state, why.c_str());
  }
  if (TheBattle->Entities() != battle::kEntities) return Fail(state, "the battle has not 2,000 entities");
  for (int k = 0; k < kWarmPasses; ++k) TheBattle->Pass();

  Phases = PhaseTimes{};
  const RenderStatistics before = TheBattle->Statistics();
  double passes = 0, peers = 0;
  uint64_t peerFrames = 0, peerTriangles = 0, peerCalls = 0;
  for (auto _ : state) {
    FramePhaseHook = OnPhase;
    Phases.since = Clock::now();
    const double pass = Seconds(&battle::BattleGame::Pass);
    OnPhase(FramePhase::Done);
    FramePhaseHook = nullptr;
    state.SetIterationTime(pass);
    passes += pass;
    const RenderStatistics beforePeer = TheBattle->Statistics();
    peers += Seconds(&battle::BattleGame::TerrainPass);
    const RenderStatistics afterPeer = TheBattle->Statistics();
    peerFrames += afterPeer.frames - beforePeer.frames;
    peerTriangles += afterPeer.triangles - beforePeer.triangles;
    peerCalls += afterPeer.drawCalls - beforePeer.drawCalls;
  }
  const RenderStatistics after = TheBattle->Statistics();
  const int32_t entities = TheBattle->Entities();
  TheBattle->EndBattle();
  const double frames = static_cast<double>(after.frames - before.frames - peerFrames);
  if (frames <= 0 || passes <= 0) return Fail(state, "no frame was presented");
  const double triangles = static_cast<double>(after.triangles - before.triangles - peerTriangles) / frames;
  if (triangles <= 0) return Fail(state, "the frames drew no triangles");

  state.counters["fps"] = static_cast<double>(state.iterations()) / passes;
  state.counters["triangles"] = triangles;
  state.counters["draw_calls"] = static_cast<double>(after.drawCalls - before.drawCalls - peerCalls) / frames;
  state.counters["peer_triangles"] = peerFrames ? static_cast<double>(peerTriangles) / static_cast<double>(peerFrames) : 0;
  const struct {
    const char* name;
    FramePhase phase;
  } shares[] = {{"host_share", FramePhase::Host},   {"lists_share", FramePhase::Lists},
                {"render_share", FramePhase::Render}, {"interface_share", FramePhase::Interface},
                {"world_share", FramePhase::World}, {"other_share", FramePhase::Done}};
  for (const auto& s : shares) state.counters[s.name] = Phases.seconds[static_cast<int>(s.phase)] / passes;
  state.counters["per_peer"] = peers > 0 ? passes / peers : 0;
  state.counters["entities"] = entities;
}

}  // namespace

// --battle_passes=N (before the benchmark's own flags) sets the timed passes
// of each resolution; the test suite's brief run takes 1.
int main(int argc, char** argv) {
  int passes = kDefaultPasses;
  int kept = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(kPassesFlag, 0) == 0) passes = std::max(1, std::atoi(arg.c_str() + std::strlen(kPassesFlag)));
    else argv[kept++] = argv[i];
  }
  argc = kept;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& [width, height] : {std::pair{1024, 768}, std::pair{1920, 1080}})
    benchmark::RegisterBenchmark("BM_BattleFrame", BM_BattleFrame)
        ->Args({width, height})
        ->Iterations(passes)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  battle::BattleGame game;
  std::string error;
  if (game.Start(error)) {
    TheBattle = &game;
  } else {
    std::fprintf(stderr, "bench_battle: %s\n", error.c_str());
    Failed = true;
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  TheBattle = nullptr;
  game.Stop();
  return Failed ? 1 : 0;
}
