// missionview plays a generated mission in a copy of the demo installation:
// the enemy close by is announced on the screen, a key bound to SelectGroup
// selects the player's squad, mouse clicks reach the game as orders, F12
// (bound to ScreenShot by default.cfg) writes a picture of the battlefield,
// and the trigger's Exit 6 ends the mission and the program with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "../shell/game_run.h"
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
constexpr float kWinAt = 3.0f;     // game seconds until the trigger ends the mission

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
  uint32_t id = 40;
  for (const auto& [squad, y] : {std::pair{kPlayer, kFlagY}, std::pair{kEnemy, kEnemyY}}) {
    for (int i = 0; i < 3; ++i) {
      EntityState s = mission_test::SoldierState(tm::kSoldier, id++, squad, kFlagX - 40.0f + 40.0f * i, y + 20.0f);
      s.Speed = 300.0f;
      s.ArrivalDistance = 2.0f;
      objects.Entity(tm::kSoldier, s, mission_test::SoldierHandlers());
    }
  }
  objects.Entity(tm::kTrigger, mission_test::TriggerState(id, 6, kWinAt), mission_test::TriggerHandlers());
  Earth earth;
  MakeSlope(earth);
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, tools::MeshBody(earth));
  file.Chunk(ChunkId::Tiles, tools::TilesBody(earth));
  file.Chunk(ChunkId::Objects, objects.Body());
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(kFlagX, kFlagY, 450.0f)));
  file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(2000.0f, 2000.0f, 6, tools::BlockedRects({})));
  return file.Data();
}

// The mission's terrain textures and models: soldiers, and a broad flag
// that a click finds.
bool WriteMissionData(const std::string& path) {
  PakWriter pak;
  pak.BeginSection(kMissionName);
  pak.BeginFolder("textures");
  Earth earth;
  MakeSlope(earth);
  for (int32_t k = 0; k < kTerrainLayers; ++k) {
    const std::vector<uint8_t> texture = tools::WriteTexture(kTexture565, tools::TerrainAtlas(earth, k));
    pak.AddItem(earth.LayerTextureNames[k], texture.data(), texture.size());
  }
  pak.EndFolder();
  pak.BeginFolder("models");
  const std::vector<uint8_t> soldier = tools::WriteModel(tools::SoldierModel());
  const std::vector<uint8_t> flag = mission_test::BoxModel(Vec3(-40, -40, 0), Vec3(40, 40, 80));
  pak.AddItem(tm::kSoldierModel, soldier.data(), soldier.size());
  pak.AddItem(tm::kFlagModel, flag.data(), flag.size());
  pak.EndFolder();
  return pak.Write(path);
}

void Prepare(const e2e::GameFolder& game) {
  e2e::fs::copy_file(MISSIONVIEW, game.path() / "missionview");
  e2e::fs::copy_file(TEST_MISSION_LIBRARY, game.path() / "maps" / (std::string(kMissionName) + ".so"));
  const std::vector<uint8_t> map = MissionMap();
  game.Write(std::string("maps/") + kMissionName + ".map", std::string(map.begin(), map.end()));
  ASSERT_TRUE(WriteMissionData((game.path() / "data" / "mission.pak").string()));
  std::string cfg = game.Read("system.cfg");
  const std::string defpak = "defpak=data\\common.pak";
  cfg.replace(cfg.find(defpak), defpak.size(), defpak + ";data\\mission.pak");
  game.Write("system.cfg", cfg);
  game.Write("user.cfg", game.Read("user.cfg") + "bind f2 SelectGroup 1 1\n");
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

TEST(MissionView, APlayerSelectsOrdersAndSeesTheMissionEnd) {
  e2e::GameFolder game("missionview");
  Prepare(game);
  if (HasFatalFailure()) return;
  // Started as the game is, but through the mission viewer.
  const std::string program = (game.path() / "missionview").string();
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(game.path().c_str()) != 0) _exit(127);
    if (!freopen((game.path() / e2e::kErrorsFile).c_str(), "w", stderr)) _exit(127);
    setenv("OSTREL_UNATTENDED", "1", 1);
    setenv("XDG_CONFIG_HOME", (game.path() / "config").c_str(), 1);
    execl(program.c_str(), program.c_str(), kMissionName, static_cast<char*>(nullptr));
    _exit(127);
  }
  const bool started = WaitUntil([&] { return Logged(game, "Game Init Complete"); }, std::chrono::milliseconds(120000));
  unsigned long window = 0;
  const bool shown = started && WaitUntil([&] { return (window = test_support::FindXWindow("Ostrel")) != 0; });

  // The enemy 200 units ahead is announced at once; the line lasts a moment.
  const bool announced = shown && WaitUntil([&] { return MessagePixels(test_support::GrabXWindow(window)) > 20; },
                                            std::chrono::milliseconds(20000));

  // The right and left buttons reach the game's Mousekeys; the cursor does
  // not follow xdotool's pointer under xvfb (the game reads relative motions
  // of its own mouse device, which the X test pointer does not feed), so the
  // squad is selected through the key the test binds to SelectGroup, and the
  // clicks are checked to arrive as mouse orders.
  const bool keyed = shown && test_support::PressXKey(window, "F2");
  const bool selected = keyed && WaitUntil([&] { return Logged(game, "Squad 1 selected"); });
  const bool clicked = selected && test_support::ClickXWindow(window, 400, 300, 3) &&
                       test_support::ClickXWindow(window, 400, 500, 1);
  const bool pressed = shown && test_support::PressXKey(window, "F12");
  const bool shot = pressed && WaitUntil([&] { return e2e::fs::exists(game.path() / "shot0000.bmp"); });

  e2e::Run run = e2e::FinishGame(game, {pid}, std::chrono::seconds(180));
  EXPECT_TRUE(started) << run.log;
  EXPECT_TRUE(shown);
  EXPECT_TRUE(announced) << "\"Обнаружен противник!\" on the screen";
  EXPECT_TRUE(selected) << run.log;
  EXPECT_TRUE(clicked);
  EXPECT_TRUE(shot);
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_TRUE(e2e::InOrder(run.log, {"-=-=-=-=-= Game Init Complete =-=-=-=-=-\n", "Squad 1 selected (1)\n",
                                     "Mission 1900_1 won\n", "Mission time: ", "Closing Game\n", "Cycle End\n",
                                     ".Shell shutdown\n"}));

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
