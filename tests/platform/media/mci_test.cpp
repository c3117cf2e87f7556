// The music device "cdaudio" on generated track files, played on the null
// sound device with an injected clock; its notices reach an in-process window.
#include "platform/mci.h"

#include <atomic>
#include <cmath>

#include "MediaFixture.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/messages.h"
#include "tools/sound/WavWriter.h"

namespace {

using namespace platform;

// The injected time in nanoseconds, atomic because the sound device's thread may read it while a
// test moves it. It is not set back between tests, so time only moves forward.
std::atomic<uint64_t> gNow{5'000'000'000ull};
uint64_t TestClock() { return gNow.load(); }

// The two parameters of a kMsgMusicNotify message as the window received them: how the play ended,
// and the device it belongs to.
struct Notice {
  uintptr_t flags;
  intptr_t device;
};
std::vector<Notice> gNotices;

// Runs inside DispatchMessage, so a notice shows up in gNotices only after Pump. Recorded or not,
// the message still goes on to the default procedure.
intptr_t RecordNotices(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgMusicNotify) gNotices.push_back({first, second});
  return DefaultWindowProcedure(window, message, first, second);
}

constexpr double kTrackSeconds = 0.2;
// A track of 0.2 seconds takes about 20 of these steps. A notice can only be noticed at the end of
// a step, so the tests compare times with a margin of a few steps.
constexpr double kStepSeconds = 0.01;

class MciTest : public mediatest::MediaTest {
 protected:
  // The base goes first because it makes the folder that becomes the game folder here. The old
  // game folder is read before it is replaced, so that TearDown can put it back.
  void SetUp() override {
    MediaTest::SetUp();
    previousFolder_ = GameFolder();
    SetGameFolder(folder);
    SetClockSource(&TestClock);
    gNotices.clear();
    ASSERT_TRUE(RegisterWindowClass({"MciProbe", 0, RecordNotices}));
    window_ = CreateWindow("MciProbe", "probe", 0, 0, 0, 10, 10, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  // The device is closed while its window and the test clock are still in place; a test that has
  // closed it already just gets an error here, which is ignored. The game folder is put back
  // before the base deletes the test's folder.
  void TearDown() override {
    MciSendString("close cdaudio", nullptr, 0, nullptr);
    DestroyWindow(window_);
    UnregisterWindowClass("MciProbe");
    SetClockSource(nullptr);
    SetGameFolder(previousFolder_);
    MediaTest::TearDown();
  }

  // The name is built with a fixed "track0", so the numbers must have one digit: 3 becomes
  // music/track03.wav.
  void WriteTracks(std::initializer_list<int> tracks, double seconds = kTrackSeconds) {
    std::filesystem::create_directories(Path("music"));
    for (int track : tracks) WriteTrack("music/track0" + std::to_string(track) + ".wav", seconds);
  }

  // Passes no answer buffer, so it suits commands whose result code is all that matters. The
  // window is where a play with "notify" sends its notice.
  uint32_t Send(const std::string& command, WindowHandle window = nullptr) {
    return MciSendString(command.c_str(), nullptr, 0, window);
  }
  std::string Status(const std::string& what) {
    char answer[50] = {};
    EXPECT_EQ(MciSendString(("status cdaudio " + what).c_str(), answer, sizeof answer, nullptr), kMciSuccess);
    return answer;
  }
  // Takes messages until the queue is empty and dispatches each, which is what brings the posted
  // notices to RecordNotices.
  void Pump() {
    Message message;
    while (PeekMessage(&message, true)) DispatchMessage(message);
  }
  // Lets the clock run in small steps until a notice arrives; the seconds it
  // took, or -1 after limit seconds. Every status command looks at the play
  // at once, so the result does not depend on the device's own thread.
  double RunUntilNotice(double limit = 3.0) {
    // Within a step the order matters: the clock moves, the status command lets the device see
    // that a range has ended, and Pump delivers the notice. Notices left from an earlier play
    // would end the loop after its first step, so callers clear gNotices first.
    for (double elapsed = 0; elapsed < limit;) {
      gNow += static_cast<uint64_t>(kStepSeconds * 1e9);
      elapsed += kStepSeconds;
      Status("mode");
      Pump();
      if (!gNotices.empty()) return elapsed;
    }
    return -1;
  }
  // Unlike RunUntilNotice, this does not stop at a notice; whatever was posted on the way is
  // delivered once, after the last step.
  void Run(double seconds) {
    for (double elapsed = 0; elapsed < seconds; elapsed += kStepSeconds) {
      gNow += static_cast<uint64_t>(kStepSeconds * 1e9);
      Status("mode");
    }
    Pump();
  }

  WindowHandle window_ = nullptr;
  std::string previousFolder_;
};

// Without a music folder the device does not open, and the other commands then find no device.
// Once a track exists it opens, with command and device matched in any case.
TEST_F(MciTest, TheDeviceOpensOnlyOverTrackFiles) {
  EXPECT_EQ(Send("open cdaudio"), kMciErrorDeviceNotReady);
  EXPECT_EQ(Send("status cdaudio mode"), kMciErrorInvalidDevice);
  EXPECT_EQ(Send("play cdaudio from 1"), kMciErrorInvalidDevice);
  EXPECT_EQ(Send("open waveaudio"), kMciErrorInvalidDevice);
  EXPECT_EQ(Send(""), kMciErrorUnrecognizedCommand);
  EXPECT_EQ(MciSendString(nullptr, nullptr, 0, nullptr), kMciErrorUnrecognizedCommand);
  WriteTracks({1});
  EXPECT_EQ(Send("OPEN CDAudio"), kMciSuccess);
  // A second open is refused, not counted: one close is enough to end the device, and the next
  // close finds none.
  EXPECT_EQ(Send("open cdaudio"), kMciErrorDeviceOpen);
  EXPECT_EQ(Send("eject cdaudio"), kMciErrorUnrecognizedCommand);
  EXPECT_EQ(Send("close cdaudio"), kMciSuccess);
  EXPECT_EQ(Send("close cdaudio"), kMciErrorInvalidDevice);
}

// Only files for tracks 2 and 4 exist, yet the disc has 4 tracks, since the highest number decides
// and not the number of files.
TEST_F(MciTest, TheDiscHasAsManyTracksAsTheHighestTrackFile) {
  std::filesystem::create_directories(Path("Music"));
  WriteTrack("Music/Track02.FLAC", kTrackSeconds);
  WriteTrack("Music/track04.wav", kTrackSeconds);
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  EXPECT_EQ(Send("set cdaudio time format tmsf"), kMciSuccess);
  EXPECT_EQ(Send("set cdaudio time format milliseconds"), kMciErrorUnrecognizedKeyword);
  EXPECT_EQ(Status("number of tracks"), "4");
  EXPECT_EQ(Status("mode "), "stopped");
  // "stopped" needs eight bytes with its terminator. An answer that does not fit is an error, not
  // a shortened text.
  char tiny[3];
  EXPECT_EQ(MciSendString("status cdaudio mode", tiny, sizeof tiny, nullptr), kMciErrorParameterOverflow);
  EXPECT_EQ(Send("status cdaudio volume"), kMciErrorUnrecognizedKeyword);
  // Track 1 has no file: it cannot be played; track 2 is found in any case.
  EXPECT_EQ(Send("play cdaudio from 1 to 2"), kMciErrorHardware);
  // The end track is not part of the range: "from 2 to 3" plays track 2 alone, so it does not
  // matter that track 3 has no file.
  EXPECT_EQ(Send("play cdaudio from 2 to 3"), kMciSuccess);
  EXPECT_EQ(Status("mode"), "playing");
}

// The length of the play tells which file was chosen: the Ogg track lasts 0.2 seconds, the WAV of
// the same number 0.6.
TEST_F(MciTest, AnOggTrackIsTakenBeforeOtherFilesOfItsNumber) {
  WriteTracks({1, 2}, 3 * kTrackSeconds);
  WriteTrack("music/track01.ogg", kTrackSeconds);
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 1 to 2 notify", window_), kMciSuccess);
  EXPECT_NEAR(RunUntilNotice(), kTrackSeconds, 0.05);
}

// The range ends where the "to" track begins, so "from 1 to 2" lasts one track, 0.2 seconds. The
// notice carries the outcome in its first parameter and the device number in its second.
TEST_F(MciTest, APlayEndsWithASuccessNoticeWhereItsRangeEnds) {
  WriteTracks({1, 2, 3});
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 1 to 2 notify", window_), kMciSuccess);
  EXPECT_EQ(Status("mode"), "playing");
  EXPECT_NEAR(RunUntilNotice(), kTrackSeconds, 0.025);
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_EQ(gNotices[0].flags, kMciNotifySuccessful);
  EXPECT_EQ(gNotices[0].device, kCdAudioDeviceId);
  EXPECT_EQ(Status("mode"), "stopped");

  // Without "to" the play goes on to the end of the disc: tracks 2 and 3.
  gNotices.clear();
  ASSERT_EQ(Send("play cdaudio from 2 notify", window_), kMciSuccess);
  EXPECT_NEAR(RunUntilNotice(), 2 * kTrackSeconds, 0.025);
  EXPECT_EQ(gNotices[0].flags, kMciNotifySuccessful);
}

// The clock stands still through the first half, so both notices come from the commands
// themselves: the second play supersedes the first, and the stop aborts the second.
TEST_F(MciTest, PlaysCutShortAreSupersededOrAborted) {
  WriteTracks({1, 2});
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 1 to 2 notify", window_), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 2 notify", window_), kMciSuccess);
  Pump();
  ASSERT_EQ(gNotices.size(), 1u);
  EXPECT_EQ(gNotices[0].flags, kMciNotifySuperseded);
  ASSERT_EQ(Send("stop cdaudio"), kMciSuccess);
  Pump();
  ASSERT_EQ(gNotices.size(), 2u);
  EXPECT_EQ(gNotices[1].flags, kMciNotifyAborted);
  EXPECT_EQ(Status("mode"), "stopped");

  // A play without "notify" ends without a notice.
  gNotices.clear();
  // The window is given although "notify" is missing, which shows that the word asks for the
  // notice and not the window. The run of 0.4 seconds is twice the range, so the play is over by
  // then.
  ASSERT_EQ(Send("play cdaudio from 1 to 2", window_), kMciSuccess);
  Run(2 * kTrackSeconds);
  EXPECT_EQ(Status("mode"), "stopped");
  EXPECT_TRUE(gNotices.empty());
}

// On a disc of three tracks "from" may be 1 to 3, and "to" must be greater than "from" and no more
// than 3. Track 3 is therefore played by leaving "to" out, since "from 3 to 4" is refused. Text
// that is no number, a missing number and one of eight digits count as bad integers instead.
TEST_F(MciTest, PositionsOutsideTheDiscAreRefused) {
  WriteTracks({1, 2, 3});
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  struct Case {
    const char* command;
    uint32_t result;
  } cases[] = {
      {"play cdaudio from 0", kMciErrorOutOfRange},
      {"play cdaudio from 4", kMciErrorOutOfRange},
      {"play cdaudio from 3 to 4", kMciErrorOutOfRange},
      {"play cdaudio from 2 to 2", kMciErrorOutOfRange},
      {"play cdaudio from 3 to 1", kMciErrorOutOfRange},
      {"play cdaudio from x", kMciErrorBadInteger},
      {"play cdaudio from", kMciErrorBadInteger},
      {"play cdaudio from 99999999", kMciErrorBadInteger},
      {"play cdaudio loudly", kMciErrorUnrecognizedKeyword},
      {"play cdaudio from 3", kMciSuccess},
      {"play cdaudio from 2 to 3", kMciSuccess},
      {"play cdaudio", kMciSuccess},
  };
  // The commands run in order on the same open device, so the last three plays each follow one
  // that is still going on.
  for (const Case& c : cases) EXPECT_EQ(Send(c.command), c.result) << c.command;
}

// Track 1 lasts 0.6 seconds and is stopped after 0.2, which leaves 0.4 up to track 2. A play that
// started over would take 0.6 and miss the margin.
TEST_F(MciTest, APlayWithoutFromGoesOnWhereTheLastOneStopped) {
  WriteTracks({1, 2}, 3 * kTrackSeconds);
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 1 to 2"), kMciSuccess);
  Run(kTrackSeconds);
  ASSERT_EQ(Send("stop cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio to 2 notify", window_), kMciSuccess);
  EXPECT_NEAR(RunUntilNotice(), 2 * kTrackSeconds, 0.03);
}

// Text, and two small files whose 1 Hz would be stretched to gigabytes at
// the device's rate.
TEST_F(MciTest, ATrackThatCannotBeDecodedFailsItsPlay) {
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"music/track02.wav", std::string(3000, 'x')},
      {"music/track02.flac", tools::media::MakeConstantFlac(1, tools::media::kLongestFlacFrame, 99, 65535)},
      {"music/track02.wav", tools::sound::MakeWav(std::vector<int16_t>(2000, 99), 1, 1)},
  };
  // Each round builds the music folder anew, since the files share track number 2 and one left
  // from the round before could be taken instead.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(Path("music"));
    WriteTracks({1, 3});
    mediatest::WriteBytes(Path(c.name), c.bytes);
    ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
    mediatest::gReported.clear();
    // The first track of a range is opened while the command runs, so its failure comes back as
    // the result of the play.
    EXPECT_EQ(Send("play cdaudio from 2 to 3", window_), kMciErrorHardware);
    EXPECT_TRUE(Reported(c.name));

    // Met on the way: track 1 plays, then the play ends in failure.
    gNotices.clear();
    // When the bad track comes second, the command succeeds and track 1 plays in full. The failure
    // notice arrives after 0.2 seconds and the play stops there, without going on to track 3.
    ASSERT_EQ(Send("play cdaudio from 1 notify", window_), kMciSuccess);
    EXPECT_NEAR(RunUntilNotice(), kTrackSeconds, 0.025);
    ASSERT_FALSE(gNotices.empty());
    EXPECT_EQ(gNotices[0].flags, kMciNotifyFailure);
    EXPECT_EQ(Status("mode"), "stopped");
    ASSERT_EQ(Send("close cdaudio"), kMciSuccess);
  }
}

// A missing file differs from a damaged one: track 2 is passed over and the play still ends in
// success, after the 0.4 seconds of tracks 1 and 3.
TEST_F(MciTest, ATrackWithoutAFileInsideARangeIsLeftOut) {
  WriteTracks({1, 3});
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 1 notify", window_), kMciSuccess);
  EXPECT_NEAR(RunUntilNotice(), 2 * kTrackSeconds, 0.025);
  EXPECT_EQ(gNotices[0].flags, kMciNotifySuccessful);
}

// The test seam of the media trace: each track of a play is named when it
// begins, the first and those the play goes on to alike.
TEST_F(MciTest, EveryTrackThatBeginsToPlayIsNamedInTheMediaTrace) {
  // The trace lies in the test's own folder and is deleted with it.
  const std::string trace = Path("trace.txt");
  ASSERT_EQ(setenv("OSTREL_MEDIA_TRACE", trace.c_str(), 1), 0);
  WriteTracks({1, 3, 4});
  ASSERT_EQ(Send("open cdaudio"), kMciSuccess);
  ASSERT_EQ(Send("play cdaudio from 3 notify", window_), kMciSuccess);
  // The time does not matter here; this only carries the play through track 4 to the end of the
  // disc.
  RunUntilNotice();
  unsetenv("OSTREL_MEDIA_TRACE");
  // The whole file is compared, so a line for track 1, which was not played, or a track named
  // twice would fail as well.
  EXPECT_EQ(mediatest::ReadBytes(trace), "music " + Path("music/track03.wav") + "\nmusic " + Path("music/track04.wav") + "\n");
}

}  // namespace
