// Start-up to shutdown of the demo installation, run by hand under a display
// (xvfb-run -a build/bench/e2e/startup/bench_startup). The phases are timed
// as their first log lines arrive in console.log; the fixed waits of the
// start-up log window (1000 ms after the system check opens it, 500 ms after
// the core load closes it, 1000 ms while the components unload) are reported
// apart, so that what the code costs can be read beside them.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_run.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Phase {
  const char* counter;
  const char* line;  // the line that ends the phase
  int occurrence;    // which appearance of it
};

const Phase kPhases[] = {
    {"console", "Console now logged.\n", 1},
    {"system_check", "sysinit: checking memory map...\n", 1},
    {"core_load", "Testing Processor Speed...\n", 1},
    {"scripts_and_render", "Initializing console GUI...", 1},
    {"resources", ">> graphics <<", 2},
    {"videos_input_sound", ".Shell initialized\n", 1},
    {"shutdown_start", "Cycle End\n", 1},
};
constexpr double kFixedWaitSeconds = 1.0 + 0.5 + 1.0;

bool Reached(const std::string& log, const Phase& p) {
  size_t at = 0;
  for (int i = 0; i < p.occurrence; ++i) {
    at = log.find(p.line, at);
    if (at == std::string::npos) return false;
    at += 1;
  }
  return true;
}

void BM_StartupToShutdown(benchmark::State& state) {
  std::vector<double> totals(std::size(kPhases), 0.0);
  for (auto _ : state) {
    e2e::GameFolder game("bench");
    const std::string program = (game.path() / "ostrel").string();
    const auto start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(game.path().c_str()) != 0) _exit(127);
      setenv("OSTREL_UNATTENDED", "1", 1);
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    std::vector<double> seen(std::size(kPhases), -1.0);
    int status = 0;
    for (;;) {
      const bool ended = waitpid(pid, &status, WNOHANG) != 0;
      const std::string log = game.Read("console.log");
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      for (size_t i = 0; i < std::size(kPhases); ++i)
        if (seen[i] < 0 && Reached(log, kPhases[i])) seen[i] = now;
      if (ended) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(total);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) state.SkipWithError("the game did not end with code 0");
    double previous = 0.0;
    for (size_t i = 0; i < std::size(kPhases); ++i) {
      const double at = seen[i] < 0 ? previous : seen[i];
      totals[i] += at - previous;
      previous = at;
    }
  }
  for (size_t i = 0; i < std::size(kPhases); ++i)
    state.counters[kPhases[i].counter] = benchmark::Counter(totals[i], benchmark::Counter::kAvgIterations);
  state.counters["fixed_waits"] = kFixedWaitSeconds;
}

BENCHMARK(BM_StartupToShutdown)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
