// The play list on the real music device: the device's notices reach the
// main window's procedure as messages, which hands them to PlaylistNotify,
// and the next track starts. Null sound device, injected clock.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Common/CDAudio/Playlist.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "tests/support/GameFolder.h"
#include "tools/media/MediaWriter.h"

namespace {

using namespace platform;

// Counts nanoseconds: RunUntilPlays adds 10,000,000 for each step of 0.01 s. It is not set back
// between tests, so time only moves forward through the whole run.
std::atomic<uint64_t> gNow{7'000'000'000ull};
uint64_t TestClock() { return gNow.load(); }

std::vector<std::string> gPlays;

// Forwards to the device and keeps the play commands.
uint32_t RecordingSender(const char* command, char* answer, uint32_t size, WindowHandle window) {
  // Only commands that begin with "play" are kept, so the opening, status and stop commands do not
  // count towards RunUntilPlays.
  if (std::string(command).rfind("play", 0) == 0) gPlays.push_back(command);
  return MciSendString(command, answer, size, window);
}

// Twenty steps of the test clock. Three plays need two tracks to end, about 0.4 s, well inside the
// default limit of 3 s.
constexpr double kTrackSeconds = 0.2;

class MusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Made());
    SetClockSource(&TestClock);
    gPlays.clear();
    TheMciSender = RecordingSender;
    ThePlaylistPlayer = CdPlayer{};
    ASSERT_TRUE(RegisterWindowClass({"MusicProbe", 0, MainWindowProc}));
    window_ = CreateWindow("MusicProbe", "Ostrel", 0, 0, 0, 640, 480, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    // The player shuts down while its window and the recorder still exist; the window then goes
    // before its class is unregistered.
    PlaylistShutdown();
    TheMciSender = MciSendString;
    DestroyWindow(window_);
    UnregisterWindowClass("MusicProbe");
    SetClockSource(nullptr);
  }

  // The number is put straight after "track0", so the file names have two digits only for 1 to 9
  // tracks. Each track has its own pitch: track 3 is 660 Hz.
  void WriteContent(int tracks, const std::string& table) {
    std::filesystem::create_directories(folder_ + "/music");
    std::filesystem::create_directories(folder_ + "/scripts");
    for (int track = 1; track <= tracks; ++track) {
      const auto samples = tools::media::ToneSamples(220.0 * track, kTrackSeconds, 44100, 2);
      std::string error;
      ASSERT_TRUE(tools::media::WriteMusicTrack(folder_ + "/music/track0" + std::to_string(track) + ".flac", samples, 2,
                                                44100, &error))
          << error;
    }
    std::ofstream(folder_ + "/scripts/playlist.txt", std::ios::binary) << "name\ttrack\r\n" << table;
  }

  // Lets the clock run until the player has sent count play commands in
  // all; false when that takes more than limit seconds of the clock.
  bool RunUntilPlays(size_t count, double limit = 3.0) {
    for (double elapsed = 0; elapsed < limit; elapsed += 0.01) {
      gNow += 10'000'000;
      char mode[50];
      // The answer is not looked at. The query reaches the device after the clock has moved and
      // before the messages are pumped, so a notice posted by then is delivered in this same step.
      MciSendString("status cdaudio mode", mode, sizeof mode, nullptr);
      PumpMessages();
      if (gPlays.size() >= count) return true;
    }
    return false;
  }

  WindowHandle window_ = nullptr;
  test_support::GameFolder game_{"music"};
  // Refers into game_, which therefore has to be declared before it.
  const std::string& folder_ = game_.path();
};

TEST_F(MusicTest, NoticesThroughTheMainWindowAdvanceTheTracks) {
  WriteContent(3, "MainMenu\t1\t3\r\n");
  PlaylistInit(window_);
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  ASSERT_TRUE(RunUntilPlays(3));
  // Track 1 plays up to the start of track 2. Track 3 is the last of the three, so its command
  // names no end, and after it the list wraps to track 1.
  EXPECT_EQ(gPlays, (std::vector<std::string>{"play cdaudio from 1 to 2 notify", "play cdaudio from 3 notify",
                                              "play cdaudio from 1 to 2 notify"}));
}

TEST_F(MusicTest, SelectingAnotherListStartsItFromItsFirstTrack) {
  WriteContent(3, "MainMenu\t1\r\nbriefing\t2\t3\r\n");
  PlaylistInit(window_);
  PlaylistSelect("MainMenu");
  PlaylistPlay();
  // The clock has not moved since the first play, so track 1 is cut off at its start. The list
  // then begins at its own entry 0, track 2, and the third play is the step on to track 3.
  PlaylistSelect("briefing");
  PlaylistPlay();
  ASSERT_TRUE(RunUntilPlays(3));
  EXPECT_EQ(gPlays, (std::vector<std::string>{"play cdaudio from 1 to 2 notify", "play cdaudio from 2 to 3 notify",
                                              "play cdaudio from 3 notify"}));
}

}  // namespace
