// A new player's road from the demo's main menu to a mission and back, by
// mouse clicks under Xvfb: play, the name, a new campaign, the selection
// menu with the first campaign map, the mission's button (its message shows
// while the cursor is over it), the mission's briefing with its objective,
// the start of that mission, told by the game's log, and after it is won
// the selection menu again with the next mission's map. The first mission
// is a generated one of the test library (its trigger wins at once), so the
// road does not depend on the demo's battles.
#include <gtest/gtest.h>

#include <string>

#include "game_run.h"
#include "generated_mission.h"
#include "menu_driver.h"
#include "tests/world/mission/MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "tools/interface/SelectionContent.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace {

using namespace e2e;
namespace tm = testmission;

constexpr const char* kGameInitLine = "-=-=-=-=-=-=-=-=  Game Init  =-=-=-=-=-=-=-=-=-=-\n";
constexpr const char* kFirstMission = "1805_2";
constexpr float kWinAt = 1.0f;  // game seconds

void MakeField(Earth& earth) {
  tools::MakeTerrain(earth, tools::FlatTerrain(50, 40.0f, 0.0f));
  tools::SetDemoLayers(earth);
}

// A flat field with only the trigger that wins the mission.
std::string WonMissionMap() {
  tools::ObjectsWriter objects(0.0f);
  objects.Entity(tm::kTrigger, mission_test::TriggerState(40, 6, kWinAt), mission_test::TriggerHandlers());
  Earth earth;
  MakeField(earth);
  const std::vector<uint8_t> data = GeneratedMissionFile(earth, objects.Body(), 1000.0f, 1000.0f);
  return std::string(data.begin(), data.end());
}

// The field's terrain textures in an archive of the mission's own.
bool WriteFieldTextures(const std::string& path) {
  Earth earth;
  MakeField(earth);
  return WriteGeneratedMissionData(path, kFirstMission, earth, std::nullopt);
}

void PrepareFirstMission(const GameFolder& game) {
  fs::copy_file(TEST_MISSION_LIBRARY, game.path() / "maps" / (std::string(kFirstMission) + ".so"),
                fs::copy_options::overwrite_existing);
  game.Write(std::string("maps/") + kFirstMission + ".map", WonMissionMap());
  ASSERT_TRUE(WriteFieldTextures((game.path() / "data" / "field.pak").string()));
  AddArchiveToSystem(game, "data\\field.pak");
  UseOneToOneMouse(game);
}

// The part of the picture from column left on.
tools::Picture From(const tools::Picture& picture, int left) {
  tools::Picture part{picture.width - left, picture.height, {}};
  for (int y = 0; y < picture.height; ++y)
    for (int x = left; x < picture.width; ++x) part.pixels.push_back(picture.At(x, y));
  return part;
}

Point Centre(const ui::LayoutRect& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

TEST(SelectionMenu, ANewPlayerPicksTheFirstMissionReadsItsBriefingWinsItAndSeesTheNext) {
  GameFolder game("selection");
  PrepareFirstMission(game);
  GameProcess process = StartGame(game);
  unsigned long window = 0;
  ASSERT_TRUE(WaitUntil([&] { return (window = FindXWindow("Ostrel")) != 0; }));
  MenuDriver menus(window);
  const bool mainMenu = WaitUntil([&] { return menus.ShowsButton("Играть", ButtonAt(0)); },
                                  test_support::Every(test_support::kScreenLook),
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
  const Point start = kBriefingStart;
  ASSERT_TRUE(menus.WaitForButton("В бой", start));
  const tools::Picture objective = From(ui::BriefingObjective(first), ui::kObjectiveInset);
  EXPECT_TRUE(WaitUntil([&] { return Shows(menus.Screen(), objective, 222 + ui::kObjectiveInset, 528); }))
      << "the mission's objective";
  ASSERT_TRUE(menus.Click("В бой", start));

  // The mission starts and is won: the victory screen shows the mission's
  // figures until its button is clicked, then the selection menu comes back
  // with the next mission's map.
  const Point ok{ui::kMenuButtonX, 530};
  EXPECT_TRUE(WaitUntil([&] { return menus.ShowsButton("Далее", ok); },
                        test_support::Every(test_support::kScreenLook), std::chrono::seconds(90)))
      << game.Read("console.log");
  EXPECT_TRUE(menus.Click("Далее", ok));
  const bool won = WaitUntil([&] {
    return InOrder(game.Read("console.log"), {kGameInitLine, "Game Init Complete", "Mission 1805_2 won\n"});
  }, test_support::Every(test_support::kScreenLook), std::chrono::seconds(90));
  EXPECT_TRUE(won) << game.Read("console.log");
  const tools::Picture next = ui::AreaMap(1);
  EXPECT_TRUE(won && WaitUntil([&] { return Shows(menus.Screen(), next, ui::kSelectionMapX, ui::kSelectionMapY); }))
      << "the map of 1805_3";

  const e2e::Run run = FinishGame(game, process);
  EXPECT_EQ(run.exitCode, 0) << "Escape leaves the selection menu, then the game";
  EXPECT_TRUE(InOrder(run.log, {".Shell initialized\n", kGameInitLine, "Mission 1805_2 won\n", "Cycle End\n"}))
      << run.log;
}

}  // namespace
