// Start-up to shutdown of the demo installation, run by hand under a display
// (xvfb-run -a build/bench/e2e/startup/bench_startup). The phases are timed
// as their log lines arrive in console.log. The waits of the start-up log
// window (1000 ms after the system check opens it, 500 ms after the core load
// closes it, 1000 ms while the components unload) are measured between the
// lines around them and reported apart, with what is left of the run beside
// them ("code"). A line that never appears fails the run.
#include <benchmark/benchmark.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game_run.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Mark {
  const char* line;  // a line of the log
  int occurrence;    // which appearance of it
};

const Mark kMarks[] = {
    {"Console now logged.\n", 1},
    {"Initializing virtual drive space...\n", 1},
    {"sysinit: checking operation system version and platform id...\n", 1},
    {"sysinit: checking memory map...\n", 1},
    {"render: OpenGL render component connected\n", 1},
    {"Testing Processor Speed...\n", 1},
    {"Initializing console GUI...", 1},
    {">> graphics <<", 2},
    {".Shell initialized\n", 1},
    {"Cycle End\n", 1},
    {".Shell shutdown\n", 1},
    {"render: disconnected\n", 1},
    {"Console is now shutdown.\n", 1},
};
enum MarkIndex : size_t { kConsole, kDriveSpace, kOsCheck, kMemoryCheck, kRenderConnected, kProcessorSpeed,
                          kConsoleGui, kGraphics, kInitialized, kCycleEnd, kShutdown, kRenderDisconnected, kEnd };

// A phase runs from one mark to the next one named.
struct Span {
  const char* counter;
  MarkIndex from, to;
};

const Span kPhases[] = {
    {"console", kConsole, kConsole},  // from the start of the process
    {"system_check", kConsole, kMemoryCheck},
    {"core_load", kMemoryCheck, kProcessorSpeed},
    {"scripts_and_render", kProcessorSpeed, kConsoleGui},
    {"resources", kConsoleGui, kGraphics},
    {"videos_input_sound", kGraphics, kInitialized},
    {"shutdown_start", kInitialized, kCycleEnd},
    {"shutdown", kCycleEnd, kEnd},
};

// The lines around each fixed wait: the wait and nothing much else lies between.
const Span kWaits[] = {
    {"wait_log_window_open", kDriveSpace, kOsCheck},
    {"wait_log_window_close", kRenderConnected, kProcessorSpeed},
    {"wait_unload", kShutdown, kRenderDisconnected},
};

bool Reached(const std::string& log, const Mark& p) {
  size_t at = 0;
  for (int i = 0; i < p.occurrence; ++i) {
    at = log.find(p.line, at);
    if (at == std::string::npos) return false;
    at += 1;
  }
  return true;
}

void BM_StartupToShutdown(benchmark::State& state) {
  std::vector<double> phases(std::size(kPhases), 0.0), waits(std::size(kWaits), 0.0);
  double code = 0.0;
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
    std::vector<double> seen(std::size(kMarks), -1.0);
    int status = 0;
    for (;;) {
      const bool ended = waitpid(pid, &status, WNOHANG) != 0;
      const std::string log = game.Read("console.log");
      const double now = std::chrono::duration<double>(Clock::now() - start).count();
      for (size_t i = 0; i < std::size(kMarks); ++i)
        if (seen[i] < 0 && Reached(log, kMarks[i])) seen[i] = now;
      if (ended) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    const double total = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(total);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
      state.SkipWithError("the game did not end with code 0");
      return;
    }
    for (size_t i = 0; i < std::size(kMarks); ++i) {
      if (seen[i] >= 0) continue;
      static std::string missing;
      missing = std::string("the log never showed \"") + kMarks[i].line + "\"";
      state.SkipWithError(missing.c_str());
      return;
    }
    for (size_t i = 0; i < std::size(kPhases); ++i)
      phases[i] += seen[kPhases[i].to] - (i == 0 ? 0.0 : seen[kPhases[i].from]);
    double waited = 0.0;
    for (size_t i = 0; i < std::size(kWaits); ++i) {
      const double wait = seen[kWaits[i].to] - seen[kWaits[i].from];
      waits[i] += wait;
      waited += wait;
    }
    code += total - waited;
  }
  for (size_t i = 0; i < std::size(kPhases); ++i)
    state.counters[kPhases[i].counter] = benchmark::Counter(phases[i], benchmark::Counter::kAvgIterations);
  for (size_t i = 0; i < std::size(kWaits); ++i)
    state.counters[kWaits[i].counter] = benchmark::Counter(waits[i], benchmark::Counter::kAvgIterations);
  state.counters["code"] = benchmark::Counter(code, benchmark::Counter::kAvgIterations);
}

BENCHMARK(BM_StartupToShutdown)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
