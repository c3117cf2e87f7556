// The frame driver seam on the game's main window and its mouse worker. This
// program runs driven (it sets OSTREL_FRAME_DRIVER itself before anything
// reads it): its main thread pumps the messages as the game's loops do, and
// the test's end of the driver (tests/e2e/shell/frame_driver.h) runs on a
// thread of its own. The game connects once in its life, so each test is a
// ctest entry of its own.
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../console/ConsoleFixture.h"
#include "ArrivedMessages.h"
#include "core/input/Mouse.h"
#include "core/window/MainWindow.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/frame_driver.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"
#include "tests/e2e/shell/frame_driver.h"

namespace {

using namespace platform;

ArrivedMessages gArrivals;

intptr_t Watch(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  gArrivals.Add(message, first, second);
  return MainWindowProc(window, message, first, second);
}

// The entries run in one working folder, perhaps at once: each process
// has a socket of its own there.
const std::string kSocketName = "frames-" + std::to_string(getpid()) + ".sock";
const bool kDriven =
    setenv("OSTREL_FRAME_DRIVER", (std::filesystem::current_path() / kSocketName).c_str(), 1) == 0;

uint64_t ClockAt(uint64_t frames) { return kFrameClockStartNanos + frames * kDrivenFrameNanos; }

// The game's side: the main window with the input handler's mouse worker,
// pumped until the test's side is done; what the test's side does runs on
// its own thread meanwhile.
class DrivenGame : public ConsoleTest {
 protected:
  void Play(const std::function<void(e2e::FrameDriver&)>& test) {
    ASSERT_TRUE(kDriven);
    e2e::FrameDriver frames(std::filesystem::current_path(), kSocketName);
    std::atomic<bool> done{false};
    std::thread side([&] {
      test(frames);
      frames.Close();
      done = true;
    });
    ScreenWidth = 640;
    ScreenHeight = 480;
    bool made = MakeMainWindow() && BringWindowToFront(MainWindow);
    if (made) {
      SetWindowProcedure(MainWindow, Watch);
      TheInput = new iohandler(MainWindow);
      made = TheInput->Mouse() != nullptr;
    }
    if (made) TheInput->Mouse()->SetSpeedFactor(0);
    EXPECT_TRUE(made) << "the main window and its mouse";
    while (!done) {
      const uint64_t frame = InputFrame();
      passes_.push_back({frame, ClockNanos()});
      PumpMessages();
    }
    side.join();
    delete TheInput;
    TheInput = nullptr;
    DestroyMainWindow();
  }

  struct Pass {
    uint64_t frame, clock;
  };
  std::vector<Pass> passes_;  // each pass of the main thread: its frame and its clock
};

// The game holds at its first frame, and at each frame the test asks for;
// every frame counts the same time on every thread, however long it took,
// and the path searches are charged their fixed cost.
TEST_F(DrivenGame, HoldsWhereTheTestAsksOnTheClockOfItsFrames) {
  uint64_t heldAt = 0, clockThere = 0, laterAt = 0, clockLater = 0;
  Play([&](e2e::FrameDriver& frames) {
    ASSERT_TRUE(frames.Accept()) << frames.Error();
    heldAt = frames.Frame();
    clockThere = ClockNanos();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // a slow look at the held frame
    EXPECT_EQ(ClockNanos(), clockThere) << "the clock stands while the game holds";
    ASSERT_TRUE(frames.Run(4)) << frames.Error();
    laterAt = frames.Frame();
    clockLater = ClockNanos();
  });
  EXPECT_EQ(heldAt, 1u);
  EXPECT_EQ(clockThere, ClockAt(1));
  EXPECT_EQ(laterAt, 5u);
  EXPECT_EQ(clockLater, ClockAt(5));
  ASSERT_FALSE(passes_.empty());
  for (const Pass& p : passes_) EXPECT_EQ(p.clock, ClockAt(p.frame)) << "frame " << p.frame;
  EXPECT_EQ(WorkUnitNanos(), kFixedWorkUnitNanos);
}

// Keys and the mouse given for a frame reach the window in that frame, the
// clicks through the mouse worker; a motion and a press given together are
// one press where the motion led, as the worker reads them at once.
TEST_F(DrivenGame, InputReachesTheWindowInTheFrameItWasGivenFor) {
  Play([&](e2e::FrameDriver& frames) {
    ASSERT_TRUE(frames.Accept()) << frames.Error();
    EXPECT_TRUE(frames.Give("focus gained"));
    EXPECT_TRUE(frames.Give("key tap Return", 2));
    EXPECT_TRUE(frames.Give("move 30 20", 5));
    EXPECT_TRUE(frames.Give("button down left", 5));
    EXPECT_TRUE(frames.Give("button up left", 6));
    EXPECT_TRUE(frames.Give("button down right", 9));
    EXPECT_TRUE(frames.Give("button up right", 9));
    EXPECT_TRUE(frames.Run(15)) << frames.Error();
  });
  const auto frameOf = [&](std::initializer_list<uint32_t> messages) {
    const std::vector<Arrived> a = gArrivals.Of(messages);
    EXPECT_EQ(a.size(), 1u) << std::hex << *messages.begin();
    return a.empty() ? uint64_t{0} : a.front().frame;
  };
  EXPECT_EQ(frameOf({kMsgKeyDown, kMsgSysKeyDown}), 3u);
  EXPECT_EQ(frameOf({kMsgKeyUp, kMsgSysKeyUp}), 4u);
  EXPECT_EQ(frameOf({kMsgLButtonDown}), 6u);
  EXPECT_EQ(frameOf({kMsgLButtonUp}), 7u);
  EXPECT_EQ(frameOf({kMsgRButtonDown}), 10u);
  EXPECT_EQ(frameOf({kMsgRButtonUp}), 10u);
  const std::vector<Arrived> down = gArrivals.Of({kMsgLButtonDown});
  if (!down.empty()) {
    EXPECT_EQ(down.front().second, PackPoint(30, 20));
  }
  for (const Arrived& move : gArrivals.Of({kMsgMouseMove}))
    EXPECT_NE(move.frame, 6u) << "the motion given with the press made a message of its own";
}

// While the test drives, the window system's own keys are not the game's;
// a line the game cannot read is told to the test, and once the test has
// gone the game runs on by itself and takes the window system's input again.
TEST_F(DrivenGame, TheTestsLinesAreTheOnlyInputUntilItGoes) {
  uint64_t refusedAt = 0;
  std::string refused;
  Play([&](e2e::FrameDriver& frames) {
    ASSERT_TRUE(frames.Accept()) << frames.Error();
    EXPECT_TRUE(frames.Give("focus gained"));
    const auto press = [] {
      SDL_Event key{};
      key.type = SDL_KEYDOWN;
      key.key.windowID = 0;  // no window's: the native window's pump takes it
      key.key.keysym.scancode = SDL_SCANCODE_A;
      key.key.state = SDL_PRESSED;
      return SDL_PushEvent(&key) == 1;
    };
    EXPECT_TRUE(press());
    EXPECT_TRUE(frames.Run(3)) << frames.Error();
    refusedAt = frames.Frame();
    EXPECT_TRUE(frames.Give("jump", 1));
    EXPECT_FALSE(frames.Run(1));
    refused = frames.Error();
    // The driver goes with the refusal, and the game runs on by itself:
    // keys pressed from now on come.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (gArrivals.Of({kMsgKeyDown, kMsgSysKeyDown}).empty() && std::chrono::steady_clock::now() < end) {
      EXPECT_TRUE(press());
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
  });
  EXPECT_EQ(refused, R"(the game answered "refused line 1: unknown event "jump"")");
  const std::vector<Arrived> keys = gArrivals.Of({kMsgKeyDown, kMsgSysKeyDown});
  ASSERT_FALSE(keys.empty()) << "a key pressed once the test has gone";
  for (const Arrived& k : keys) EXPECT_GT(k.frame, refusedAt) << "the key pressed while the test drove is not the game's";
  EXPECT_FALSE(FrameDriverTakesInput());
  ASSERT_FALSE(passes_.empty());
  EXPECT_EQ(passes_.back().clock, ClockAt(passes_.back().frame)) << "the frame clock goes on";
}

}  // namespace
