// The two sides of the demo's first battle told apart on the screen of the
// real game under Xvfb, as a player tells them: the game started, the
// battle reached through the menus.
// Foot: the camera brought over one of the player's infantry squads (a
// right click on its button) and then over an opponent's infantry squad
// (the console's SelectGroup). Round the middle of the view, where the
// camera looks, the figures' pixels are sorted by the coat they show: the
// player's squad is seen in its own army's coat and hardly in the
// opponent's, the opponent's squad the other way round. Both sides in one
// coat, or a squad drawn in another program's coat, fails.
// Horse: the opponent's riders wait out of sight and are drawn only once
// the player's squads are in contact with them, so the player's first
// squad of riders is sent there: selected by its button, the camera
// brought over the opponent's riders' place by a click on the map panel,
// and a click with Space held in the middle of the view, where the camera
// looks, gallops the squad there. The view then shows, besides what it
// showed before the riders came, the colours that only the player's riders
// wear (their dress and their horses' coat, as the battle gives them) and
// the colours that only the opponent's wear, each on many pixels: two
// squads of riders alike to the eye, their horses of one coat, fail.
// Every step waits for what the screen shows, with a deadline. The game is
// driven frame by frame (DrivenGame, driven_game.h): what the battle has
// come to when a look is made, and the deadlines of the contact and the
// ride, are counted in the game's frames, not in the machine's time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "driven_game.h"
#include "game_run.h"
#include "map_markers.h"
#include "menu_driver.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/Wardrobe.h"
#include "tools/interface/FrameContent.h"
#include "tools/world/FigureLook.h"
#include "tools/world/ModelWriter.h"

namespace {

using namespace e2e;
using test_support::XPicture;
namespace content = tools::content;

constexpr int kWidth = 800, kHeight = 600;
constexpr int kViewMiddleX = kWidth / 2, kViewMiddleY = kHeight / 2;
constexpr int kLook = 100;             // half the side of the box looked at round the view's middle
constexpr int kSeenPixels = 40;        // a squad's coat shows on this many pixels at least
constexpr int kOwnCoatShare = 4;       // ... this many times as many as of the other side's coat
const std::chrono::milliseconds kStart{120000}, kLookAround{30000}, kGlance{3000}, kContact{120000};
constexpr int kQuickest = 100;  // the gameplay menu's highest game speed
const std::chrono::milliseconds kRide{60000};  // the riders' gallop to the opponent's and their meeting
constexpr Point kOffTheView{20, 20};  // where the cursor waits while the view's middle is looked at

// A pixel of a figure painted with the swatch: the swatch's colour as the
// figures' texture holds it (five bits of red and blue, six of green),
// within a step of it.
bool ShowsSwatch(uint32_t pixel, int32_t swatch) {
  constexpr int kStep = 8;
  const uint32_t c = tools::SwatchColour(swatch);
  const int expected[3] = {int(c >> 16 & 0xF8), int(c >> 8 & 0xFC), int(c & 0xF8)};
  const int seen[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
  for (int i = 0; i < 3; ++i)
    if (std::abs(seen[i] - expected[i]) > kStep) return false;
  return true;
}

// The pixels round the view's middle that show the swatch.
int CoatPixels(const XPicture& screen, int32_t swatch) {
  int n = 0;
  for (int y = kViewMiddleY - kLook; y < kViewMiddleY + kLook; ++y)
    for (int x = kViewMiddleX - kLook; x < kViewMiddleX + kLook; ++x) n += ShowsSwatch(screen.At(x, y), swatch);
  return n;
}

// The swatch of the figures' texture that a pixel shows: the nearest of
// them all as the texture holds them, when within a step of it; -1 for
// none (the ground, the sky, the frame).
int32_t SwatchOn(uint32_t pixel) {
  constexpr int32_t kSwatches = 40;
  constexpr int kStep = 12;
  int32_t best = -1;
  int nearest = 3 * kStep + 1;
  for (int32_t swatch = 0; swatch < kSwatches; ++swatch) {
    const uint32_t c = tools::SwatchColour(swatch);
    const int expected[3] = {int(c >> 16 & 0xF8), int(c >> 8 & 0xFC), int(c & 0xF8)};
    const int seen[3] = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF), int(pixel & 0xFF)};
    int worst = 0, sum = 0;
    for (int i = 0; i < 3; ++i) worst = std::max(worst, std::abs(seen[i] - expected[i])), sum += std::abs(seen[i] - expected[i]);
    if (worst <= kStep && sum < nearest) best = swatch, nearest = sum;
  }
  return best;
}

// The colours of one look that the other lacks: swatches covering at least
// kOwnShare of the first and under kNoShare of the second.
std::set<int32_t> OwnColours(const tools::SeenPaint& look, const tools::SeenPaint& other) {
  constexpr float kOwnShare = 0.05f, kNoShare = 0.01f;
  const auto total = [](const tools::SeenPaint& p) {
    float sum = 0.0f;
    for (const auto& [swatch, area] : p) sum += area;
    return sum;
  };
  const float a = total(look), b = total(other);
  std::set<int32_t> own;
  for (const auto& [swatch, area] : look) {
    const auto there = other.find(swatch);
    if (area >= kOwnShare * a && (there == other.end() || there->second < kNoShare * b)) own.insert(swatch);
  }
  return own;
}

// The 3D view: the screen above the order bar, left of the unit panel.
constexpr int kViewRight = tools::interface::kSidebarX, kViewBottom = tools::interface::kOrderBarY;

// The view's pixels that show one of the colours.
int PixelsIn(const XPicture& screen, const std::set<int32_t>& colours) {
  int n = 0;
  for (int y = 0; y < kViewBottom; ++y)
    for (int x = 0; x < kViewRight; ++x) n += colours.count(SwatchOn(screen.At(x, y))) > 0;
  return n;
}

// The share of the view's pixels that differ between two screens.
double ViewChange(const XPicture& a, const XPicture& b) {
  int differ = 0;
  for (int y = 0; y < kViewBottom; ++y)
    for (int x = 0; x < kViewRight; ++x) differ += a.At(x, y) != b.At(x, y);
  return static_cast<double>(differ) / (kViewBottom * kViewRight);
}

struct Seen {
  int own = 0, other = 0;
};

// A squad of the battle as the test looks for it: its number and the coat
// its program wears.
struct Squad {
  int32_t number = -1;
  int32_t coat = -1;
  std::string program;
};

class Sides : public ::testing::Test {
 protected:
  void SetUp() override {
    UseOneToOneMouse(game_);
    // The game at its quickest, as the gameplay menu sets it.
    std::string cfg = game_.Read("system.cfg");
    const std::string speed = "gamespeed=";
    if (const size_t at = cfg.find(speed); at != std::string::npos)
      cfg.replace(at, cfg.find('\r', at) - at, speed + std::to_string(kQuickest));
    game_.Write("system.cfg", cfg);
    driven_.emplace(game_);
    ASSERT_TRUE(driven_->Start()) << driven_->Error() << "\n" << game_.Read("console.log");
    menus_ = &driven_->Menus();
    ASSERT_TRUE(PlayFirstMission(*menus_)) << game_.Read("console.log");
    ASSERT_TRUE(WaitUntil([&] { return game_.Read("console.log").find("Game Init Complete") != std::string::npos; }, kStart));
    ASSERT_TRUE(WaitUntil([&] { return CursorOn(menus_->Screen()).has_value(); }, kStart)) << "the game's cursor";
  }
  void TearDown() override {
    if (!driven_) return;
    GameProcess& process = driven_->Process();
    if (process.pid > 0) kill(process.pid, SIGTERM);
    FinishGame(game_, process, std::chrono::seconds(20), false);
  }
  PlayerHand& Hand() { return menus_->Hand(); }
  bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = test_support::kDeadline) {
    return Hand().Until(done, limit);
  }

  int Logged(const std::string& line) {
    const std::string log = game_.Read("console.log");
    int n = 0;
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++n;
    return n;
  }
  bool Key(const std::string& key) { return Hand().Key(key); }
  bool Type(const std::string& text) { return Hand().Type(text); }
  // Opens the console (the tilde key twice), gives it the line, and closes
  // it again (console mode off, the tilde key): the battle's keys back.
  bool Console(const std::string& line) {
    const int opened = Logged("Execing console.cfg"), closed = Logged("Execing keys.cfg");
    // The second press must find console mode on, so it waits for the first's script.
    return Key("grave") && WaitUntil([&] { return Logged("Execing console.cfg") > opened; }) && Key("grave") &&
           Enter(line) && Enter("tc") && Key("grave") && WaitUntil([&] { return Logged("Execing keys.cfg") > closed; });
  }
  // Types a line into the open console and presses Return; the log shows
  // each line the console runs, and a console that was not yet taking keys
  // is given the line again.
  bool Enter(const std::string& line) {
    const int before = Logged(line);
    return WaitUntil([&] {
      return Type(line) && Key("Return") && WaitUntil([&] { return Logged(line) > before; }, std::chrono::milliseconds(3000));
    });
  }
  bool RightClickAt(Point at) {
    return menus_->MoveCursorTo({at.x - 6, at.y}) && menus_->MoveCursorTo(at) && Hand().Click(kRightButton);
  }
  // A left click at a place of the panel or the map, where the cursor is
  // the arrow, and one in the view, reached in one jump from the panel's
  // foot (over the field the cursor takes the shape of the selected
  // squad's order, which the driver does not follow), with a key held.
  bool ClickAt(Point at) {
    return menus_->MoveCursorTo({at.x - 6, at.y}) && menus_->MoveCursorTo(at) && Hand().Click();
  }
  bool ClickInTheViewWith(const std::string& key, Point at) {
    const Point foot{tools::interface::kSquadButtonX + 20, kViewBottom - 40};
    return menus_->MoveCursorTo(foot) && Hand().Motion(at.x - foot.x, at.y - foot.y) && Hand().KeyHeld(key, true) &&
           Hand().Click() && Hand().KeyHeld(key, false);
  }
  bool MapShown() {
    constexpr uint32_t kViewArrow = 0x00FFFF;  // the map panel's arrow at the camera
    const XPicture screen = menus_->Screen();
    return std::count(screen.pixels.begin(), screen.pixels.end(), kViewArrow) > 10;
  }
  // The view at rest: two looks a little apart show it all but unchanged.
  bool ViewAtRest() {
    constexpr double kStill = 0.02;
    XPicture before = menus_->Screen(), now;
    return Hand().Until([&] {
      now = menus_->Screen();
      const bool still = ViewChange(before, now) < kStill;
      before = now;
      return still;
    }, std::chrono::seconds(20), std::chrono::milliseconds(300));
  }
  // Waits for the view's middle to show a squad in the coat (the camera
  // glides there), then counts that coat and the other.
  Seen LookFor(int32_t coat, int32_t other, std::chrono::milliseconds limit) {
    XPicture screen;
    WaitUntil([&] { return CoatPixels(screen = menus_->Screen(), coat) >= kSeenPixels; }, limit);
    return {CoatPixels(screen, coat), CoatPixels(screen, other)};
  }

  GameFolder game_{"sides"};
  std::optional<DrivenGame> driven_;
  const MenuDriver* menus_ = nullptr;
};

TEST_F(Sides, ThePlayersInfantryAndTheOpponentsWearCoatsSeenApart) {
  // The first mission's squads: the player's first infantry squad, the
  // opponent's infantry squads.
  Squad player;
  std::vector<Squad> opponents;  // in number order
  const auto squads = content::MissionSquads(content::DemoMissions().front().folder);
  for (const content::SquadInfo& s : squads) {
    if (s.arm != content::Arm::Infantry || s.side == content::Side::Ally) continue;
    const Squad squad{s.number, content::UniformIn(s.program, squads).coat, s.program};
    if (s.side == content::Side::Opponent) opponents.push_back(squad);
    else if (player.number < 0) player = squad;
  }
  ASSERT_GE(player.number, 0) << "the player's infantry";
  ASSERT_FALSE(opponents.empty()) << "the opponent's infantry";
  SCOPED_TRACE(player.program + " against " + opponents.front().program);
  // A right click on the squad's button points the camera at its flag.
  namespace ui = tools::interface;
  const Point button{ui::kSquadButtonX + ui::kSquadButtonWidth / 2,
                     ui::kSquadButtonY + ui::kSquadButtonStep * player.number + ui::kSquadButtonHeight / 2};
  ASSERT_TRUE(RightClickAt(button));
  ASSERT_TRUE(menus_->MoveCursorTo(kOffTheView));  // no hint box over the view
  const Seen mine = LookFor(player.coat, opponents.front().coat, kLookAround);
  EXPECT_GE(mine.own, kSeenPixels) << "the player's squad in its coat";
  EXPECT_GE(mine.own, kOwnCoatShare * mine.other) << "the player's squad hardly in the opponent's coat";

  // The console's "SelectGroup n 1" points the camera at squad n's flag,
  // the opponent's too (which it does not select). The opponent's squads
  // are drawn only while the player's are in contact with them, which the
  // battle brings about as its columns march: the opponent's infantry
  // squads are looked at in turn until one is seen.
  std::optional<Seen> theirs;
  const auto until = Hand().Now() + kContact;
  while (!theirs && Hand().Now() < until)
    for (const Squad& opponent : opponents) {
      ASSERT_TRUE(Console("SelectGroup " + std::to_string(opponent.number) + " 1")) << "the console";
      const Seen seen = LookFor(opponent.coat, player.coat, kGlance);
      if (seen.own < kSeenPixels) continue;
      theirs = seen;
      break;
    }
  ASSERT_TRUE(theirs.has_value()) << "none of the opponent's infantry squads seen in its coat";
  EXPECT_GE(theirs->own, kOwnCoatShare * theirs->other) << "the opponent's squad hardly in the player's coat";
}

TEST_F(Sides, ThePlayersHorseAndTheOpponentsAreSeenOnTheViewEachInColoursOfItsOwn) {
  namespace ui = tools::interface;
  const content::DemoMission first = content::DemoMissions().front();
  const auto squads = content::MissionSquads(first.folder);
  const std::optional<content::Battle> battle = content::DescribedBattle(first.folder);
  ASSERT_TRUE(battle.has_value());
  // The player's first squad of riders and the opponent's first, where it waits.
  std::optional<content::SquadInfo> mine, theirs;
  for (const content::SquadInfo& s : squads) {
    if (s.arm != content::Arm::Cavalry) continue;
    if (s.side == content::Side::Player && !mine) mine = s;
    if (s.side == content::Side::Opponent && !theirs) theirs = s;
  }
  ASSERT_TRUE(mine && theirs) << "a squad of riders on each side";
  SCOPED_TRACE(mine->program + " against " + theirs->program);
  const auto waits = std::find_if(battle->squads.begin(), battle->squads.end(),
                                  [&](const content::Squad& s) { return s.number == theirs->number; });
  ASSERT_NE(waits, battle->squads.end());
  const tools::SeenPaint ours = content::LookOf(content::OutfitIn(mine->program, squads), content::Arm::Cavalry);
  const tools::SeenPaint others = content::LookOf(content::OutfitIn(theirs->program, squads), content::Arm::Cavalry);
  const std::set<int32_t> ourColours = OwnColours(ours, others), theirColours = OwnColours(others, ours);
  ASSERT_FALSE(ourColours.empty()) << "a colour of the player's riders that the opponent's lack";
  ASSERT_FALSE(theirColours.empty()) << "a colour of the opponent's riders that the player's lack";
  std::string error;
  const std::optional<ui::FrameMission> panel = PanelOf(first.name, error);
  ASSERT_TRUE(panel.has_value()) << error;

  // The player's riders selected by their button (it shows them selected).
  const int n = mine->number;
  const Point button{ui::kSquadButtonX + ui::kSquadButtonWidth / 2,
                     ui::kSquadButtonY + ui::kSquadButtonStep * n + ui::kSquadButtonHeight / 2};
  ASSERT_TRUE(ClickAt(button));
  const tools::Picture selected = ui::SquadButtonPicture(panel->dress, panel->squads[static_cast<size_t>(n)], 1, n);
  ASSERT_TRUE(WaitUntil([&] {
    return Shows(menus_->Screen(), selected, ui::kSquadButtonX, ui::kSquadButtonY + ui::kSquadButtonStep * n);
  })) << "squad " << n << "'s button selected";

  // The camera over the place where the opponent's riders wait: the map
  // panel (Tab), a click there on the map, Tab again. The cursor leaves
  // the map for its margin over the unit panel first: over the view it would
  // take the shape of the squad's order, which the driver does not follow.
  const Point onTheMap{static_cast<int>(100 + 600 * waits->at.x / content::kBattleMapSize),
                       static_cast<int>(600 * waits->at.y / content::kBattleMapSize)};
  const Point panelFoot{ui::kSquadButtonX + 20, kViewBottom - 40};  // off the view
  ASSERT_TRUE(Key("Tab") && WaitUntil([&] { return MapShown(); })) << "the map panel";
  ASSERT_TRUE(ClickAt(onTheMap));
  ASSERT_TRUE(menus_->MoveCursorTo(panelFoot));
  ASSERT_TRUE(Key("Tab") && WaitUntil([&] { return !MapShown(); })) << "the map closed";
  ASSERT_TRUE(ViewAtRest()) << "the view over the opponent's riders' place";
  const XPicture before = menus_->Screen();
  const Seen empty{PixelsIn(before, ourColours), PixelsIn(before, theirColours)};

  // Space and a click in the view's middle: the riders gallop there.
  ASSERT_TRUE(ClickInTheViewWith("space", {kViewMiddleX, kViewMiddleY}));
  ASSERT_TRUE(Hand().Motion(panelFoot.x - kViewMiddleX, panelFoot.y - kViewMiddleY));
  Seen seen;
  XPicture screen;
  const bool met = WaitUntil([&] {
    screen = menus_->Screen();
    seen = {PixelsIn(screen, ourColours), PixelsIn(screen, theirColours)};
    return seen.own >= empty.own + kSeenPixels && seen.other >= empty.other + kSeenPixels;
  }, kRide);
  EXPECT_TRUE(met) << "the player's riders in their own colours on " << seen.own << " pixels (" << empty.own
                   << " before they came), the opponent's in theirs on " << seen.other << " (" << empty.other << ")";
}

}  // namespace
