// A new player's road from the demo's main menu to a mission, by mouse
// clicks under Xvfb: play, the name, a new campaign, the selection menu with
// the first campaign map, the mission's button (its message shows while the
// cursor is over it), the mission's briefing with its objective, and the
// start of that mission, told by the game's log.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"
#include "menu_driver.h"
#include "tools/interface/SelectionContent.h"

namespace {

using namespace e2e;

constexpr const char* kGameInitLine = "-=-=-=-=-=-=-=-=  Game Init  =-=-=-=-=-=-=-=-=-=-\n";

// The part of the picture from column left on.
tools::Picture From(const tools::Picture& picture, int left) {
  tools::Picture part{picture.width - left, picture.height, {}};
  for (int y = 0; y < picture.height; ++y)
    for (int x = left; x < picture.width; ++x) part.pixels.push_back(picture.At(x, y));
  return part;
}

Point Centre(const ui::LayoutRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(SelectionMenu, ANewPlayerPicksTheFirstMissionReadsItsBriefingAndStartsIt) {
  GameFolder game("selection");
  std::string cfg = game.Read("system.cfg");
  cfg.replace(cfg.find("msensitivity=1"), std::string("msensitivity=1").size(), "msensitivity=0");
  game.Write("system.cfg", cfg);
  const bool missionFile = std::filesystem::exists(game.path() / "maps" / "1805_2.map");
  GameProcess process = StartGame(game);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }));
  MenuDriver menus(window);
  const bool mainMenu = WaitUntil([&] { return menus.ShowsButton("Играть", ButtonAt(0)); },
                                  [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); },
                                  std::chrono::seconds(60));
  ASSERT_TRUE(mainMenu);

  // Play, the name as it stands (Enter), then a new campaign.
  ASSERT_TRUE(menus.Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(WaitUntil([&] {
    const uint32_t parchment = menus.Screen().At(130, 260);  // the name panel
    return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
  }));
  ASSERT_EQ(std::system("xdotool key Return"), 0);
  ASSERT_TRUE(menus.WaitForButton("Новая кампания", ButtonAt(0)));
  ASSERT_TRUE(menus.Click("Новая кампания", ButtonAt(0)));

  // The selection menu shows the 1805 map with the first mission's flag.
  const ui::DemoMission& first = ui::DemoMissions().front();
  const tools::Picture map = ui::AreaMap(0);
  EXPECT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), map, ui::kSelectionMapX, ui::kSelectionMapY); }))
      << "the first area's campaign map";

  // Over the mission's button its message appears; a click chooses it.
  const Point button = Centre(ui::MissionButtonRect(first));
  ASSERT_TRUE(menus.MoveCursorTo({button.x - 10, button.y}));
  ASSERT_TRUE(menus.MoveCursorTo(button));
  const tools::Picture message = ui::MissionMessage(first);
  EXPECT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), message, ui::kSelectionMessageX, ui::kSelectionMessageY); }))
      << "the focused button's message";
  ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);

  // The briefing of 1805_2: its buttons and its objective (the key-coloured
  // left part shows the background).
  const Point start{540, 530};
  ASSERT_TRUE(menus.WaitForButton("В бой", start));
  const tools::Picture objective = From(ui::BriefingObjective(first), ui::kObjectiveInset);
  EXPECT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), objective, 222 + ui::kObjectiveInset, 528); }))
      << "the mission's objective";
  ASSERT_TRUE(menus.Click("В бой", start));

  // The mission 1805_2 starts.
  const bool started = WaitUntil([&] {
    const std::string log = game.Read("console.log");
    const size_t init = log.find(kGameInitLine);
    return init != std::string::npos &&
           (log.find("Game Init Complete", init) != std::string::npos ||
            log.find("mission 1805_2 cannot be played", init) != std::string::npos);
  }, [] { std::this_thread::sleep_for(std::chrono::milliseconds(100)); }, std::chrono::seconds(60));
  EXPECT_TRUE(started) << game.Read("console.log");
  if (missionFile) {
    EXPECT_NE(game.Read("console.log").find("Game Init Complete"), std::string::npos);
  }
  const e2e::Run run = FinishGame(game, process, std::chrono::seconds(missionFile ? 20 : 60));
  if (!missionFile) {
    EXPECT_EQ(run.exitCode, 0) << "back in the menus, Escape leaves the game";
  }
  EXPECT_TRUE(InOrder(run.log, {".Shell initialized\n", kGameInitLine})) << run.log;
}

}  // namespace
