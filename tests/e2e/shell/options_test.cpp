// The options in the real game under Xvfb: the audio menu is opened from the
// main menu by clicks, the thumb of the effects bar is dragged with the
// mouse, the options and the game are left, and the next start finds the
// volume stored in system.cfg and shows the bar where it was left. The game
// speed's thumb, dragged in one quick jump of the pointer far past the bar's
// end, stands at the end, and the fastest speed is stored. The video menu's
// two switches show whether they are on, and their states are stored.
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "game_run.h"
#include "menu_driver.h"

namespace {

using namespace e2e;
using test_support::FindXWindow;

// The demo's audio bars (tools/interface), the effects bar at y 230;
// ReadGameSettings gives the percentage bars 0 to 100, so a position is
// (bar - thumb) / 100 pixels.
constexpr int kTrackLeft = ui::kScrollLeft, kThumbWidth = ui::kThumbWidth, kEffectsBarY = 230;
constexpr int kBarHeight = ui::kScrollHeight;
constexpr double kPixelsPerPosition = double(ui::kScrollWidth - kThumbWidth) / 100.0;

int PositionAt(int thumbLeft) { return static_cast<int>((thumbLeft - kTrackLeft) / kPixelsPerPosition + 0.5); }

// From the main menu to one of the options' menus (its label and button),
// whose bar at barY then shows its thumb.
std::optional<int> OpenOptionsMenu(const MenuDriver& menus, const char* label, int button, int barY) {
  if (!menus.WaitForButton("Настройки", ButtonAt(1)) || !menus.Click("Настройки", ButtonAt(1)) ||
      !menus.WaitForButton(label, ButtonAt(button)) || !menus.Click(label, ButtonAt(button)))
    return std::nullopt;
  std::optional<int> left;
  WaitUntil([&] { return (left = ThumbLeft(menus.Screen(), barY)).has_value(); });
  return left;
}
std::optional<int> OpenAudioMenu(const MenuDriver& menus) { return OpenOptionsMenu(menus, "Звук", 1, kEffectsBarY); }

// From the audio or gameplay menu back to the options and the main menu (which writes
// the settings), then out of the game. Clicks, not Escape: the first bar of
// the audio menu has the focus, and a scroll bar passes on no Escape.
// Generous deadlines: the machine may be loaded.
bool LeaveByClicks(const MenuDriver& menus) {
  const Point back{ui::kMenuButtonX, 460};
  const std::chrono::seconds limit(60);
  return menus.Click("Назад", back, limit) && menus.WaitForButton("Изображение", ButtonAt(0), -1, limit) &&
         menus.Click("Назад", ButtonAt(3), limit) && menus.WaitForButton("Играть", ButtonAt(0), -1, limit) &&
         menus.Click("Выход", ButtonAt(3), limit);
}

int Stored(const e2e::GameFolder& game, const std::string& key) {
  const std::string cfg = game.Read("system.cfg");
  const size_t at = cfg.find("\n" + key + "=");
  return at == std::string::npos ? -1 : std::atoi(cfg.c_str() + at + key.size() + 2);
}
int StoredEffectsVolume(const e2e::GameFolder& game) { return Stored(game, "effectsvolume"); }

// The game's window once its main menu shows; 0 when it does not in time.
unsigned long MainMenuWindow() {
  unsigned long window = 0;
  if (!WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; })) return 0;
  const MenuDriver menus(window);
  const bool shown = WaitUntil([&] { return menus.ShowsButton("Выход", ButtonAt(3)); },
                               test_support::Every(test_support::kScreenLook),
                               std::chrono::seconds(60));
  return shown ? window : 0;
}

// The game started in the folder with the mouse 1:1, and the driver of its
// main menu once that shows (none when it does not in time).
struct OpenedGame {
  e2e::GameProcess process;
  std::optional<MenuDriver> menus;
};
OpenedGame OpenMainMenu(const e2e::GameFolder& game) {
  UseOneToOneMouse(game);
  OpenedGame opened{e2e::StartGame(game), std::nullopt};
  if (const unsigned long window = MainMenuWindow()) opened.menus.emplace(window);
  return opened;
}

// The video menu's two switches, its detail bar and its "Назад".
constexpr Point kEffects{ui::kMenuButtonX, 220}, kShadows{ui::kMenuButtonX, 280}, kVideoBack{ui::kMenuButtonX, 460};
constexpr int kDetailBarY = 390;
bool OpenVideoMenu(const MenuDriver& menus) {
  return OpenOptionsMenu(menus, "Изображение", 0, kDetailBarY).has_value();
}

// The cursor onto the menu button at place, from its left: a button takes
// the mouse once the mouse moved over it.
bool MoveOnto(const MenuDriver& menus, Point place) {
  const Point inside{place.x + ui::kMenuButtonWidth - 30, place.y + ui::kMenuButtonHeight / 2};
  return menus.MoveCursorTo({inside.x - 12, inside.y}) && menus.MoveCursorTo(inside);
}

TEST(Options, ADraggedVolumeIsStoredAndShownAtTheNextStart) {
  e2e::GameFolder game("options");

  // First run: the effects bar starts full and is dragged to about half.
  OpenedGame first = OpenMainMenu(game);
  ASSERT_TRUE(first.menus.has_value()) << "the main menu";
  const MenuDriver& menus = *first.menus;
  const std::optional<int> start = OpenAudioMenu(menus);
  ASSERT_TRUE(start.has_value()) << "the audio menu with its effects bar";
  EXPECT_EQ(PositionAt(*start), 100) << "the stored full volume";

  const Point grip{*start + kThumbWidth / 2, kEffectsBarY + kBarHeight / 2};
  ASSERT_TRUE(menus.MoveCursorTo({grip.x - 6, grip.y}));
  ASSERT_TRUE(menus.MoveCursorTo(grip));
  ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
  const int drag = -static_cast<int>(49 * kPixelsPerPosition);
  std::optional<int> moved;
  const bool followed = WaitUntil([&] {
    moved = ThumbLeft(menus.Screen(), kEffectsBarY);
    if (moved && *moved < *start - 100) return true;
    if (std::system(("xdotool mousemove_relative -- " + std::to_string(drag / 4) + " 0").c_str()) != 0)
      ADD_FAILURE() << "xdotool";
    return false;
  }, test_support::Every(std::chrono::milliseconds(150)));
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
  ASSERT_TRUE(followed) << "the thumb follows the drag";
  moved = ThumbLeft(menus.Screen(), kEffectsBarY);
  ASSERT_TRUE(moved.has_value());
  const int position = PositionAt(*moved);
  EXPECT_LT(position, 80);
  EXPECT_GT(position, 2);

  EXPECT_TRUE(LeaveByClicks(menus));
  const e2e::Run run = e2e::FinishGame(game, first.process);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_TRUE(e2e::InOrder(run.log, {".Shell initialized\n", "Cycle End\n"}));
  const int stored = StoredEffectsVolume(game);
  EXPECT_NEAR(stored, position, 1) << game.Read("system.cfg");

  // Second run: the bar shows the stored volume.
  OpenedGame second = OpenMainMenu(game);
  ASSERT_TRUE(second.menus.has_value()) << "the main menu again";
  const MenuDriver& again = *second.menus;
  const std::optional<int> shown = OpenAudioMenu(again);
  ASSERT_TRUE(shown.has_value());
  EXPECT_NEAR(PositionAt(*shown), stored, 1);
  EXPECT_TRUE(LeaveByClicks(again));
  const e2e::Run secondRun = e2e::FinishGame(game, second.process);
  EXPECT_EQ(secondRun.exitCode, 0);
  EXPECT_EQ(StoredEffectsVolume(game), stored) << "leaving the options again stores the same volume";
}

// The video menu's two switches, both on in the demo's settings, show the
// pressed picture; a click switches one off (the focused picture while the
// pointer stays, the plain one once it leaves) or on again (the pressed
// picture, under the pointer and after it), and the states are stored when
// the options are left.
TEST(Options, TheVideoSwitchesShowWhetherTheyAreOn) {
  constexpr int kOff = 0, kOffFocused = 1, kOn = 2;
  constexpr Point kAside{120, 560};
  e2e::GameFolder game("switches");
  OpenedGame opened = OpenMainMenu(game);
  ASSERT_TRUE(opened.menus.has_value()) << "the main menu";
  const MenuDriver& menus = *opened.menus;
  ASSERT_TRUE(OpenVideoMenu(menus)) << "the video menu";
  EXPECT_TRUE(menus.WaitForButton("Эффекты", kEffects, kOn)) << "effects on";
  EXPECT_TRUE(menus.WaitForButton("Тени", kShadows, kOn)) << "shadows on";

  // A click on the switch, then the picture under the pointer and away from it.
  const auto flip = [&](const char* label, Point place, int over, int aside) {
    SCOPED_TRACE(label);
    ASSERT_TRUE(MoveOnto(menus, place));
    ASSERT_EQ(std::system("xdotool click 1"), 0);
    EXPECT_TRUE(menus.WaitForButton(label, place, over)) << "under the pointer";
    ASSERT_TRUE(menus.MoveCursorTo(kAside));
    EXPECT_TRUE(menus.WaitForButton(label, place, aside)) << "with the pointer away";
  };
  flip("Тени", kShadows, kOffFocused, kOff);
  EXPECT_TRUE(menus.ShowsButton("Эффекты", kEffects, kOn)) << "the other switch stays on";
  flip("Тени", kShadows, kOn, kOn);
  flip("Эффекты", kEffects, kOffFocused, kOff);

  EXPECT_TRUE(LeaveByClicks(menus));
  const e2e::Run run = e2e::FinishGame(game, opened.process);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Stored(game, "particles"), 0) << game.Read("system.cfg");
  EXPECT_EQ(Stored(game, "shadows"), 1) << game.Read("system.cfg");
}

// One focus for the keys and the mouse: a switch clicked while the keys
// had moved the focus away from it, the pointer resting on it, takes the
// focus back, and the button the keys chose no longer shows it. Before, the
// switch told its menu nothing of the click: it showed its focused picture
// after switching off while "Назад" still showed its own.
TEST(Options, TheVideoSwitchesTakeTheFocusWhenClicked) {
  constexpr int kPlain = 0, kFocused = 1, kOn = 2;
  e2e::GameFolder game("switchfocus");
  OpenedGame opened = OpenMainMenu(game);
  ASSERT_TRUE(opened.menus.has_value()) << "the main menu";
  const MenuDriver& menus = *opened.menus;
  ASSERT_TRUE(OpenVideoMenu(menus)) << "the video menu";
  ASSERT_TRUE(MoveOnto(menus, kShadows));
  // Down twice: past the detail bar to "Назад".
  ASSERT_EQ(std::system("xdotool key Down"), 0);
  ASSERT_EQ(std::system("xdotool key Down"), 0);
  EXPECT_TRUE(menus.WaitForButton("Назад", kVideoBack, kFocused)) << "the keys chose it";
  EXPECT_TRUE(menus.ShowsButton("Тени", kShadows, kOn));
  ASSERT_EQ(std::system("xdotool click 1"), 0);
  EXPECT_TRUE(menus.WaitForButton("Тени", kShadows, kFocused)) << "switched off under the pointer";
  EXPECT_TRUE(menus.WaitForButton("Назад", kVideoBack, kPlain)) << "one focus";
  EXPECT_FALSE(menus.ShowsButton("Назад", kVideoBack, kFocused));

  EXPECT_TRUE(LeaveByClicks(menus));
  const e2e::Run run = e2e::FinishGame(game, opened.process);
  EXPECT_EQ(run.exitCode, 0);
}

TEST(Options, AQuickDragFarPastTheEndLeavesTheGameSpeedAtItsEnd) {
  // The speed's bar keeps the bar's own range, positions 0 to 99.
  constexpr int kSpeedBarY = 230, kLastThumbLeft = kTrackLeft + ui::kScrollWidth - kThumbWidth, kFastest = 99;
  e2e::GameFolder game("speed");
  OpenedGame opened = OpenMainMenu(game);
  ASSERT_TRUE(opened.menus.has_value()) << "the main menu";
  const MenuDriver& menus = *opened.menus;
  const std::optional<int> start = OpenOptionsMenu(menus, "Игра", 2, kSpeedBarY);
  ASSERT_TRUE(start.has_value()) << "the gameplay menu with the game speed's thumb";
  ASSERT_LT(*start, kLastThumbLeft - 50) << "the speed starts well short of the fastest";

  // Pressed on the thumb, the pointer jumps at once to the screen's right
  // edge: the bar hears of no place between.
  const Point grip{*start + kThumbWidth / 2, kSpeedBarY + kBarHeight / 2};
  ASSERT_TRUE(menus.MoveCursorTo({grip.x - 6, grip.y}));
  ASSERT_TRUE(menus.MoveCursorTo(grip));
  ASSERT_EQ(std::system("xdotool mousedown 1"), 0);
  ASSERT_EQ(std::system("xdotool mousemove_relative -- 300 0"), 0);
  std::optional<int> moved;
  EXPECT_TRUE(WaitUntil([&] { return (moved = ThumbLeft(menus.Screen(), kSpeedBarY)) != start; },
                        test_support::Every(test_support::kScreenLook)));
  ASSERT_EQ(std::system("xdotool mouseup 1"), 0);
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(*moved, kLastThumbLeft) << "the thumb at the bar's end";

  EXPECT_TRUE(LeaveByClicks(menus));
  const e2e::Run run = e2e::FinishGame(game, opened.process);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(Stored(game, "gamespeed"), kFastest) << game.Read("system.cfg");
}

}  // namespace

namespace {

TEST(Credits, TheTextRisesFromTheBottomAndEscapeLeadsBackToTheMainMenu) {
  e2e::GameFolder game("credits");
  OpenedGame opened = OpenMainMenu(game);
  ASSERT_TRUE(opened.menus.has_value()) << "the main menu";
  const MenuDriver& menus = *opened.menus;
  ASSERT_TRUE(menus.Click("Авторы", ButtonAt(2)));

  int first = -1, later = -1;
  EXPECT_TRUE(WaitUntil([&] { return (first = CreditsTitleRow(menus.Screen())) > 0; },
                        test_support::Every(test_support::kScreenLook), std::chrono::seconds(30)))
      << "the title comes up from the bottom";
  EXPECT_GT(first, 400) << "it starts low on the screen";
  EXPECT_TRUE(WaitUntil([&] { return (later = CreditsTitleRow(menus.Screen())) >= 0 && later < first - 20; },
                        test_support::Every(test_support::kScreenLook), std::chrono::seconds(30)))
      << "and rises: " << first << " then " << later;

  EXPECT_EQ(std::system("xdotool key Escape"), 0);
  EXPECT_TRUE(menus.WaitForButton("Играть", ButtonAt(0))) << "Escape ends the credits";
  EXPECT_TRUE(menus.Click("Выход", ButtonAt(3)));
  const e2e::Run run = e2e::FinishGame(game, opened.process);
  EXPECT_EQ(run.exitCode, 0);
}

}  // namespace
