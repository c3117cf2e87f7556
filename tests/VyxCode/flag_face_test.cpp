// The in-game frame over generated layouts and pictures: the interface
// manager built with the real frame, a game object with squad signs on a
// generated terrain, and the commands sent the way the game object and the
// mission loop send them. The layout's rows, the squad buttons' states and
// flags, the hints, the map markers and the map's camera moves.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/HintBox.h"
#include "VyxCode/PictureButton.h"
#include "VyxCode/VyxInterface/FlagFace.h"
#include "VyxCode/VyxInterface/InterfaceCommands.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/MapPanel.h"
#include "VyxCode/VyxInterface/Screens.h"
#include "VyxCode/VyxInterface/UnitPanel.h"
#include "VyxCode/VyxInterface/VyxInterface.h"
#include "core/shell/Game.h"
#include "core/window/MainWindow.h"
#include "tests/support/LogCapture.h"
#include "tools/content/UnitPanel.h"
#include "tools/interface/InterfaceContent.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"

namespace {

using namespace toolkit_test;
using Rows = std::vector<std::vector<std::string>>;

constexpr const char* kMission = "1900_1";
const std::vector<std::string> kHeader = {"name", "type", "x", "y", "bitmap1", "bitmap2", "bitmap3", "tip"};
const std::string kUnselected = "bitmaps/f/u0.bmp", kSelected = "bitmaps/f/u1.bmp", kLost = "bitmaps/f/u2.bmp";
const std::string kMarker = "bitmaps/f/marker.bmp";

std::vector<std::string> SquadRow(int n, const std::string& tip = "") {
  return {"squad." + std::to_string(n), "flagstate", "713", std::to_string(10 + 36 * n), kUnselected, kSelected,
          kLost, tip};
}
std::vector<std::string> MarkerRow(int n) { return {"marker." + std::to_string(n), "static", "0", "0", kMarker}; }

class FlagFaceTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    TheScreenMakers = {};
    TheScreenMakers.flagFace = MakeFlagFace;
  }
  void TearDown() override {
    delete CurrentGame;
    CurrentGame = nullptr;
    TheInterface = nullptr;
    manager.reset();
    TheScreenMakers = {};
    GraphicsCache.Close();
    GraphicsCacheOpen = false;
    ControlTest::TearDown();
  }

  // The pictures of the frame; `records` background rows.
  void Install(bool sidebar = true, bool overlays = true, bool map = true, int records = 7) {
    ArchivePictures pictures{{"bitmaps/f/u0.bmp", {Framed(80, 30, 0x806040)}},
                             {"bitmaps/f/u1.bmp", {Framed(80, 30, 0xC0A040)}},
                             {"bitmaps/f/u2.bmp", {Framed(80, 30, 0x606060)}},
                             {"bitmaps/f/marker.bmp", {Framed(20, 20, 0x2040C0)}}};
    if (sidebar) pictures["bitmaps/common/sidebar_0.bmp"] = {tools::FilledPicture(91, 548, 0x503020)};
    if (overlays) {
      pictures[kPanicOverlay] = {Framed(12, 12, 0xF0F0F0)};
      pictures[kBattleOverlay] = {Framed(12, 12, 0xC02010)};
    }
    if (map) pictures[std::string(kMission) + "/mission.bmp"] = {tools::FilledPicture(800, 600, 0xD0C090)};
    WriteGraphicsArchive(folder, pictures);
    Rows backgrounds = {{"picture", "x", "y", "transparent"}};
    for (int r = 0; r < records; ++r) backgrounds.push_back({"bitmaps/common/back.bmp", "0", "0", "0"});
    WriteInterfaceScript(folder, "Backgrounds", backgrounds);
  }
  void WriteLayout(const Rows& rows, const std::string& mission = kMission) {
    std::filesystem::create_directories(folder + "/scripts/Interface/FlagFace");
    std::ofstream out(folder + "/scripts/Interface/FlagFace/" + mission + ".txt", std::ios::binary);
    for (const auto& row : rows) {
      for (size_t i = 0; i < row.size(); ++i) out << (i ? "\t" : "") << row[i];
      out << "\r\n";
    }
  }
  void Build() {
    std::filesystem::create_directories(folder + "/scripts/Interface/FlagFace");
    manager = std::make_unique<VyxInterface>();
    TheInterface = manager.get();
    face = dynamic_cast<FlagFace*>(manager->flagFace.get());
    ASSERT_NE(face, nullptr);
  }
  void Load(const char* mission = kMission) { Cmd(kTargetLayoutName, kLoadFlagFace, reinterpret_cast<intptr_t>(mission)); }
  int32_t Cmd(int32_t target, uint32_t code, intptr_t a = 0, intptr_t b = 0) {
    return manager->Command(target, code, a, b);
  }
  // Squads 0 .. n-1 with buttons and markers, tips "tip <n>".
  void LoadSquads(int n) {
    Rows rows = {kHeader};
    for (int i = 0; i < n; ++i) rows.push_back(SquadRow(i, "tip " + std::to_string(i)));
    for (int i = 0; i < n; ++i) rows.push_back(MarkerRow(i));
    WriteLayout(rows);
    Load();
  }

  // A game on a flat terrain of cellsX by cellsY cells of 50 units.
  void StartGame(int32_t cellsX = 40, int32_t cellsY = 60) {
    CurrentGame = new Game();
    ResetWorld();
    TheEarth = new Earth();
    tools::TerrainSpec spec;
    spec.cellsX = cellsX;
    spec.cellsY = cellsY;
    spec.cellSize = 50.0f;
    ASSERT_TRUE(tools::MakeTerrain(*TheEarth, spec));
  }
  // Squad n's sign at (x, y); members ids from 100 + 10 n.
  Entity* AddSign(int32_t squad, float x, float y, int members = 0, float morale = 1.0f, int32_t state = 0) {
    Entity* sign = AllocateRecord();
    sign->Id = static_cast<uint32_t>(squad);
    sign->Kind = EntityKind::GroupSign;
    sign->UnitClass = squad;
    sign->Morale = morale;
    SetEntityPosition(*sign, Vec3(x, y, 0.0f));
    SetProgramWord(*sign, 433, state);
    SetProgramWord(*sign, 441, -1);
    SetProgramWord(*sign, 445, -1);
    EXPECT_TRUE(EnterEntity(sign));
    for (int m = 0; m < members; ++m) CurrentGame->groupLists.Append(squad, 100 + 10 * squad + m);
    return sign;
  }
  static void SetProgramWord(Entity& e, size_t offset, int32_t value) {
    std::memcpy(reinterpret_cast<uint8_t*>(&e) + offset, &value, sizeof value);
  }

  // The layout's button of squad n: the tests' name, else the demo's.
  PictureButton* Button(int n) {
    VyxWindow* control = FindControl("squad." + std::to_string(n));
    if (!control) control = FindControl("flagface.squad." + std::to_string(n));
    return dynamic_cast<PictureButton*>(control);
  }
  PictureButton* Marker(int n) { return dynamic_cast<PictureButton*>(FindControl("marker." + std::to_string(n))); }
  uint32_t StateOf(int n) { return Button(n) ? Button(n)->State() : 99u; }
  std::vector<std::string> HintLines() {
    std::vector<std::string> lines;
    for (size_t i = 0; i < HintBox::LineCount(); ++i) lines.push_back(HintBox::Line(i));
    return lines;
  }

  std::unique_ptr<VyxInterface> manager;
  FlagFace* face = nullptr;
};

TEST_F(FlagFaceTest, LayoutRowsTakeSquadNumbersInFileOrderOnlyWhenTheyMakeAControl) {
  Install();
  Build();
  WriteLayout({kHeader,
               {"uncached", "flagstate", "713", "10", "bitmaps/f/none.bmp", kSelected},
               {"A", "flagstate", "713", "40", kUnselected},
               {"", "flagstate", "713", "50", kUnselected},        // no name
               {"notype", "", "713", "50", kUnselected},           // no type
               {"short", "flagstate"},                             // no picture
               {"other", "button", "10", "10", kUnselected},       // another type
               {"B", "flagstate", "713", "80", kUnselected},
               {"A", "flagstate", "713", "90", kUnselected},       // the name is taken
               {"m", "static", "0", "0", kMarker}});
  Load();
  EXPECT_EQ(face->FlagNames(), (std::map<int32_t, std::string>{{0, "A"}, {1, "B"}}));
  EXPECT_EQ(face->ControlNames(), (std::vector<std::string>{"A", "B", "m"}));
  EXPECT_EQ(face->Units()->ChildCount(), 2u);
  EXPECT_EQ(face->Map()->ChildCount(), 1u);
  EXPECT_EQ(FindControl("other"), nullptr);
  EXPECT_EQ(FindControl("uncached"), nullptr);
}

TEST_F(FlagFaceTest, PictureColumnsStopAtTheFirstEmptyCellAndSkipMissingColumns) {
  Install();
  Build();
  struct Case {
    std::vector<std::string> header, row;
    size_t pictures;
  } cases[] = {
      {kHeader, {"c", "flagstate", "1", "1", kUnselected, "", kLost}, 1},
      {{"name", "type", "x", "y", "bitmap1", "bitmap3"}, {"c", "flagstate", "1", "1", kUnselected, kLost}, 2},
      {kHeader, {"c", "flagstate", "1", "1", kUnselected, kSelected, kLost}, 3},
      // A row ending after bitmap2: bitmap3 is passed over.
      {kHeader, {"c", "flagstate", "1", "1", kUnselected, kSelected}, 2},
      // The first picture not cached: the row is skipped.
      {kHeader, {"c", "flagstate", "1", "1", "bitmaps/f/none.bmp", kSelected}, 0},
  };
  for (const Case& c : cases) {
    WriteLayout({c.header, c.row});
    Load();
    const PictureButton* control = dynamic_cast<PictureButton*>(FindControl("c"));
    EXPECT_EQ(control ? control->StatePictures().size() : 0u, c.pictures) << c.row.size();
  }
}

TEST_F(FlagFaceTest, LayoutPositionsAreScaledFromTheLayoutUnits) {
  UseScreen(1024, 768);
  Install();
  Build();
  WriteLayout({kHeader,
               {"a", "flagstate", "100", "50", kUnselected},
               {"b", "flagstate", "3", "x7", kUnselected},
               {"c", "flagstate"}});
  Load();
  struct Case {
    const char* name;
    int32_t x, y;
  } cases[] = {{"a", 128, 64}, {"b", 4, 0}};
  for (const Case& c : cases) {
    const VyxWindow* control = FindControl(c.name);
    ASSERT_NE(control, nullptr) << c.name;
    EXPECT_EQ(control->screenRect.left, c.x) << c.name;
    EXPECT_EQ(control->screenRect.top, c.y) << c.name;
  }
  // The button is as large as its first picture, resampled to the screen.
  EXPECT_EQ(FindControl("a")->screenRect.right, 102);
  EXPECT_EQ(FindControl("a")->screenRect.bottom, 38);
}

TEST_F(FlagFaceTest, DamagedOrMissingLayoutsLeaveTheFrameEmptyAndSayWhy) {
  Install(true, true, false);
  Build();
  struct Case {
    const char* what;
    bool write;
    Rows rows;
    const char* log;
  } cases[] = {
      {"missing", false, {}, "is missing or empty"},
      {"empty", true, {}, "is missing or empty"},
      {"no y column", true, {{"name", "type", "x", "bitmap1"}, {"a", "flagstate", "1", kUnselected}}, "lacks one of"},
      {"header only", true, {kHeader}, "no map picture"},
  };
  for (const Case& c : cases) {
    std::filesystem::remove(folder + "/scripts/Interface/FlagFace/" + kMission + ".txt");
    if (c.write) WriteLayout(c.rows);
    GameLogCapture log;
    Load();
    EXPECT_TRUE(face->ControlNames().empty()) << c.what;
    EXPECT_EQ(face->Units()->ChildCount(), 0u) << c.what;
    EXPECT_TRUE(log.Has(c.log)) << c.what << ": " << log.All();
    EXPECT_EQ(face->Map()->mapPicture, nullptr) << c.what;
  }
  // A picture the layout names that is not there is logged too.
  WriteLayout({kHeader, {"a", "flagstate", "1", "1", "bitmaps/f/gone.bmp"}});
  GameLogCapture log;
  Load();
  EXPECT_TRUE(log.Has("bitmaps/f/gone.bmp is not loaded")) << log.All();
}

TEST_F(FlagFaceTest, ASecondLoadLeavesNothingOfTheFirstLayout) {
  Install();
  Build();
  LoadSquads(3);
  ASSERT_NE(Button(2), nullptr);
  face->Units()->selectedButton = 2;
  WriteLayout({kHeader, {"other.0", "flagstate", "713", "10", kUnselected}}, "1900_2");
  Load("1900_2");
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(Button(n), nullptr) << n;
    EXPECT_EQ(Marker(n), nullptr) << n;
  }
  EXPECT_EQ(face->FlagNames(), (std::map<int32_t, std::string>{{0, "other.0"}}));
  EXPECT_EQ(face->Map()->ChildCount(), 0u);
  EXPECT_EQ(face->Units()->selectedButton, kNoButton);
  // Loading the same mission again gives the same controls once.
  Load("1900_2");
  EXPECT_EQ(face->ControlNames(), (std::vector<std::string>{"other.0"}));
}

TEST_F(FlagFaceTest, TheUnitPanelTakesTheSidebarsSizeAndItsPlaceFromTheBackgroundTable) {
  struct Case {
    bool sidebar;
    int records;
    int32_t x, width, height;
  } cases[] = {
      {true, 7, 709, 91, 548},
      {true, 6, 0, 91, 548},
      {false, 7, 709, kFallbackPanelSize, kFallbackPanelSize},
  };
  for (const Case& c : cases) {
    Install(c.sidebar, true, true, c.records);
    Build();
    EXPECT_EQ(face->Units()->screenRect.left, c.x) << c.records;
    EXPECT_EQ(face->Units()->screenRect.right, c.width) << c.sidebar;
    EXPECT_EQ(face->Units()->screenRect.bottom, c.height) << c.sidebar;
    EXPECT_EQ(face->Map()->screenRect.right, 800);
    TheInterface = nullptr;
    manager.reset();
    GraphicsCache.Close();
    GraphicsCacheOpen = false;
    BitmapCache::Clear();
  }
}

TEST_F(FlagFaceTest, OrderSlotFlagRequestsReachTheSquadsButton) {
  Install();
  Build();
  LoadSquads(5);
  StartGame();
  struct Case {
    int32_t code, value;
    uint8_t panic, battle;
  } cases[] = {
      {0x82, 0x81, 0, 1},  // battle on
      {0x82, 0x01, 0, 0},  // battle off
      {0x82, 0x80, 1, 0},  // panic on
      {0x82, 0x50, 1, 0},  // neither flag: nothing
      {0x82, 0x00, 0, 0},  // panic off
      {0x85, 0x81, 0, 0},  // squad 5 has no button (squad 2 unchanged)
  };
  for (const Case& c : cases) {
    CurrentGame->SetOrderSlot(c.code, nullptr, c.value);
    EXPECT_EQ(Button(2)->marker1On, c.panic) << std::hex << c.code << " " << c.value;
    EXPECT_EQ(Button(2)->marker2On, c.battle) << std::hex << c.code << " " << c.value;
  }
  for (int n = 0; n < 5; ++n) EXPECT_EQ(Button(n)->marker1, BitmapCache::Find(kPanicOverlay)) << n;
  // A restart clears every flag and state.
  CurrentGame->SetOrderSlot(0x83, nullptr, 0x81);
  CurrentGame->SetOrderSlot(0x84, nullptr, 0x80);
  Cmd(kTargetFlagFace, kSetChildState, 1, kEmptiedButtonState);
  Cmd(kTargetMainMenu, kRefreshUnitButtons);
  for (int n = 0; n < 5; ++n) {
    EXPECT_EQ(Button(n)->marker1On + Button(n)->marker2On, 0) << n;
    EXPECT_EQ(StateOf(n), 0u) << n;
  }
  // A button whose control was destroyed behind the frame's back.
  DestroyControl("squad.4");
  face->SetFlagState(4, kBattleFlag, 1);
}

TEST_F(FlagFaceTest, ClickingAButtonSelectsItsSquadAndShowsOnlyThatButtonSelected) {
  Install();
  Build();
  LoadSquads(5);
  StartGame();
  for (int n = 0; n < 5; ++n) AddSign(n, 100.0f * n, 100.0f);
  Cmd(kTargetFlagFace, kShowGameView, 1);
  const auto press = [&](int n) { Send(*Button(n), platform::kMsgLButtonDown, 0, 0); };
  press(1);
  EXPECT_EQ(CurrentGame->selectedSquad, 1);
  press(3);
  EXPECT_EQ(StateOf(1), 0u);
  EXPECT_EQ(StateOf(3), 1u);
  EXPECT_EQ(CurrentGame->selectedSquad, 3);
  EXPECT_EQ(face->Units()->selectedButton, 3);
  // A lost squad's button keeps its picture but still selects the squad.
  Cmd(kTargetFlagFace, kSetChildState, 4, kEmptiedButtonState);
  press(4);
  EXPECT_EQ(StateOf(4), 2u);
  EXPECT_EQ(StateOf(3), 0u);
  EXPECT_EQ(CurrentGame->selectedSquad, 4);
  // The game's own selection (code 23, value 1) acts as the press.
  Cmd(kTargetFlagFace, kSetChildState, 0, kSelectedButtonState);
  EXPECT_EQ(StateOf(0), 1u);
  EXPECT_EQ(CurrentGame->selectedSquad, 0);
  // A click in the 3D view first puts every button but the lost one back.
  Cmd(kTargetFlagFace, kSelectUnitButton, 0);
  EXPECT_EQ(StateOf(0), 0u);
  EXPECT_EQ(StateOf(4), 2u);
  EXPECT_EQ(face->Units()->selectedButton, kNoButton);
  // Re-selection after the map or the menu selects the last pressed squad.
  press(2);
  CurrentGame->selectedSquad = kNoSquad;
  Cmd(kTargetFlagFace, kReselectGroup);
  EXPECT_EQ(CurrentGame->selectedSquad, 2);
  // A state the button has no picture for is refused.
  Cmd(kTargetFlagFace, kSetChildState, 2, 7);
  EXPECT_EQ(StateOf(2), 1u);
}

TEST_F(FlagFaceTest, AButtonsHintHoldsItsTipHeadCountAndMorale) {
  Install();
  Build();
  Rows rows = {kHeader, SquadRow(0, "1-й полк"), SquadRow(1), SquadRow(2, "3-й полк")};
  WriteLayout(rows);
  Load();
  StartGame();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    float morale;
    int32_t state;
    const char* word;
  } cases[] = {
      {2.0f, 0, "высокая"}, {1.5f, 0, "средняя"}, {0.45f, 0, "средняя"}, {0.449f, 0, "низкая"},
      {2.0f, -1, "в панике"}, {nan, 0, "средняя"}, {0.1f, 1, "низкая"},
  };
  Entity* sign = AddSign(0, 100.0f, 100.0f, 4);
  for (const Case& c : cases) {
    sign->Morale = c.morale;
    SetProgramWord(*sign, 433, c.state);
    EXPECT_STREQ(MoraleWord(*sign), c.word) << c.morale << " " << c.state;
  }
  sign->Morale = 2.0f;
  SetProgramWord(*sign, 433, 0);
  Cmd(kTargetFlagFace, kShowGameView, 1);  // numbers the buttons, as before every run of frames
  Send(*Button(0), platform::kMsgMouseMove, 0, 0);
  EXPECT_TRUE(HintBox::Visible());
  EXPECT_EQ(HintLines(), (std::vector<std::string>{"1-й полк", "Кол-во: 4", "Мораль: высокая"}));
  // A squad without members: no morale line.
  AddSign(2, 200.0f, 100.0f, 0);
  Send(*Button(2), platform::kMsgMouseMove, 0, 0);
  EXPECT_EQ(HintLines(), (std::vector<std::string>{"3-й полк", "Кол-во: 0"}));
  // No tip: the hint is hidden and nothing new shown.
  Send(*Button(1), platform::kMsgMouseMove, 0, 0);
  EXPECT_FALSE(HintBox::Visible());
  EXPECT_EQ(HintLines(), (std::vector<std::string>{"3-й полк", "Кол-во: 0"}));
  // The map's hint of a squad without a button: the count lines alone.
  EXPECT_FALSE(face->Units()->ShowButtonHint(7));
  AddSign(7, 10.0f, 10.0f, 2, 0.2f);
  EXPECT_FALSE(face->Units()->ShowButtonHint(7));
  EXPECT_EQ(HintLines(), (std::vector<std::string>{"Кол-во: 2", "Мораль: низкая"}));
  EXPECT_TRUE(face->Units()->ShowButtonHint(0));
}

TEST_F(FlagFaceTest, MarkersArePlacedAtTheirSquadsSignsOnTheMap) {
  Install();
  Build();
  LoadSquads(4);
  StartGame(40, 60);  // 2000 x 3000
  AddSign(0, 1000.0f, 1500.0f, 3);
  AddSign(1, 0.0f, 0.0f, 0);          // no members: hidden
  Entity* fighting = AddSign(2, 500.0f, 750.0f, 2, 1.0f, kPanickingState);
  SetProgramWord(*fighting, 445, 17);
  AddSign(3, 200.0f, 200.0f, 2);      // not seen: untouched
  for (int squad : {0, 1, 2}) CurrentGame->seenTicks[squad] = 5;
  for (int pass = 0; pass < 2; ++pass) {  // the same spot on every opening
    face->Map()->ShowChildren();
    EXPECT_EQ(Marker(0)->screenRect.left, 390);
    EXPECT_EQ(Marker(0)->screenRect.top, 290);
    EXPECT_EQ(Marker(0)->shown, 1);
    EXPECT_EQ(Marker(1)->shown, 0);
    EXPECT_EQ(Marker(2)->screenRect.left, 240);  // 800/800 x (150 + 100) - 10
    EXPECT_EQ(Marker(2)->screenRect.top, 140);
    EXPECT_EQ(+Marker(2)->marker1On, 1);
    EXPECT_EQ(+Marker(2)->marker2On, 1);
    EXPECT_EQ(+Marker(0)->marker1On + Marker(0)->marker2On, 0);
    EXPECT_EQ(Marker(3)->shown, 0);
    EXPECT_EQ(Marker(3)->screenRect.left, 0);
  }
}

TEST_F(FlagFaceTest, ClicksAndKeysOnTheMapMoveAndTurnTheCamera) {
  Install();
  Build();
  LoadSquads(1);
  StartGame(40, 60);
  Game& game = *CurrentGame;
  game.CameraPoint = Vec3(10.0f, 20.0f, 30.0f);
  game.CameraHeight = 400.0f;
  MapPanel& map = *face->Map();
  struct Click {
    int32_t x, y;
    float cameraX, cameraY;
  } clicks[] = {
      {100, 300, 10.0f, 20.0f},  // on the band's edges: nothing
      {700, 300, 10.0f, 20.0f},
      {400, 300, 1000.0f, 1500.0f},
      {101, 0, 2000.0f / 600.0f, 0.0f},
  };
  for (const Click& c : clicks) {
    game.CameraPoint = Vec3(10.0f, 20.0f, 30.0f);
    game.CameraChanged = 0;
    MouseX = c.x;
    MouseY = c.y;
    platform::SendMessage(map.Handle(), platform::kMsgLButtonUp, 0, 0);
    EXPECT_FLOAT_EQ(game.CameraPoint.x, c.cameraX) << c.x;
    EXPECT_FLOAT_EQ(game.CameraPoint.y, c.cameraY) << c.x;
    EXPECT_EQ(game.CameraChanged, c.cameraX != 10.0f ? 1 : 0) << c.x;
  }
  EXPECT_FLOAT_EQ(game.CameraPoint.z, 400.0f);  // flat ground at 0, plus the camera's height
  game.CameraForward = Vec3(0.0f, -1.0f, 0.0f);
  game.CameraRight = Vec3(1.0f, 0.0f, 0.0f);
  const Vec3 start = game.CameraPoint;
  map.OnKey(kKeyUp, 0);
  map.OnKey(kKeyUp, 0);
  EXPECT_FLOAT_EQ(game.CameraPoint.y, start.y - 20.0f);
  map.OnKey(kKeyDown, 0);
  EXPECT_FLOAT_EQ(game.CameraPoint.y, start.y - 10.0f);
  map.OnKey(kKeyLeft, 0);
  EXPECT_NE(game.CameraForward.x, 0.0f);
  map.OnKey(kKeyRight, 0);
  EXPECT_NEAR(game.CameraForward.x, 0.0f, 1e-6f);
  EXPECT_NEAR(game.CameraForward.y, -1.0f, 1e-6f);
  // Tab, Esc and a right click end the map; another key does not.
  struct End {
    uintptr_t key;
    int32_t ended;
  } ends[] = {{kKeyTab, 1}, {kKeyEscape, 1}, {'A', 0}};
  for (const End& e : ends) {
    map.ended = 0;
    map.OnKey(e.key, 0);
    EXPECT_EQ(map.ended, e.ended) << e.key;
  }
  map.ended = 0;
  MouseX = 50;  // outside the band: the camera stays, the map closes
  const Vec3 before = game.CameraPoint;
  platform::SendMessage(map.Handle(), platform::kMsgRButtonUp, 0, 0);
  EXPECT_EQ(map.ended, 1);
  EXPECT_EQ(game.CameraPoint.x, before.x);
}

TEST_F(FlagFaceTest, TheMapRunsModallyAndDrawsItsPictureMarkersAndArrow) {
  Install();
  Build();
  LoadSquads(1);
  StartGame(40, 40);
  AddSign(0, 1000.0f, 1000.0f, 1);
  CurrentGame->seenTicks[0] = 5;
  ASSERT_NE(face->Map()->mapPicture, nullptr);
  platform::PostMessage(face->Map()->Handle(), platform::kMsgKeyDown, kKeyTab, 0);
  recording_render::ClearCalls();
  EXPECT_EQ(Cmd(kTargetMissionMap, kShowScreen, 5), -1);
  EXPECT_FALSE(ScreenBlits().empty());
  EXPECT_FALSE(recording_render::CallsTo("GetDC").empty());
  bool arrow = false;  // the view arrow's cyan
  const platform::Surface& screen = Screen();
  for (int y = 0; y < screen.Height() && !arrow; ++y)
    for (int x = 0; x < screen.Width() && !arrow; ++x) arrow = Rgb(screen.Row(y)[x]) == 0x00FFFFu;
  EXPECT_TRUE(arrow);
  // Closing hid the markers again.
  EXPECT_EQ(Marker(0)->shown, 0);
  EXPECT_EQ(face->Map()->shown, 0);
}

// The arrow stands at the camera target's place on the map band and points
// the way the camera looks, 24 pixels long: its cyan outline spans the box
// of its nine points (give or take the pen's width).
TEST_F(FlagFaceTest, TheViewArrowStandsAtTheCameraTargetAndPointsAlongTheView) {
  Install();
  Build();
  LoadSquads(1);
  StartGame(40, 60);  // 2000 x 3000 world units
  Game& game = *CurrentGame;
  MapPanel& map = *face->Map();
  const struct {
    Vec3 target, view, side;
  } cases[] = {
      {{1000, 1000, 0}, {1, 0, 0}, {0, -1, 0}},
      {{500, 2500, 0}, {0, -1, 0}, {1, 0, 0}},
      {{1500, 400, 0}, {-0.6f, 0.8f, 0}, {0.8f, 0.6f, 0}},
  };
  const int kPoints[9][2] = {{0, 0}, {0, -8}, {12, -3}, {10, -10}, {24, 0}, {10, 10}, {12, 3}, {0, 8}, {0, 0}};
  for (const auto& c : cases) {
    game.CameraPoint = c.target;
    game.CameraForward = c.view;
    game.CameraRight = c.side;
    map.OnFrame(0, 0, 0);
    // On the band from 100 to 700 of 800 columns, over all 600 rows.
    const float sx = static_cast<float>(static_cast<int>(600.0f * c.target.x / 2000.0f + 100.0f));
    const float sy = static_cast<float>(static_cast<int>(600.0f * c.target.y / 3000.0f));
    int minX = 10000, maxX = -1, minY = 10000, maxY = -1;
    for (const auto& p : kPoints) {
      const int x = static_cast<int>(sx + p[0] * c.view.x + p[1] * c.side.x);
      const int y = static_cast<int>(sy + p[0] * c.view.y + p[1] * c.side.y);
      minX = std::min(minX, x), maxX = std::max(maxX, x), minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    int cyanMinX = 10000, cyanMaxX = -1, cyanMinY = 10000, cyanMaxY = -1;
    const platform::Surface& screen = Screen();
    for (int y = 0; y < screen.Height(); ++y)
      for (int x = 0; x < screen.Width(); ++x) {
        if (Rgb(screen.Row(y)[x]) != 0x00FFFFu) continue;
        cyanMinX = std::min(cyanMinX, x), cyanMaxX = std::max(cyanMaxX, x);
        cyanMinY = std::min(cyanMinY, y), cyanMaxY = std::max(cyanMaxY, y);
      }
    const std::string at = "target " + std::to_string(c.target.x) + ", " + std::to_string(c.target.y);
    EXPECT_NEAR(cyanMinX, minX, 1) << at;
    EXPECT_NEAR(cyanMaxX, maxX, 1) << at;
    EXPECT_NEAR(cyanMinY, minY, 1) << at;
    EXPECT_NEAR(cyanMaxY, maxY, 1) << at;
  }
}

}  // namespace

namespace {

// The demo's interface archive read by the real frame: every mission's
// layout gives one button per squad of the player, all within the sidebar,
// one marker per squad number up to the opponent's last, and its map
// picture; nothing is skipped.
TEST_F(FlagFaceTest, EveryDemoMissionsFrameLoadsWhole) {
  std::string error;
  const auto missions = tools::content::PanelMissions("", error);
  ASSERT_TRUE(missions.has_value()) << error;
  ZipWriter zip;
  tools::interface::AddInterfaceContent(zip);
  tools::interface::AddFrameContent(zip, *missions);
  const std::string graphics = folder + "/graphics";
  std::filesystem::create_directories(graphics);
  ASSERT_TRUE(zip.Write(graphics + "/interface.pak", &error)) << error;
  CloseAllResources();
  InitResourcePaks(graphics.c_str());
  Build();
  const PictureSurface* sidebar = BitmapCache::Find(kSidebarPicture);
  ASSERT_NE(sidebar, nullptr);
  for (const tools::interface::FrameMission& mission : *missions) {
    GameLogCapture log;
    Load(mission.name.c_str());
    const size_t squads = mission.squads.size();
    EXPECT_LE(squads, 15u) << mission.name;  // the player's squads are 0 to 14
    EXPECT_EQ(face->FlagNames().size(), squads) << mission.name;
    EXPECT_GT(mission.markers.size(), squads) << mission.name << ": the opponent's squads too";
    EXPECT_EQ(face->Map()->ChildCount(), mission.markers.size()) << mission.name;
    EXPECT_NE(face->Map()->mapPicture, nullptr) << mission.name;
    EXPECT_EQ(log.All().find("FlagFace:"), std::string::npos) << log.All();
    for (size_t n = 0; n < squads; ++n) {
      const PictureButton* button = Button(static_cast<int>(n));
      ASSERT_NE(button, nullptr) << mission.name << " " << n;
      EXPECT_EQ(button->StatePictures().size(), 3u) << mission.name << " " << n;
      EXPECT_NE(button->Text(), nullptr) << mission.name << " " << n;
      EXPECT_GE(button->screenRect.left, face->Units()->screenRect.left) << mission.name;
      EXPECT_LE(button->screenRect.left + button->screenRect.right,
                face->Units()->screenRect.left + sidebar->Width()) << mission.name;
      EXPECT_LE(button->screenRect.top + button->screenRect.bottom, sidebar->Height()) << mission.name;
    }
  }
}

}  // namespace
