// The game's window and menus as a new player meets them under Xvfb: a
// window with a frame and its title; the mouse still works when another
// window held the input focus while the game started; the version caption
// whole at the right edge of the menus and the longest label whole inside
// its button; the career screen's panel centred with the career inside; a
// mission that cannot start tells the player why, and the log names nothing
// that was never there.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/InterfaceContent.h"

namespace {

using namespace e2e;
using test_support::FocusXWindow;
using test_support::WaitUntil;

constexpr uint32_t kCaptionInk = 0xFFDDFF;  // red 255, green 221, blue 255
constexpr int kWidth = 800;
const std::chrono::milliseconds kStart{60000};

bool Logged(const GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

unsigned long WaitForWindow() {
  unsigned long window = 0;
  WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }, kStart);
  return window;
}

// The game started in the folder with the mouse 1:1; its window, 0 when it did not show.
unsigned long StartWithWindow(const GameFolder& game, GameProcess& process) {
  UseOneToOneMouse(game);
  process = StartGame(game);
  return WaitForWindow();
}

TEST(GameWindow, HasAFrameAndItsTitle) {
  test_support::MakeMotifHintsKnown();
  GameFolder game("frame");
  GameProcess process = StartGame(game);
  const unsigned long window = WaitForWindow();
  ASSERT_NE(window, 0u) << "a window titled Ostrel";
  EXPECT_TRUE(test_support::XWindowWantsFrame(window)) << "the window manager is not told to leave the frame off";
  FinishGame(game, process);
}

// The input handler takes the mouse after the start-up videos; another
// window holds the input focus all that time, and the game's window is
// activated only at its main menu.
TEST(GameWindow, AnotherWindowInFrontDuringStartUpLeavesTheGameItsMouse) {
  GameFolder game("focus");
  GameProcess process;
  const unsigned long window = StartWithWindow(game, process);
  ASSERT_NE(window, 0u);
  const unsigned long other = test_support::MakeXWindow("other", 850, 600, 100, 100);
  ASSERT_NE(other, 0u);
  const bool started = WaitUntil([&] {
    FocusXWindow(other);
    return Logged(game, ".Shell initialized\n");
  }, test_support::Every(std::chrono::milliseconds(50)), kStart);
  ASSERT_TRUE(started) << game.Read("console.log");
  EXPECT_EQ(test_support::FocusedXWindow(), other) << "the other window kept the focus through the start-up";

  const MenuDriver menus(window);
  ASSERT_TRUE(menus.WaitForButton("Настройки", ButtonAt(1), -1, kStart));
  ASSERT_TRUE(FocusXWindow(window));
  EXPECT_TRUE(menus.Click("Настройки", ButtonAt(1))) << "the game's cursor follows the mouse and the click lands";
  EXPECT_TRUE(menus.WaitForButton("Изображение", ButtonAt(0))) << "the options menu";
  const e2e::Run run = FinishGame(game, process);
  EXPECT_EQ(run.exitCode, 0);
}

TEST(GameWindow, TheVersionCaptionAndTheLongestLabelAreWhole) {
  GameFolder game("caption");
  GameProcess process;
  const unsigned long window = StartWithWindow(game, process);
  ASSERT_NE(window, 0u);
  const MenuDriver menus(window);
  ASSERT_TRUE(menus.WaitForButton("Выход", ButtonAt(3), -1, kStart));

  // The caption's ink at the top right: its last letter ends before the edge.
  const test_support::XPicture screen = menus.Screen();
  int left = kWidth, right = -1;
  for (int y = 0; y < 24; ++y)
    for (int x = 0; x < screen.width && x < kWidth; ++x)
      if (screen.At(x, y) == kCaptionInk) left = std::min(left, x), right = std::max(right, x);
  ASSERT_GE(right, 0) << "the caption is drawn";
  EXPECT_LE(right, kWidth - 3) << "the caption's last letter is whole";
  EXPECT_GT(right - left, 50);
  EXPECT_LT(right - left, 110) << "in the small font it was measured in";

  // The game menu's career button, as wide as the others, its long label
  // whole on it.
  ASSERT_TRUE(menus.Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(WaitUntil([&] {
    const uint32_t parchment = menus.Screen().At(130, 260);
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  }));
  ASSERT_EQ(std::system("xdotool key Return"), 0);
  const std::string career = "Послужной список";
  EXPECT_TRUE(menus.WaitForButton(career, ButtonAt(2))) << "the whole label on its button";
  EXPECT_TRUE(menus.ShowsButton("Назад", ButtonAt(3))) << "the button below it, in the same column";
  FinishGame(game, process);
}

// The career screen from the game menu: its panel stands centred on the
// screen, under the centred heading, and every line of the career is
// inside it.
TEST(CareerScreen, ThePanelStandsCentredWithTheCareerInside) {
  constexpr uint32_t kPanelEdge = 0x96783C;  // red 150, green 120, blue 60
  constexpr uint32_t kCareerInk = 0x00EEBB;
  constexpr int kRun = 100;
  GameFolder game("career");
  GameProcess process;
  const unsigned long window = StartWithWindow(game, process);
  ASSERT_NE(window, 0u);
  const MenuDriver menus(window);
  ASSERT_TRUE(menus.WaitForButton("Играть", ButtonAt(0), -1, kStart) && menus.Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(WaitUntil([&] {
    const uint32_t parchment = menus.Screen().At(130, 260);
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  }));
  ASSERT_EQ(std::system("xdotool key Return"), 0);
  const std::string career = "Послужной список";
  ASSERT_TRUE(menus.WaitForButton(career, ButtonAt(2)) && menus.Click(career, ButtonAt(2)));
  // The panel's edges: the outermost rows and columns with a long run of its edge colour.
  int left = kWidth, right = -1, top = 1 << 20, bottom = -1, inkOutside = 0, ink = 0;
  const bool shown = WaitUntil([&] {
    const test_support::XPicture screen = menus.Screen();
    left = kWidth, right = -1, top = 1 << 20, bottom = -1;
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0, run = 0; x < screen.width && x < kWidth; ++x)
        if ((run = screen.At(x, y) == kPanelEdge ? run + 1 : 0) >= kRun) top = std::min(top, y), bottom = std::max(bottom, y);
    for (int x = 0; x < screen.width && x < kWidth; ++x)
      for (int y = 0, run = 0; y < screen.height; ++y)
        if ((run = screen.At(x, y) == kPanelEdge ? run + 1 : 0) >= kRun) left = std::min(left, x), right = std::max(right, x);
    ink = inkOutside = 0;
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width && x < kWidth; ++x)
        if (screen.At(x, y) == kCareerInk) ++ink, inkOutside += x <= left || x >= right || y <= top || y >= bottom;
    return right > left + 100 && bottom > top + 100 && ink > 200;
  });
  ASSERT_TRUE(shown) << "the career's panel and its lines";
  EXPECT_LE(std::abs(left - (kWidth - 1 - right)), 1) << "centred: from " << left << " to " << right;
  EXPECT_EQ(inkOutside, 0) << "the career's lines inside the panel";
  FinishGame(game, process);
}

// A mission whose library or mission file is not there: the player is told
// why in a message (answered at once in these runs, and logged), the menus
// come back, and the log has no removal of commands the game never made.
TEST(MissionStart, AMissionThatCannotStartTellsThePlayerWhy) {
  const struct {
    const char* name;
    const char* removed;
    const char* reason;
  } cases[] = {
      {"no library", "maps/1805_2.so", "Миссию 1805_2 нельзя начать: нет её библиотеки (maps/1805_2.so)."},
      {"no mission file", "maps/1805_2.map", "Миссию 1805_2 нельзя начать: не читается файл миссии (maps/1805_2.map)."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameFolder game("nostart");
    game.Remove(c.removed);
    GameProcess process;
    const unsigned long window = StartWithWindow(game, process);
    ASSERT_NE(window, 0u);
    FocusXWindow(window);
    const MenuDriver menus(window);
    ASSERT_TRUE(PlayFirstMission(menus));
    const std::string told = std::string("System message: [") + c.reason + "]\n";
    EXPECT_TRUE(WaitUntil([&] { return Logged(game, told); }, kStart)) << game.Read("console.log");
    // The selection menu again: its campaign map.
    EXPECT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), ui::AreaMap(0), ui::kSelectionMapX, ui::kSelectionMapY); }))
        << "the menus come back";
    const e2e::Run run = FinishGame(game, process);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.log.find("Can't kill"), std::string::npos) << run.log;
    EXPECT_TRUE(InOrder(run.log, {"Closing Game\n", "Cycle End\n"}));
  }
}

}  // namespace
