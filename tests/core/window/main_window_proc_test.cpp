// The main window's procedure, row by row, on an in-process window (no display).
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "../console/ConsoleFixture.h"
#include "core/window/MainWindow.h"
#include "platform/messages.h"
#include "platform/virtual_keys.h"

namespace {

using namespace platform;

std::vector<std::string> gCalls;

int32_t RecordMousekeys(float button, float state) {
  gCalls.push_back("Mousekeys " + std::to_string(int(button)) + " " + std::to_string(int(state)));
  return 1;
}
int32_t RecordCommand(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  gCalls.push_back("Command " + std::to_string(target) + " " + std::to_string(code) + " " + std::to_string(a) + " " +
                   std::to_string(b));
  return -1;
}
void RecordNotice(uintptr_t first, intptr_t second) {
  gCalls.push_back("PlaylistNotify " + std::to_string(first) + " " + std::to_string(second));
}

intptr_t KeyData(int scanCode) { return 1 | (intptr_t{scanCode} << kKeyScanShift); }

class MainWindowProcTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    gCalls.clear();
    ASSERT_TRUE(RegisterWindowClass({"MainProbe", 0, MainWindowProc}));
    window_ = CreateWindow("MainProbe", "Ostrel", kWindowVisible, 0, 0, 640, 480, nullptr);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    TheMainWindowHooks = {};
    DestroyWindow(window_);
    UnregisterWindowClass("MainProbe");
    ConsoleTest::TearDown();
  }
  intptr_t Send(uint32_t message, uintptr_t first = 0, intptr_t second = 0) {
    return SendMessage(window_, message, first, second);
  }
  WindowHandle window_ = nullptr;
};

TEST_F(MainWindowProcTest, KeyMessagesReachTheInputHandlerWithTheirScanCode) {
  Send(kMsgKeyDown, kVkShift, KeyData(42));  // without an input handler: nothing
  TheInput = new iohandler(window_);
  Send(kMsgKeyDown, kVkShift, KeyData(42));
  EXPECT_EQ(TheInput->KeyState(42), 1);
  EXPECT_TRUE(TheInput->ShiftHeld());
  Send(kMsgSysKeyDown, 'A', KeyData(30) | kKeyAltHeld);
  EXPECT_EQ(TheInput->KeyState(30), 1);
  Send(kMsgSysKeyUp, 'A', KeyData(30) | kKeyWasDown | kKeyGoingUp);
  EXPECT_EQ(TheInput->KeyState(30), 0);
  Send(kMsgKeyUp, kVkShift, KeyData(42) | kKeyWasDown | kKeyGoingUp);
  EXPECT_EQ(TheInput->KeyState(42), 0);
  EXPECT_FALSE(TheInput->ShiftHeld());
}

int32_t gBindFired = 0;
int32_t CountBind() { return ++gBindFired; }

// A held key repeats as key-downs marked as down before. Its bind fires at
// every repeat of a press the game saw, and at none of a press that went to
// a menu: the Escape that closed the in-game menu, still held, must not
// open it again. A menu run in between forgets what was held before it.
TEST_F(MainWindowProcTest, AHeldKeyRepeatsItsBindOnlyWhenTheGameSawItsPress) {
  constexpr int kQ = 16;
  struct Case {
    const char* why;
    bool pressedHere;   // the first key-down came to the main window
    bool menuBetween;   // the keys went to a menu after the press
    int32_t fired;      // binds fired by the press and two repeats
  } cases[] = {
      {"pressed in the battle and held", true, false, 3},
      {"pressed in a menu, held into the battle", false, false, 0},
      {"pressed in the battle, let go in a menu, pressed there and held", true, true, 1},
  };
  TheInput = new iohandler(window_);
  ASSERT_EQ(console().RegisterCommand("CountBind", CountBind), 0);
  Run("bind q CountBind");
  for (const Case& c : cases) {
    gBindFired = 0;
    TheInput->ReleaseAllKeys();
    if (c.pressedHere) Send(kMsgKeyDown, 'Q', KeyData(kQ));
    if (c.menuBetween) TheInput->ReleaseAllKeys();
    for (int repeat = 0; repeat < 2; ++repeat) Send(kMsgKeyDown, 'Q', KeyData(kQ) | kKeyWasDown);
    EXPECT_EQ(gBindFired, c.fired) << c.why;
  }
}

TEST_F(MainWindowProcTest, MouseButtonsCallMousekeysThroughTheConsoleWhileItIsRegistered) {
  Send(kMsgLButtonDown, kMouseLeft, 0);  // no Game: no such function, nothing printed
  Mark();
  Send(kMsgLButtonUp, 0, 0);
  EXPECT_EQ(Printed(), "");
  ASSERT_EQ(console().Register2op("Mousekeys", RecordMousekeys), 0);
  for (uint32_t message : {kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonDown, kMsgRButtonUp})
    EXPECT_EQ(Send(message, 0, PackPoint(5, 5)), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Mousekeys 1 1", "Mousekeys 1 0", "Mousekeys 2 1", "Mousekeys 2 0"}));
  console().KillFunction("Mousekeys");
  gCalls.clear();
  Send(kMsgRButtonUp, 0, 0);
  EXPECT_TRUE(gCalls.empty());
}

// A click counts as well as a move: the mouse reports a motion read with a
// click as the click alone, and the hint brought from the unit panel must go.
TEST_F(MainWindowProcTest, AMouseMoveOrAButtonHidesTheHintAndSwitchesTheCursorPickerOn) {
  EXPECT_EQ(Send(kMsgMouseMove, 0, PackPoint(1, 2)), 0);  // no interface: skipped
  EXPECT_TRUE(gCalls.empty());
  TheMainWindowHooks.interfaceCommand = RecordCommand;
  for (uint32_t message : {kMsgMouseMove, kMsgLButtonDown, kMsgLButtonUp, kMsgRButtonDown, kMsgRButtonUp}) {
    gCalls.clear();
    Send(message, 0, PackPoint(1, 2));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"Command 0 28 0 0", "Command 0 57 0 0"})) << message;
  }
}

TEST_F(MainWindowProcTest, TheMusicNoticeGoesToThePlayList) {
  EXPECT_EQ(Send(kMsgMusicNotify, 1, 77), 0);
  TheMainWindowHooks.playlistNotify = RecordNotice;
  EXPECT_EQ(Send(kMsgMusicNotify, 1, 77), 0);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"PlaylistNotify 1 77"}));
}

TEST_F(MainWindowProcTest, ClosingSetsExitAndKeepsTheWindow) {
  Exit = 0;
  EXPECT_EQ(Send(kMsgClose), 1);
  EXPECT_EQ(Exit, 1);
  EXPECT_TRUE(IsWindow(window_));

  // Alt+F4 reaches the close through the default handling.
  Exit = 0;
  Send(kMsgSysKeyDown, kVkF4, KeyData(62) | kKeyAltHeld);
  EXPECT_EQ(Exit, 1);
  Exit = 0;
  Send(kMsgSysCommand, kCommandClose, 0);
  EXPECT_EQ(Exit, 1);
  EXPECT_TRUE(IsWindow(window_));
}

TEST_F(MainWindowProcTest, TheTaskListScreenSaverAndMonitorPowerCommandsAreSwallowed) {
  struct Case {
    uintptr_t command;
    bool swallowed;
  } cases[] = {{kCommandTaskList, true},
               {kCommandScreenSave, true},
               {kCommandMonitorPower, true},
               {kCommandMonitorPower | 2, false},  // compared whole: this one gets the default handling
               {kCommandClose, false}};
  for (const Case& c : cases) {
    Exit = 0;
    EXPECT_EQ(Send(kMsgSysCommand, c.command, 0), 0);
    EXPECT_EQ(Exit, c.command == kCommandClose ? 1 : 0) << std::hex << c.command;
    EXPECT_TRUE(IsWindow(window_));
  }
}

TEST_F(MainWindowProcTest, ActivationAndTheCursorMessageAnswerZeroWithoutDefaultHandling) {
  EXPECT_EQ(Send(kMsgSetCursor, reinterpret_cast<uintptr_t>(window_), kHitClient), 0);
  EXPECT_EQ(Send(kMsgActivate, kActive, 0), 0);
  EXPECT_EQ(GetFocus(), nullptr) << "the default handling would have taken the focus";
  TheInput = new iohandler(window_);
  EXPECT_EQ(TheInput->Mouse(), nullptr);
  EXPECT_EQ(Send(kMsgActivate, kInactive, 0), 0);
}

TEST_F(MainWindowProcTest, PumpMessagesTranslatesAndDispatchesUntilTheQueueIsEmpty) {
  TheInput = new iohandler(window_);
  ASSERT_EQ(console().Register2op("Mousekeys", RecordMousekeys), 0);
  PostMessage(window_, kMsgKeyDown, kVkReturn, KeyData(28));
  PostMessage(window_, kMsgRButtonUp, 0, 0);
  PostMessage(window_, kMsgClose, 0, 0);
  Exit = 0;
  PumpMessages();
  EXPECT_EQ(TheInput->KeyState(28), 1);
  EXPECT_EQ(gCalls, (std::vector<std::string>{"Mousekeys 2 0"}));
  EXPECT_EQ(Exit, 1);
  Message m;
  EXPECT_FALSE(PeekMessage(&m, false)) << "the Enter key's character was dispatched as well";
}

}  // namespace
