// The in-game frame in a running mission: missionview plays a generated
// two-squad mission of the test library in a copy of the demo installation
// given a frame layout of two squad buttons of the line and their pictures
// (drawn by the demo's frame writer, in an archive of the graphics folder
// under the mission's own folder); the unit panel is drawn
// at the right edge of the view, and when the game selects squad 1 (by the
// key the test binds to SelectGroup) the frame presses squad 1's button: the
// squad is selected through it (the test library's controller logs it) and
// the button shows its selected picture. The trigger's Exit 6 ends the
// mission.
// The viewer is driven frame by frame (tests/e2e/shell/driven_game.h): the
// mission's four game seconds are frames of its own, held while the test
// looks, so a slow machine cannot end the mission before the test has seen
// the button; let go, the viewer plays on to the mission's end by itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "../shell/driven_game.h"
#include "../shell/game_run.h"
#include "../shell/generated_mission.h"
#include "tests/support/XWindows.h"
#include "tests/world/mission/MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "tools/archive/ZipWriter.h"
#include "tools/interface/FrameContent.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"

namespace {

namespace tm = testmission;
namespace ui = tools::interface;

constexpr const char* kMissionName = "1900_1";
constexpr int kSquads = 2;
constexpr float kSquadY[kSquads] = {900.0f, 1100.0f};
constexpr float kWinAt = 4.0f;  // game seconds until the trigger ends the mission
constexpr uint32_t kSelectedFrame = 0xE8C450;  // the selected button's gold edge

// A flat field with the demo's terrain layers.
void MakeField(Earth& earth) {
  tools::MakeTerrain(earth, tools::FlatTerrain(50, 40.0f, 0.0f));
  tools::SetDemoLayers(earth);
}

std::vector<uint8_t> MissionMap() {
  tools::ObjectsWriter objects(0.0f);
  uint32_t id = 40;
  for (uint32_t squad = 0; squad < kSquads; ++squad) {
    EntityState flag = mission_test::ControllerState(squad, 1000.0f, kSquadY[squad]);
    objects.Entity(tm::kController, flag, mission_test::ControllerHandlers());
    for (int i = 0; i < 2; ++i)
      objects.Entity(tm::kSoldier, mission_test::SoldierState(tm::kSoldier, id++, squad, 980.0f + 40.0f * i,
                                                             kSquadY[squad] + 20.0f),
                     mission_test::SoldierHandlers());
  }
  objects.Entity(tm::kTrigger, mission_test::TriggerState(id, 6, kWinAt), mission_test::TriggerHandlers());
  Earth earth;
  MakeField(earth);
  return e2e::GeneratedMissionFile(earth, objects.Body(), 1000.0f, 1000.0f);
}

// The mission's terrain textures and models.
bool WriteMissionData(const std::string& path) {
  Earth earth;
  MakeField(earth);
  return e2e::WriteGeneratedMissionData(path, kMissionName, earth, e2e::FlagBox{20, 60});
}

// The mission's panel: two squads of the line under the French flag.
const ui::FrameDress kFrench{"french", {0x1E3A8C, 0xE8E8E0, 0xB02828}};
const ui::FrameMission kPanel{kMissionName, {{ui::Arm::kInfantry, "Пехота", {}}, {ui::Arm::kInfantry, "Гренадеры", {}}},
                              kFrench, {}, {}};

// The buttons' pictures in an archive of the game's graphics folder, where
// the frame finds the mission's own pictures.
bool WriteButtons(const e2e::GameFolder& game) {
  ZipWriter zip;
  zip.AddFolder(std::string(kMissionName) + "/");
  for (int n = 0; n < kSquads; ++n)
    for (int state = 0; state < 3; ++state)
      ui::AddBmp(zip, ui::SquadButtonFile(kMissionName, ui::Arm::kInfantry, state, n),
                 ui::SquadButtonPicture(kFrench, kPanel.squads[static_cast<size_t>(n)], state, n));
  return zip.Write((game.path() / "graphics" / "frame_test.pak").string(), nullptr);
}

void Prepare(const e2e::GameFolder& game) {
  e2e::fs::copy_file(MISSIONVIEW, game.path() / "missionview");
  e2e::fs::copy_file(TEST_MISSION_LIBRARY, game.path() / "maps" / (std::string(kMissionName) + ".so"));
  const std::vector<uint8_t> map = MissionMap();
  game.Write(std::string("maps/") + kMissionName + ".map", std::string(map.begin(), map.end()));
  ASSERT_TRUE(WriteMissionData((game.path() / "data" / "mission.pak").string()));
  e2e::AddArchiveToSystem(game, "data\\mission.pak");
  // The frame of a mission of two line squads, as a loose layout.
  ASSERT_TRUE(WriteButtons(game));
  e2e::fs::create_directories(game.path() / "scripts" / "Interface" / "FlagFace");
  game.Write(std::string("scripts/Interface/FlagFace/") + kMissionName + ".txt", ui::FrameLayout(kPanel));
  game.Write("user.cfg", game.Read("user.cfg") + "bind f2 SelectGroup 1 1\n");
}

// Pixels of the colour inside squad n's button, the layout scaled to the view.
// The first button's top-left corner is (buttonX, buttonY) in layout units.
int ButtonPixels(const test_support::XPicture& p, int squad, uint32_t rgb, int buttonX = ui::kSquadButtonX,
                 int buttonY = ui::kSquadButtonY) {
  const int left = buttonX * p.width / 800, top = (buttonY + ui::kSquadButtonStep * squad) * p.height / 600;
  const int right = (buttonX + ui::kSquadButtonWidth) * p.width / 800;
  const int bottom = (buttonY + ui::kSquadButtonStep * squad + ui::kSquadButtonHeight) * p.height / 600;
  int n = 0;
  for (int y = top; y < bottom && y < p.height; ++y)
    for (int x = left; x < right && x < p.width; ++x) {
      const uint32_t c = p.At(x, y);
      const auto near = [](uint32_t a, uint32_t b, int shift) {
        return std::abs(int(a >> shift & 255) - int(b >> shift & 255)) < 24;
      };
      n += near(c, rgb, 16) && near(c, rgb, 8) && near(c, rgb, 0);
    }
  return n;
}

// missionview started on the mission in the game folder, as the game is,
// driven, and held at its first frame.
class DrivenView {
 public:
  explicit DrivenView(const e2e::GameFolder& game) : game_(game), driven_(game, "missionview", {kMissionName}) {
    started_ = driven_.Start();
  }
  bool Started() const { return started_; }
  e2e::PlayerHand& Hand() { return driven_.Hand(); }
  std::string Error() const { return driven_.Error(); }
  // Frame by frame until done holds (false after kLook of frames).
  bool Until(const std::function<bool()>& done) {
    return started_ && Hand().Until(done, kLook, e2e::DrivenHand::kFrame);
  }
  bool LogShows(const std::string& line) {
    return Until([&] { return game_.Read("console.log").find(line) != std::string::npos; });
  }
  // Let go to the mission's end.
  e2e::Run Finish() {
    driven_.Release();
    return e2e::FinishGame(game_, driven_.Process(), std::chrono::seconds(180));
  }

 private:
  // On the frame clock; longer than the mission's own four seconds.
  static constexpr std::chrono::milliseconds kLook{10000};
  const e2e::GameFolder& game_;
  e2e::DrivenGame driven_;
  bool started_ = false;
};

TEST(InGameFrame, TheUnitPanelIsDrawnAndShowsTheSelectedSquadsButtonPressed) {
  e2e::GameFolder game("frame");
  Prepare(game);
  if (HasFatalFailure()) return;
  DrivenView viewer(game);
  const bool started = viewer.LogShows("Game Init Complete");
  // The button's parchment, not yet selected.
  const bool drawn = started && viewer.Until([&] {
    const test_support::XPicture view = viewer.Hand().Screen();
    return view.width > 0 && ButtonPixels(view, 1, 0xC8B48A) > 200;
  });
  const bool keyed = drawn && viewer.Hand().Key("F2");
  const bool selected = keyed && viewer.LogShows("Squad 1 selected (1)");
  const bool lit = selected && viewer.Until([&] {
    const test_support::XPicture now = viewer.Hand().Screen();
    return ButtonPixels(now, 1, kSelectedFrame) > 40 && ButtonPixels(now, 0, kSelectedFrame) < 10;
  });

  e2e::Run run = viewer.Finish();
  EXPECT_TRUE(viewer.Started()) << viewer.Error();
  EXPECT_TRUE(started) << run.log;
  EXPECT_TRUE(drawn) << "the unit panel's squad button at the right edge";
  EXPECT_TRUE(keyed);
  EXPECT_TRUE(selected) << run.log;
  EXPECT_TRUE(lit) << "squad 1's button shows its selected picture";
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.log.find("skipped"), std::string::npos) << run.log;
  // Selected by the console, then again by the frame's press of the button.
  EXPECT_TRUE(e2e::InOrder(run.log, {"-=-=-=-=-= Game Init Complete =-=-=-=-=-\n", "Squad 1 selected (1)\n",
                                     "Squad 1 selected (2)\n",
                                     "Mission 1900_1 won\n", "Cycle End\n"}));
}

// The game's cursor starts at the top-left corner: a background table of
// six records leaves the unit panel at the left edge, and a layout whose
// squad 0 button lies in that corner takes a click there.
TEST(InGameFrame, AClickOnASquadButtonSelectsThatSquad) {
  e2e::GameFolder game("frame-click");
  Prepare(game);
  if (HasFatalFailure()) return;
  std::string backgrounds = "picture\tx\ty\ttransparent\r\n";
  for (const char* row : {"menu_back.bmp\t0\t0\t0", "ingame_panel.bmp\t250\t150\t1", "selection_back.bmp\t0\t0\t0",
                          "credits_back.bmp\t0\t0\t0", "briefing_back.bmp\t0\t0\t0", "sidebar_1.bmp\t0\t548\t1"})
    backgrounds += std::string("bitmaps/common/") + row + "\r\n";
  game.Write("scripts/Interface/Backgrounds.txt", backgrounds);
  std::string layout = "name\ttype\tx\ty\tbitmap1\tbitmap2\tbitmap3\ttip\r\n";
  for (int squad = 0; squad < kSquads; ++squad)
    layout += "squad." + std::to_string(squad) + "\tflagstate\t0\t" +
              std::to_string(ui::kSquadButtonStep * squad) +
              "\t" + ui::SquadButtonFile(kMissionName, ui::Arm::kInfantry, 0, squad) + "\t" +
              ui::SquadButtonFile(kMissionName, ui::Arm::kInfantry, 1, squad) + "\t" +
              ui::SquadButtonFile(kMissionName, ui::Arm::kInfantry, 2, squad) + "\r\n";
  game.Write(std::string("scripts/Interface/FlagFace/") + kMissionName + ".txt", layout);
  DrivenView viewer(game);
  const bool started = viewer.LogShows("Game Init Complete");
  const bool drawn = started && viewer.Until([&] {
    const test_support::XPicture view = viewer.Hand().Screen();
    return view.width > 0 && ButtonPixels(view, 0, 0xC8B48A, 0, 0) > 200;
  });
  // The button goes down, and comes up only once the game saw it go down:
  // the game's mouse reader passes on the last of the button changes it
  // reads at once, and the panel acts on the press.
  const bool pressed = drawn && viewer.Hand().Button(e2e::kLeftButton, true);
  const bool selected = pressed && viewer.LogShows("Squad 0 selected (1)");
  const bool released = pressed && viewer.Hand().Button(e2e::kLeftButton, false);

  e2e::Run run = viewer.Finish();
  EXPECT_TRUE(viewer.Started()) << viewer.Error();
  EXPECT_TRUE(started) << run.log;
  EXPECT_TRUE(drawn) << "the unit panel's squad button at the left edge";
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(released);
  EXPECT_TRUE(selected) << run.log;
  EXPECT_EQ(run.exitCode, 0) << run.errors;
  EXPECT_EQ(run.log.find("Squad 1 selected"), std::string::npos) << run.log;
}

}  // namespace
