// A battle of the demo (1805_2, started at once by missionview in a copy of
// the demo installation) as a new player meets its screens and keys under
// Xvfb: the hint of a squad button stands inside the screen with room round
// its text; Escape opens the in-game menu over the battle as it stood, with
// no second cursor left in it and its four buttons inside its panel, and
// Escape goes back; the tilde key, twice,
// opens the console, whose "Exit 10" shows the map panel, which Tab closes;
// "tc" and the tilde key close the console, and Tab then opens the map
// panel by its own key; a quick left click on a squad button selects the
// squad, and the order bar shows its buttons; the map panel shows the
// opponent's squads the player's are in contact with, each in its own flag,
// and nothing in its margins that could pass for a squad. Every step waits
// for what the screen shows or the log says, with a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "game_run.h"
#include "map_markers.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/content/BattleKit.h"
#include "tools/content/UnitPanel.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/GameViewContent.h"
#include "tools/interface/InterfaceContent.h"

namespace {

using namespace e2e;
using test_support::FocusXWindow;
using test_support::WaitUntil;
using test_support::XPicture;

constexpr const char* kMission = "1805_2";
constexpr int kWidth = 800, kHeight = 600;
constexpr uint32_t kHintGround = 0xAADDCC;   // red 170, green 221, blue 204
constexpr uint32_t kViewArrow = 0x00FFFF;    // the map panel's arrow at the camera
const std::chrono::milliseconds kStart{120000};

bool Xdotool(const std::string& arguments) { return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0; }

bool Logged(const GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

// The hint box on the screen: the bounds of its ground colour, the frame
// one pixel round them.
struct Box {
  int left = kWidth, top = kHeight, right = -1, bottom = -1;  // the ground, inclusive
  bool Found() const { return right >= left + 20 && bottom >= top + 8; }
};
Box HintOn(const XPicture& screen) {
  Box box;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (screen.At(x, y) == kHintGround) {
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x), box.bottom = std::max(box.bottom, y);
      }
  return box;
}

bool IsCursor(uint32_t c) { return c == ui::kCursorInk || c == ui::kCursorEdge; }

// The screen shows the order button's picture of the state at its place on
// the bar (a few pixels may differ under the cursor).
bool ShowsOrderButton(const XPicture& screen, int button, int state) {
  const tools::Picture picture = ui::OrderButtonPicture(button, state);
  const int x0 = ui::kOrderButtonX + button * ui::kOrderButtonStep, y0 = ui::kOrderButtonY;
  int same = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) same += screen.At(x0 + x, y0 + y) == picture.At(x, y);
  return same * 10 >= picture.width * picture.height * 9;
}

int Count(const XPicture& screen, uint32_t rgb) {
  return static_cast<int>(std::count(screen.pixels.begin(), screen.pixels.end(), rgb));
}

// The arrows on the screen: where the picture's cursor is found, then
// again with that one painted out.
int Cursors(XPicture screen) {
  int n = 0;
  for (std::optional<Point> at = CursorOn(screen); at && n < 10; at = CursorOn(screen), ++n)
    for (int y = at->y; y < at->y + 32 && y < screen.height; ++y)
      for (int x = at->x; x < at->x + 32 && x < screen.width; ++x)
        if (IsCursor(screen.At(x, y))) screen.pixels[static_cast<size_t>(y) * screen.width + x] = 0x123456;
  return n;
}

class Battle : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(MISSIONVIEW, game_.path() / "missionview");
    UseOneToOneMouse(game_);
    process_ = StartProgram(game_, "missionview", {kMission}, {}, Films::kSkipped);
    ASSERT_TRUE(WaitUntil([&] { return Logged(game_, "Game Init Complete"); }, kStart)) << game_.Read("console.log");
    ASSERT_TRUE(WaitUntil([&] { return (window_ = FindXWindow("Ostrel")) != 0; }));
    ASSERT_TRUE(FocusXWindow(window_));
    menus_.emplace(window_);
    // The battle runs: the unit panel shows its first squad's button.
    ASSERT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }, kStart)) << "the game's cursor";
  }
  // The end signal ends the battle and the program.
  void TearDown() override {
    if (process_.pid > 0) kill(process_.pid, SIGTERM);
    FinishGame(game_, process_, std::chrono::seconds(20), false);
  }

  bool Key(const std::string& key) { return FocusXWindow(window_) && Xdotool("key " + key); }
  bool Type(const std::string& text) { return FocusXWindow(window_) && Xdotool("type '" + text + "'"); }
  bool MapShown() { return Count(menus_->Screen(), kViewArrow) > 10; }
  // The in-game menu's last button, "В бой", drawn in any state.
  bool InGameMenuShown() { return menus_->ShowsButton("В бой", ButtonAt(3)); }

  GameFolder game_{"battle"};
  GameProcess process_;
  unsigned long window_ = 0;
  std::optional<MenuDriver> menus_;
};

TEST_F(Battle, TheHintOfASquadButtonStandsInsideTheScreenWithRoomRoundItsText) {
  // Near the panel's right end: the box must be pushed back inside the screen.
  const Point over{ui::kSquadButtonX + ui::kSquadButtonWidth - 6, ui::kSquadButtonY + ui::kSquadButtonHeight / 2};
  ASSERT_TRUE(menus_->MoveCursorTo({over.x - 8, over.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(over));
  XPicture screen;
  ASSERT_TRUE(WaitUntil([&] { return HintOn(screen = menus_->Screen()).Found(); })) << "the hint appears";
  const Box box = HintOn(screen);
  // The frame is whole on all four sides, inside the screen.
  ASSERT_GE(box.left - 1, 0);
  ASSERT_GE(box.top - 1, 0);
  ASSERT_LE(box.right + 1, kWidth - 1) << "the box keeps inside the right edge";
  ASSERT_LE(box.bottom + 1, kHeight - 1);
  int gaps = 0;
  for (int x = box.left - 1; x <= box.right + 1; ++x)
    for (int y : {box.top - 1, box.bottom + 1}) gaps += screen.At(x, y) != 0 && !IsCursor(screen.At(x, y));
  for (int y = box.top - 1; y <= box.bottom + 1; ++y)
    for (int x : {box.left - 1, box.right + 1}) gaps += screen.At(x, y) != 0 && !IsCursor(screen.At(x, y));
  EXPECT_EQ(gaps, 0) << "a black frame round the ground";
  // The text's ink keeps its distance from the frame, the first line's top included.
  int left = kWidth, top = kHeight, right = -1, bottom = -1;
  for (int y = box.top; y <= box.bottom; ++y)
    for (int x = box.left; x <= box.right; ++x) {
      const uint32_t c = screen.At(x, y);
      if (c == kHintGround || IsCursor(c)) continue;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  ASSERT_GE(right, left) << "the hint has text";
  EXPECT_GE(left - box.left, 3);
  EXPECT_GE(top - box.top, 2) << "the top of the first line is whole";
  EXPECT_GE(box.right - right, 3);
  EXPECT_GE(box.bottom - bottom, 2);
}

TEST_F(Battle, EscapeOpensTheInGameMenuOverTheBattleWithOneCursorAndEscapeGoesBack) {
  // The cursor stands off the menu's panel when the menu opens, then moves.
  const Point before{120, 520}, after{640, 120};
  ASSERT_TRUE(menus_->MoveCursorTo(before));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  ASSERT_TRUE(menus_->MoveCursorTo(after));
  XPicture screen = menus_->Screen();
  EXPECT_EQ(Cursors(screen), 1) << "no cursor frozen into the menu's background";
  int left = 0;
  for (int y = before.y; y < before.y + 24; ++y)
    for (int x = before.x; x < before.x + 16; ++x) left += IsCursor(screen.At(x, y));
  EXPECT_EQ(left, 0) << "where the cursor stood when the menu opened";

  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !InGameMenuShown(); })) << "back in the battle";
  EXPECT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }));
}

// The panel round a point on the screen: the nearest columns of its frame's
// colour left and right of the point on its row, and the rows where the
// left one begins and ends (a button lying over the frame's bottom edge
// leaves its sides whole).
Box PanelAround(const XPicture& screen, uint32_t frame, Point inside) {
  Box box;
  const auto frameAt = [&](int x, int y) { return screen.At(x, y) == frame; };
  for (int x = inside.x; x >= 0 && box.left == kWidth; --x)
    if (frameAt(x, inside.y)) box.left = x;
  for (int x = inside.x; x < screen.width && box.right < 0; ++x)
    if (frameAt(x, inside.y)) box.right = x;
  if (box.left == kWidth) return box;
  box.top = box.bottom = inside.y;
  while (box.top > 0 && frameAt(box.left, box.top - 1)) --box.top;
  while (box.bottom + 1 < screen.height && frameAt(box.left, box.bottom + 1)) ++box.bottom;
  return box;
}

TEST_F(Battle, TheInGameMenusButtonsStandInsideItsPanel) {
  constexpr uint32_t kPanelFrame = 0x3A2414;  // red 58, green 36, blue 20
  const char* labels[] = {"Игра", "Настройки", "Миссия", "В бой"};
  ASSERT_TRUE(menus_->MoveCursorTo({120, 520}));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  const XPicture screen = menus_->Screen();
  // Round the first button's left end, where the panel's ground lies.
  const Box panel = PanelAround(screen, kPanelFrame, {ButtonAt(0).x - 8, ButtonAt(0).y + ui::kMenuButtonHeight / 2});
  ASSERT_TRUE(panel.Found() && panel.bottom - panel.top > 100) << "the panel's frame";
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(labels[i]);
    const Point at = ButtonAt(i);
    const int left = at.x + (ui::kMenuButtonWidth - ui::MenuButtonWidth(labels[i])) / 2;
    bool shown = false;  // in any state, disabled ("Игра" in a battle) too
    for (int state = 0; state < 4; ++state) shown = shown || Shows(screen, ui::ButtonPicture(labels[i], state), left, at.y);
    EXPECT_TRUE(shown) << "the button where its column puts it";
    EXPECT_GT(left, panel.left);
    EXPECT_LT(left + ui::MenuButtonWidth(labels[i]) - 1, panel.right);
    EXPECT_GT(at.y, panel.top);
    EXPECT_LT(at.y + ui::kMenuButtonHeight - 1, panel.bottom) << "the button ends above the panel's bottom edge";
  }
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !InGameMenuShown(); }));
}

TEST_F(Battle, TheTildeKeyOpensTheConsoleWhoseExit10ShowsTheMapAndTabOpensItAfterTheConsoleIsClosed) {
  ASSERT_FALSE(MapShown());
  ASSERT_TRUE(Key("grave") && Key("grave"));
  ASSERT_TRUE(WaitUntil([&] { return Logged(game_, "Execing console.cfg"); }));
  ASSERT_TRUE(Type("Exit 10") && Key("Return"));
  EXPECT_TRUE(WaitUntil([&] { return MapShown(); })) << "the map panel, by the console\n" << game_.Read("console.log");
  ASSERT_TRUE(Key("Tab"));
  EXPECT_TRUE(WaitUntil([&] { return !MapShown(); })) << "Tab closes the map panel";

  // Console mode off and the console closed: the battle's keys work again.
  ASSERT_TRUE(Type("tc") && Key("Return") && Key("grave"));
  ASSERT_TRUE(WaitUntil([&] { return Logged(game_, "Execing keys.cfg"); }));
  ASSERT_TRUE(Key("Tab"));
  EXPECT_TRUE(WaitUntil([&] { return MapShown(); })) << "the map panel, by its key";
  ASSERT_TRUE(Key("Tab"));
  EXPECT_TRUE(WaitUntil([&] { return !MapShown(); }));
}

TEST_F(Battle, AQuickLeftClickOnASquadButtonSelectsTheSquad) {
  // Squad 0 is a battalion of the line, holding: its bar shows the hold
  // button lit (state 3) and the formation buttons (state 2).
  constexpr int kLineHolding = 3, kLineFormation = 2;
  ASSERT_FALSE(ShowsOrderButton(menus_->Screen(), 1, kLineHolding)) << "no squad is selected at the start";
  const Point over{ui::kSquadButtonX + ui::kSquadButtonWidth / 2, ui::kSquadButtonY + ui::kSquadButtonHeight / 2};
  ASSERT_TRUE(menus_->MoveCursorTo({over.x - 8, over.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(over));
  // Pressed and released at once, as a player clicks.
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 1"));
  EXPECT_TRUE(WaitUntil([&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, 1, kLineHolding) && ShowsOrderButton(screen, 2, kLineFormation);
  })) << "the order bar of the selected squad\n" << game_.Read("console.log");
}

TEST_F(Battle, TheMapShowsTheOpponentsSquadsInTheirOwnFlagAndNoFlagsInItsMargins) {
  std::string error;
  const auto missions = tools::content::PanelMissions(error);
  ASSERT_TRUE(missions.has_value()) << error;
  const auto mission = std::find_if(missions->begin(), missions->end(), [](const auto& m) { return m.name == kMission; });
  ASSERT_NE(mission, missions->end());
  ASSERT_GT(mission->markers.size(), size_t{tools::content::kFirstOpponentSquad});
  const tools::Picture own = ui::MarkerPicture(mission->markers.front());
  const tools::Picture theirs = ui::MarkerPicture(mission->markers[tools::content::kFirstOpponentSquad]);
  ASSERT_NE(own.pixels, theirs.pixels) << "the two sides' flags";
  const size_t squads = mission->squads.size();
  constexpr int kBandLeft = 100, kBandRight = 700;  // the map's field; margins round it

  // The opponent's squads show once the player's are in contact with them,
  // which the battle brings about as its columns march: the map is looked
  // at every few seconds of the battle.
  int lookedAt = 0;
  std::vector<Point> ownSeen, theirsSeen;
  const auto look = [&] {
    if (!Key("Tab") || !WaitUntil([&] { return MapShown(); })) return false;
    const XPicture screen = menus_->Screen();
    ++lookedAt;
    ownSeen = MarkersOn(screen, own);
    theirsSeen = MarkersOn(screen, theirs);
    EXPECT_TRUE(Key("Tab") && WaitUntil([&] { return !MapShown(); })) << "Tab closes the map";
    for (const std::vector<Point>* seen : {&ownSeen, &theirsSeen})
      for (const Point& at : *seen)
        EXPECT_TRUE(at.x + ui::kMarkerWidth / 2 >= kBandLeft && at.x + ui::kMarkerWidth / 2 < kBandRight)
            << "a flag in the map's margin at " << at.x << ", " << at.y;
    EXPECT_GE(ownSeen.size(), size_t{1}) << "the player's squads";
    EXPECT_LE(ownSeen.size(), squads) << "no more of the player's flags than he has squads";
    return !theirsSeen.empty() || ::testing::Test::HasFailure();
  };
  EXPECT_TRUE(WaitUntil(look, test_support::Every(std::chrono::milliseconds(2000)), std::chrono::seconds(150)))
      << "no squad of the opponent on the map in " << lookedAt << " looks";
  EXPECT_FALSE(theirsSeen.empty());
}

}  // namespace
