// The main window under a real X server: keys and clicks injected with
// xdotool reach the main window procedure as the system's messages, the
// clicks through the mouse device and its worker thread. Positions are not
// checked: the game integrates its own cursor from the motion. Clicks on a
// busy main thread reach Mousekeys once each.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "../console/ConsoleFixture.h"
#include "core/window/MainWindow.h"
#include "core/input/Mouse.h"
#include "platform/clock.h"
#include "platform/messages.h"
#include "platform/mouse.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;
using test_support::WaitUntil;

struct Arrived {
  uint32_t message;
  uintptr_t first;
  intptr_t second;
};
std::vector<Arrived> gArrived;
std::vector<std::string> gMousekeys;

intptr_t Watch(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  gArrived.push_back({message, first, second});
  return MainWindowProc(window, message, first, second);
}

int32_t RecordMousekeys(float button, float state) {
  gMousekeys.push_back(std::to_string(int(button)) + " " + std::to_string(int(state)));
  return 1;
}

bool IsInput(uint32_t m) {
  return m == kMsgKeyDown || m == kMsgKeyUp || m == kMsgSysKeyDown || m == kMsgSysKeyUp ||
         (m >= kMsgLButtonDown && m <= kMsgRButtonUp);
}

class MainWindowInputTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    ScreenWidth = 640;
    ScreenHeight = 480;
    ASSERT_TRUE(MakeMainWindow());
    ASSERT_TRUE(BringWindowToFront(MainWindow));
    SetWindowProcedure(MainWindow, Watch);
    // The window is active and the window system has told it that the
    // pointer is inside; clicks before that are lost on their way.
    ASSERT_TRUE(WaitUntil(
        [] { return GetActiveWindow() == MainWindow && SDL_GetMouseFocus() == NativeWindowOf(MainWindow); }, Pump))
        << "the X server activates it and the pointer enters it";
    TheInput = new iohandler(MainWindow);
    ASSERT_NE(TheInput->Mouse(), nullptr) << "the mouse device works under the X server";
    ASSERT_TRUE(TheInput->Mouse()->Running());
    ASSERT_EQ(console().Register2op("Mousekeys", RecordMousekeys), 0);
    gArrived.clear();
    gMousekeys.clear();  // an earlier test's clicks reached Mousekeys too
  }
  void TearDown() override {
    delete TheInput;
    TheInput = nullptr;
    DestroyMainWindow();
    ConsoleTest::TearDown();
  }
  static void Pump() {
    PumpMessages();
    SleepMilliseconds(2);
  }
  // Runs xdotool, then pumps until the main window has seen count more input
  // messages (or the deadline passed).
  std::vector<Arrived> Inject(const std::string& arguments, size_t count) {
    EXPECT_EQ(std::system(("xdotool " + arguments).c_str()), 0) << arguments;
    std::vector<Arrived> input;
    WaitUntil(
        [&] {
          for (const Arrived& a : gArrived)
            if (IsInput(a.message)) input.push_back(a);
          gArrived.clear();
          return input.size() >= count;
        },
        Pump);
    return input;
  }
};

TEST_F(MainWindowInputTest, KeysAndClicksArriveAsTheSystemsMessages) {
  // No window has the focus, so the active main window gets system keys.
  auto keys = Inject("key a", 2);
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].message, kMsgSysKeyDown);
  EXPECT_EQ(keys[0].first, uintptr_t{'A'});
  EXPECT_EQ(KeyScanCode(keys[0].second), 30);
  EXPECT_EQ(keys[1].message, kMsgSysKeyUp);
  EXPECT_EQ(KeyScanCode(keys[1].second), 30);
  EXPECT_TRUE(keys[1].second & kKeyGoingUp);

  auto press = Inject("keydown shift", 1);
  ASSERT_EQ(press.size(), 1u);
  EXPECT_EQ(KeyScanCode(press[0].second), 42);
  EXPECT_EQ(TheInput->IsKeyDown("LEFTSHIFT"), 1);
  Inject("keyup shift", 1);
  EXPECT_EQ(TheInput->IsKeyDown("LEFTSHIFT"), 0);

  // Clicks come from the mouse worker, with the buttons held and the cursor.
  struct Step {
    const char* xdotool;
    uint32_t message;
    uintptr_t buttons;
  } steps[] = {
      {"mousedown 1", kMsgLButtonDown, kMouseLeft},
      {"mousedown 3", kMsgRButtonDown, kMouseLeft | kMouseRight},
      {"mouseup 3", kMsgRButtonUp, kMouseLeft},
      {"mouseup 1", kMsgLButtonUp, 0},
  };
  for (const Step& step : steps) {
    auto clicks = Inject(step.xdotool, 1);
    ASSERT_EQ(clicks.size(), 1u) << step.xdotool;
    EXPECT_EQ(clicks[0].message, step.message) << step.xdotool;
    EXPECT_EQ(clicks[0].first, step.buttons) << step.xdotool;
    EXPECT_EQ(clicks[0].second, PackPoint(MouseX, MouseY)) << step.xdotool;
  }
  EXPECT_EQ(gMousekeys, (std::vector<std::string>{"1 1", "2 1", "2 0", "1 0"}));

  // Alt+F4 closes by the default handling, which only sets Exit.
  Exit = 0;
  Inject("key alt+F4", 4);
  EXPECT_EQ(Exit, 1);
  EXPECT_TRUE(IsWindow(MainWindow));
}

// Clicks while the main thread is busy, as in a slow frame of a battle: it
// looks at its messages a tenth of a second apart. The press and the
// release of a quick click come together, and the press's message waits
// for the main thread while the release is read. Mousekeys hears each
// press and each release once (a second release would be a second order to
// the selected squad); once the worker is idle again, nothing more comes.
TEST_F(MainWindowInputTest, ClicksOnABusyMainThreadReachMousekeysOnceEach) {
  constexpr int kFrameMs = 100, kClicks = 8;
  const auto slowFrame = [] {
    PumpMessages();
    SleepMilliseconds(kFrameMs);
  };
  std::vector<std::string> expected;
  for (int k = 0; k < kClicks; ++k) {
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    ASSERT_TRUE(WaitUntil([&] { return gMousekeys.size() >= expected.size() + 2; }, slowFrame)) << "click " << k;
    expected.insert(expected.end(), {"1 1", "1 0"});
    const uint32_t idle = TheInput->Mouse()->IdleWakeUps();
    ASSERT_TRUE(WaitUntil([&] { return TheInput->Mouse()->IdleWakeUps() > idle; }, slowFrame));
  }
  EXPECT_EQ(gMousekeys, expected);
}

TEST_F(MainWindowInputTest, DeactivationUnacquiresTheMouseAndActivationAcquiresItAgain) {
  MouseDevice* device = TheInput->Mouse()->Device();
  ASSERT_TRUE(device->Exclusive());
  SendMessage(MainWindow, kMsgActivate, kInactive, 0);
  EXPECT_FALSE(device->Acquired());
  // Without an exclusive mouse, the pointer's clicks reach the window directly.
  auto clicks = Inject("click 1", 2);
  ASSERT_EQ(clicks.size(), 2u);
  EXPECT_EQ(clicks[0].message, kMsgLButtonDown);
  EXPECT_EQ(clicks[1].message, kMsgLButtonUp);
  SendMessage(MainWindow, kMsgActivate, kActive, 0);
  EXPECT_TRUE(device->Exclusive());
}

}  // namespace
