// BM_VideoDecodeAndDraw: decoding and drawing a 640x480 video frame by frame
// onto a drawing context, as the player does: frames per second against the
// video's own frame rate ("times_real_time" above 1 keeps up). Arguments: the
// codec (0 MJPEG, 1 MPEG-4 part 2) and the width of the screen it is
// stretched to.
//
// BM_VideoPlayback: PlayVideo of a 15 fps film through render.so at
// 1920x1080, with its sound on SDL's audio (the dummy driver unless another
// is asked for), as the game plays its intro: the flips the player asks for
// and the swaps the render makes, a second of video, and the processor time
// the whole process spends for each second of video, against the processor
// time of decoding and stretching each of its frames once (the least a
// player can do; "cpu_per_least" 1.0: nothing beyond it). Needs a display:
//   xvfb-run -s "-screen 0 1920x1080x24" build/bench/core/video/bench_video
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <sys/resource.h>

#include <chrono>

#include <filesystem>
#include <memory>
#include <string>

#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"
#include "core/video/Video.h"
#include "core/window/MainWindow.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "tools/media/MediaWriter.h"
#include "tools/render-demo/RenderLoader.h"

// Every swap of the render's window, counted on the way to SDL's own.
namespace {
long gSwaps = 0;
}
extern "C" void SDL_GL_SwapWindow(SDL_Window* window) {
  using Swap = void (*)(SDL_Window*);
  static const auto real = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
  ++gSwaps;
  real(window);
}

namespace {

constexpr int kWidth = 640, kHeight = 480, kFramesPerSecond = 25, kFrames = 50;
constexpr int kFilmFramesPerSecond = 15, kFilmFrames = 60;
constexpr int kScreenWidth = 1920, kScreenHeight = 1080;

// A folder with one generated video per codec and a 15 fps film of the same
// size (the game folder while it lives), removed at exit.
class Videos {
 public:
  Videos() {
    char pattern[] = "/tmp/ostrel-bench-video-XXXXXX";
    folder_ = mkdtemp(pattern) ? pattern : "/tmp";
    platform::SetGameFolder(folder_);
    for (int codec = 0; codec < 2; ++codec) {
      tools::media::AviParams spec;
      spec.width = kWidth;
      spec.height = kHeight;
      spec.framesPerSecond = kFramesPerSecond;
      spec.frameCount = kFrames;
      spec.detail = true;
      spec.codec = codec ? tools::media::VideoCodec::Mpeg4 : tools::media::VideoCodec::Mjpeg;
      tools::media::WriteAvi(folder_ + "/" + Name(codec), spec);
      if (codec == 0) {
        spec.framesPerSecond = kFilmFramesPerSecond;
        spec.frameCount = kFilmFrames;
        tools::media::WriteAvi(folder_ + "/" + Film(), spec);
      }
    }
  }
  static const char* Film() { return "film.avi"; }
  ~Videos() { std::filesystem::remove_all(folder_); }
  static std::string Name(int codec) { return codec ? "mpeg4.avi" : "mjpeg.avi"; }

 private:
  std::string folder_;
};

void BM_VideoDecodeAndDraw(benchmark::State& state) {
  static Videos videos;
  const int codec = static_cast<int>(state.range(0));
  const int screenWidth = static_cast<int>(state.range(1));
  const int screenHeight = screenWidth * 3 / 4;
  if (!VideoOpen(Videos::Name(codec).c_str())) {
    state.SkipWithError("the video cannot be opened");
    return;
  }
  auto surface = platform::Surface::Create(screenWidth, screenHeight);
  platform::DeviceContext dc(*surface);
  const Rect32 screen{0, 0, screenWidth, screenHeight};
  int frame = 0;
  for (auto _ : state) {
    TheVideo().currentTime = frame * 1000 / kFramesPerSecond;
    VideoDrawFrame(&dc, screen);
    benchmark::DoNotOptimize(surface->Pixels()[0]);
    frame = (frame + 1) % (kFrames - 1);
  }
  VideoClose();
  state.counters["frames_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["times_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / kFramesPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_VideoDecodeAndDraw)->Args({0, 640})->Args({1, 640})->Args({0, 1024})->Unit(benchmark::kMillisecond);

long gFlips = 0;
PFN_gfxFlip gRenderFlip = nullptr;
int32_t CountedFlip() {
  ++gFlips;
  return gRenderFlip();
}

double ProcessSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

void BM_VideoPlayback(benchmark::State& state) {
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  static Videos videos;
  static tools::RenderLoader* loader = [] {
    auto* l = new tools::RenderLoader;
    std::string error;
    if (!l->Open(RENDER_DIR, error) || !l->Table().gfxInit() ||
        !l->Table().gfxSetVideoMode(kScreenWidth, kScreenHeight, 32))
      return static_cast<tools::RenderLoader*>(nullptr);
    return l;
  }();
  if (!loader) {
    state.SkipWithError("no render component (run under xvfb-run)");
    return;
  }
  CoreLinkTable& table = loader->Table();
  MainWindow = static_cast<platform::WindowHandle>(table.mainWindow);
  gfxGetActiveSurf = table.gfxGetActiveSurf;
  gRenderFlip = table.gfxFlip;
  gfxFlip = CountedFlip;
  ScreenWidth = kScreenWidth;
  ScreenHeight = kScreenHeight;
  VideoInit();
  double wall = 0, cpu = 0;
  long flips = 0, swaps = 0;
  for (auto _ : state) {
    table.gfxClearBuffer(0);
    gFlips = gSwaps = 0;
    const double cpuBefore = ProcessSeconds();
    const auto start = std::chrono::steady_clock::now();
    PlayVideo(Videos::Film());
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpu += ProcessSeconds() - cpuBefore;
    flips += gFlips;
    swaps += gSwaps;
  }
  // The least: each frame decoded and stretched once onto a surface of the
  // screen's size.
  double least = 0;
  if (VideoOpen(Videos::Film())) {
    auto surface = platform::Surface::Create(kScreenWidth, kScreenHeight);
    platform::DeviceContext dc(*surface);
    const Rect32 screen{0, 0, kScreenWidth, kScreenHeight};
    const double before = ProcessSeconds();
    for (int frame = 0; frame + 1 < kFilmFrames; ++frame) {
      TheVideo().currentTime = frame * 1000 / kFilmFramesPerSecond;
      VideoDrawFrame(&dc, screen);
    }
    least = ProcessSeconds() - before;
    VideoClose();
  }
  VideoExit();
  gfxFlip = nullptr;
  const double seconds = double(state.iterations()) * kFilmFrames / kFilmFramesPerSecond;
  state.counters["video_s"] = seconds;
  state.counters["wall_per_video_s"] = wall / seconds;
  state.counters["flips/s"] = double(flips) / wall;
  state.counters["swaps/s"] = double(swaps) / wall;
  state.counters["cpu_cores"] = cpu / wall;
  state.counters["least_cores"] = least * double(state.iterations()) / wall;
  state.counters["cpu_per_least"] = least > 0 ? cpu / (least * double(state.iterations())) : 0;
}
BENCHMARK(BM_VideoPlayback)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

}  // namespace
