// The console's two hot paths: running command lines (scripts, binds, the
// input line) and drawing the open panel every frame.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console/Console.h"
#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"
#include "platform/files.h"

namespace {

int32_t gOrders = 0;
int32_t gSpeed = 0;
float gScale = 0.0f;
Vec3 gPoint;
size_t gVertices = 0;

int32_t Order(float, float) { return ++gOrders; }
int32_t Pause() { return ++gOrders; }
void CountFan(const ScreenVertex*, int32_t count) { gVertices += static_cast<size_t>(count); }
int32_t SelectTexture(const char*) { return 1; }
void AlphaBlend(int32_t) {}

// A console of its own in a fresh folder, removed afterwards.
class BenchConsole {
 public:
  BenchConsole() {
    char pattern[] = "/tmp/ostrel-console-bench-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    platform::SetGameFolder(folder_);
    TheConsole = new Console;
  }
  ~BenchConsole() {
    delete TheConsole;
    TheConsole = nullptr;
    std::filesystem::remove_all(folder_);
  }

 private:
  std::string folder_;
};

// 10,000 lines of the kinds scripts and binds run: function calls,
// variables set and read, aliases, several commands to a line, binds defined.
void BM_Execute10000Lines(benchmark::State& state) {
  BenchConsole bench;
  TheConsole->Register2op("Mousekeys", Order);
  TheConsole->RegisterCommand("Pause", Pause);
  TheConsole->RegisterInt("speed", &gSpeed);
  TheConsole->RegisterFloat("scale", &gScale);
  TheConsole->RegisterVec3("point", &gPoint);
  TheConsole->Execute("alias order Mousekeys 1 0;Mousekeys 2 0", 0);
  const std::vector<std::string> lines = {
      "Mousekeys 1 0",      "speed 35",       "scale 1.5",          "order",
      "point 1 x 3",        "Pause; speed 2", "echo nothing to see", "bind F5 order",
      "MOUSEKEYS 2.5 7.25", "alias go Pause",
  };
  constexpr int kLines = 10000;
  for (auto _ : state) {
    for (int i = 0; i < kLines; ++i) TheConsole->Execute(lines[static_cast<size_t>(i) % lines.size()].c_str(), 0);
  }
  state.SetItemsProcessed(state.iterations() * kLines);
  benchmark::DoNotOptimize(gOrders);
}
BENCHMARK(BM_Execute10000Lines)->Unit(benchmark::kMillisecond);

// The open panel at 800x600: 24 scroll-back lines of 127 characters, the
// prompt and the input line, one fan per character.
void BM_DrawFullPanel(benchmark::State& state) {
  BenchConsole bench;
  ScreenWidth = 800.0f;
  ScreenHeight = 600.0f;
  const std::string line(kConsoleLineLength, 'W');
  for (int i = 0; i < kConsoleScrollbackLines; ++i) TheConsole->AddLine(line.c_str());
  gfxSetAsCurrent = SelectTexture;
  gfxEnableAlphaBlend = AlphaBlend;
  gfxTriangleFan = CountFan;
  TheConsole->SetSlideSpeed(kConsoleSlideStep);
  for (int i = 0; i < 15; ++i) TheConsole->Draw();
  gVertices = 0;
  for (auto _ : state) TheConsole->Draw();
  state.counters["vertices/frame"] = static_cast<double>(gVertices) / static_cast<double>(state.iterations());
  gfxSetAsCurrent = nullptr;
  gfxEnableAlphaBlend = nullptr;
  gfxTriangleFan = nullptr;
}
BENCHMARK(BM_DrawFullPanel);

}  // namespace
