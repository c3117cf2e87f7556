// Decoding and drawing a 640x480 video frame by frame onto a drawing
// context, as the player does: frames per second against the video's own
// frame rate ("times_real_time" above 1 keeps up). Arguments: the codec
// (0 MJPEG, 1 MPEG-4 part 2) and the width of the screen it is stretched to.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/video/Video.h"
#include "platform/files.h"
#include "platform/gdi.h"
#include "platform/surface.h"
#include "tools/media/MediaWriter.h"

namespace {

constexpr int kWidth = 640, kHeight = 480, kFramesPerSecond = 25, kFrames = 50;

// A folder with one generated video per codec, removed at exit.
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
    }
  }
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

}  // namespace
