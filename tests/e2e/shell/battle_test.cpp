// A battle of the demo (1805_2, started at once by missionview in a copy of
// the demo installation) as a new player meets its screens and keys under
// Xvfb: the hint of a squad button stands inside the screen with room round
// its text, and goes when the pointer leaves the button, straight onto an
// order button or with a click on the field that comes with the motion
// included; Escape opens the in-game menu over the battle as it stood
// (held still by P, the frame laid beside the menu's background), with no
// second cursor left in it and its four buttons inside its panel, and
// Escape goes back; the pause of P ends on the way back from the map panel
// or the in-game menu, its label "Пауза" with it, and the next P pauses
// again; the briefing reached from the in-game menu is the
// mission's, and both its "Назад" and its "В бой" return to the mission
// screen; the tilde key, twice,
// opens the console, whose "Exit 10" shows the map panel, which Tab closes;
// "tc" and the tilde key close the console, and Tab then opens the map
// panel by its own key; a quick left click on a squad button selects the
// squad, and the order bar shows its buttons; a formation button is lit
// while held and dark once its order is given, the hold button staying
// lit; the attack button is lit once its order is given; the bar comes
// back with the squad's orders once Tab has opened and closed the map
// panel; a shift key held over the field shows the turn cursor; a click
// on a village of the map panel brings its houses round the middle of the
// view; a right click on the flag of
// a squad of riders, found on the screen by its cloth where a right click
// on the squad's button brought the camera, selects the squad (the select
// cursor over the flag, then the squad's button marked and its order
// buttons on the bar); the mission begun again from the in-game menu opens
// with an empty order bar, and so does the battle reached through the
// game's menus, given up and chosen again on the campaign map; Page Up and Page Down tilt the view at the start
// height; the in-game game speed follows a drag, one let go at once and one
// let go off its bar included, and Escape goes back a screen at a time; the
// map panel shows the
// opponent's squads the player's are in contact with, each in its own flag,
// and nothing in its margins that could pass for a squad (the battle driven
// frame by frame, DrivenBattle: when the contact comes is the battle's
// affair, counted in its frames, not the machine's). Every step waits for
// what the screen shows or the log says, with a deadline.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "driven_game.h"
#include "game_run.h"
#include "map_markers.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/content/BattleKit.h"
#include "tools/content/UnitPanel.h"
#include "tools/content/Wardrobe.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/GameViewContent.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/world/ModelWriter.h"

namespace {

using namespace e2e;
using test_support::FocusXWindow;
using test_support::QuickXKeyRepeat;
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

// The screen shows the picture at x0, y0 (a few pixels may differ under
// the cursor).
bool ShowsPictureAt(const XPicture& screen, const tools::Picture& picture, int x0, int y0) {
  int same = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) same += screen.At(x0 + x, y0 + y) == picture.At(x, y);
  return same * 10 >= picture.width * picture.height * 9;
}

// The order button's picture of the state at its place on the bar.
bool ShowsOrderButton(const XPicture& screen, int button, int state) {
  return ShowsPictureAt(screen, ui::OrderButtonPicture(button, state), ui::kOrderButtonX + button * ui::kOrderButtonStep,
                        ui::kOrderButtonY);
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

// The 3D view: the screen above the order bar, left of the unit panel.
constexpr int kViewRight = ui::kSidebarX, kViewBottom = ui::kOrderBarY;

// A pixel of the cloth painted with the swatch, within a few steps of its
// colour (the figures' texture keeps five or six bits a channel).
bool ShowsSwatch(uint32_t pixel, int32_t swatch) {
  constexpr int kStep = 12;
  const uint32_t c = tools::SwatchColour(swatch);
  for (int shift : {16, 8, 0})
    if (std::abs(static_cast<int>(pixel >> shift & 0xFF) - static_cast<int>(c >> shift & 0xFF)) > kStep) return false;
  return true;
}

// The middles of the player's flags in the view: on a row, a run of each
// of the flag's three bands side by side (either way round, as the cloth
// is seen from either side), the middle band's middle taken; the rows of
// one cloth lie under each other. No figure wears its coat, breeches and
// facings in three such runs.
std::vector<Point> PlayerFlagsOn(const XPicture& screen, const std::vector<int32_t>& bands) {
  constexpr int kRun = 3, kSeam = 3;  // least pixels of a band, most between two bands
  struct Cloth {
    int sumX = 0, rows = 0, lastX = 0, lastY = 0;
  };
  std::vector<Cloth> cloths;
  const auto bandAt = [&](int x, int y) {
    for (size_t b = 0; b < bands.size(); ++b)
      if (ShowsSwatch(screen.At(x, y), bands[b])) return static_cast<int>(b);
    return -1;
  };
  for (int y = 0; y < kViewBottom; ++y) {
    // The row as runs of one band each, in order.
    struct Run {
      int band, from, to;
    };
    std::vector<Run> runs;
    for (int x = 0; x < kViewRight; ++x) {
      const int b = bandAt(x, y);
      if (b < 0) continue;
      if (!runs.empty() && runs.back().band == b && x - runs.back().to <= 1) runs.back().to = x;
      else runs.push_back({b, x, x});
    }
    for (size_t i = 0; i + 2 < runs.size(); ++i) {
      const Run &a = runs[i], &m = runs[i + 1], &c = runs[i + 2];
      const bool wide = a.to - a.from + 1 >= kRun && m.to - m.from + 1 >= kRun && c.to - c.from + 1 >= kRun;
      const bool close = m.from - a.to <= kSeam + 1 && c.from - m.to <= kSeam + 1;
      const bool order = m.band == 1 && ((a.band == 0 && c.band == 2) || (a.band == 2 && c.band == 0));
      if (!wide || !close || !order) continue;
      const int x = (m.from + m.to) / 2;
      auto cloth = std::find_if(cloths.begin(), cloths.end(), [&](const Cloth& k) {
        return y - k.lastY <= 2 && std::abs(x - k.lastX) <= 12;
      });
      if (cloth == cloths.end()) cloth = cloths.insert(cloths.end(), Cloth{});
      cloth->sumX += x, ++cloth->rows, cloth->lastX = x, cloth->lastY = y;
    }
  }
  std::vector<Point> middles;
  constexpr int kLeastRows = 4;
  for (const Cloth& k : cloths)
    if (k.rows >= kLeastRows) middles.push_back({k.sumX / k.rows, k.lastY - k.rows / 2});
  return middles;
}

// The cursor's picture drawn with its top left corner near the point: every
// pixel of it that is not the key colour, exactly.
bool ShowsCursor(const XPicture& screen, int kind, Point corner) {
  const tools::Picture cursor = ui::CursorPicture(kind);
  constexpr int kNear = 3;
  for (int y0 = corner.y - kNear; y0 <= corner.y + kNear; ++y0)
    for (int x0 = corner.x - kNear; x0 <= corner.x + kNear; ++x0) {
      // A cursor at the screen's edge is drawn in part.
      bool all = true;
      int inked = 0, looked = 0;
      for (int y = 0; y < cursor.height && all; ++y)
        for (int x = 0; x < cursor.width && all; ++x) {
          const uint32_t c = cursor.At(x, y);
          if (c == 0) continue;
          ++inked;
          const int sx = x0 + x, sy = y0 + y;
          if (sx < 0 || sy < 0 || sx >= screen.width || sy >= screen.height) continue;
          ++looked;
          all = screen.At(sx, sy) == c;
        }
      if (all && looked * 2 >= inked) return true;
    }
  return false;
}

// The first squad of the arm on the mission's panel (-1: none), and the
// middle of its button.
int FirstSquadOf(const ui::FrameMission& mission, ui::Arm arm) {
  const auto at = std::find_if(mission.squads.begin(), mission.squads.end(),
                               [arm](const ui::FrameSquad& s) { return s.arm == arm; });
  return at == mission.squads.end() ? -1 : static_cast<int>(at - mission.squads.begin());
}
Point SquadButtonMiddle(int squad) {
  return {ui::kSquadButtonX + ui::kSquadButtonWidth / 2,
          ui::kSquadButtonY + ui::kSquadButtonStep * squad + ui::kSquadButtonHeight / 2};
}

class Battle : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::copy_file(MISSIONVIEW, game_.path() / "missionview");
    UseOneToOneMouse(game_);
    if (Driven()) {
      driven_.emplace(game_, "missionview", std::vector<std::string>{kMission});
      ASSERT_TRUE(driven_->Start()) << driven_->Error() << "\n" << game_.Read("console.log");
      window_ = driven_->Window();
      menus_.emplace(std::shared_ptr<PlayerHand>(&driven_->Hand(), [](PlayerHand*) {}));
    } else {
      process_ = StartProgram(game_, "missionview", {kMission}, {}, Films::kSkipped);
      ASSERT_TRUE(WaitUntil([&] { return Logged(game_, "Game Init Complete"); }, kStart)) << game_.Read("console.log");
      ASSERT_TRUE(WaitUntil([&] { return (window_ = FindXWindow("Ostrel")) != 0; }));
      ASSERT_TRUE(FocusXWindow(window_));
      menus_.emplace(window_);
    }
    // The battle runs: the unit panel shows its first squad's button.
    ASSERT_TRUE(Hand().Until([&] { return CursorOn(menus_->Screen()).has_value(); }, kStart)) << "the game's cursor";
  }
  // The end signal ends the battle and the program.
  void TearDown() override {
    GameProcess& process = driven_ ? driven_->Process() : process_;
    if (process.pid > 0) kill(process.pid, SIGTERM);
    FinishGame(game_, process, std::chrono::seconds(20), false);
  }
  // Through the X server in real time, or frame by frame (DrivenBattle).
  virtual bool Driven() const { return false; }
  PlayerHand& Hand() { return menus_->Hand(); }

  bool Key(const std::string& key) { return Hand().Key(key); }
  bool RightClickAt(Point at) {
    return menus_->MoveCursorTo({at.x - 6, at.y}) && menus_->MoveCursorTo(at) && FocusXWindow(window_) &&
           Xdotool("click 3");
  }
  bool Type(const std::string& text) { return FocusXWindow(window_) && Xdotool("type '" + text + "'"); }
  // The in-game menu opened by Escape, then "Миссия", "Заново" and the
  // briefing's "В бой".
  bool BeginAgain() {
    return Key("Escape") && WaitUntil([&] { return InGameMenuShown(); }) && menus_->Click("Миссия", ButtonAt(2)) &&
           menus_->WaitForButton("Заново", ButtonAt(1)) && menus_->Click("Заново", ButtonAt(1)) &&
           menus_->WaitForButton("В бой", kBriefingStart) && menus_->Click("В бой", kBriefingStart);
  }
  // A squad's button pressed and released at once, as a player clicks.
  bool ClickSquadButton(int squad) {
    const Point over = SquadButtonMiddle(squad);
    return menus_->MoveCursorTo({over.x - 8, over.y}) && menus_->MoveCursorTo(over) && FocusXWindow(window_) &&
           Xdotool("click 1");
  }
  bool MapShown() { return Count(menus_->Screen(), kViewArrow) > 10; }
  // The in-game menu's last button, "В бой", drawn in any state.
  bool InGameMenuShown() { return menus_->ShowsButton("В бой", ButtonAt(3)); }

  GameFolder game_{"battle"};
  GameProcess process_;
  std::optional<DrivenGame> driven_;
  unsigned long window_ = 0;
  std::optional<MenuDriver> menus_;
};

// The battle driven frame by frame, for what the battle itself brings about.
class DrivenBattle : public Battle {
 protected:
  bool Driven() const override { return true; }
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

// The hint goes as soon as the pointer leaves the squad button, whichever
// way it leaves: straight onto the field, straight onto an order button
// (which has no hint of its own), over the order bar's buttons and then
// onto the field (one of them clicked, or the field clicked as the pointer
// arrives), or down the panel's empty part onto the field.
TEST_F(Battle, TheHintGoesWhenThePointerLeavesTheSquadButton) {
  const Point over{ui::kSquadButtonX + ui::kSquadButtonWidth / 2, ui::kSquadButtonY + ui::kSquadButtonHeight / 2};
  const Point field{kViewRight / 2, kViewBottom / 2};
  const Point orderButton{ui::kOrderButtonX + 2 * ui::kOrderButtonStep + 20, ui::kOrderButtonY + 20};
  const Point panelFoot{over.x, kHeight - 80};
  // The squad selected, so that the order bar shows its buttons.
  ASSERT_TRUE(menus_->MoveCursorTo({over.x - 8, over.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(over));
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 1"));
  ASSERT_TRUE(WaitUntil([&] { return ShowsOrderButton(menus_->Screen(), 1, 3); })) << "the squad's order bar";
  const struct {
    const char* way;
    std::vector<Point> path;
    bool pressOnTheWay;  // the order button under the first point is clicked
    bool clickAtTheEnd;  // the last motion and a click as one report of the mouse
  } ways[] = {{"onto the field", {field}, false, false},
              {"straight onto an order button", {orderButton}, false, false},
              {"over an order button, then the field", {orderButton, field}, false, false},
              {"onto an order button, clicking it, then the field", {orderButton, field}, true, false},
              {"over an order button, then onto the field with a click", {orderButton, field}, false, true},
              {"down the panel, then the field", {panelFoot, field}, false, false}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.way);
    ASSERT_TRUE(menus_->MoveCursorTo({over.x - 8, over.y}));
    ASSERT_TRUE(menus_->MoveCursorTo(over));
    ASSERT_TRUE(WaitUntil([&] { return HintOn(menus_->Screen()).Found(); })) << "the hint appears";
    // Over the field the cursor takes the shape of the selected squad's
    // order, which the driver does not follow: the last motion is made in
    // one jump from where the cursor stood.
    Point from = over;
    for (size_t i = 0; i + 1 < w.path.size(); ++i) {
      ASSERT_TRUE(menus_->MoveCursorTo(from = w.path[i]));
      if (w.pressOnTheWay && i == 0) ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 1"));
    }
    ASSERT_TRUE(FocusXWindow(window_) && Xdotool("mousemove_relative -- " + std::to_string(w.path.back().x - from.x) + " " +
                                                 std::to_string(w.path.back().y - from.y) +
                                                 (w.clickAtTheEnd ? " click 1" : "")));
    EXPECT_TRUE(WaitUntil([&] { return !HintOn(menus_->Screen()).Found(); })) << "the hint is gone";
    // Back onto the panel, where the cursor is the arrow again.
    ASSERT_TRUE(Xdotool("mousemove_relative -- " + std::to_string(over.x - 8 - w.path.back().x) + " " +
                        std::to_string(over.y - w.path.back().y)));
  }
}

// Of the 3D view, outside the in-game menu's panel and the two places the
// cursor stood, the share of the pixels that differ between two screens.
double ViewChangeRoundTheMenu(const XPicture& a, const XPicture& b, Point cursorA, Point cursorB) {
  constexpr int kCursorBox = 40;
  const auto inBox = [](int x, int y, int left, int top, int width, int height) {
    return x >= left && x < left + width && y >= top && y < top + height;
  };
  int differ = 0, looked = 0;
  for (int y = 0; y < kViewBottom; ++y)
    for (int x = 0; x < kViewRight; ++x) {
      if (inBox(x, y, ui::kInGamePanelX, ui::kInGamePanelY, ui::kInGamePanelWidth, ui::kInGamePanelHeight) ||
          inBox(x, y, cursorA.x, cursorA.y, kCursorBox, kCursorBox) ||
          inBox(x, y, cursorB.x, cursorB.y, kCursorBox, kCursorBox))
        continue;
      ++looked;
      differ += a.At(x, y) != b.At(x, y);
    }
  return static_cast<double>(differ) / looked;
}

// The battle held still (P), Escape opens the in-game menu over the frame
// as it stood, soldiers and all, with no cursor left in it.
TEST_F(Battle, EscapeOpensTheInGameMenuOverTheBattleAsItStoodWithOneCursorAndEscapeGoesBack) {
  // The cursor stands off the menu's panel when the menu opens, then moves.
  const Point before{120, 520}, after{640, 120};
  ASSERT_TRUE(menus_->MoveCursorTo(before));
  ASSERT_TRUE(Key("p"));
  XPicture still = menus_->Screen(), now;
  ASSERT_TRUE(WaitUntil([&] {
    now = menus_->Screen();
    const bool same = ViewChangeRoundTheMenu(still, now, before, before) == 0.0;
    still = now;
    return same;
  }, test_support::Every(std::chrono::milliseconds(300)))) << "the battle paused";
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  ASSERT_TRUE(menus_->MoveCursorTo(after));
  XPicture screen = menus_->Screen();
  EXPECT_LT(ViewChangeRoundTheMenu(still, screen, before, after), 0.005) << "the battle as it stood behind the menu";
  EXPECT_EQ(Cursors(screen), 1) << "no cursor frozen into the menu's background";
  int left = 0;
  for (int y = before.y; y < before.y + 24; ++y)
    for (int x = before.x; x < before.x + 16; ++x) left += IsCursor(screen.At(x, y));
  EXPECT_EQ(left, 0) << "where the cursor stood when the menu opened";

  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !InGameMenuShown(); })) << "back in the battle";
  EXPECT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }));
}

// The label "Пауза" in white where the battle draws it (0.4 and 0.5 of the
// screen): its ink in a box a little larger than the word.
int PauseLabelInk(const XPicture& screen) {
  int ink = 0;
  for (int y = kHeight / 2; y < kHeight / 2 + 16; ++y)
    for (int x = kWidth * 2 / 5; x < kWidth * 2 / 5 + 48; ++x) ink += screen.At(x, y) == 0xFFFFFFu;
  return ink;
}

// The pause ends whenever the battle comes back from a screen opened over
// it, the map panel or the in-game menu: the label goes with the pause,
// the battle runs on, and the next P pauses it again, label and all.
TEST_F(Battle, ThePauseEndsOnTheWayBackFromTheMapOrTheMenuAndPThenPausesAgain) {
  constexpr int kLabel = 20;  // ink of the word; the battle itself shows hardly any pure white there
  const Point aside{120, 520};
  ASSERT_TRUE(menus_->MoveCursorTo(aside));
  // Two looks 300 ms apart: the battle held still
  // or running, and whether the label shows on both.
  const auto look = [&](bool paused) {
    XPicture before = menus_->Screen(), after;
    return WaitUntil([&] {
      after = menus_->Screen();
      const bool still = ViewChangeRoundTheMenu(before, after, aside, aside) == 0.0;
      const bool label = PauseLabelInk(before) >= kLabel && PauseLabelInk(after) >= kLabel;
      const bool clear = PauseLabelInk(before) < kLabel && PauseLabelInk(after) < kLabel;
      before = after;
      return paused ? still && label : !still && clear;
    }, test_support::Every(std::chrono::milliseconds(300)));
  };
  struct Way {
    const char* name;
    std::function<bool()> open, shown, close;
  };
  const Way ways[] = {
      {"Tab, Tab", [&] { return Key("Tab"); }, [&] { return MapShown(); }, [&] { return Key("Tab"); }},
      {"Escape, Escape", [&] { return Key("Escape"); }, [&] { return InGameMenuShown(); },
       [&] { return Key("Escape"); }},
      {"Escape, \"В бой\"", [&] { return Key("Escape"); }, [&] { return InGameMenuShown(); },
       [&] { return menus_->Click("В бой", ButtonAt(3)) && menus_->MoveCursorTo(aside); }},
  };
  for (const Way& w : ways) {
    SCOPED_TRACE(w.name);
    ASSERT_TRUE(Key("p"));
    ASSERT_TRUE(look(true)) << "P holds the battle still under its label";
    ASSERT_TRUE(w.open());
    ASSERT_TRUE(WaitUntil(w.shown));
    ASSERT_TRUE(w.close());
    ASSERT_TRUE(WaitUntil([&] { return !w.shown(); })) << "back in the battle";
    EXPECT_TRUE(look(false)) << "the battle runs on, the label gone with the pause";
    ASSERT_TRUE(Key("p"));
    EXPECT_TRUE(look(true)) << "the next P pauses again";
    ASSERT_TRUE(Key("p"));
    ASSERT_TRUE(look(false)) << "and P again lets it run";
  }
}

// A player's Escape is longer than a tap: held past the X server's repeat
// delay it repeats until let go. Its press leaves the in-game menu; the
// repeats that reach the battle afterwards are not a press of the battle's
// and must not open the menu again. The next key, which comes after them,
// is the battle's: Tab opens the map panel.
TEST_F(Battle, EscapeHeldDownToLeaveTheInGameMenuGoesBackToTheBattle) {
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  const QuickXKeyRepeat repeats;
  ASSERT_TRUE(repeats.ok());
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("keydown Escape"));
  // Held on until the battle is seen on two looks in a row: the repeats
  // come to it meanwhile.
  int looks = 0;
  const bool left = WaitUntil([&] {
    looks = InGameMenuShown() ? 0 : looks + 1;
    return looks >= 2;
  });
  ASSERT_TRUE(Xdotool("keyup Escape"));
  ASSERT_TRUE(left) << "back in the battle";
  EXPECT_TRUE(Key("Tab") && WaitUntil([&] { return MapShown(); }))
      << "the repeats of the held Escape opened the in-game menu again";
  ASSERT_TRUE(Key("Tab"));
  EXPECT_TRUE(WaitUntil([&] { return !MapShown(); }));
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
    const int left = at.x;
    bool shown = false;  // in any state, disabled ("Игра" in a battle) too
    for (int state = 0; state < 4; ++state) shown = shown || Shows(screen, ui::ButtonPicture(labels[i], state), left, at.y);
    EXPECT_TRUE(shown) << "the button where its column puts it";
    EXPECT_GT(left, panel.left);
    EXPECT_LT(left + ui::kMenuButtonWidth - 1, panel.right);
    EXPECT_GT(at.y, panel.top);
    EXPECT_LT(at.y + ui::kMenuButtonHeight - 1, panel.bottom) << "the button ends above the panel's bottom edge";
  }
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !InGameMenuShown(); }));
}

// The in-game settings as a player uses them: "Настройки" (the button under
// the pointer lit once the pointer moves), then "Игра";
// the game speed's thumb, pressed and dragged to the right in a few
// motions, follows the pointer while the button is held and stays where it
// was let go, also when it is flicked and let go at once. Escape then leaves the gameplay screen for the settings, the
// settings for the in-game menu, and that for the battle: each screen
// goes back to the one it was opened from.
TEST_F(Battle, TheInGameGameSpeedFollowsADragAndEscapeGoesBackAScreenAtATime) {
  constexpr int kSpeedBarY = 230;
  ASSERT_TRUE(menus_->MoveCursorTo({120, 520}));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  ASSERT_TRUE(menus_->Click("Настройки", ButtonAt(1)));
  ASSERT_TRUE(menus_->WaitForButton("Изображение", ButtonAt(0)));
  // The screen opens with its first button lit; the pointer moved onto
  // another lights that one instead.
  constexpr int kNormal = 0, kLit = 1;
  EXPECT_TRUE(menus_->WaitForButton("Изображение", ButtonAt(0), kLit));
  const Point sound{ButtonAt(1).x + ui::kMenuButtonWidth / 2, ButtonAt(1).y + ui::kMenuButtonHeight / 2};
  ASSERT_TRUE(menus_->MoveCursorTo({sound.x + 12, sound.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(sound));
  EXPECT_TRUE(WaitUntil([&] {
    return menus_->ShowsButton("Звук", ButtonAt(1), kLit) && menus_->ShowsButton("Изображение", ButtonAt(0), kNormal);
  })) << "the button under the pointer lit, and no other";
  ASSERT_TRUE(menus_->Click("Игра", ButtonAt(2)));
  std::optional<int> start;
  ASSERT_TRUE(WaitUntil([&] { return (start = ThumbLeft(menus_->Screen(), kSpeedBarY)).has_value(); }))
      << "the gameplay screen with the game speed's thumb";
  ASSERT_LT(*start, ui::kScrollLeft + ui::kScrollWidth - 120) << "room to drag it right";

  const Point grip{*start + ui::kThumbWidth / 2, kSpeedBarY + ui::kScrollHeight / 2};
  ASSERT_TRUE(menus_->MoveCursorTo({grip.x - 6, grip.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(grip));
  ASSERT_TRUE(Xdotool("mousedown 1"));
  constexpr int kDrag = 100, kMotions = 4;
  for (int k = 1; k <= kMotions; ++k)
    EXPECT_TRUE(menus_->MoveCursorTo({grip.x + kDrag * k / kMotions, grip.y})) << "motion " << k;
  std::optional<int> held;
  const bool followed = WaitUntil([&] {
    held = ThumbLeft(menus_->Screen(), kSpeedBarY);
    return held && std::abs(*held - (*start + kDrag)) <= 3;
  });
  ASSERT_TRUE(Xdotool("mouseup 1"));
  EXPECT_TRUE(followed) << "the thumb under the pointer, " << kDrag << " pixels right of " << *start << ": "
                        << (held ? std::to_string(*held) : std::string("none"));
  ASSERT_TRUE(menus_->MoveCursorTo({grip.x + kDrag, grip.y + 60}));
  const std::optional<int> left = ThumbLeft(menus_->Screen(), kSpeedBarY);
  ASSERT_TRUE(left.has_value());
  EXPECT_NEAR(*left, *start + kDrag, 3) << "where it was let go";

  // Pressed, flicked back and let go in one go: the game may hear the
  // motion only with the release, and the thumb still goes where it was
  // let go.
  constexpr int kFlick = -60;
  const Point grip2{*left + ui::kThumbWidth / 2, grip.y};
  ASSERT_TRUE(menus_->MoveCursorTo({grip2.x - 6, grip2.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(grip2));
  ASSERT_TRUE(Xdotool("mousedown 1 mousemove_relative -- " + std::to_string(kFlick) + " 0 mouseup 1"));
  std::optional<int> flicked;
  EXPECT_TRUE(WaitUntil([&] {
    flicked = ThumbLeft(menus_->Screen(), kSpeedBarY);
    return flicked && std::abs(*flicked - (*left + kFlick)) <= 3;
  })) << "the thumb " << -kFlick << " pixels left of " << *left << ": "
      << (flicked ? std::to_string(*flicked) : std::string("none"));

  // Flicked off the bar and let go below it: the release may reach the
  // screen alone, and the drag still ends there; the pointer moved on
  // afterwards, button up, leaves the thumb.
  ASSERT_TRUE(flicked.has_value());
  constexpr int kOffFlick = 40, kBelow = 60;
  const Point grip3{*flicked + ui::kThumbWidth / 2, grip.y};
  ASSERT_TRUE(menus_->MoveCursorTo({grip3.x - 6, grip3.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(grip3));
  ASSERT_TRUE(Xdotool("mousedown 1 mousemove_relative -- " + std::to_string(kOffFlick) + " " + std::to_string(kBelow) +
                      " mouseup 1"));
  std::optional<int> offBar;
  EXPECT_TRUE(WaitUntil([&] {
    offBar = ThumbLeft(menus_->Screen(), kSpeedBarY);
    return offBar && std::abs(*offBar - (*flicked + kOffFlick)) <= 3;
  })) << "let go off the bar, the thumb " << kOffFlick << " pixels right of " << *flicked << ": "
      << (offBar ? std::to_string(*offBar) : std::string("none"));
  ASSERT_TRUE(menus_->MoveCursorTo({grip3.x - 150, grip.y + kBelow}));
  const std::optional<int> after = ThumbLeft(menus_->Screen(), kSpeedBarY);
  ASSERT_TRUE(after.has_value());
  EXPECT_NEAR(*after, *flicked + kOffFlick, 3) << "the pointer moved on, button up";

  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(menus_->WaitForButton("Изображение", ButtonAt(0))) << "the settings";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << "the in-game menu";
  ASSERT_TRUE(Key("Escape"));
  EXPECT_TRUE(WaitUntil([&] { return !InGameMenuShown() && CursorOn(menus_->Screen()).has_value(); }))
      << "the battle";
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
  ASSERT_TRUE(ClickSquadButton(0));
  EXPECT_TRUE(WaitUntil([&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, 1, kLineHolding) && ShowsOrderButton(screen, 2, kLineFormation);
  })) << "the order bar of the selected squad\n" << game_.Read("console.log");
}

// A formation button of a holding battalion is lit while it is held and
// dark again once its order is given on the release; a formation is no
// order to fight or to hold, so the hold button (the flag) stays lit and
// the free one dark, whichever formation was chosen.
TEST_F(Battle, AFormationButtonIsLitWhileHeldAndTheHoldButtonStaysLitAfterIt) {
  constexpr int kDark = 2, kLit = 3;  // a line battalion's pair of pictures
  constexpr int kFree = 0, kHold = 1, kFirstFormation = 2;
  ASSERT_TRUE(ClickSquadButton(0));
  ASSERT_TRUE(WaitUntil([&] { return ShowsOrderButton(menus_->Screen(), kHold, kLit); }))
      << "the battalion's order bar\n" << game_.Read("console.log");
  const auto barAfterTheOrder = [&](int formation) {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, formation, kDark) && ShowsOrderButton(screen, kHold, kLit) &&
           ShowsOrderButton(screen, kFree, kDark);
  };
  for (int b = kFirstFormation; b < ui::kOrderButtons; ++b) {
    SCOPED_TRACE("order button " + std::to_string(b));
    // Near the button's lower right corner, where the arrow covers little of it.
    const Point at{ui::kOrderButtonX + b * ui::kOrderButtonStep + ui::kOrderButtonSize - 6,
                   ui::kOrderButtonY + ui::kOrderButtonSize - 6};
    ASSERT_TRUE(menus_->MoveCursorTo({at.x - 8, at.y}));
    ASSERT_TRUE(menus_->MoveCursorTo(at));
    ASSERT_TRUE(FocusXWindow(window_) && Xdotool("mousedown 1"));
    const bool held = WaitUntil([&] { return ShowsOrderButton(menus_->Screen(), b, kLit); });
    ASSERT_TRUE(Xdotool("mouseup 1"));
    EXPECT_TRUE(held) << "lit while held";
    EXPECT_TRUE(WaitUntil([&] { return barAfterTheOrder(b); })) << "dark after the release, the hold button lit";
  }
}

// The attack button of a holding battalion gives its order as it goes
// down, and from then on it is the lit one of the pair and the hold button
// the dark one.
TEST_F(Battle, TheAttackButtonIsLitOnceItsOrderIsGiven) {
  constexpr int kDark = 2, kLit = 3;  // a line battalion's pair of pictures
  constexpr int kAttack = 0, kHold = 1;
  ASSERT_TRUE(ClickSquadButton(0));
  ASSERT_TRUE(WaitUntil([&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, kHold, kLit) && ShowsOrderButton(screen, kAttack, kDark);
  })) << "the holding battalion's order bar\n" << game_.Read("console.log");
  const Point at{ui::kOrderButtonX + ui::kOrderButtonSize - 6, ui::kOrderButtonY + ui::kOrderButtonSize - 6};
  ASSERT_TRUE(menus_->MoveCursorTo({at.x - 8, at.y}));
  ASSERT_TRUE(menus_->MoveCursorTo(at));
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 1"));
  EXPECT_TRUE(WaitUntil([&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, kAttack, kLit) && ShowsOrderButton(screen, kHold, kDark);
  })) << "the attack button lit, the hold button dark\n" << game_.Read("console.log");
}

// Tab opens the map panel and closes it again; the battle comes back with
// the selected squad's orders on the bar.
TEST_F(Battle, TheOrderBarComesBackWhenTabHasOpenedAndClosedTheMap) {
  constexpr int kLineHolding = 3, kLineFormation = 2;
  const auto barShown = [&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, 1, kLineHolding) && ShowsOrderButton(screen, 2, kLineFormation);
  };
  ASSERT_TRUE(ClickSquadButton(0));
  ASSERT_TRUE(WaitUntil(barShown)) << "the squad's order bar\n" << game_.Read("console.log");
  ASSERT_TRUE(Key("Tab"));
  ASSERT_TRUE(WaitUntil([&] { return MapShown(); })) << "the map panel";
  ASSERT_TRUE(Key("Tab"));
  ASSERT_TRUE(WaitUntil([&] { return !MapShown(); })) << "Tab closes the map panel";
  EXPECT_TRUE(WaitUntil(barShown)) << "the squad's order bar again\n" << game_.Read("console.log");
}

// With a squad selected, the cursor over the field is the move shape, and
// the turn shape while a shift key is held.
TEST_F(Battle, AShiftKeyHeldOverTheFieldTurnsTheCursorIntoTheTurnShape) {
  constexpr int kMoveCursor = 3, kTurnCursor = 4;
  // The cursor table's offsets: the turn ring centred on the pointer, the
  // move arrow's tip under it.
  const auto turnCorner = [](Point p) { return Point{p.x - 16, p.y - 16}; };
  const auto moveCorner = [](Point p) { return Point{p.x - 16, p.y}; };
  ASSERT_TRUE(ClickSquadButton(0));
  ASSERT_TRUE(WaitUntil([&] { return ShowsOrderButton(menus_->Screen(), 1, 3); }))
      << "the squad's order bar\n" << game_.Read("console.log");
  // From the panel's foot, where the cursor keeps its arrow, onto the field
  // in one motion: over the field the driver cannot find the arrow.
  const Point foot{SquadButtonMiddle(0).x, kViewBottom - 40}, field{kViewRight / 2, kViewBottom / 2};
  ASSERT_TRUE(menus_->MoveCursorTo(foot));
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("mousemove_relative -- " + std::to_string(field.x - foot.x) + " " +
                                               std::to_string(field.y - foot.y)));
  ASSERT_TRUE(WaitUntil([&] { return ShowsCursor(menus_->Screen(), kMoveCursor, moveCorner(field)); }))
      << "the move cursor over the field";
  for (const char* shift : {"Shift_L", "Shift_R"}) {
    SCOPED_TRACE(shift);
    ASSERT_TRUE(Xdotool(std::string("keydown ") + shift));
    const bool turned = WaitUntil([&] { return ShowsCursor(menus_->Screen(), kTurnCursor, turnCorner(field)); });
    ASSERT_TRUE(Xdotool(std::string("keyup ") + shift));
    EXPECT_TRUE(turned) << "the turn cursor while the key is held";
    EXPECT_TRUE(WaitUntil([&] { return ShowsCursor(menus_->Screen(), kMoveCursor, moveCorner(field)); }))
        << "the move cursor again once it is let go";
  }
}

// Button n of the unit panel shows its picture of the state.
bool ShowsSquadButton(const XPicture& screen, const ui::FrameMission& mission, int n, int state) {
  return ShowsPictureAt(screen, ui::SquadButtonPicture(mission.dress, mission.squads[n], state, n),
                        ui::kSquadButtonX, ui::kSquadButtonY + n * ui::kSquadButtonStep);
}

// Any order button on the bar, in any state.
bool ShowsAnOrderButton(const XPicture& screen) {
  for (int b = 0; b < ui::kOrderButtons; ++b)
    for (int state = 0; state < ui::kOrderButtonStates; ++state)
      if (ShowsOrderButton(screen, b, state)) return true;
  return false;
}

// How many missions the game has started.
int MissionsStarted(const GameFolder& game) {
  const std::string log = game.Read("console.log");
  int n = 0;
  for (size_t at = log.find("Game Init Complete"); at != std::string::npos; at = log.find("Game Init Complete", at + 1)) ++n;
  return n;
}

// The battle opened again, drawn with the panel's first button unmarked:
// no button of the panel marked and nothing on the order bar.
void ExpectNoSquadSelected(const MenuDriver& menus, const ui::FrameMission& mission) {
  XPicture screen;
  ASSERT_TRUE(WaitUntil([&] { return ShowsSquadButton(screen = menus.Screen(), mission, 0, 0); }))
      << "the battle opened again";
  for (int n = 0; n < static_cast<int>(mission.squads.size()); ++n)
    EXPECT_FALSE(ShowsSquadButton(screen, mission, n, 1)) << "button " << n << " marked";
  EXPECT_FALSE(ShowsAnOrderButton(screen)) << "the order bar of a squad the new mission has not selected";
}

// The battery selected by its button shows its orders on the bar; the
// mission begun again from the in-game menu ("Миссия", "Заново", the
// briefing's "В бой") opens with no squad selected: no button of the panel
// marked and nothing on the order bar.
TEST_F(Battle, AMissionBegunAgainFromTheMenuOpensWithAnEmptyOrderBar) {
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
  const int squad = FirstSquadOf(*mission, ui::Arm::kArtillery);
  ASSERT_GE(squad, 0) << "the player's battery";
  // A gun holding: free dark (4), hold lit (5), the solid shot lit.
  constexpr int kGunDark = 4, kGunLit = 5;
  ASSERT_TRUE(ClickSquadButton(squad));
  ASSERT_TRUE(WaitUntil([&] {
    const XPicture screen = menus_->Screen();
    return ShowsOrderButton(screen, 0, kGunDark) && ShowsOrderButton(screen, 1, kGunLit);
  })) << "the battery's orders on the bar\n" << game_.Read("console.log");

  // Off the view, where the cursor keeps its plain arrow with a squad selected.
  ASSERT_TRUE(menus_->MoveCursorTo({SquadButtonMiddle(squad).x, kViewBottom - 40}));
  ASSERT_TRUE(BeginAgain());
  ASSERT_TRUE(WaitUntil([&] { return MissionsStarted(game_) == 2; }, kStart)) << game_.Read("console.log");
  ASSERT_TRUE(menus_->MoveCursorTo({kViewRight / 2, kViewBottom / 2}));
  ExpectNoSquadSelected(*menus_, *mission);
}

// The same battle reached through the game's menus, as a new player comes
// to it: play, the name, a new campaign, the first flag of the campaign
// map and its briefing's "В бой".
class BattleFromTheMenus : public Battle {
 protected:
  void SetUp() override {
    UseOneToOneMouse(game_);
    process_ = StartGame(game_);
    ASSERT_TRUE(WaitUntil([&] { return (window_ = FindXWindow("Ostrel")) != 0; }, kStart));
    menus_.emplace(window_);
    ASSERT_TRUE(PlayFirstMission(*menus_)) << game_.Read("console.log");
    ASSERT_TRUE(WaitUntil([&] { return Logged(game_, "Game Init Complete"); }, kStart)) << game_.Read("console.log");
    ASSERT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }, kStart)) << "the game's cursor";
  }
};

// A mission given up from the in-game menu ("Миссия", "Сдаться", the
// defeat's "Далее") with a squad of riders selected, and chosen again on
// the campaign map, opens with no squad selected and nothing on its order
// bar.
TEST_F(BattleFromTheMenus, AMissionGivenUpAndChosenAgainOpensWithAnEmptyOrderBar) {
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
  const int squad = FirstSquadOf(*mission, ui::Arm::kCavalry);
  ASSERT_GE(squad, 0) << "the player's cavalry";
  ASSERT_TRUE(ClickSquadButton(squad));
  ASSERT_TRUE(WaitUntil([&] { return ShowsAnOrderButton(menus_->Screen()); }))
      << "the squad's orders on the bar\n" << game_.Read("console.log");

  // Off the view, where the cursor keeps its plain arrow with a squad selected.
  ASSERT_TRUE(menus_->MoveCursorTo({SquadButtonMiddle(squad).x, kViewBottom - 40}));
  ASSERT_TRUE(Key("Escape") && WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  ASSERT_TRUE(menus_->Click("Миссия", ButtonAt(2)));
  ASSERT_TRUE(menus_->WaitForButton("Сдаться", ButtonAt(2)) && menus_->Click("Сдаться", ButtonAt(2)));
  const Point ok{ui::kMenuButtonX, 530};
  ASSERT_TRUE(menus_->WaitForButton("Далее", ok, -1, kStart) && menus_->Click("Далее", ok)) << "the defeat's screen";
  ASSERT_TRUE(ChooseFirstMission(*menus_)) << "the campaign map and the briefing again\n" << game_.Read("console.log");
  ASSERT_TRUE(WaitUntil([&] { return MissionsStarted(game_) == 2; }, kStart)) << game_.Read("console.log");
  ASSERT_TRUE(menus_->MoveCursorTo({kViewRight / 2, kViewBottom / 2}));
  ExpectNoSquadSelected(*menus_, *mission);
}

// The mission's objective at its place on the briefing (its panel, right
// of the key-coloured strip that clears the button beside it).
bool ShowsObjective(const XPicture& screen) {
  constexpr int kObjectiveX = 222, kObjectiveY = 528;
  const auto at = std::find_if(ui::DemoMissions().begin(), ui::DemoMissions().end(),
                               [](const ui::DemoMission& m) { return ui::MissionCell(m) == kMission; });
  if (at == ui::DemoMissions().end()) return false;
  const tools::Picture objective = ui::BriefingObjective(*at);
  int same = 0, looked = 0;
  for (int y = 0; y < objective.height; ++y)
    for (int x = ui::kObjectiveInset; x < objective.width; ++x, ++looked)
      same += screen.At(kObjectiveX + x, kObjectiveY + y) == objective.At(x, y);
  return same * 10 >= looked * 9;
}

// The briefing reached from the in-game menu ("Миссия", "Брифинг") is the
// mission's own; its "Назад" and its "В бой" both return to the mission
// screen, from which "Назад" and the in-game menu's own "В бой" lead back
// into the battle.
TEST_F(Battle, TheBriefingInTheMissionMenuIsTheMissionsAndReturnsToTheMissionScreen) {
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
  ASSERT_TRUE(menus_->MoveCursorTo({120, 520}));
  ASSERT_TRUE(Key("Escape"));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << game_.Read("console.log");
  ASSERT_TRUE(menus_->Click("Миссия", ButtonAt(2)));
  const auto toTheBriefing = [&] {
    return menus_->WaitForButton("Брифинг", ButtonAt(0)) && menus_->Click("Брифинг", ButtonAt(0)) &&
           menus_->WaitForButton("В бой", kBriefingStart);
  };
  ASSERT_TRUE(toTheBriefing());
  EXPECT_TRUE(WaitUntil([&] { return ShowsObjective(menus_->Screen()); })) << "the mission's objective";
  ASSERT_TRUE(menus_->Click("Назад", kBriefingBack));
  ASSERT_TRUE(toTheBriefing()) << "the mission screen again";
  ASSERT_TRUE(menus_->Click("В бой", kBriefingStart));
  ASSERT_TRUE(menus_->WaitForButton("Брифинг", ButtonAt(0))) << "the mission screen after the briefing's start button";
  ASSERT_TRUE(menus_->Click("Назад", ButtonAt(3)));
  ASSERT_TRUE(WaitUntil([&] { return InGameMenuShown(); })) << "the in-game menu again";
  ASSERT_TRUE(menus_->Click("В бой", ButtonAt(3)));
  EXPECT_TRUE(WaitUntil([&] {
    return ShowsSquadButton(menus_->Screen(), *mission, 0, 0) && !InGameMenuShown();
  })) << "back in the battle";
}

TEST_F(Battle, ARightClickOnTheFlagOfASquadOfRidersSelectsItsButtonAndItsOrderBar) {
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
  const int squad = FirstSquadOf(*mission, ui::Arm::kCavalry);
  ASSERT_GE(squad, 0) << "the player's cavalry";
  SCOPED_TRACE("squad " + std::to_string(squad));
  const std::vector<int32_t> bands = tools::content::FlagBands(tools::content::Army::French);
  ASSERT_EQ(bands.size(), 3u);
  const auto anySelected = [&](const XPicture& screen) {
    for (int n = 0; n < static_cast<int>(mission->squads.size()); ++n)
      if (ShowsSquadButton(screen, *mission, n, 1)) return true;
    return false;
  };
  ASSERT_FALSE(anySelected(menus_->Screen())) << "no squad is selected at the start";

  // A right click on the squad's button brings the camera over its flag;
  // the flag is looked for once the camera has come to rest (two looks
  // find it in the same place), the one nearest the view's middle column.
  const Point button = SquadButtonMiddle(squad);
  ASSERT_TRUE(RightClickAt(button));
  ASSERT_TRUE(menus_->MoveCursorTo({20, kViewBottom - 40}));
  std::optional<Point> flag, before;
  const bool still = WaitUntil([&] {
    before = flag;
    flag.reset();
    for (const Point& p : PlayerFlagsOn(menus_->Screen(), bands))
      if (!flag || std::abs(p.x - kWidth / 2) < std::abs(flag->x - kWidth / 2)) flag = p;
    return flag && before && std::abs(flag->x - before->x) <= 2 && std::abs(flag->y - before->y) <= 2;
  }, test_support::Every(std::chrono::milliseconds(300)), std::chrono::seconds(20));
  ASSERT_TRUE(still) << "the squad's flag in the view";
  ASSERT_FALSE(anySelected(menus_->Screen())) << "a right click on a button selects nothing";

  // Over the cloth the cursor shows the ring of a squad to select; the
  // last step onto it, from beside the staff, is made without looking for
  // the arrow.
  const Point beside{std::max(flag->x - 90, 10), flag->y};
  ASSERT_TRUE(menus_->MoveCursorTo(beside));
  ASSERT_TRUE(Xdotool("mousemove_relative -- " + std::to_string(flag->x - beside.x) + " 0"));
  constexpr int kSelectCursor = 1, kHotSpot = 16;
  EXPECT_TRUE(WaitUntil([&] { return ShowsCursor(menus_->Screen(), kSelectCursor, {flag->x - kHotSpot, flag->y - kHotSpot}); }))
      << "the select cursor over the flag at " << flag->x << ", " << flag->y;
  ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 3"));

  // The squad's button is marked, no other, and the bar shows a squad of
  // riders' two orders (free and hold, each dark or lit) and nothing else.
  const auto shownInPair = [](const XPicture& screen, int b) {
    return ShowsOrderButton(screen, b, 0) || ShowsOrderButton(screen, b, 1);
  };
  XPicture screen;
  EXPECT_TRUE(WaitUntil([&] {
    screen = menus_->Screen();
    return ShowsSquadButton(screen, *mission, squad, 1) && shownInPair(screen, 0) && shownInPair(screen, 1);
  })) << "the squad's mark and its order buttons\n" << game_.Read("console.log");
  for (int n = 0; n < static_cast<int>(mission->squads.size()); ++n) {
    if (n != squad) {
      EXPECT_FALSE(ShowsSquadButton(screen, *mission, n, 1)) << "button " << n << " marked";
    }
  }
  for (int b = 2; b < ui::kOrderButtons; ++b)
    for (int state = 0; state < ui::kOrderButtonStates; ++state)
      EXPECT_FALSE(ShowsOrderButton(screen, b, state)) << "order button " << b << " in state " << state;
}

// The share of the 3D view's pixels that differ between two screens.
double ViewChange(const XPicture& a, const XPicture& b) {
  int differ = 0;
  for (int y = 0; y < kViewBottom; ++y)
    for (int x = 0; x < kViewRight; ++x) differ += a.At(x, y) != b.At(x, y);
  return static_cast<double>(differ) / (kViewBottom * kViewRight);
}

// Page Up and Page Down tilt the camera while they are held, at the height
// the battle opens at: the view, at rest, moves under the held key.
TEST_F(Battle, PageUpAndPageDownHeldTiltTheViewAtTheStartHeight) {
  constexpr double kStill = 0.05, kMoved = 0.4;
  ASSERT_TRUE(menus_->MoveCursorTo({SquadButtonMiddle(0).x, kViewBottom - 40}));
  XPicture before = menus_->Screen(), now;
  ASSERT_TRUE(WaitUntil([&] {
    now = menus_->Screen();
    const bool still = ViewChange(before, now) < kStill;
    before = now;
    return still;
  }, test_support::Every(std::chrono::milliseconds(300)), std::chrono::seconds(20))) << "the view at rest";
  for (const char* key : {"Prior", "Next"}) {
    SCOPED_TRACE(key);
    const XPicture rest = menus_->Screen();
    ASSERT_TRUE(FocusXWindow(window_) && Xdotool(std::string("keydown ") + key));
    const bool moved = WaitUntil([&] { return ViewChange(rest, menus_->Screen()) > kMoved; });
    ASSERT_TRUE(Xdotool(std::string("keyup ") + key));
    EXPECT_TRUE(moved) << "the view tilts while the key is held";
  }
}

TEST_F(DrivenBattle, TheMapShowsTheOpponentsSquadsInTheirOwnFlagAndNoFlagsInItsMargins) {
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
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
    if (!Key("Tab") || !Hand().Until([&] { return MapShown(); })) return false;
    const XPicture screen = menus_->Screen();
    ++lookedAt;
    ownSeen = MarkersOn(screen, own);
    theirsSeen = MarkersOn(screen, theirs);
    EXPECT_TRUE(Key("Tab") && Hand().Until([&] { return !MapShown(); })) << "Tab closes the map";
    for (const std::vector<Point>* seen : {&ownSeen, &theirsSeen})
      for (const Point& at : *seen)
        EXPECT_TRUE(at.x + ui::kMarkerWidth / 2 >= kBandLeft && at.x + ui::kMarkerWidth / 2 < kBandRight)
            << "a flag in the map's margin at " << at.x << ", " << at.y;
    EXPECT_GE(ownSeen.size(), size_t{1}) << "the player's squads";
    EXPECT_LE(ownSeen.size(), squads) << "no more of the player's flags than he has squads";
    return !theirsSeen.empty() || ::testing::Test::HasFailure();
  };
  EXPECT_TRUE(Hand().Until(look, std::chrono::seconds(150), std::chrono::milliseconds(2000)))
      << "no squad of the opponent on the map in " << lookedAt << " looks";
  EXPECT_FALSE(theirsSeen.empty());
}

// A pixel of a roof's red tiles, lit or in shade; the field, the roads and
// the water have no such red, and the flags and coats too little of it to
// count.
bool ShowsRoof(uint32_t pixel) {
  const int r = static_cast<int>(pixel >> 16 & 0xFF), g = static_cast<int>(pixel >> 8 & 0xFF),
            b = static_cast<int>(pixel & 0xFF);
  return r >= 110 && r * 10 >= g * 17 && r * 10 >= b * 19;
}

// The middle of the roofs in the 3D view; none while it shows hardly any.
std::optional<Point> RoofsMiddle(const XPicture& screen) {
  constexpr long kLeastRoof = 5000;  // pixels: a few houses seen from the camera's height
  long count = 0, sumX = 0, sumY = 0;
  for (int y = 0; y < kViewBottom; ++y)
    for (int x = 0; x < kViewRight; ++x)
      if (ShowsRoof(screen.At(x, y))) ++count, sumX += x, sumY += y;
  if (count < kLeastRoof) return std::nullopt;
  return Point{static_cast<int>(sumX / count), static_cast<int>(sumY / count)};
}

// A left click on a village of the map panel, and Tab: the camera looks at
// that village, whose houses stand round the middle of the view (the
// village's spread and the view's slant leave its roofs' middle somewhat
// off it, never at an edge).
TEST_F(Battle, AClickOnTheMapBringsThatPlaceIntoTheMiddleOfTheView) {
  constexpr int kNearX = 80, kNearY = 100;  // pixels from the view's middle
  constexpr int kBandLeft = 100, kBandWidth = 600, kMapHeight = 600;
  std::string error;
  const std::optional<ui::FrameMission> mission = PanelOf(kMission, error);
  ASSERT_TRUE(mission.has_value()) << error;
  const ui::FrameField& field = mission->field;
  ASSERT_FALSE(field.villages.empty()) << "the battle's villages";
  const Point middle{kWidth / 2, kHeight / 2};
  const auto nearMiddle = [&](const std::optional<Point>& roofs) {
    return roofs && std::abs(roofs->x - middle.x) <= kNearX && std::abs(roofs->y - middle.y) <= kNearY;
  };
  for (const ui::FrameSpot& village : field.villages) {
    const Point onMap{kBandLeft + static_cast<int>(village.at.x * kBandWidth / field.width),
                      static_cast<int>(village.at.y * kMapHeight / field.height)};
    SCOPED_TRACE("the village at " + std::to_string(onMap.x) + ", " + std::to_string(onMap.y) + " of the map");
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return MapShown(); })) << "the map panel";
    ASSERT_TRUE(menus_->MoveCursorTo({onMap.x - 8, onMap.y}));
    ASSERT_TRUE(menus_->MoveCursorTo(onMap));
    ASSERT_TRUE(FocusXWindow(window_) && Xdotool("click 1"));
    ASSERT_TRUE(Key("Tab"));
    ASSERT_TRUE(WaitUntil([&] { return !MapShown(); })) << "Tab closes the map panel";
    std::optional<Point> roofs;
    EXPECT_TRUE(WaitUntil([&] { return nearMiddle(roofs = RoofsMiddle(menus_->Screen())); }))
        << "the roofs' middle: "
        << (roofs ? std::to_string(roofs->x) + ", " + std::to_string(roofs->y) : std::string("no roofs in view"));
  }
}

}  // namespace

