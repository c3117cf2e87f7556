// The demo's menus in the real game under Xvfb, driven as a player drives
// them: the game's own cursor is found on the screen and moved with relative
// motions of the pointer (1:1, msensitivity 0), a button is pressed until it
// shows its pressed picture and then released. The menus' buttons are
// compared with the pictures the demo's writer makes for them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game_run.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/interface/InterfaceContent.h"

namespace {

using namespace e2e;
using test_support::GrabXWindow;
using test_support::WaitUntil;
using test_support::XPicture;
namespace ui = tools::interface;

TEST(MainMenu, TheDemoShowsItsMenusAndAClickedButtonLeadsToItsScreen) {
  e2e::GameFolder game("menus");
  std::string cfg = game.Read("system.cfg");
  cfg.replace(cfg.find("msensitivity=1"), std::string("msensitivity=1").size(), "msensitivity=0");
  game.Write("system.cfg", cfg);
  e2e::GameProcess process = e2e::StartGame(game);
  unsigned long window = 0;
  const bool opened = WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; });
  ASSERT_TRUE(opened);
  MenuDriver menus(window);

  // The main menu over its landscape, with its four buttons and the cursor.
  const bool mainMenu = WaitUntil([&] { return menus.ShowsButton("Выход", ButtonAt(3)); },
                                  test_support::Every(test_support::kScreenLook),
                                  std::chrono::seconds(60));
  EXPECT_TRUE(mainMenu);
  EXPECT_TRUE(menus.ShowsButton("Играть", ButtonAt(0)));
  EXPECT_TRUE(menus.ShowsButton("Настройки", ButtonAt(1)));
  EXPECT_TRUE(CursorOn(menus.Screen()).has_value()) << "the game draws its own cursor";

  // Options, then the video options' panel, back to the options and to the main menu.
  const bool options = mainMenu && menus.Click("Настройки", ButtonAt(1)) && menus.WaitForButton("Изображение", ButtonAt(0));
  EXPECT_TRUE(options);
  const bool video = options && menus.Click("Изображение", ButtonAt(0)) &&
                     WaitUntil([&] {
                       const uint32_t parchment = menus.Screen().At(230, 150);
                       return (parchment >> 16) > 170 && ((parchment >> 8) & 0xFF) > 150;
                     });
  EXPECT_TRUE(video) << "the video panel";
  const Point back{ui::kMenuButtonX, 460};
  const bool backToOptions = video && menus.Click("Назад", back) && menus.WaitForButton("Изображение", ButtonAt(0));
  EXPECT_TRUE(backToOptions);
  const bool backToMain = backToOptions && menus.Click("Назад", ButtonAt(3)) && menus.WaitForButton("Играть", ButtonAt(0));
  EXPECT_TRUE(backToMain);

  // Leaving: the program ends by itself.
  const bool left = backToMain && menus.Click("Выход", ButtonAt(3));
  EXPECT_TRUE(left);
  const e2e::Run run = e2e::FinishGame(game, process);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(e2e::InOrder(run.log, {".Shell initialized\n", "Cycle End\n"}));
  const std::string written = game.Read("system.cfg");
  EXPECT_NE(written.find("detail=100"), std::string::npos) << "the options were written back\n" << written;
  EXPECT_NE(written.find("effectsvolume=100"), std::string::npos) << written;
}

}  // namespace
