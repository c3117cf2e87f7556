// The selection menu over generated scripts: its areas and buttons as the
// script's rows and columns make them (names, scaled rectangles, missions
// and messages carried from button to button), the damaged scripts it
// refuses with their log lines, the current area, which buttons are usable
// in a modal run, the choice a click or Enter makes, and what a frame draws.
// The demo's own script is read back too.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/SMControl.h"
#include "VyxCode/VyxInterface/SelectionMenu.h"
#include "core/components/EntryPoints.h"
#include "tests/support/LogCapture.h"
#include "tools/interface/SelectionContent.h"

namespace {

using namespace toolkit_test;
using platform::PostMessage;
using platform::kMsgKeyDown;
using platform::kMsgKeyUp;
using platform::kMsgLButtonDown;
using platform::kMsgLButtonUp;
using Rows = std::vector<std::vector<std::string>>;

// The columns a script cannot do without: the menu builds no area when one is missing. They take
// cells 0 .. 3 of a row, so the cells of button i begin at 4 + 8 (i - 1).
const std::vector<std::string> kHeader = {"bitmap", "bitmap_x", "bitmap_y", "hot_area_num"};

// The header with the columns of buttons 1..n.
std::vector<std::string> HeaderWithButtons(int n) {
  // The eight suffixes stand in the order in which RowWithButtons fills its cells; change both
  // together. For button 1 they are cells 4 .. 11: left 4, right 6, mission 8, message 9.
  std::vector<std::string> header = kHeader;
  for (int i = 1; i <= n; ++i)
    for (const char* suffix : {"left", "top", "right", "bottom", "mission", "message", "message_x", "message_y"})
      header.push_back("area" + std::to_string(i) + "_" + suffix);
  return header;
}

// A row of n buttons, button i at x = 10 i, with mission year_i and message m<i>.
std::vector<std::string> RowWithButtons(const std::string& picture, int n, int year, int firstMission) {
  // The picture's place is 40, 30 in layout units, and the last of these cells is the count that
  // decides how many buttons the row makes.
  std::vector<std::string> row = {picture, "40", "30", std::to_string(n)};
  for (int i = 1; i <= n; ++i) {
    const int x = 10 * i;
    // Left, top, right and bottom: button 2 gets 20, 100, 28, 120, which is 8 wide and 20 high.
    for (int v : {x, 100, x + 8, 120}) row.push_back(std::to_string(v));
    // Missions count up along the row: with year 1805 and first mission 2, button 3 gets 1805_4.
    row.push_back(std::to_string(year) + "_" + std::to_string(firstMission + i - 1));
    row.push_back("bitmaps/test/m" + std::to_string(i) + ".bmp");
    row.push_back("400");
    row.push_back("500");
  }
  return row;
}

// Builds a menu from rows of cells: the rows become a script on disk, and the menu reads that file
// back through the game's resources. Build starts with no controls left over, while Load keeps
// those already registered.
class SelectionMenuTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    // Real sound files, so that a test can count how often one was started.
    focusSound = WriteSound("but02.wav", 2000);
    pushSound = WriteSound("but01.wav", 2000);
  }
  void TearDown() override {
    // The menu stands on the main window that the base fixture provides, so it goes before the
    // base's teardown.
    menu.reset();
    ControlTest::TearDown();
  }

  // A new menu from the rows (none: no script), the controls of the last gone.
  SelectionMenu& Build(const Rows& rows) {
    // Menu first, then the registry: a control left over under a name such as sm_c01_a01 would
    // keep the new button of that name from being made.
    menu.reset();
    DestroyAllControls();
    return Load(rows);
  }
  SelectionMenu& Load(const Rows& rows, bool write = true) {
    // Taken away even when nothing is written, so that write = false means no script at all and
    // not the one of the case before. With write = true and no rows the script exists but is
    // empty.
    std::filesystem::remove(folder + "/scripts/Interface/SelectionMenu.txt");
    if (write) WriteInterfaceScript(folder, "SelectionMenu", rows);
    // Lets go of resources opened earlier, so that the menu reads the script as it now is on disk.
    CloseAllResources();
    menu = std::make_unique<SelectionMenu>(nullptr, nullptr);
    EXPECT_TRUE(menu->Create(MainWindow, 0, 0, 800, 600));
    menu->Load(kSelectionScript);
    return *menu;
  }
  // Rows of single-button areas (1805_2, 1805_3, ...).
  SelectionMenu& BuildAreas(int count) {
    Rows rows = {HeaderWithButtons(1)};
    for (int a = 0; a < count; ++a) rows.push_back(RowWithButtons("bitmaps/test/map.bmp", 1, 1805, 2 + a));
    return Build(rows);
  }
  // Null also for a control of another type, so a test that goes on to use the result asserts it
  // first.
  SMControl* Named(const char* name) const { return dynamic_cast<SMControl*>(FindControl(name)); }

  std::unique_ptr<SelectionMenu> menu;
  std::string focusSound, pushSound;
};

// The year is read from at most four characters: "18131_5" gives 1813, and " 1805_ 3" gives 180
// because the space takes one of the four. The mission is the number after the first underscore, 0
// when nothing follows. Without an underscore the cell is refused and both numbers become 0.
TEST(MissionCell, YearFromTheFirstFourCharactersAndNumberAfterTheUnderscore) {
  const struct {
    const char* cell;
    bool parsed;
    int32_t year, mission;
  } cases[] = {
      {"1805_02", true, 1805, 2}, {"1812_7", true, 1812, 7},    {"18131_5", true, 1813, 5},
      {"1813_", true, 1813, 0},   {"_4", true, 0, 4},          {" 1805_ 3", true, 180, 3},
      {"1813", false, 0, 0},      {"", false, 0, 0},           {"1805_3_9", true, 1805, 3},
  };
  for (const auto& c : cases) {
    // Starts from values no case expects, so a refused cell has to have written its zeros.
    MissionId id{99, 99};
    EXPECT_EQ(ParseMissionCell(c.cell, id), c.parsed) << c.cell;
    EXPECT_EQ(id.year, c.year) << c.cell;
    EXPECT_EQ(id.mission, c.mission) << c.cell;
  }
}

// Seven rows are the least that make area 0 current on loading. With fewer the areas are still
// counted and can be chosen through SetCurrentArea, as the next test does with three.
TEST_F(SelectionMenuTest, AreasAndTheFirstShownOnlyFromSevenRows) {
  const struct {
    int rows;
    int32_t count, current;
  } cases[] = {{0, 0, kNoArea}, {1, 1, kNoArea}, {3, 3, kNoArea}, {6, 6, kNoArea}, {7, 7, 0}, {9, 9, 0}};
  for (const auto& c : cases) {
    SelectionMenu& m = BuildAreas(c.rows);
    EXPECT_EQ(m.AreaCount(), c.count) << c.rows;
    EXPECT_EQ(m.CurrentArea(), c.current) << c.rows;
    EXPECT_EQ(m.ChosenYear(), kNoChoice);
    EXPECT_EQ(m.ChosenMission(), kNoChoice);
  }
}

// The index is unsigned, so -1 arrives as 4294967295 and is refused like any other index that is
// not below the count. A refused index leaves the current area as it was.
TEST_F(SelectionMenuTest, SetCurrentAreaTakesOnlyAnIndexBelowTheCount) {
  SelectionMenu& m = BuildAreas(3);
  const struct {
    uint32_t area;
    int32_t current;
  } steps[] = {{2, 2}, {3, 2}, {static_cast<uint32_t>(-1), 2}, {0, 0}, {0x80000000u, 0}, {1, 1}};
  for (const auto& s : steps) {
    m.SetCurrentArea(s.area);
    EXPECT_EQ(m.CurrentArea(), s.current) << s.area;
  }
}

TEST_F(SelectionMenuTest, ButtonsAreNamedByRowAndHotAreaAndScaledFromTheLayout) {
  // Set before Build, so that the script is loaded at this size: both axes scale by 1.28 from the
  // 800 x 600 layout.
  ScreenWidth = 1024;
  ScreenHeight = 768;
  Rows rows = {HeaderWithButtons(11), RowWithButtons("a.bmp", 2, 1805, 2), RowWithButtons("b.bmp", 11, 1812, 1)};
  // Cells 4 and 6 are the left and right of button 1. Scaled they become 128 and 384, which gives
  // the width of 256 checked below.
  rows[1][4] = "100";  // button 1 of row 1: left 100, right 300
  rows[1][6] = "300";
  SelectionMenu& m = Build(rows);
  ASSERT_EQ(m.ChildCount(), 13u);
  ASSERT_NE(Named("sm_c02_a11"), nullptr);
  // The name counts rows from 1 and the area counts from 0, so sm_c02 belongs to area 1.
  EXPECT_EQ(Named("sm_c02_a11")->area, 1);
  EXPECT_EQ(Named("sm_c02_a11")->mission, 11);
  SMControl* first = Named("sm_c01_a01");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->screenRect.left, 128);
  EXPECT_EQ(first->screenRect.right, 256);  // the rectangle holds x, y, width, height
  EXPECT_EQ(first->screenRect.top, 128);     // 100 x 768 / 600
  // The bottom edge is 120 x 1.28 = 153.6, rounded to 154; the height is the difference of the two
  // scaled edges.
  EXPECT_EQ(first->screenRect.bottom, 26);   // 154 - 128
  EXPECT_EQ(first->messageX, 512);
  EXPECT_EQ(first->messageY, 640);
  EXPECT_STREQ(first->FocusSound(), kSelectionFocusSound);
  EXPECT_STREQ(first->PushSound(), kSelectionPushSound);
  EXPECT_EQ(m.Areas()[0].x, 51);  // 40 x 1024 / 800 = 51.2
  EXPECT_EQ(m.Areas()[0].y, 38);  // 30 x 768 / 600 = 38.4
  EXPECT_EQ(m.Areas()[1].picture, "b.bmp");
}

// A row that asks for no buttons is still an area, so area 1 exists with a count of 0 and the row
// behind it is area 2. An index outside the areas or the buttons, negative ones included, gives 0
// for year and mission alike.
TEST_F(SelectionMenuTest, GroupsCountTheirButtonsAndAnswerZeroPastTheEnd) {
  SelectionMenu& m = Build({HeaderWithButtons(3), RowWithButtons("a.bmp", 3, 1805, 2),
                            RowWithButtons("b.bmp", 0, 1812, 1), RowWithButtons("c.bmp", 2, 1813, 4)});
  const struct {
    int32_t area, n, count, year, mission;
  } cases[] = {
      {0, 0, 3, 1805, 2}, {0, 2, 3, 1805, 4}, {0, 3, 3, 0, 0},   {0, -1, 3, 0, 0}, {1, 0, 0, 0, 0},
      {2, 1, 2, 1813, 5}, {2, 2, 2, 0, 0},    {3, 0, 0, 0, 0},   {-1, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(m.CountChildrenInGroup(c.area), c.count) << c.area;
    EXPECT_EQ(m.ChildYearInGroup(c.area, c.n), c.year) << c.area << " " << c.n;
    EXPECT_EQ(m.ChildMissionInGroup(c.area, c.n), c.mission) << c.area << " " << c.n;
  }
}

TEST_F(SelectionMenuTest, MissingCellsCarryTheButtonBeforeAndMessagePlacesResetPerRow) {
  CachePictures("m", 2, 50, 20);  // bitmaps/test/m0.bmp, m1.bmp
  GameLogCapture log;
  // Only these columns exist, so a rectangle edge without a column, such as the left of button 1,
  // comes out as 0.
  const std::vector<std::string> header = {"bitmap", "bitmap_x", "bitmap_y", "hot_area_num", "area1_mission",
                                           "area1_message", "area1_message_x", "area1_message_y", "area2_left"};
  // The second row has no mission or message cell and takes both from the last button of the row
  // before; its message place starts again at 0. A cell that is there but unusable does not carry:
  // "1813" gives mission 0 of year 0, and a message that is not cached gives a null picture.
  SelectionMenu& m = Build({header,
                            {"a.bmp", "0", "0", "2", "1812_3", "bitmaps/test/m1.bmp", "300", "200", "50"},
                            {"b.bmp", "0", "0", "1"},
                            {"c.bmp", "0", "0", "1", "1813"},
                            {"d.bmp", "0", "0", "1", "1805_6", "bitmaps/test/nothing.bmp"}});
  const struct {
    const char* name;
    int32_t year, mission, left, messageX;
    const char* message;  // null: no picture
  } cases[] = {
      {"sm_c01_a01", 1812, 3, 0, 300, "bitmaps/test/m1.bmp"},
      {"sm_c01_a02", 1812, 3, 50, 300, "bitmaps/test/m1.bmp"},  // no button 2 columns but left
      {"sm_c02_a01", 1812, 3, 0, 0, "bitmaps/test/m1.bmp"},     // the name goes on, the place not
      {"sm_c03_a01", 0, 0, 0, 0, "bitmaps/test/m1.bmp"},        // no underscore
      {"sm_c04_a01", 1805, 6, 0, 0, nullptr},                   // a picture that is not cached
  };
  EXPECT_TRUE(GameLogCapture::Has("sm_c04_a01: picture bitmaps/test/nothing.bmp is not loaded"))
      << GameLogCapture::All();
  // A map picture that is not cached is only logged: the area and its buttons are made all the
  // same, as the count of 4 at the end shows.
  EXPECT_TRUE(GameLogCapture::Has("row 1: picture a.bmp is not loaded"));
  for (const auto& c : cases) {
    SMControl* b = Named(c.name);
    ASSERT_NE(b, nullptr) << c.name;
    EXPECT_EQ(b->year, c.year) << c.name;
    EXPECT_EQ(b->mission, c.mission) << c.name;
    EXPECT_EQ(b->screenRect.left, c.left) << c.name;
    EXPECT_EQ(b->messageX, c.messageX) << c.name;
    EXPECT_EQ(b->message, c.message ? BitmapCache::Find(c.message) : nullptr) << c.name;
  }
  EXPECT_EQ(m.AreaCount(), 4);
}

// A button's column is the first header cell of exactly its name: a name
// one letter short or long, in other letters' case, with its number written
// otherwise, or given again later is another column or none.
TEST_F(SelectionMenuTest, AButtonColumnIsTheFirstCellOfItsWholeName) {
  std::vector<std::string> header = kHeader;
  for (const char* name :
       {"area1_lef", "area1_left ", "Area1_left", "area01_left", "area1_left", "area1_left", "area1_top"})
    header.push_back(name);
  // The cells 10 to 50 stand under five spellings and repeats of the left column. 40 is the one
  // under the first exact "area1_left", and 50 under its repetition is passed over.
  SelectionMenu& m = Build({header, {"a.bmp", "0", "0", "1", "10", "20", "30", "35", "40", "50", "60"}});
  ASSERT_EQ(m.ChildCount(), 1u);
  const SMControl* button = Named("sm_c01_a01");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->screenRect.left, 40);
  EXPECT_EQ(button->screenRect.top, 60);
}

// A missing column refuses the whole script, even with a good row behind it, and names are
// compared with their case, so Hot_Area_Num does not count. A row that is too short loses just
// itself, and a button count that is too great is cut to 99.
TEST_F(SelectionMenuTest, DamagedScriptsBuildNothingAndSayWhy) {
  const std::vector<std::string> goodRow = RowWithButtons("a.bmp", 1, 1805, 2);
  const struct {
    const char* what;
    Rows rows;
    bool write;
    int32_t areas;
    uint32_t buttons;
    const char* logged;
  } cases[] = {
      {"missing", {}, false, 0, 0, "is missing or empty"},
      {"empty", {}, true, 0, 0, "is missing or empty"},
      {"no bitmap", {{"picture", "bitmap_x", "bitmap_y", "hot_area_num"}, goodRow}, true, 0, 0, "no column \"bitmap\""},
      {"no bitmap_x", {{"bitmap", "x", "bitmap_y", "hot_area_num"}, goodRow}, true, 0, 0, "no column \"bitmap_x\""},
      {"no bitmap_y", {{"bitmap", "bitmap_x", "y", "hot_area_num"}, goodRow}, true, 0, 0, "no column \"bitmap_y\""},
      {"no count", {{"bitmap", "bitmap_x", "bitmap_y", "Hot_Area_Num"}, goodRow}, true, 0, 0,
       "no column \"hot_area_num\""},
      {"short row", {HeaderWithButtons(1), {"a.bmp", "1", "2"}, goodRow}, true, 1, 1, "row 1 is too short"},
      {"too many buttons", {kHeader, {"a.bmp", "0", "0", "100000"}}, true, 1, 99, "asks for 100000 buttons, 99"},
  };
  for (const auto& c : cases) {
    GameLogCapture log;
    // Does what Build does, which cannot be used here because it has no way to leave the script
    // unwritten.
    menu.reset();
    DestroyAllControls();
    const SelectionMenu& m = Load(c.rows, c.write);
    EXPECT_EQ(m.AreaCount(), c.areas) << c.what;
    EXPECT_EQ(m.ChildCount(), c.buttons) << c.what;
    EXPECT_TRUE(GameLogCapture::Has(c.logged)) << c.what << "\n" << GameLogCapture::All();
    if (std::string(c.what) == "short row") {
      // The row after a skipped one is area 0, under its own row number.
      ASSERT_NE(Named("sm_c02_a01"), nullptr);
      EXPECT_EQ(Named("sm_c02_a01")->area, 0);
      EXPECT_EQ(m.CountChildrenInGroup(0), 1);
    }
  }
}

TEST_F(SelectionMenuTest, AButtonWhoseNameIsTakenIsLeftOut) {
  // Registered before the menu exists, and followed by Load, because Build would destroy this
  // control and free its name.
  ASSERT_TRUE(CreateControl("sm_c01_a02", kControlMissionButton, 0, 0, 5, 5, {}));
  GameLogCapture log;
  SelectionMenu& m = Load({HeaderWithButtons(3), RowWithButtons("a.bmp", 3, 1805, 2)});
  EXPECT_EQ(m.ChildCount(), 2u);
  EXPECT_EQ(m.ChildMissionInGroup(0, 1), 4) << "the third button is the second of the area";
  EXPECT_EQ(Named("sm_c01_a02")->mission, 0) << "the registered control is not touched";
  EXPECT_TRUE(GameLogCapture::Has("sm_c01_a02 not made"));
}

TEST_F(SelectionMenuTest, OnlyTheCurrentAreasButtonsAreUsableAndItsFirstIsFocusedSilently) {
  SelectionMenu& m = Build({HeaderWithButtons(2), RowWithButtons("a.bmp", 2, 1805, 2),
                            RowWithButtons("b.bmp", 2, 1812, 1)});
  // Area 1 comes first, so that the second round also checks that its buttons are turned off again
  // when area 0 becomes current.
  for (int32_t area : {1, 0}) {
    m.SetCurrentArea(static_cast<uint32_t>(area));
    // Clears the sounds of earlier steps, so that the count below covers this ShowChildren alone.
    StopAllSounds();
    // Set by hand in place of RunModal, so that the buttons can be looked at between being shown
    // and being hidden.
    m.modal = 1;
    m.ShowChildren();
    for (uint32_t i = 0; i < m.ChildCount(); ++i) {
      auto* b = dynamic_cast<SMControl*>(m.Child(i));
      const bool usable = b->area == area;
      EXPECT_EQ(b->enabled, usable ? 1 : 0) << area << " " << i;
      EXPECT_EQ(b->shown, usable ? 1 : 0) << area << " " << i;
      // The index runs through all the buttons of the menu and does not start again with each
      // area.
      EXPECT_EQ(b->index, static_cast<int32_t>(i));
      // Children stand in row order with two to an area: 0 and 1 belong to area 0, 2 and 3 to area
      // 1, so an area's first is 2 x area.
      const bool first = i == static_cast<uint32_t>(2 * area);
      if (usable) {
        EXPECT_EQ(b->focused, first ? 1 : 0) << area << " " << i;
      }
    }
    EXPECT_EQ(platform::GetFocus(), m.Child(static_cast<uint32_t>(2 * area))->Handle());
    EXPECT_EQ(StartedInterfaceSounds(focusSound), 0) << "the first button's focus is silent";
    // Undone before the next round, so that each area is shown from the hidden state.
    m.HideChildren();
    m.modal = 0;
  }
}

// Children 2 and 3 are the buttons of the current area, with missions 1812_1 and 1812_2. RunModal
// returns 0 for a choice and -1 for leaving without one. The cases share one menu and build on
// each other: from the third on, 1812_1 is the choice the Enter case left behind.
TEST_F(SelectionMenuTest, AClickOrEnterOnTheSameButtonChoosesEscapeKeepsTheChoice) {
  SelectionMenu& m = Build({HeaderWithButtons(2), RowWithButtons("a.bmp", 2, 1805, 2),
                            RowWithButtons("b.bmp", 2, 1812, 1)});
  m.SetCurrentArea(1);
  struct Event {
    int button;  // child index
    uint32_t message;
    uintptr_t key;
  };
  const struct {
    const char* what;
    std::vector<Event> events;
    int32_t result, year, mission;
  } cases[] = {
      {"click on the unfocused second button", {{3, kMsgLButtonUp, 0}}, 0, 1812, 2},
      {"Enter pressed and released", {{2, kMsgKeyDown, kKeyReturn}, {2, kMsgKeyUp, kKeyReturn}}, 0, 1812, 1},
      {"Enter released only", {{3, kMsgKeyUp, kKeyReturn}}, -1, 1812, 1},
      {"another key", {{3, kMsgKeyDown, 'A'}, {3, kMsgKeyUp, 'A'}}, -1, 1812, 1},
      {"a button pressed only", {{3, kMsgLButtonDown, 0}}, -1, 1812, 1},
      {"a hidden area's button", {{0, kMsgLButtonUp, 0}}, -1, 1812, 1},
      {"Escape", {{2, kMsgKeyDown, kKeyEscape}}, -1, 1812, 1},
  };
  for (const auto& c : cases) {
    // Posted before the run begins: RunModal takes them from the queue in this order once its loop
    // is going.
    for (const Event& e : c.events) PostMessage(m.Child(static_cast<uint32_t>(e.button))->Handle(), e.message, e.key, 0);
    PostMessage(m.Handle(), kMsgKeyDown, kKeyEscape, 0);  // ends the run when nothing else did
    EXPECT_EQ(m.RunModal(kNoBackground), c.result) << c.what;
    EXPECT_EQ(m.ChosenYear(), c.year) << c.what;
    EXPECT_EQ(m.ChosenMission(), c.mission) << c.what;
    platform::Message rest;
    // When a choice ended the run, the Escape posted behind it is still queued. Left there, it
    // would end the next case's run before that case had been tried.
    while (platform::PeekMessage(&rest, true)) {
    }
  }
}

TEST_F(SelectionMenuTest, AFrameDrawsTheShownButtonsThenTheCurrentMapOpaque) {
  const std::vector<std::string> pictures = CachePictures("p", 2, 40, 30);  // p0: the map, p1: a message
  Rows rows = {HeaderWithButtons(1), RowWithButtons(pictures[0], 1, 1805, 2), RowWithButtons(pictures[0], 1, 1805, 3)};
  // Cell 9 is the message of button 1. Both areas get the same message picture, so it is the
  // number of blits that shows the hidden area's button drew nothing.
  rows[1][9] = rows[2][9] = pictures[1];
  SelectionMenu& m = Build(rows);
  struct Blit {
    const RenderSurface* source;
    int64_t x, y, flags;
    bool operator==(const Blit&) const = default;
  };
  auto blits = [] {
    std::vector<Blit> out;
    for (const Call* c : ScreenBlits()) out.push_back({c->source, c->ints[0], c->ints[1], c->ints[2]});
    return out;
  };
  recording_render::ClearCalls();
  // No area is current yet, as two rows are fewer than seven. The second argument asks for the
  // flip: 1 here gives one gfxFlip, and 0 further down gives none.
  m.OnFrame(kNoBackground, 1, 0);
  EXPECT_TRUE(blits().empty()) << "no area before one is chosen";
  EXPECT_EQ(recording_render::CountOf("gfxFlip"), 1u);

  m.SetCurrentArea(1);
  m.modal = 1;
  m.ShowChildren();
  recording_render::ClearCalls();
  m.OnFrame(kNoBackground, 0, 0);
  const RenderSurface* map = BitmapCache::Find(pictures[0])->Surface();
  const RenderSurface* message = BitmapCache::Find(pictures[1])->Surface();
  // The list is in drawing order, so the map comes last and covers the message where they overlap.
  // The flags hold the wait alone, without a colour key, which is what makes both opaque.
  EXPECT_EQ(blits(), (std::vector<Blit>{{message, 400, 500, kBltFastWait}, {map, 40, 30, kBltFastWait}}))
      << "the focused button's message, then the map over everything";
  EXPECT_EQ(recording_render::CountOf("gfxFlip"), 0u);
  m.HideChildren();
  m.modal = 0;
}

TEST_F(SelectionMenuTest, TheDemoScriptGivesOneAreaPerMissionInCampaignOrder) {
  // Makes a menu with no script behind it; the demo's script is ready text and not rows, so it is
  // written by hand and the same menu is loaded a second time.
  Load({}, false);
  std::filesystem::create_directories(folder + "/scripts/Interface");
  // The stream is a temporary, closed at the end of this statement, so the file is complete before
  // the menu reads it.
  std::ofstream(folder + "/scripts/Interface/SelectionMenu.txt", std::ios::binary) << tools::interface::SelectionScript();
  CloseAllResources();
  menu->Load(kSelectionScript);
  const auto& missions = tools::interface::DemoMissions();
  ASSERT_EQ(menu->AreaCount(), 19);
  // 19 areas are more than the seven needed, so the first is current without a call to
  // SetCurrentArea.
  EXPECT_EQ(menu->CurrentArea(), 0);
  // The index of an area is also the index of its mission in the campaign: a row moved in the
  // script would put another mission at that place.
  for (int32_t a = 0; a < 19; ++a) {
    EXPECT_EQ(menu->CountChildrenInGroup(a), 1);
    EXPECT_EQ(menu->ChildYearInGroup(a, 0), missions[static_cast<size_t>(a)].year);
    EXPECT_EQ(menu->ChildMissionInGroup(a, 0), missions[static_cast<size_t>(a)].number);
  }
  EXPECT_EQ(menu->ChildMissionInGroup(18, 0), 7) << "the last is mission 7 of 1813";
}

}  // namespace
