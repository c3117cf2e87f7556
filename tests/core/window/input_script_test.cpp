// The input script seam: OSTREL_INPUT_SCRIPT's events reach the main window at
// their frames exactly as the window system's would, the clicks through the
// mouse device and its worker.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "../console/ConsoleFixture.h"
#include "ArrivedMessages.h"
#include "core/window/MainWindow.h"
#include "core/input/Mouse.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"
#include "tests/support/Deadline.h"

namespace {

using namespace platform;

ArrivedMessages gArrivals;
std::vector<std::string> gMousekeys;

intptr_t Watch(WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  if (message == kMsgSysKeyDown || message == kMsgSysKeyUp || message == kMsgChar || message == kMsgSysCommand ||
      message == kMsgLButtonDown || message == kMsgLButtonUp)
    gArrivals.Add(message, first, second);
  return MainWindowProc(window, message, first, second);
}

int32_t RecordMousekeys(float button, float state) {
  gMousekeys.push_back(std::to_string(int(button)) + " " + std::to_string(int(state)));
  return 1;
}

class InputScriptTest : public ConsoleTest {};

TEST_F(InputScriptTest, ScriptedEventsArriveAtTheirFrames) {
  WriteFile("input.txt",
            "# frame, event\n"
            "3 key down Return\n"
            "3 text x\n"
            "5 key up Return\n"
            "8 move 30 20\n"
            "10 button down left\n"
            "25 button up left\n"
            "45 close\n");
  setenv("OSTREL_INPUT_SCRIPT", PathOf("input.txt").c_str(), 1);
  ScreenWidth = 640;
  ScreenHeight = 480;
  ASSERT_TRUE(MakeMainWindow());
  ASSERT_TRUE(BringWindowToFront(MainWindow));
  SetWindowProcedure(MainWindow, Watch);
  TheInput = new iohandler(MainWindow);
  ASSERT_NE(TheInput->Mouse(), nullptr);
  TheInput->Mouse()->SetSpeedFactor(0);
  ASSERT_EQ(console().Register2op("Mousekeys", RecordMousekeys), 0);
  Exit = 0;
  const uint64_t start = InputFrame();
  ASSERT_LT(start, 3u) << "the script starts with the first frames of the run";
  // Frames go at a pace that leaves the mouse worker (another thread, on a
  // busy machine) time between the press, the release and the close. A
  // screen taking over in frame 3 drops the keys typed before it, not the
  // script's of its own frame.
  bool tookOver = false;
  EXPECT_TRUE(test_support::WaitUntil([] { return Exit == 1 && gArrivals.All().size() >= 6; }, [&tookOver] {
    if (!tookOver && InputFrame() == 3) {
      DiscardTypedKeys();
      tookOver = true;
    }
    PumpMessages();
    SleepMilliseconds(10);
  }));

  const std::vector<Arrived> arrived = gArrivals.All();
  ASSERT_GE(arrived.size(), 6u);
  EXPECT_EQ(arrived[0].message, kMsgSysKeyDown);
  EXPECT_EQ(arrived[0].first, kVkReturn);
  EXPECT_EQ(KeyScanCode(arrived[0].second), 28);
  EXPECT_EQ(arrived[0].frame, 3u);
  EXPECT_EQ(arrived[1].message, kMsgChar);
  EXPECT_EQ(arrived[1].first, uintptr_t{'x'});
  EXPECT_EQ(arrived[2].message, kMsgSysKeyUp);
  EXPECT_EQ(arrived[2].frame, 5u);
  EXPECT_EQ(arrived[3].message, kMsgLButtonDown);
  EXPECT_EQ(arrived[3].second, PackPoint(30, 20)) << "the scripted motion moved the game's cursor";
  EXPECT_EQ(arrived[4].message, kMsgLButtonUp);
  EXPECT_EQ(arrived[5].message, kMsgSysCommand);
  EXPECT_EQ(arrived[5].first, kCommandClose);
  EXPECT_EQ(gMousekeys, (std::vector<std::string>{"1 1", "1 0"}));
  EXPECT_EQ(Exit, 1);
  EXPECT_EQ(MouseX, 30);
  EXPECT_EQ(MouseY, 20);

  delete TheInput;
  TheInput = nullptr;
  DestroyMainWindow();
}

}  // namespace
