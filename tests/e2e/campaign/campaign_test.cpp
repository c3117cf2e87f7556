// The first mission of a campaign year played from the name screen to the
// victory screen in the real game under Xvfb, as a player plays it with the
// game's own cursor and keys: the game speed set to its fastest in the
// gameplay options (the thumb dragged to the bar's end), play, the name as
// it stands, the campaign map with the mission's flag, its briefing and "В
// бой"; in the battle each of the player's squads selected by a click on
// its button in the unit panel and set free to fight by the order bar's
// first button, then the army sent again and again where the opponent is:
// the map panel (Tab) shows the opponent's squads the player's are in
// contact with, and the army goes to the one of them nearest to its own
// flags there; when the map shows none, it goes to the next of the places
// the briefing names, where the opponent's squads that no trigger brings on
// wait. A right click on the map puts the camera's target there and closes
// the map, and a left click in the middle of the view moves the selected
// squad to it (or sends it at the enemy whose flag stands there); a squad
// back from a flight holds, and its first order button, unlit, sets it
// free again before it goes. When the
// victory screen shows "Далее", its click brings back the campaign map with
// the next mission.
//
// 1805_2 opens a new campaign. The other years' first missions are reached
// by "Продолжить" from a career in which every mission before them is won:
// the career file is written in the test's game folder by the game's own
// career writer (WriteCareer, the records as RecordMission leaves a won
// mission), since the campaign map offers a year's first mission only after
// the year before is won.
//
// The three missions are played driven frame by frame (DrivenHand,
// tests/e2e/shell/player_hand.h): every wait of the player is counted on the
// game's frame clock, a frame the 60 ms the game counts at most, so that the
// same build plays the same battle on any machine at any load and a battle
// takes only the real time its frames take to draw. A second at the game's
// fastest speed is then ten seconds of the player's clock, as on a machine
// that draws its frames in 60 ms or less. 1812_1 is also played through the
// X server in real time, as a person plays it (RealTimeHand): a slow
// machine then gives its waits fewer game seconds, and that road wins at
// any pace its waits can come to (the headless table of
// tests/campaign/hunting_player_test.cpp covers them).
//
// A screenshot is kept of every step of the menus, of the battle every half
// minute and of every hunt, in e2e-campaign-<mission>/ of the test's working
// folder when the test fails (removed when it passes).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "VyxCode/PlayerProfile.h"
#include "tests/e2e/shell/driven_game.h"
#include "tests/e2e/shell/game_run.h"
#include "tests/e2e/shell/map_markers.h"
#include "tests/e2e/shell/menu_driver.h"
#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/content/UnitPanel.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/GameViewContent.h"
#include "tools/interface/SelectionContent.h"

namespace {

using namespace e2e;
using test_support::XPicture;
namespace content = tools::content;

constexpr const char* kGameInitLine = "-=-=-=-=-=-=-=-=  Game Init  =-=-=-=-=-=-=-=-=-=-\n";
// The fastest game speed a player can set: the gameplay bar's last
// position (the bar holds 0 to 99).
constexpr int kFastestSpeed = 99;
// The gameplay menu's first bar (game speed) has the geometry of the audio
// menu's bars.
constexpr int kSpeedBarY = 230;
constexpr int kThumbAtEnd = ui::kScrollLeft + ui::kScrollWidth - ui::kThumbWidth;  // the bar's last position
constexpr int kDragStep = 30, kDragAttempts = 3;
// How long the battle may take to its victory screen at the fastest speed,
// on the player's clock (ten seconds a game second driven, and at best in
// real time; the won battles seen here took 20 to 50 s of mission time).
const std::chrono::milliseconds kBattleLimit{11 * 60 * 1000};
const std::chrono::seconds kBattleShotEvery{30};
const std::chrono::milliseconds kSelectLook{4000};
// In a hunt a squad that flees is passed over when its button brings no
// order bar within a drawn frame or two; every hunt asks it again.
const std::chrono::milliseconds kHuntSelectLook{1000};
// Between two looks for the victory screen, the hunt goes on; a look grabs
// the whole screen, so looks are spaced.
const std::chrono::milliseconds kBattleLook{500};
const std::chrono::milliseconds kStartLimit{120000};
// A minute of the player's clock is six seconds of game time at the
// fastest speed (fewer in real time when the frames come slower than the
// game's clamp), and a march of 800 units about 25. Set free, the squads fight whatever they meet on the
// way, the waves the triggers send included; an army that only waits on
// its bank leaves the reserves that no trigger calls standing, and the
// battle is never won.
// The battlefield's side in world units, and the middle of the 3D view,
// where the camera's target is drawn.
constexpr float kFieldSide = content::kBattleCells * content::kBattleCellSize;
constexpr Point kViewMiddle{400, 300};
constexpr uint32_t kViewArrow = 0x00FFFF;  // the map panel's arrow at the camera
// A place on the unit panel below its buttons.
constexpr Point kAside{ui::kSquadButtonX + 40, 520};
// Pixels of an order button that may differ from its picture (the cursor's).
constexpr int kButtonSlack = 260;
constexpr int kLostButton = 2;  // the state of a squad button whose squad is lost
// "Далее" of the victory and defeat screens.
constexpr Point kNextButton{ui::kMenuButtonX, 530};

// One mission's road.
struct Road {
  const char* name;    // "1805_2"
  const char* folder;  // its battle description, "map01"
  bool newCampaign;    // the first of the game; else continued from a career
  // Where the army goes, one after another and round again, when the map
  // shows none of the opponent's squads: the places the briefing names, where the squads that no trigger
  // brings on wait and where the beaten ones flee to.
  std::vector<content::Point> places;
  // The first hunt this long on the player's clock after the army is set
  // free, the next this long after the last ended: ten seconds of it are a
  // game second when driven, and at best when played in real time (a busy
  // machine's frames give it fewer). The driven paces stand among
  // neighbouring paces that won the driven battle too (each road says which
  // were tried), so that a change of the game's balance that moves the
  // battle a little does not turn the road's verdict.
  std::chrono::seconds huntAfter, huntEach;
  bool driven = true;  // else through the X server in real time
};
const Road kRoads[] = {
    // The army holds the heights, free to fire where it stands, six game
    // seconds, so that the vanguard climbs onto the whole line's fire (on
    // the game's host an army sent off within two seconds of the battle
    // was beaten in some runs); then every half second or so, as in 1812_1,
    // it falls on the opponent's flag the map shows nearest to its own:
    // each wave as it comes over the river, then the guns that trigger4
    // brings to the bridge's west end (hunted only every two seconds, the
    // army was beaten by the waves). Where the map shows none, it marches
    // on the guns' reserve behind the bridge, past their stand at its west
    // end and within sight of the battalions and riders that wait beside it
    // (a second place would turn it back halfway at every other hunt).
    // Driven, waits of four to nine game seconds with hunts every half
    // second or every second won.
    {"1805_2", "map01", true, {{2300.0f, 1380.0f}}, std::chrono::seconds(60), std::chrono::seconds(5)},
    // Once every squad is free, the army falls, all squads together, on
    // the opponent's flag the map shows nearest to its own, again and again
    // and soon after each other, so that it stays together: the post, its
    // reserves as they come, the militia behind them, Sosnovka's ring.
    // Where the map shows none: the post at the wood's edge north of the
    // road, its reserves' place behind the wood before Sosnovka, the second
    // reserve south and north of the road, Sosnovka, and the ring of its
    // garrison about it. Driven, waits from half a second to four with
    // hunts every half second to two seconds won.
    {"1812_1",
     "map07",
     false,
     {{1150.0f, 2000.0f},
      {1250.0f, 1280.0f},
      {1550.0f, 850.0f},
      {1550.0f, 1750.0f},
      {1800.0f, 1300.0f},
      {1580.0f, 1300.0f},
      {2007.0f, 1375.0f},
      {1762.0f, 1083.0f},
      {1910.0f, 1491.0f}},
     std::chrono::seconds(20),
     std::chrono::seconds(10)},
    // The army stands where it was put, free to fire, while the two groups
    // come over the crossings onto it: they set off only after some seconds
    // of mission time and arrive a few seconds later. Once they are on it,
    // eighteen game seconds after the army is set free (the game's own
    // host, hunting as this road does, wins after any wait from 6 to 25 s;
    // here a wait of six, with a hunt every game second, lost), the army
    // falls, all squads together, on their flag nearest to its own, and
    // again every two seconds, so that the squads back from a flight, which
    // hold and would stand unfiring while the groups break the rest, are set
    // free again and the army stays together (waited for until the groups
    // were beaten, the army was once lost squad by squad before its first
    // hunt). A hunt before the groups come would march every squad, not
    // firing, into them. Then it goes after the opponent in short legs, so
    // that a squad that meets the enemy on its way fights it there; where
    // the map shows none: the bridge's east end, where the grenadier
    // reserve is sent; the village and the cuirassiers beside it; the east,
    // where the hussars wait and the beaten squads flee and rally; the
    // north-east. Driven, waits of 12 to 24 game seconds with hunts every
    // one or two seconds won, and waits of 12 or 18 with hunts every three.
    {"1813_1",
     "map14",
     false,
     {{1460.0f, 1260.0f}, {1700.0f, 1100.0f}, {1800.0f, 800.0f}, {2400.0f, 1300.0f}, {2250.0f, 1950.0f}},
     std::chrono::seconds(180),
     std::chrono::seconds(20)},
};

// A road played in real time, its hunts after five seconds and every five:
// half a game second or less, however the machine's frames come, paces at
// which 1812_1's hunting player wins on the game's host at quick and at
// slow frames alike (tests/campaign/hunting_player_test.cpp, down to 0.2 s
// of wait and 0.3 s between hunts).
Road InRealTime(Road road) {
  road.driven = false;
  road.huntAfter = road.huntEach = std::chrono::seconds(5);
  return road;
}

// The unit panel and markers of a mission (none, and a failure, when it has none).
std::optional<ui::FrameMission> Panel(const std::string& mission) {
  std::string error;
  std::optional<ui::FrameMission> m = e2e::PanelOf(mission, error);
  if (!m) ADD_FAILURE() << error;
  return m;
}

// The distinct pictures of the markers of one side's squads in a mission.
std::vector<tools::Picture> MarkerPictures(const std::string& mission, bool opponent) {
  const std::optional<ui::FrameMission> m = Panel(mission);
  if (!m) return {};
  std::vector<tools::Picture> pictures;
  const size_t first = opponent ? content::kFirstOpponentSquad : 0;
  const size_t last = static_cast<size_t>(opponent ? content::kFirstMissionSquad : content::kFirstOpponentSquad);
  const size_t end = std::min(m->markers.size(), last);
  for (size_t n = first; n < end; ++n) {
    tools::Picture p = ui::MarkerPicture(m->markers[n]);
    if (std::none_of(pictures.begin(), pictures.end(), [&](const tools::Picture& q) { return q.pixels == p.pixels; }))
      pictures.push_back(std::move(p));
  }
  return pictures;
}

// The middles of every marker of the pictures on the screen.
std::vector<Point> FlagsOn(const XPicture& screen, const std::vector<tools::Picture>& pictures) {
  std::vector<Point> flags;
  for (const tools::Picture& p : pictures)
    for (const Point& corner : MarkersOn(screen, p)) flags.push_back(MarkerMiddle(corner));
  return flags;
}

// The opponent's flag nearest to the middle of the player's (to the map's
// middle when none of the player's shows); none when no opponent shows.
std::optional<Point> NearestFlag(const std::vector<Point>& theirs, const std::vector<Point>& own) {
  if (theirs.empty()) return std::nullopt;
  Point middle{400, 300};
  if (!own.empty()) {
    long x = 0, y = 0;
    for (const Point& p : own) x += p.x, y += p.y;
    middle = {static_cast<int>(x / static_cast<long>(own.size())), static_cast<int>(y / static_cast<long>(own.size()))};
  }
  const auto distance = [&](const Point& p) { return std::hypot(p.x - middle.x, p.y - middle.y); };
  return *std::min_element(theirs.begin(), theirs.end(),
                           [&](const Point& a, const Point& b) { return distance(a) < distance(b); });
}

size_t AreaOf(const std::string& name) {
  const std::vector<ui::DemoMission>& missions = ui::DemoMissions();
  for (size_t a = 0; a < missions.size(); ++a)
    if (ui::MissionCell(missions[a]) == name) return a;
  ADD_FAILURE() << "no campaign area for " << name;
  return 0;
}

// Every mission of the campaign before the area won, as RecordMission
// keeps a won mission, written by the game's own career writer.
std::string CareerBefore(size_t area) {
  MissionRecord records[kMissionSlots] = {};
  for (size_t a = 0; a < area; ++a) {
    const ui::DemoMission& m = ui::DemoMissions()[a];
    MissionRecord& r = records[MissionSlot(m.year, m.number)];
    r.year = m.year, r.mission = m.number, r.won = 1, r.used = 1;
  }
  return WriteCareer(records);
}

// Screenshots of the game's window, kept when the test fails.
class Shots {
 public:
  explicit Shots(const std::string& mission) : folder_(fs::current_path() / ("e2e-campaign-" + mission)) {
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  ~Shots() {
    if (::testing::Test::HasFailure()) std::fprintf(stderr, "screenshots kept in %s\n", folder_.c_str());
    else fs::remove_all(folder_);
  }
  // The picture is taken beside the play (a grab takes seconds on a
  // loaded machine, which a hunt would otherwise wait for), unless the
  // game holds its frame meanwhile (held).
  void Take(unsigned long window, const std::string& step, bool held) {
    char name[16];
    std::snprintf(name, sizeof name, "%02d-", ++count_);
    const std::string file = (folder_ / (name + step + ".png")).string();
    const std::string command = "(import -window " + std::to_string(window) + " '" + file +
                                "' >/dev/null 2>&1 || echo 'could not take " + file + "' >&2)" + (held ? "" : " &");
    if (std::system(command.c_str()) != 0) std::fprintf(stderr, "could not take %s\n", file.c_str());
  }

 private:
  fs::path folder_;
  int count_ = 0;
};

// The pixels where the screen differs from the picture at x, y.
int Differing(const XPicture& screen, const tools::Picture& picture, int x0, int y0) {
  if (screen.width < x0 + picture.width || screen.height < y0 + picture.height) return picture.width * picture.height;
  int n = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) n += screen.At(x0 + x, y0 + y) != picture.At(x, y);
  return n;
}

Point SquadButton(int32_t n) {
  return {ui::kSquadButtonX + ui::kSquadButtonWidth / 2,
          ui::kSquadButtonY + n * ui::kSquadButtonStep + ui::kSquadButtonHeight / 2};
}

// Squad n's button shows its squad lost (crossed out): there is nothing to
// select, and a player does not click it.
bool ShowsLost(const XPicture& screen, const std::optional<ui::FrameMission>& panel, int32_t n) {
  if (!panel || n < 0 || static_cast<size_t>(n) >= panel->squads.size()) return false;
  const tools::Picture lost = ui::SquadButtonPicture(panel->dress, panel->squads[n], kLostButton, n);
  return Differing(screen, lost, ui::kSquadButtonX, ui::kSquadButtonY + n * ui::kSquadButtonStep) < kButtonSlack;
}

// The state the order bar's first button shows (-1: the bar is not shown).
int FirstOrderButtonState(const XPicture& screen) {
  for (int s = 0; s < ui::kOrderButtonStates; ++s)
    if (Differing(screen, ui::OrderButtonPicture(0, s), ui::kOrderButtonX, ui::kOrderButtonY) < kButtonSlack) return s;
  return -1;
}

// The left edge of the gameplay menu's speed thumb.
std::optional<int> SpeedThumbLeft(const XPicture& screen) { return ThumbLeft(screen, kSpeedBarY); }

class CampaignRoad : public ::testing::TestWithParam<Road> {
 protected:
  PlayerHand& Hand() { return menus_->Hand(); }
  bool Key(const std::string& key) { return Hand().Key(key); }
  bool Logged(const std::string& line) { return game_.Read("console.log").find(line) != std::string::npos; }
  bool ClickAt(Point p) { return menus_->MoveCursorTo({p.x - 8, p.y}) && menus_->MoveCursorTo(p) && Hand().Click(); }
  bool Until(const std::function<bool()>& done, std::chrono::milliseconds limit = test_support::kDeadline) {
    return Hand().Until(done, limit);
  }
  void Shot(const std::string& step) { shots_.Take(window_, step, GetParam().driven); }

  // The game started and its main menu come: driven from its first frame,
  // or in real time, as StartGame starts every game.
  bool Start() {
    if (GetParam().driven) {
      driven_.emplace(game_);
      if (!driven_->Start()) {
        ADD_FAILURE() << "the driven game: " << driven_->Error() << "\n" << game_.Read("console.log");
        return false;
      }
      window_ = driven_->Window();
      menus_.emplace(std::shared_ptr<PlayerHand>(&driven_->Hand(), [](PlayerHand*) {}));
    } else {
      process_ = StartGame(game_);
      if (!WaitUntil([&] { return (window_ = FindXWindow("Ostrel")) != 0; }, kStartLimit)) return false;
      menus_.emplace(window_);
    }
    return menus_->WaitForButton("Играть", ButtonAt(0), -1, kStartLimit);
  }
  GameProcess& Process() { return driven_ ? driven_->Process() : process_; }

  // Takes the speed thumb at its place and drags it right a step at a time,
  // each step looked for on the screen before the next (a pointer sent on
  // meanwhile would leave the window), till it stands at the end or stops
  // following; then lets it go. `at` is where it stands afterwards.
  void DragSpeedThumb(std::optional<int>& at) {
    const Point grip{*at + 8, kSpeedBarY + 12};
    if (!menus_->MoveCursorTo({grip.x - 6, grip.y}) || !menus_->MoveCursorTo(grip) || !Hand().Button(kLeftButton, true))
      return;
    while (*at < kThumbAtEnd) {
      const int before = *at;
      const int step = std::min(kDragStep, kThumbAtEnd + 4 - before);
      if (!Hand().Motion(step, 0)) break;
      std::optional<int> moved;
      if (!Hand().Until([&] { return (moved = SpeedThumbLeft(menus_->Screen())) && *moved != before; }, kMotionLook,
                        std::chrono::milliseconds(50)))
        break;
      at = moved;
    }
    if (!Hand().Button(kLeftButton, false)) ADD_FAILURE() << "the mouse button let go";
    if (const std::optional<int> last = SpeedThumbLeft(menus_->Screen())) at = last;
  }

  // Options, gameplay, the speed thumb dragged to the bar's end, back to
  // the main menu (which stores the settings).
  bool SetFastestSpeed() {
    if (!menus_->Click("Настройки", ButtonAt(1)) || !menus_->WaitForButton("Игра", ButtonAt(2)) ||
        !menus_->Click("Игра", ButtonAt(2)))
      return false;
    std::optional<int> left;
    const bool shown = Until([&] { return (left = SpeedThumbLeft(menus_->Screen())).has_value(); });
    Shot("gameplay-options");
    if (!shown) {
      ADD_FAILURE() << "the game speed bar's thumb";
      return false;
    }
    std::optional<int> now = left;
    for (int attempt = 0; attempt < kDragAttempts && *now < kThumbAtEnd; ++attempt) DragSpeedThumb(now);
    Shot("fastest-speed");
    if (*now < kThumbAtEnd) {
      ADD_FAILURE() << "the speed thumb dragged to the end: at " << *now;
      return false;
    }
    const Point back{ui::kMenuButtonX, 460};
    return menus_->Click("Назад", back) && menus_->WaitForButton("Изображение", ButtonAt(0)) &&
           menus_->Click("Назад", ButtonAt(3)) && menus_->WaitForButton("Играть", ButtonAt(0));
  }

  // Selects squad n by its button and sets it free by the first order
  // button: true when the bar showed and the button is lit (an odd state)
  // afterwards. A squad that is lost or flees by then takes no order.
  bool FreeSquad(int32_t n, std::chrono::milliseconds limit) {
    if (!SelectSquad(n, limit)) {
      Shot("squad-" + std::to_string(n) + "-not-selected");
      return false;
    }
    // From the squad's button onto the order button and, once clicked, off
    // it, so that it is seen whole: onto the unit panel below its buttons,
    // where the cursor stays the arrow (over the battlefield it shows what
    // a click would do).
    const Point free{ui::kOrderButtonX + ui::kOrderButtonSize / 2, ui::kOrderButtonY + ui::kOrderButtonSize / 2};
    if (!MoveBy(SquadButton(n), free) || !Hand().Click() || !MoveBy(free, kAside)) {
      ADD_FAILURE() << "a click on the first order button";
      return false;
    }
    const bool lit = Until([&] { return FirstOrderButtonState(menus_->Screen()) % 2 == 1; });
    if (!lit) Shot("squad-" + std::to_string(n) + "-not-free");
    return lit;
  }

  // The screen after the battle: "Далее" under the mission's figures.
  bool BattleOver() { return menus_->ShowsButton("Далее", kNextButton); }
  bool MapShown() {
    const XPicture screen = menus_->Screen();
    return std::count(screen.pixels.begin(), screen.pixels.end(), kViewArrow) > 10;
  }
  // The squads the player still has: their button selects them and shows the
  // order bar (a lost squad's button selects nothing).
  bool SelectSquad(int32_t n, std::chrono::milliseconds limit = test_support::kDeadline) {
    if (!ClickAt(SquadButton(n))) {
      ADD_FAILURE() << "a click on squad " << n << "'s button";
      return false;
    }
    return Until([&] { return FirstOrderButtonState(menus_->Screen()) >= 0; }, limit);
  }

  // Where the army goes next, on the open map: the opponent's flag nearest
  // to the player's, or the next of the road's places.
  Point NextGoal(const Road& road) {
    const XPicture screen = menus_->Screen();
    const std::optional<Point> flag = NearestFlag(FlagsOn(screen, theirMarkers_), FlagsOn(screen, ownMarkers_));
    if (flag) {
      ++flagsHunted_;
      return *flag;
    }
    const content::Point place = road.places[placesHunted_++ % road.places.size()];
    return {static_cast<int>(100 + 600.0f * place.x / kFieldSide), static_cast<int>(600.0f * place.y / kFieldSide)};
  }

  // The camera's target put on the next goal by a right click on the map
  // panel (Tab opens it, the right click closes it), then every squad of
  // the player that still stands sent there by a left click on the ground
  // (or on the enemy's flag) in the middle of the view; a squad whose
  // button shows it lost is passed over. Over the
  // battlefield the cursor shows the order a click would give, not the
  // arrow, so the pointer goes there and back by exact motions from where
  // the arrow was last seen.
  void Hunt(const Road& road, const std::vector<int32_t>& own) {
    // The battle may end between the last look and the key: the victory
    // screen then stands where the map would open, and the hunt is over.
    if (!Key("Tab") || !Until([&] { return MapShown() || BattleOver(); })) {
      ADD_FAILURE() << "the map panel";
      return;
    }
    if (!MapShown()) return;
    const Point onMap = NextGoal(road);
    if (!menus_->MoveCursorTo({onMap.x - 8, onMap.y}) || !menus_->MoveCursorTo(onMap) || !Hand().Click(kRightButton) ||
        !Until([&] { return !MapShown(); })) {
      Shot("hunt-failed");
      ADD_FAILURE() << "the camera put at " << onMap.x << ", " << onMap.y << " on the map";
      return;
    }
    Shot("hunt");
    if (!MoveBy(onMap, kAside)) ADD_FAILURE() << "the cursor back to the unit panel";
    const XPicture panel = menus_->Screen();
    Point at = kAside;  // where the pointer stands, reached by exact motions
    for (int32_t n : own) {
      if (ShowsLost(panel, panel_, n)) continue;
      const bool selected = SelectFrom(at, n);
      at = SquadButton(n);
      if (!selected) continue;
      const std::optional<Point> from = FreeIfHolding(n);
      if (!from || !MoveBy(*from, kViewMiddle) || !Hand().Click() || !MoveBy(kViewMiddle, kAside)) {
        ADD_FAILURE() << "squad " << n << " sent to " << onMap.x << ", " << onMap.y << " of the map";
        return;
      }
      at = kAside;
    }
  }
  // Squad n selected by a click on its button, the pointer moved there
  // from where it stands by one exact motion (a hunt goes through every
  // squad, and finding the cursor anew for each takes long on a loaded
  // machine): true when the order bar shows.
  bool SelectFrom(Point at, int32_t n) {
    if (!MoveBy(at, SquadButton(n)) || !Hand().Click()) {
      ADD_FAILURE() << "a click on squad " << n << "'s button";
      return false;
    }
    return Until([&] { return FirstOrderButtonState(menus_->Screen()) >= 0; }, kHuntSelectLook);
  }
  // A squad that has come back from a flight holds (its first order button
  // unlit) and would walk among the enemy without firing: the selected
  // squad n set free by that button when it holds. Where the pointer
  // stands afterwards (none: the click failed).
  std::optional<Point> FreeIfHolding(int32_t n) {
    if (FirstOrderButtonState(menus_->Screen()) % 2 == 1) return SquadButton(n);
    const Point free{ui::kOrderButtonX + ui::kOrderButtonSize / 2, ui::kOrderButtonY + ui::kOrderButtonSize / 2};
    if (!MoveBy(SquadButton(n), free) || !Hand().Click()) return std::nullopt;
    ++freedAgain_;
    return free;
  }
  // A motion of the pointer from one point to another, seen to have
  // arrived when the arrow no longer stands at the first.
  bool MoveBy(Point from, Point to) {
    return Hand().Motion(to.x - from.x, to.y - from.y) && Until([&] {
      const std::optional<Point> at = CursorOn(menus_->Screen());
      return !at || std::abs(at->x - from.x) > 4 || std::abs(at->y - from.y) > 4;
    });
  }

  GameFolder game_{"campaign-" + std::string(GetParam().name)};
  Shots shots_{GetParam().name};
  const std::optional<ui::FrameMission> panel_ = Panel(GetParam().name);
  const std::vector<tools::Picture> ownMarkers_ = MarkerPictures(GetParam().name, false);
  const std::vector<tools::Picture> theirMarkers_ = MarkerPictures(GetParam().name, true);
  size_t flagsHunted_ = 0, placesHunted_ = 0;  // the goals of the hunts so far
  size_t freedAgain_ = 0;                       // squads set free again in the hunts
  unsigned long window_ = 0;
  GameProcess process_;               // a game in real time
  std::optional<DrivenGame> driven_;  // or a driven one
  std::optional<MenuDriver> menus_;
};

// The log's line that begins so, without its end of line.
std::string LogLine(const std::string& log, const std::string& start) {
  const size_t at = log.find(start);
  return at == std::string::npos ? "no \"" + start + "\" logged" : log.substr(at, log.find('\n', at) - at);
}

TEST_P(CampaignRoad, FromTheNameScreenThroughTheCampaignMapToTheVictoryScreen) {
  const Road& road = GetParam();
  const size_t area = AreaOf(road.name);
  const ui::DemoMission& mission = ui::DemoMissions()[area];
  UseOneToOneMouse(game_);
  if (!road.newCampaign) {
    fs::create_directories(game_.path() / kSaveFolder);
    game_.Write(std::string(kSaveFolder) + "/" + kDefaultPlayerName + ".plr", CareerBefore(area));
  }
  ASSERT_TRUE(Start()) << game_.Read("console.log");
  Shot("main-menu");
  const auto realStart = std::chrono::steady_clock::now();

  ASSERT_TRUE(SetFastestSpeed());
  EXPECT_TRUE(Until([&] {
    return game_.Read("system.cfg").find("gamespeed=" + std::to_string(kFastestSpeed)) != std::string::npos;
  })) << game_.Read("system.cfg");

  // Play, the name as it stands, the campaign: new, or continued.
  ASSERT_TRUE(menus_->Click("Играть", ButtonAt(0)));
  ASSERT_TRUE(Until([&] { return ShowsNamePanel(menus_->Screen()); }));
  Shot("name");
  ASSERT_TRUE(Key("Return"));
  const std::string campaign = road.newCampaign ? "Новая кампания" : "Продолжить";
  const Point campaignButton = ButtonAt(road.newCampaign ? 0 : 1);
  ASSERT_TRUE(menus_->WaitForButton(campaign, campaignButton));
  ASSERT_TRUE(menus_->Click(campaign, campaignButton));

  // The campaign map of the mission's area; its flag chosen.
  EXPECT_TRUE(Until([&] { return Shows(menus_->Screen(), ui::AreaMap(area), ui::kSelectionMapX, ui::kSelectionMapY); }))
      << "the campaign map of " << road.name;
  Shot("campaign-map");
  const ui::LayoutRect r = ui::MissionButtonRect(mission);
  ASSERT_TRUE(ClickAt({(r.left + r.right) / 2, (r.top + r.bottom) / 2}));

  // The briefing with the mission's objective, then into battle.
  const Point start = kBriefingStart;
  ASSERT_TRUE(menus_->WaitForButton("В бой", start)) << "the briefing of " << road.name;
  Shot("briefing");
  ASSERT_TRUE(menus_->Click("В бой", start));
  ASSERT_TRUE(Until([&] { return Logged("Game Init Complete"); }, kStartLimit)) << game_.Read("console.log");
  ASSERT_TRUE(Until([&] { return CursorOn(menus_->Screen()).has_value(); }, kStartLimit)) << "the battle's cursor";
  Shot("battle");

  // Every squad of the player set free to fight where it stands.
  std::vector<int32_t> own;
  for (const content::SquadInfo& s : content::MissionSquads(road.folder))
    if (s.side == content::Side::Player) own.push_back(s.number);
  ASSERT_FALSE(own.empty());
  // The first squad is set free before any fight can reach it; of the
  // others, some may be lost or flee before their turn comes.
  ASSERT_TRUE(FreeSquad(own.front(), test_support::kDeadline)) << "squad " << own.front() << " set free";
  size_t freed = 1;
  for (size_t i = 1; i < own.size(); ++i) freed += FreeSquad(own[i], kSelectLook);
  EXPECT_GT(freed * 2, own.size()) << "most of the squads set free";

  // The battle runs to the victory screen.
  auto shotDue = [&, next = Hand().Now() + kBattleShotEvery]() mutable {
    if (Hand().Now() < next) return false;
    next += kBattleShotEvery;
    return true;
  };
  // The opponent's army hunted down.
  const auto battleStart = Hand().Now();
  const auto battleRealStart = std::chrono::steady_clock::now();
  auto huntDue = battleStart + std::chrono::milliseconds(road.huntAfter);
  const bool victory = Hand().Until([&] { return BattleOver(); }, [&] {
    if (shotDue()) Shot("battle");
    if (Hand().Now() > huntDue && !BattleOver()) {
      Hunt(road, own);
      huntDue = Hand().Now() + std::chrono::milliseconds(road.huntEach);
    }
    return Hand().Pause(kBattleLook);
  }, kBattleLimit);
  Shot("victory");
  ASSERT_TRUE(victory) << game_.Read("console.log");
  ASSERT_TRUE(menus_->Click("Далее", kNextButton));
  // The defeat screen has its "Далее" too: the log says which it was.
  const std::string won = std::string("Mission ") + road.name + " won\n";
  const std::string lost = std::string("Mission ") + road.name + " lost\n";
  EXPECT_TRUE(Until([&] {
    const std::string log = game_.Read("console.log");
    return log.find(won) != std::string::npos || log.find(lost) != std::string::npos;
  })) << game_.Read("console.log");
  // What the battle took on the player's clock and in real time from the
  // army's being set free, its game time and the losses, for the log.
  const std::string log = game_.Read("console.log");
  const auto seconds = [](auto d) { return static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(d).count()); };
  std::printf("%s %s ended %lld s of the player's clock and %lld s of real time after the army was set free (the "
              "whole road %lld s), %zu hunts after flags on the map, %zu to places, %zu squads set free again; %s; "
              "%s; %s\n",
              road.name, road.driven ? "driven" : "in real time", seconds(Hand().Now() - battleStart),
              seconds(std::chrono::steady_clock::now() - battleRealStart),
              seconds(std::chrono::steady_clock::now() - realStart), flagsHunted_, placesHunted_, freedAgain_,
              LogLine(log, "Mission time:").c_str(), LogLine(log, "Player losses").c_str(),
              LogLine(log, "Opponent losses").c_str());
  ASSERT_TRUE(InOrder(log, {kGameInitLine, "Game Init Complete", won})) << "the battle was lost\n" << log;
  if (area + 1 < ui::DemoMissions().size()) {
    EXPECT_TRUE(Until([&] {
      return Shows(menus_->Screen(), ui::AreaMap(area + 1), ui::kSelectionMapX, ui::kSelectionMapY);
    })) << "the next mission's campaign map";
  }
  Shot("next-mission");

  if (driven_) driven_->Release();
  const e2e::Run run = FinishGame(game_, Process());
  EXPECT_EQ(run.exitCode, 0) << "Escape leaves the selection menu, then the game";
}

std::string RoadName(const ::testing::TestParamInfo<Road>& info) { return info.param.folder; }

INSTANTIATE_TEST_SUITE_P(FirstOfYear, CampaignRoad, ::testing::ValuesIn(kRoads), RoadName);
// 1812_1 as a person plays it, at the pace of the machine.
INSTANTIATE_TEST_SUITE_P(InRealTime, CampaignRoad, ::testing::Values(InRealTime(kRoads[1])), RoadName);

}  // namespace
