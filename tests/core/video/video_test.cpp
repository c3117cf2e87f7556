// PlayVideo on generated AVI files with the null sound device: the frame on
// the screen follows the sound, keys end a video or do not, and a video
// without usable sound, with a damaged stream or without a drawing context
// still ends.
#include <algorithm>
#include <set>
#include <thread>

#include "VideoFixture.h"
#include "core/video/MediaLog.h"
#include "platform/media.h"
#include "platform/virtual_keys.h"

namespace {

using namespace videotest;
using tools::media::AviParams;

constexpr int kFrames = 20, kFramesPerSecond = 10;
constexpr int64_t kTwoSecondsOfSound = 44100;  // at 22050 samples per second

// The frame a sound position shows: one ahead of the frame of its time; the
// frame after the last is never there, so the last one stays.
int FrameForSound(int64_t samples, uint32_t rate = 22050) {
  const int64_t ms = (samples * 1000 + rate / 2) / rate;
  return static_cast<int>(std::min<int64_t>(ms * kFramesPerSecond / 1000 + 1, kFrames - 1));
}

// Flips that a video of that many seconds takes at one flip per kFrameStep.
double FlipsFor(double seconds) { return seconds * 1e9 / kFrameStep; }

TEST_F(VideoTest, TheFrameShownFollowsTheSoundPlayed) {
  PlayVideo(WriteVideo("Video/Intro.AVI", AviParams{}).c_str());
  ASSERT_FALSE(Flips().empty());
  std::set<int> shown;
  int64_t lastPosition = 0;
  for (const Flip& flip : Flips()) {
    if (flip.soundPosition < 0) continue;
    EXPECT_EQ(flip.shown, FrameForSound(flip.soundPosition)) << flip.soundPosition;
    EXPECT_GE(flip.soundPosition, lastPosition);
    lastPosition = flip.soundPosition;
    shown.insert(flip.shown);
  }
  // Every sample was played (the device closes only once its last buffer
  // has come back), every frame after the first was shown, and the video
  // lasted as long as its sound.
  EXPECT_EQ(TheWaveStream().next, kTwoSecondsOfSound);
  EXPECT_EQ(TheWaveStream().end, kTwoSecondsOfSound);
  EXPECT_GT(lastPosition, kTwoSecondsOfSound - 22050 * 7 / 1000 - 1);
  EXPECT_EQ(shown.size(), static_cast<size_t>(kFrames - 1));
  EXPECT_NEAR(static_cast<double>(Flips().size()), FlipsFor(2.0), 3);
  EXPECT_EQ(platform::GetWindowProcedure(MainWindow), &MainProcedure);
  EXPECT_FALSE(VideoIsPlaying());
  EXPECT_EQ(TheWaveStream().device, 0u);
  EXPECT_FALSE(VideoSkipAll);
}

// Each frame is drawn onto the surface once: a mark left on it after a flip
// is still there at the next flip while the frame stays, and gone once the
// next frame was drawn.
TEST_F(VideoTest, EachFrameIsDrawnOnce) {
  constexpr uint32_t kMark = 0xFF123456u;
  int kept = 0, overdrawn = 0, wrong = 0;
  int lastShown = -2;
  render().afterFlip = [&](size_t) {
    platform::Surface& s = *render().pixels;
    uint32_t& corner = s.Row(kScreenHeight - 1)[kScreenWidth - 1];
    const int shown = Flips().back().shown;
    if (lastShown != -2) {
      const bool markThere = corner == kMark;
      if (shown == lastShown) {
        markThere ? ++kept : ++wrong;
      } else {
        markThere ? ++wrong : ++overdrawn;
      }
    }
    lastShown = shown;
    corner = kMark;
  };
  PlayVideo(WriteVideo("video/intro.avi", AviParams{}).c_str());
  EXPECT_EQ(wrong, 0);
  EXPECT_GE(overdrawn, kFrames - 3) << "every new frame was drawn";
  EXPECT_GT(kept, 200) << "most flips show a frame already there";
}

TEST_F(VideoTest, AVideoNameWithBackslashesFromTheGameFolderIsFound) {
  PlayVideo(WriteVideo("video/telmo.avi", AviParams{}).c_str());
  const size_t flips = Flips().size();
  EXPECT_GT(flips, 0u);
  PlayVideo("VIDEO\\Telmo.avi");
  EXPECT_GT(Flips().size(), flips);
  // The installation's video folder may be absolute.
  PlayVideo((folder + "/VIDEO/TELMO.AVI").c_str());
  EXPECT_GT(Flips().size(), 2 * flips - 2);
}

TEST_F(VideoTest, KeysEndAVideoOnlyWhileTheyAreNotIgnored) {
  const std::string video = WriteVideo("video/intro.avi", AviParams{});
  struct Case {
    const char* what;
    uint32_t message;
    uintptr_t key;
    bool ignoreKeys;
    bool ends;
    bool skipsAll;
    intptr_t keyData = 1;  // one press, not down before
  } cases[] = {
      {"Escape", platform::kMsgKeyDown, platform::kVkEscape, false, true, true},
      {"Space", platform::kMsgKeyDown, platform::kVkSpace, false, true, false},
      {"Escape as a system key", platform::kMsgSysKeyDown, platform::kVkEscape, false, true, true},
      {"Escape ignored", platform::kMsgKeyDown, platform::kVkEscape, true, false, false},
      {"Space ignored", platform::kMsgKeyDown, platform::kVkSpace, true, false, false},
      {"another key", platform::kMsgKeyDown, 'A', false, false, false},
      {"a click", platform::kMsgLButtonDown, 1, false, false, false},
      {"a key going up", platform::kMsgKeyUp, platform::kVkEscape, false, false, false},
      // A key held down from the film before repeats into this one: its
      // press ended that film and acts no more.
      {"Escape held on", platform::kMsgKeyDown, platform::kVkEscape, false, false, false, platform::kKeyWasDown | 1},
      {"Space held on", platform::kMsgKeyDown, platform::kVkSpace, false, false, false, platform::kKeyWasDown | 1},
  };
  constexpr size_t kPressAt = 40;
  for (const Case& c : cases) {
    render().flips.clear();
    VideoSkipAll = false;
    VideoIgnoreKeys = c.ignoreKeys;
    render().afterFlip = [&](size_t flips) {
      if (flips == kPressAt) platform::PostMessage(MainWindow, c.message, c.key, c.keyData);
    };
    PlayVideo(video.c_str());
    if (c.ends) {
      EXPECT_LE(Flips().size(), kPressAt + 1) << c.what;
      EXPECT_LT(Flips().back().soundPosition, kTwoSecondsOfSound) << c.what;
    } else {
      EXPECT_NEAR(static_cast<double>(Flips().size()), FlipsFor(2.0), 3) << c.what;
    }
    EXPECT_EQ(VideoSkipAll, c.skipsAll) << c.what;
    EXPECT_EQ(platform::GetWindowProcedure(MainWindow), &MainProcedure) << c.what;
  }
}

TEST_F(VideoTest, TheVideoProcedureKeepsTheMainWindowAlive) {
  EXPECT_EQ(VideoWindowProc(MainWindow, platform::kMsgClose, 0, 0), 0);
  EXPECT_EQ(VideoWindowProc(MainWindow, platform::kMsgSetCursor, 0, 0), 0);
  EXPECT_TRUE(platform::IsWindow(MainWindow));
}

TEST_F(VideoTest, AVideoWithoutSoundIsNotShown) {
  AviParams silent;
  silent.sound = false;
  PlayVideo(WriteVideo("video/silent.avi", silent).c_str());
  EXPECT_TRUE(Flips().empty());
  EXPECT_FALSE(VideoIsPlaying());
  EXPECT_EQ(platform::GetWindowProcedure(MainWindow), &MainProcedure);
}

TEST_F(VideoTest, ASoundShorterThanTheVideoEndsItWhenTheSoundEnds) {
  AviParams spec;
  spec.soundSamples = kTwoSecondsOfSound / 2;
  PlayVideo(WriteVideo("video/short.avi", spec).c_str());
  EXPECT_NEAR(static_cast<double>(Flips().size()), FlipsFor(1.0), 3);
  EXPECT_NEAR(Flips().back().shown, 10, 1);
}

// A wave-out device that cannot be opened: the video runs on the clock.
class DeadWaveOut : public WaveOutApi {
 public:
  WaveDevice Open(const platform::SoundFormat&, platform::WindowHandle) override {
    ++opens;
    return 0;
  }
  void Close(WaveDevice) override {}
  bool Prepare(WaveDevice, WaveHeader&) override { return false; }
  void Unprepare(WaveDevice, WaveHeader&) override {}
  bool Write(WaveDevice, WaveHeader&) override { return false; }
  void Pause(WaveDevice) override {}
  void Restart(WaveDevice) override {}
  void Reset(WaveDevice) override {}
  bool Position(WaveDevice, WavePosition&) override { return false; }
  int opens = 0;
};

TEST_F(VideoTest, WithoutASoundDeviceTheClockTimesTheFrames) {
  DeadWaveOut dead;
  TheWaveOutApi = &dead;
  PlayVideo(WriteVideo("video/intro.avi", AviParams{}).c_str());
  EXPECT_EQ(dead.opens, 2);  // tried twice
  EXPECT_TRUE(TheVideo().clockMode);
  ASSERT_FALSE(Flips().empty());
  const uint64_t start = Flips().front().clock;
  for (const Flip& flip : Flips()) {
    const int64_t ms = static_cast<int64_t>(flip.clock - start) / 1000000;
    if (ms % 100 == 0) continue;  // the clock's float seconds may land either side
    EXPECT_EQ(flip.shown, std::min<int64_t>(ms / 100 + 1, kFrames - 1)) << ms;
  }
  // It ends once the clock has passed the end of the pictures.
  EXPECT_NEAR(static_cast<double>(Flips().size()), FlipsFor(2.0), 3);
  EXPECT_FALSE(VideoIsPlaying());
}

TEST_F(VideoTest, AVideoWithoutPicturesOnTheClockEndsWithItsSound) {
  DeadWaveOut dead;
  TheWaveOutApi = &dead;
  const std::string video = WriteVideo("video/intro.avi", AviParams{});
  // As if the pictures had no decoder: nothing to draw, and no end of the
  // pictures to pass.
  ASSERT_TRUE(VideoOpen(video.c_str()));
  TheVideo().frames.reset();
  VideoStart(MainWindow, 0);
  ASSERT_TRUE(VideoIsPlaying());
  for (int pass = 0; pass < 1000 && VideoIsPlaying(); ++pass) {
    VideoPresentFrame();
    VideoTick();
  }
  EXPECT_FALSE(VideoIsPlaying());
  EXPECT_NEAR(render().getDCCalls, FlipsFor(2.0), 3);
}

TEST_F(VideoTest, FilesThatCannotBePlayedAreLoggedAndSkipped) {
  std::filesystem::create_directories(folder + "/video");
  std::ofstream(folder + "/video/text.avi") << std::string(2000, 'x');
  PlayVideo("video/missing.avi");
  EXPECT_TRUE(Logged(folder + "/video/missing.avi"));
  PlayVideo("video/text.avi");
  EXPECT_TRUE(Logged(folder + "/video/text.avi"));
  PlayVideo("../outside.avi");
  EXPECT_TRUE(Logged("refused name ../outside.avi"));
  EXPECT_TRUE(Flips().empty());
  EXPECT_EQ(platform::GetWindowProcedure(MainWindow), &MainProcedure);
}

TEST_F(VideoTest, ADamagedFileEndsTheVideoWhereItBreaks) {
  const std::string video = WriteVideo("video/intro.avi", AviParams{});
  const std::string path = folder + "/" + video;
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  PlayVideo(video.c_str());
  EXPECT_GT(Flips().size(), 10u);
  EXPECT_LT(static_cast<double>(Flips().size()), FlipsFor(1.5));
  EXPECT_TRUE(Logged(path));
  EXPECT_FALSE(VideoIsPlaying());
}

TEST_F(VideoTest, AFailedDrawingContextSkipsTheFrameButNotTheTime) {
  render().failGetDC = true;
  PlayVideo(WriteVideo("video/intro.avi", AviParams{}).c_str());
  EXPECT_TRUE(Flips().empty());
  EXPECT_NEAR(render().getDCCalls, FlipsFor(2.0), 3);
}

TEST_F(VideoTest, FramesFillTheScreenRectangleTakenAtTheFirstFrame) {
  const std::string video = WriteVideo("video/intro.avi", AviParams{});
  render().afterFlip = [](size_t flips) {
    if (flips == 3) platform::PostMessage(MainWindow, platform::kMsgKeyDown, platform::kVkSpace, 1);
  };
  PlayVideo(video.c_str());
  const platform::Surface& s = *render().pixels;
  for (auto [x, y] : {std::pair{0, 0}, std::pair{kScreenWidth - 1, kScreenHeight - 1}, std::pair{320, 240}})
    EXPECT_EQ(s.PixelAt(x, y) >> 24, 0xFFu) << x << "," << y;
  ScreenWidth = 100;
  ScreenHeight = 50;
  PlayVideo(video.c_str());
  EXPECT_EQ(TheVideo().destination.right, kScreenWidth);
  EXPECT_EQ(TheVideo().destination.bottom, kScreenHeight);
}

TEST_F(VideoTest, LinesReportedOnAnotherThreadWaitForTheMainThread) {
  std::thread([&] { platform::MediaVideo::Open(folder + "/elsewhere.avi", 0); }).join();
  EXPECT_FALSE(Logged("elsewhere.avi"));
  std::thread([] { FlushMediaLog(); }).join();  // only the main thread logs
  EXPECT_FALSE(Logged("elsewhere.avi"));
  FlushMediaLog();
  EXPECT_TRUE(Logged(folder + "/elsewhere.avi"));
  test_support::LogCapture::Clear();
  FlushMediaLog();
  EXPECT_TRUE(test_support::LogCapture::Lines().empty());
}

}  // namespace
