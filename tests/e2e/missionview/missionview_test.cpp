// missionview plays a generated mission in a copy of the demo installation:
// the enemy close by is announced on the screen; the game's cursor follows
// xdotool's pointer (the order bar's picker shows the selecting ring over
// the player's flag and the marching arrow over the ground once a squad is
// selected); a right click on the flag selects the squad, a left click on
// the ground sends its soldiers there and they walk towards the point; F12
// (bound to ScreenShot by default.cfg) writes a picture of the battlefield;
// and the trigger's Exit 6 ends the mission and the program with 0. Every
// step waits for what the game shows or logs, never for a number of frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <set>
#include <sstream>

#include "../shell/game_run.h"
#include "../shell/generated_mission.h"
#include "tests/support/Deadline.h"
#include "tests/support/XWindows.h"
#include "tests/world/mission/MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace {

using test_support::WaitUntil;
namespace tm = testmission;

constexpr const char* kMissionName = "1900_1";
constexpr uint32_t kPlayer = 1, kEnemy = 20;
constexpr float kFlagX = 1000.0f, kFlagY = 1000.0f;
constexpr float kEnemyY = 800.0f;  // 200 ahead: surely in contact
constexpr float kWinAt = 5.0f;     // game seconds until the trigger ends the mission
constexpr uint32_t kFirstSoldier = 40;
constexpr int kSoldiersPerSquad = 3;
// The arrow cursors' ink (tools/interface): white on a dark edge.
constexpr uint32_t kInk = 0xFAF8F0;
constexpr int kInkTolerance = 12;
const auto kStepDeadline = std::chrono::milliseconds(60000);

EntityState Flag(uint32_t squad, float x, float y) {
  EntityState s = mission_test::ControllerState(squad, x, y);
  s.Transform.m[14] = 30.0f;
  return s;
}

// The slope of the battlefield with the demo's terrain layers.
void MakeSlope(Earth& earth) {
  tools::TerrainSpec spec = tools::FlatTerrain(50, 40.0f, 0.0f);
  spec.height = [](int32_t i, int32_t j) { return 0.4f * i + 0.2f * j; };
  tools::MakeTerrain(earth, spec);
  tools::SetDemoLayers(earth);
}

std::vector<uint8_t> MissionMap() {
  tools::ObjectsWriter objects(0.0f);
  objects.Entity(tm::kController, Flag(kPlayer, kFlagX, kFlagY), mission_test::ControllerHandlers());
  objects.Entity(tm::kController, Flag(kEnemy, kFlagX, kEnemyY), mission_test::ControllerHandlers());
  uint32_t id = kFirstSoldier;
  for (const auto& [squad, y] : {std::pair{kPlayer, kFlagY}, std::pair{kEnemy, kEnemyY}}) {
    for (int i = 0; i < kSoldiersPerSquad; ++i) {
      EntityState s = mission_test::SoldierState(tm::kSoldier, id++, squad, kFlagX - 40.0f + 40.0f * i, y + 20.0f);
      s.Speed = 300.0f;
      s.ArrivalDistance = 2.0f;
      objects.Entity(tm::kSoldier, s, mission_test::SoldierHandlers());
    }
  }
  objects.Entity(tm::kTrigger, mission_test::TriggerState(id, 6, kWinAt), mission_test::TriggerHandlers());
  Earth earth;
  MakeSlope(earth);
  return e2e::GeneratedMissionFile(earth, objects.Body(), kFlagX, kFlagY);
}

// The mission's terrain textures and models: soldiers, and a broad flag
// that a click finds.
bool WriteMissionData(const std::string& path) {
  Earth earth;
  MakeSlope(earth);
  return e2e::WriteGeneratedMissionData(path, kMissionName, earth, e2e::FlagBox{40, 80});
}

void Prepare(const e2e::GameFolder& game) {
  e2e::fs::copy_file(MISSIONVIEW, game.path() / "missionview");
  e2e::fs::copy_file(TEST_MISSION_LIBRARY, game.path() / "maps" / (std::string(kMissionName) + ".so"));
  const std::vector<uint8_t> map = MissionMap();
  game.Write(std::string("maps/") + kMissionName + ".map", std::string(map.begin(), map.end()));
  ASSERT_TRUE(WriteMissionData((game.path() / "data" / "mission.pak").string()));
  e2e::AddArchiveToSystem(game, "data\\mission.pak");
}

// White pixels of the message lines near the bottom left of the view.
int MessagePixels(const test_support::XPicture& p) {
  int n = 0;
  for (int y = p.height * 80 / 100; y < p.height * 97 / 100; ++y)
    for (int x = 0; x < p.width * 60 / 100; ++x) n += p.At(x, y) == 0xFFFFFFu;
  return n;
}

bool Logged(const e2e::GameFolder& game, const std::string& line) {
  return game.Read("console.log").find(line) != std::string::npos;
}

bool Xdotool(const std::string& arguments) {
  return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// Moves the pointer to x, y of the window, from one pixel beside it so that
// the window system reports a motion even when it stood there already.
bool PointAt(unsigned long window, int x, int y) {
  const std::string w = "mousemove --window " + std::to_string(window) + " ";
  return Xdotool(w + std::to_string(x + 1) + " " + std::to_string(y)) &&
         Xdotool(w + std::to_string(x) + " " + std::to_string(y));
}

// Pixels of the cursors' ink in the rectangle (clipped to the picture).
int InkIn(const test_support::XPicture& p, int left, int top, int right, int bottom) {
  int n = 0;
  for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
    for (int x = std::max(left, 0); x < std::min(right, p.width); ++x) {
      const uint32_t c = p.At(x, y);
      bool near = true;
      for (int shift : {0, 8, 16})
        near &= std::abs(int((c >> shift) & 0xFF) - int((kInk >> shift) & 0xFF)) <= kInkTolerance;
      n += near;
    }
  return n;
}

// The selecting ring round the mouse at x, y: ink left of the point, where
// no other cursor has any (the arrows start at the point or below it).
bool RingAt(const test_support::XPicture& p, int x, int y) { return InkIn(p, x - 16, y - 4, x - 12, y + 3) > 0; }
// The marching arrow, its point at the mouse: its shaft below, left of x.
bool MarchingArrowAt(const test_support::XPicture& p, int x, int y) {
  return InkIn(p, x - 3, y + 16, x, y + 25) > 0;
}

struct Point {
  float x = 0, y = 0;
};
float Distance(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The soldiers' walk orders ("Unit 40 walks from 960 1020 to 870 1130"):
// id -> start and goal.
std::map<unsigned, std::pair<Point, Point>> WalkOrders(const std::string& log) {
  std::map<unsigned, std::pair<Point, Point>> orders;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned id = 0;
    Point from, to;
    if (std::sscanf(line.c_str(), "Unit %u walks from %f %f to %f %f", &id, &from.x, &from.y, &to.x, &to.y) == 5)
      orders[id] = {from, to};
  }
  return orders;
}

// Where the units stood when the trigger ended the mission.
std::map<unsigned, Point> FinalPlaces(const std::string& log) {
  std::map<unsigned, Point> places;
  std::istringstream lines(log);
  std::string line;
  while (std::getline(lines, line)) {
    unsigned id = 0;
    Point at;
    if (std::sscanf(line.c_str(), "Unit %u stands at %f %f", &id, &at.x, &at.y) == 3) places[id] = at;
  }
  return places;
}

TEST(MissionView, APlayerSelectsOrdersAndSeesTheMissionEnd) {
  e2e::GameFolder game("missionview");
  Prepare(game);
  if (HasFatalFailure()) return;
  // Started as the game is, but through the mission viewer.
  e2e::GameProcess viewer = e2e::StartProgram(game, "missionview", {kMissionName}, {}, e2e::Films::kSkipped);
  const bool started = WaitUntil([&] { return Logged(game, "Game Init Complete"); }, std::chrono::milliseconds(120000));
  unsigned long window = 0;
  test_support::XPicture frame;
  // The mission's frames are drawn: the window shows more than black.
  const bool shown = started && WaitUntil([&] {
                       if (!window) window = test_support::FindXWindow("Ostrel");
                       if (!window) return false;
                       frame = test_support::GrabXWindow(window);
                       return frame.width > 0 &&
                              std::count(frame.pixels.begin(), frame.pixels.end(), 0u) < long(frame.pixels.size() / 2);
                     }, kStepDeadline);
  // The camera looks at the player's flag: it stands at the middle of the view.
  const int cx = frame.width / 2, cy = frame.height / 2;

  // The pointer over the view, away from its edges (where the cursor would
  // move the camera).
  if (shown) PointAt(window, cx, cy);

  // The enemy 200 units ahead is announced at once; the line lasts a moment.
  const bool announced = shown && WaitUntil([&] { return MessagePixels(test_support::GrabXWindow(window)) > 20; },
                                            std::chrono::milliseconds(20000));

  // The game's cursor goes where the pointer goes: over the player's own
  // flag, with no squad selected, the picker shows the selecting ring.
  const bool ringed = shown && WaitUntil([&] { return RingAt(test_support::GrabXWindow(window), cx, cy); },
                                         [&] { PointAt(window, cx, cy); }, kStepDeadline);
  const bool selected = ringed && Xdotool("click 3") &&
                        WaitUntil([&] { return Logged(game, "Squad 1 selected"); }, kStepDeadline);

  // Over the ground, with the squad selected, the cursor is the marching
  // arrow; the left click there sends the squad.
  const int gx = cx - frame.width * 3 / 10, gy = cy + frame.height * 3 / 10;
  const bool marching = selected && WaitUntil([&] { return MarchingArrowAt(test_support::GrabXWindow(window), gx, gy); },
                                              [&] { PointAt(window, gx, gy); }, kStepDeadline);
  const bool ordered = marching && Xdotool("click 1") &&
                       WaitUntil([&] { return WalkOrders(game.Read("console.log")).size() >= kSoldiersPerSquad; },
                                 kStepDeadline);
  const bool pressed = shown && test_support::PressXKey(window, "F12");
  const bool shot = pressed && WaitUntil([&] { return e2e::fs::exists(game.path() / "shot0000.bmp"); });

  e2e::Run run = e2e::FinishGame(game, viewer, std::chrono::seconds(400));
  EXPECT_TRUE(started) << run.log;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(announced) << "\"Обнаружен противник!\" on the screen";
  EXPECT_TRUE(ringed) << "the selecting cursor over the player's flag";
  EXPECT_TRUE(selected) << run.log;
  EXPECT_TRUE(marching) << "the marching cursor over the ground";
  EXPECT_TRUE(ordered) << run.log;
  EXPECT_TRUE(shot);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(e2e::InOrder(run.log, {"-=-=-=-=-= Game Init Complete =-=-=-=-=-\n", "Squad 1 selected (1)\n",
                                     "Unit 40 walks from", "Unit 40 stands at", "Mission 1900_1 won\n",
                                     "Mission time: ", "Closing Game\n", "Cycle End\n", ".Shell shutdown\n"}));

  // The player's soldiers walked towards the point clicked, and only they.
  const auto orders = WalkOrders(run.log);
  const auto places = FinalPlaces(run.log);
  for (unsigned id = kFirstSoldier; id < kFirstSoldier + kSoldiersPerSquad; ++id) {
    SCOPED_TRACE(id);
    ASSERT_EQ(orders.count(id), 1u);
    ASSERT_EQ(places.count(id), 1u);
    const auto [from, to] = orders.at(id);
    EXPECT_GT(Distance(from, to), 30.0f) << "the point lies away from the squad";
    EXPECT_LT(Distance(places.at(id), to), Distance(from, to) / 2) << "it walked most of the way";
  }
  for (unsigned id = kFirstSoldier + kSoldiersPerSquad; id < kFirstSoldier + 2 * kSoldiersPerSquad; ++id)
    EXPECT_EQ(orders.count(id), 0u) << "the enemy got no order";

  // The picture: the lit, fogged slope of the terrain and the figures on it
  // give many colours, and little of it is black.
  const std::string bmp = game.Read("shot0000.bmp");
  ASSERT_GT(bmp.size(), 54u);
  std::set<uint32_t> colours;
  size_t dark = 0, pixels = 0;
  for (size_t i = 54; i + 2 < bmp.size(); i += 3, ++pixels) {
    const uint32_t c = static_cast<uint8_t>(bmp[i]) | static_cast<uint8_t>(bmp[i + 1]) << 8 |
                       static_cast<uint32_t>(static_cast<uint8_t>(bmp[i + 2])) << 16;
    colours.insert(c);
    dark += c == 0;
  }
  EXPECT_GT(colours.size(), 50u);
  EXPECT_LT(dark, pixels / 2);
}

}  // namespace
