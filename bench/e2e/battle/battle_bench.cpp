// Frames per second of a full battle (40 squads, 2,000 entities of map18's
// library, see BattleGame.h) played by the game on the real render component
// (OpenGL through Mesa's llvmpipe), at 1024 x 768 and 1920 x 1080. Run it on
// a screen large enough for both (LP_NUM_THREADS sets llvmpipe's threads):
//   cmake/with-xvfb 1920x1080x24 build/bench/e2e/battle/bench_battle
// Each resolution plays the same battle from its start: the mission is
// started anew, kWarmTicks ticks without frames bring the fronts closer,
// kWarmPasses passes let the textures and shaders settle, then each
// iteration is one timed pass of the mission loop (300, or --battle_passes).
// The render leaves a flipped frame to llvmpipe's threads while the next
// pass ticks, so a pass's time is that of passes in a row: the battle's
// passes and their peer's run in turns of kRunPasses, each run ending with
// its last frame shown within its time.
// The counters:
//   fps               passes a second
//   triangles         triangles a frame, from the render component's own count
//   draw_calls        draw calls a frame
//   host_share        the share of the pass in the entities' think and update
//   lists_share       in filling the deferred lists (terrain, entities, particles)
//   render_share      in the render: the clear, the lists and the console
//                     drawn (first the last frame read back and shown, once
//                     llvmpipe has finished it), and the flip
//   present_share     the flip alone (a part of render_share)
//   interface_share   in the messages and the interface over the view
//   world_share       in the rest of the tick (sounds, terrain, detection, water)
//   other_share       in the keyboard's camera and the window's messages
//   per_peer          the pass's time over that of its peer run beside it: the
//                     game's frame of the same view with nothing on the
//                     ground (the terrain, and the interface over it as in
//                     the battle; peer_triangles a frame) and its flip. It
//                     says what the battle's units and simulation cost on top
//                     of the ground they stand on: 1 would mean nothing.
//   cpu_ms            processor time of a pass, all threads (llvmpipe's
//                     rasterizer threads and the game's), which a loaded
//                     machine stretches far less than the wall-clock time
//   main_cpu_ms       the part of it on the game's own thread
//   cpu_per_peer      cpu_ms over the peer's
//   entities_before   in the world when the timing starts
//   entities_after    and when it ends (the dead are gone)
// The program ends with 1 when the battle cannot start, a resolution is
// refused or nothing is drawn, so that its brief run in the test suite can fail.
#include <benchmark/benchmark.h>
#include <time.h>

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

constexpr int kWarmTicks = 100;  // 0.4 s of game time: the fronts close in
constexpr int kWarmPasses = 20;
constexpr int kDefaultPasses = 300;
constexpr int kRunPasses = 25;  // passes in a row of the battle, then of its peer
constexpr const char* kPassesFlag = "--battle_passes=";

battle::BattleGame* TheBattle = nullptr;
bool Failed = false;

// Processor seconds spent so far by the whole process
// (CLOCK_PROCESS_CPUTIME_ID) or by this thread (CLOCK_THREAD_CPUTIME_ID).
double ProcessorSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The time of each part of the pass, as the game's marks divide it, and the
// processor time of the game's thread in it.
struct PhaseTimes {
  double seconds[kFramePhaseCount] = {};
  double cpu[kFramePhaseCount] = {};
  FramePhase current = FramePhase::Done;
  Clock::time_point since = Clock::now();
  double cpuSince = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
};
PhaseTimes Phases;

void OnPhase(FramePhase phase) {
  const Clock::time_point now = Clock::now();
  const double cpu = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
  Phases.seconds[static_cast<int>(Phases.current)] += std::chrono::duration<double>(now - Phases.since).count();
  Phases.cpu[static_cast<int>(Phases.current)] += cpu - Phases.cpuSince;
  Phases.current = phase;
  Phases.since = now;
  Phases.cpuSince = cpu;
}

// What the render drew in some passes, and the processor time they took.
struct Drawn {
  uint64_t frames = 0, triangles = 0, drawCalls = 0;
  double cpu = 0, mainCpu = 0;
  void Add(const RenderStatistics& before, const RenderStatistics& after) {
    frames += after.frames - before.frames;
    triangles += after.triangles - before.triangles;
    drawCalls += after.drawCalls - before.drawCalls;
  }
  double PerFrame(uint64_t count) const { return frames ? static_cast<double>(count) / static_cast<double>(frames) : 0; }
};

// The seconds of one call of a pass, and what it drew; the last of a run
// shows its frame.
double Timed(void (battle::BattleGame::*pass)(), Drawn& drawn, bool endsRun) {
  const RenderStatistics before = TheBattle->Statistics();
  const double cpu = ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID), mainCpu = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
  const Clock::time_point start = Clock::now();
  (TheBattle->*pass)();
  if (endsRun) {
    // The run's last readback is the render's, as every other pass's.
    if (FramePhaseHook != nullptr) FramePhaseHook(FramePhase::Render);
    TheBattle->ShowFlipped();
    if (FramePhaseHook != nullptr) FramePhaseHook(FramePhase::Done);
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  drawn.cpu += ProcessorSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
  drawn.mainCpu += ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID) - mainCpu;
  drawn.Add(before, TheBattle->Statistics());
  return seconds;
}

void Fail(benchmark::State& state, const std::string& why) {
  Failed = true;
  state.SkipWithError(why.c_str());
}

void BM_BattleFrame(benchmark::State& state) {
  const int32_t width = static_cast<int32_t>(state.range(0)), height = static_cast<int32_t>(state.range(1));
  if (TheBattle == nullptr) return Fail(state, "the battle did not start");
  if (!TheBattle->SetResolution(width, height)) return Fail(state, "the render refused the resolution");
  std::string error;
  if (!TheBattle->BeginBattle(error)) return Fail(state, error);
  if (TheBattle->Entities() != battle::kEntities) return Fail(state, "the battle has not 2,000 entities");
  TheBattle->Advance(kWarmTicks);
  for (int k = 0; k < kWarmPasses; ++k) TheBattle->Pass();
  const int32_t entitiesBefore = TheBattle->Entities();

  Phases = PhaseTimes{};
  const double presentBefore = TheBattle->PresentSeconds();
  const double presentCpuBefore = TheBattle->PresentCpuSeconds();
  TheBattle->ShowFlipped();
  Drawn battle, terrain;
  double passes = 0, peers = 0;
  int64_t done = 0, inRun = 0;
  for (auto _ : state) {
    ++done;
    const bool endsRun = ++inRun == kRunPasses || done == state.max_iterations;
    FramePhaseHook = OnPhase;
    Phases.since = Clock::now();
    Phases.cpuSince = ProcessorSeconds(CLOCK_THREAD_CPUTIME_ID);
    const double pass = Timed(&battle::BattleGame::Pass, battle, endsRun);
    OnPhase(FramePhase::Done);
    FramePhaseHook = nullptr;
    state.SetIterationTime(pass);
    passes += pass;
    if (!endsRun) continue;
    for (int64_t k = 1; k <= inRun; ++k) peers += Timed(&battle::BattleGame::TerrainPass, terrain, k == inRun);
    inRun = 0;
  }
  const double present = TheBattle->PresentSeconds() - presentBefore;
  const int32_t entitiesAfter = TheBattle->Entities();
  TheBattle->EndBattle();
  if (battle.frames == 0 || passes <= 0) return Fail(state, "no frame was presented");
  if (battle.triangles == 0) return Fail(state, "the frames drew no triangles");

  state.counters["fps"] = static_cast<double>(state.iterations()) / passes;
  state.counters["triangles"] = battle.PerFrame(battle.triangles);
  state.counters["draw_calls"] = battle.PerFrame(battle.drawCalls);
  state.counters["peer_triangles"] = terrain.PerFrame(terrain.triangles);
  const struct {
    const char* name;
    FramePhase phase;
  } shares[] = {{"host_share", FramePhase::Host},   {"lists_share", FramePhase::Lists},
                {"render_share", FramePhase::Render}, {"interface_share", FramePhase::Interface},
                {"world_share", FramePhase::World}, {"other_share", FramePhase::Done}};
  const double n = static_cast<double>(state.iterations());
  for (const auto& s : shares) {
    state.counters[s.name] = Phases.seconds[static_cast<int>(s.phase)] / passes;
    state.counters[std::string(s.name, std::strlen(s.name) - 6) + "_cpu_ms"] =
        Phases.cpu[static_cast<int>(s.phase)] * 1e3 / n;
  }
  state.counters["present_share"] = present / passes;
  state.counters["per_peer"] = peers > 0 ? passes / peers : 0;
  state.counters["cpu_ms"] = battle.cpu * 1e3 / n;
  state.counters["main_cpu_ms"] = battle.mainCpu * 1e3 / n;
  state.counters["cpu_per_peer"] = terrain.cpu > 0 ? battle.cpu / terrain.cpu : 0;
  state.counters["peer_cpu_ms"] = terrain.cpu * 1e3 / n;
  state.counters["peer_main_cpu_ms"] = terrain.mainCpu * 1e3 / n;
  state.counters["present_cpu_ms"] = (TheBattle->PresentCpuSeconds() - presentCpuBefore) * 1e3 / n;
  state.counters["entities_before"] = entitiesBefore;
  state.counters["entities_after"] = entitiesAfter;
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
