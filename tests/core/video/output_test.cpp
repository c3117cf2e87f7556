// A video on a real sound output (SDL's dummy driver, which consumes sound in
// real time on its own thread) and the real clock: it lasts as long as its
// sound and shows its frames in order.
#include <chrono>

#include "VideoFixture.h"

namespace {

using namespace videotest;

using VideoOutputTest = VideoTest;

TEST_F(VideoOutputTest, AVideoPlaysByItsSoundOnARealOutput) {
  // The test forces SDL's dummy driver, which opens on every machine.
  ASSERT_FALSE(platform::SoundDevice::Open(nullptr)->IsNull()) << "SDL's dummy sound driver did not open";
  platform::SetClockSource(nullptr);
  tools::media::AviParams spec;
  spec.frameCount = 8;  // 0.8 seconds
  const std::string video = WriteVideo("video/intro.avi", spec);
  const auto start = std::chrono::steady_clock::now();
  PlayVideo(video.c_str());
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_GT(seconds, 0.7);
  EXPECT_LT(seconds, 5.0);
  EXPECT_FALSE(TheVideo().clockMode);
  ASSERT_FALSE(Flips().empty());
  int last = 0;
  for (const Flip& flip : Flips()) {
    EXPECT_GE(flip.shown, last);
    last = flip.shown;
  }
  // The picture follows the sound: on a starved machine the player skips the
  // frames whose time has passed, so the last one shown need not be the last
  // of the film; the frames still move on and never run past its end.
  EXPECT_GT(last, 0);
  EXPECT_LE(last, spec.frameCount - 1);
  EXPECT_EQ(TheWaveStream().next, tools::media::VideoLengthInSamples(spec));
}

}  // namespace
