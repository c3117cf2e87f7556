// The music device on a real sound output (SDL's dummy driver, which
// consumes sound in real time on its own thread): a track plays to its end
// by the real clock and the notice comes.
#include <chrono>
#include <thread>

#include "MediaFixture.h"
#include "platform/files.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/sound.h"

namespace {

using namespace platform;
using Clock = std::chrono::steady_clock;

std::vector<uintptr_t> gNotices;
intptr_t RecordNotices(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgMusicNotify) gNotices.push_back(first);
  return DefaultWindowProcedure(window, message, first, second);
}

using MusicOutputTest = mediatest::MediaTest;

TEST_F(MusicOutputTest, ATrackPlaysToItsEndOnARealOutput) {
  // The test forces SDL's dummy driver, which opens on every machine.
  ASSERT_FALSE(SoundDevice::Open(nullptr)->IsNull()) << "SDL's dummy sound driver did not open";
  const std::string previous = GameFolder();
  SetGameFolder(folder);
  std::filesystem::create_directories(Path("music"));
  WriteTrack("music/track01.ogg", 0.4);
  ASSERT_TRUE(RegisterWindowClass({"OutputProbe", 0, RecordNotices}));
  WindowHandle window = CreateWindow("OutputProbe", "probe", 0, 0, 0, 10, 10, nullptr);

  ASSERT_EQ(MciSendString("open cdaudio", nullptr, 0, nullptr), kMciSuccess);
  const auto start = Clock::now();
  ASSERT_EQ(MciSendString("play cdaudio from 1 notify", nullptr, 0, window), kMciSuccess);
  while (gNotices.empty() && Clock::now() - start < std::chrono::seconds(10)) {
    Message message;
    while (PeekMessage(&message, true)) DispatchMessage(message);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  ASSERT_EQ(gNotices, (std::vector<uintptr_t>{kMciNotifySuccessful}));
  EXPECT_GT(seconds, 0.35);
  MciSendString("close cdaudio", nullptr, 0, nullptr);
  DestroyWindow(window);
  UnregisterWindowClass("OutputProbe");
  SetGameFolder(previous);
}

}  // namespace
