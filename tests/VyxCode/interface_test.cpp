// The interface manager over generated scripts and pictures: the name screen
// and its field placed from the name picture, the version label, the video
// toggles and scroll bars the script made, the screens run modally by
// target (their choice posted before the run), and the dispatcher's answer
// to every code, the screens of other modules stood in for by recorders made
// through the screen makers.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/RenderSurfaces.h"
#include "VyxCode/VyxEdit.h"
#include "VyxCode/VyxInterface/LoadingScreen.h"
#include "VyxCode/VyxInterface/PictureList.h"
#include "VyxCode/VyxInterface/Screens.h"
#include "VyxCode/VyxInterface/VyxInterface.h"
#include "VyxCode/VyxScrollBar.h"
#include "VyxCode/VyxStatic.h"

namespace {

using namespace toolkit_test;
using Rows = std::vector<std::vector<std::string>>;

// The log shared by the recorders below. It is global because the manager creates them through the
// makers, and a test compares it whole, so order and surplus calls count too.
std::vector<std::string> gCalls;

void Called(const std::string& call) { gCalls.push_back(call); }
// Written without blanks, as in "(5,1)". Recorders of a call with one argument pass 0 as the
// second, so "(1,0)" may mean a single 1.
std::string Args(int32_t a, int32_t b) { return "(" + std::to_string(a) + "," + std::to_string(b) + ")"; }

// Stands in for the game view and logs what the dispatcher forwards to it.
class RecordingGameView : public GameViewDialog {
 public:
  using GameViewDialog::GameViewDialog;
  void SetChildState(int32_t child, int32_t state) override { Called("view.SetChildState" + Args(child, state)); }
  void HideOrderButtons() override { Called("view.HideOrderButtons"); }
  void EnableCursorPicker() override { Called("view.EnableCursorPicker"); }
  void DisableCursorPicker() override { Called("view.DisableCursorPicker"); }
  // Kept instead of logged, so that a test can compare it with the manager's own flag face.
  void SetFrame(VyxFlagFace* f) override { frame = f; }
  // The flip argument follows the parentheses: "view.OnFrame(5,1)0" is background 5, cursor 1,
  // flip 0.
  void OnFrame(int32_t background, int32_t flip, int32_t cursor) override {
    Called("view.OnFrame" + Args(background, cursor) + std::to_string(flip));
  }
  void Show(int32_t flag) override { Called("view.Show" + Args(flag, 0)); }
  VyxFlagFace* frame = nullptr;
};

// Stands in for the flag face. Its calls start with "face.", so the log shows whether a code sent
// to target 6 or 9 went to the view or to the face.
class RecordingFlagFace : public VyxFlagFace {
 public:
  void DrawFrame(int32_t background, int32_t cursor) override { Called("face.DrawFrame" + Args(background, cursor)); }
  void SelectUnitButton(int32_t state) override { Called("face.SelectUnitButton" + Args(state, 0)); }
  void SetChildState(int32_t squad, int32_t state) override { Called("face.SetChildState" + Args(squad, state)); }
  void HideHint() override { Called("face.HideHint"); }
  // For kSetGroupFlag the command's target itself arrives as the squad: target 17 with arguments 1
  // and 1 is logged as "face.SetFlagState(17,1)1".
  void SetFlagState(int32_t squad, int32_t flag, int32_t on) override {
    Called("face.SetFlagState" + Args(squad, flag) + std::to_string(on));
  }
  void Load(const char* mission) override { Called(std::string("face.Load ") + mission); }
  void Show(int32_t flag) override { Called("face.Show" + Args(flag, 0)); }
  void ReselectCurrentGroup() override { Called("face.Reselect"); }
  void RefreshUnitButtons() override { Called("face.Refresh"); }
  void UpdateControls() override { Called("face.Update"); }
  // The 4 is an arbitrary answer that the test expects back from kShowScreen, which proves that
  // the result of the run is passed on unchanged.
  int32_t RunModal() override {
    Called("face.RunModal");
    return 4;
  }
};

// Two areas: 1805 missions 2 and 3, then 1812 mission 1.
class StandInSelection : public VyxSelectionMenu {
 public:
  using VyxSelectionMenu::VyxSelectionMenu;
  void Load(const char* name) override { Called(std::string("selection.Load ") + name); }
  int32_t AreaCount() const override { return 2; }
  // Logged so that a test can see that an area outside 0 and 1 is stopped before it gets here.
  void SetCurrentArea(uint32_t area) override { Called("selection.SetCurrentArea" + Args(area, 0)); }
  int32_t CountChildrenInGroup(int32_t area) const override { return area == 0 ? 2 : area == 1 ? 1 : 0; }
  int32_t ChildYearInGroup(int32_t area, int32_t button) const override {
    return area == 0 && button < 2 ? 1805 : area == 1 && button == 0 ? 1812 : 0;
  }
  // Area 0 answers 2 + button, so button 1 is mission 3; a button past the end, such as 5, gives
  // 0.
  int32_t ChildMissionInGroup(int32_t area, int32_t button) const override {
    return area == 0 && button < 2 ? 2 + button : area == 1 && button == 0 ? 1 : 0;
  }
  int32_t ChosenYear() const override { return 1812; }
  int32_t ChosenMission() const override { return 1; }
};

// Logs the year and mission, which come from the command's two arguments in that order.
class RecordingBriefing : public BriefingDialog {
 public:
  using BriefingDialog::BriefingDialog;
  void Load(int32_t year, int32_t mission) override { Called("briefing.Load" + Args(year, mission)); }
};

// InitFromSettings is logged while the manager is being built; BindScrolls follows when a scroll
// position is set on target 4.
class RecordingAudio : public AudioMenuDialog {
 public:
  using AudioMenuDialog::AudioMenuDialog;
  void InitFromSettings() override { Called("audio.InitFromSettings"); }
  void BindScrolls(int32_t scroll, int32_t value) override { Called("audio.BindScrolls" + Args(scroll, value)); }
};

// The header row alone. Tests copy it and append rows, whose cells must keep this column order;
// width and height are there for scroll bars and stay empty for buttons.
const Rows kButtonHeader = {{"control_name", "type", "x", "y", "width", "height", "bitmap1", "bitmap2", "bitmap3",
                             "bitmap4"}};

// A test calls UseScreen and UseMakers, if it needs them, then Install, then Build. The order
// matters because the manager reads the scripts and pictures and makes its screens while it is
// constructed, so a maker set after Build comes too late.
class InterfaceTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    gCalls.clear();
    // The makers are global. Emptying them here and in TearDown keeps one test's recorders out of
    // the next, and a test without UseMakers runs with those screens absent.
    TheScreenMakers = {};
  }
  void TearDown() override {
    // The global pointer is cleared before the object it points to is destroyed, so nothing can
    // reach a dead manager through it. The graphics cache closes after the manager and before the
    // base fixture is torn down.
    TheInterface = nullptr;
    manager.reset();
    TheScreenMakers = {};
    GraphicsCache.Close();
    GraphicsCacheOpen = false;
    ControlTest::TearDown();
  }

  void WriteScript(const std::string& name, const Rows& rows) { WriteInterfaceScript(folder, name, rows); }
  // All buttons share one position and the same four pictures, since these tests tell them apart
  // by name and child order alone.
  std::vector<std::string> ButtonRow(const std::string& name) {
    return {name, "button", "100", "100", "", "", "bitmaps/b/0.bmp", "bitmaps/b/1.bmp", "bitmaps/b/2.bmp",
            "bitmaps/b/3.bmp"};
  }
  void WriteMenu(const std::string& script, const std::vector<std::string>& buttons) {
    Rows rows = kButtonHeader;
    for (const std::string& b : buttons) rows.push_back(ButtonRow(b));
    WriteScript(script, rows);
  }
  // The installation: pictures in the archive, scripts as loose files, a
  // background table of `records` rows (record 13 the name picture).
  void Install(int32_t nameWidth, int32_t nameHeight, int records = 14) {
    // The sizes are what later checks rest on: the name picture's is chosen by the test, and the
    // sidebar's 300 becomes the width of the game view.
    ArchivePictures pictures{{"bitmaps/common/name.bmp", {tools::FilledPicture(nameWidth, nameHeight, 0x806040)}},
                             {"bitmaps/common/sidebar_1.bmp", {tools::FilledPicture(300, 40, 0x404040)}},
                             {"bitmaps/common/thumb.bmp", {tools::FilledPicture(10, 10, 0xC0C0C0)}}};
    // Four pictures because a button row is refused with fewer.
    for (int i = 0; i < 4; ++i)
      pictures["bitmaps/b/" + std::to_string(i) + ".bmp"] = {tools::FilledPicture(120, 30, 0x203040u + 0x10u * i)};
    // The name field draws its text from one picture for each character, so the archive holds one
    // for each of the kEditGlyphCount glyphs.
    for (int32_t glyph = 0; glyph < kEditGlyphCount; ++glyph)
      pictures[CVyxEdit::GlyphFile(glyph)] = {tools::FilledPicture(8, 12, 0xE0E0A0)};
    WriteGraphicsArchive(folder, pictures);
    // The first row is a header, which the reader skips, so loop index r is also the record's
    // index. Record 5 lies at x = 50, where the game view is expected. With 13 records the last
    // index is 12 and the name picture has no record.
    Rows backgrounds = {{"picture", "x", "y", "transparent"}};
    for (int r = 0; r < records; ++r)
      backgrounds.push_back({r == 13 ? "bitmaps/common/name.bmp" : "bitmaps/common/back.bmp", std::to_string(r * 10),
                             "20", "0"});
    WriteScript("Backgrounds", backgrounds);
    WriteMenu("MainMenu", {"main_menu.button.play", "main_menu.button.options", "main_menu.button.credits"});
    WriteMenu("GameMenu", {"game_menu.button.new", "game_menu.button.continue"});
    WriteMenu("OptionsMenu", {"options_menu.button.video"});
    WriteMenu("InGameMenu", {"in_game_menu.button.game", "in_game_menu.button.options"});
    Rows video = kButtonHeader;
    video.push_back(ButtonRow("video_menu.button.effects"));
    video.push_back(ButtonRow("video_menu.button.particles"));
    // The row ends after its first picture; the missing cells read as empty, and a scroll bar
    // needs just that one.
    video.push_back({"video_menu.scroll.detail", "scroll", "100", "300", "200", "20", "bitmaps/common/thumb.bmp"});
    WriteScript("VideoMenu", video);
  }
  void Build() {
    manager = std::make_unique<VyxInterface>();
    // Set after the constructor returns, so TheInterface is still null while the manager builds
    // its screens.
    TheInterface = manager.get();
  }
  // Has to run before Build. The recorders pass the cursor set and surface on to their real base
  // classes, except the flag face, which needs none of its four arguments.
  void UseMakers() {
    TheScreenMakers.gameView = [](CursorSet* c, ScreenSurface* s) -> GameViewDialog* {
      return new RecordingGameView(c, s);
    };
    TheScreenMakers.flagFace = [](CursorSet*, ScreenSurface*, PictureList*, GameViewDialog*) -> VyxFlagFace* {
      return new RecordingFlagFace();
    };
    TheScreenMakers.selectionMenu = [](CursorSet* c, ScreenSurface* s) -> VyxSelectionMenu* {
      return new StandInSelection(c, s);
    };
    TheScreenMakers.briefing = [](CursorSet* c, ScreenSurface* s) -> BriefingDialog* {
      return new RecordingBriefing(c, s);
    };
    TheScreenMakers.audioMenu = [](CursorSet* c, ScreenSurface* s) -> AudioMenuDialog* {
      return new RecordingAudio(c, s);
    };
  }
  // Runs the target with Escape waiting in its window's queue.
  int32_t LeaveWithEscape(int32_t target) {
    // The key is posted before the command because the screen runs modally: Command does not
    // return until something ends the run. Without a dialog for the target nothing is posted and
    // the command is still sent.
    VyxDialog* dialog = manager->ScreenOf(target);
    if (dialog) platform::PostMessage(dialog->Handle(), platform::kMsgKeyDown, kKeyEscape, 0);
    return manager->Command(target, kShowScreen, kUnderlayMainMenu, 0);
  }
  int32_t Run(int32_t target, int32_t a = 0, int32_t b = 0) { return manager->Command(target, kShowScreen, a, b); }
  int32_t Cmd(int32_t target, uint32_t code, intptr_t a = 0, intptr_t b = 0) {
    return manager->Command(target, code, a, b);
  }

  std::unique_ptr<VyxInterface> manager;
};

// At 800 x 600 the 600 x 100 picture is centred at (800 - 600) / 2 = 100 and (600 - 100) / 2 =
// 250, replacing the table's own position, and the field starts 25 pixels further in each way. At
// 1024 x 768 that inset scales by 1.28 to 32, so the field starts at 212 + 32 = 244 and 334 + 32 =
// 366, and its 534 x 40 becomes 684 x 51.
TEST_F(InterfaceTest, TheNameFieldLiesInsideTheCentredNamePicture) {
  struct Case {
    int32_t screenWidth, screenHeight, pictureWidth, pictureHeight;
    int32_t recordX, recordY, fieldX, fieldY, fieldWidth, fieldHeight;
  } cases[] = {
      // 469 x 78 is resampled to 600 x 100 at 1024 x 768.
      {1024, 768, 469, 78, 212, 334, 244, 366, 684, 51},
      {800, 600, 600, 100, 100, 250, 125, 275, 534, 40},
  };
  for (const Case& c : cases) {
    UseScreen(c.screenWidth, c.screenHeight);
    Install(c.pictureWidth, c.pictureHeight);
    Build();
    const PictureRecord* record = manager->backgrounds->At(kNameScreenBackground);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->x, c.recordX) << c.screenWidth;
    EXPECT_EQ(record->y, c.recordY) << c.screenWidth;
    ASSERT_NE(manager->nameEdit, nullptr);
    const ScreenRect& field = manager->nameEdit->screenRect;
    EXPECT_EQ(field.left, c.fieldX) << c.screenWidth;
    EXPECT_EQ(field.top, c.fieldY) << c.screenWidth;
    // As in the script tests, right and bottom are the field's width and height.
    EXPECT_EQ(field.right, c.fieldWidth) << c.screenWidth;
    EXPECT_EQ(field.bottom, c.fieldHeight) << c.screenWidth;
    EXPECT_STREQ(manager->nameEdit->FocusSound(), "sound\\but02.wav");
    EXPECT_EQ(manager->nameScreen->ChildCount(), 1u);
    // Takes down by hand what TearDown would, in the same order, so that the next case can install
    // another name picture and build for another screen size.
    TheInterface = nullptr;
    manager.reset();
    GraphicsCache.Close();
    ResetToolkit();
  }
}

// The name screen keeps the index of its picture although the table has no such record, and
// building the manager still succeeds.
TEST_F(InterfaceTest, ATableOfThirteenRecordsLeavesTheNameScreenWithoutItsPicture) {
  Install(600, 100, 13);
  Build();
  EXPECT_EQ(manager->backgrounds->Count(), 13u);
  EXPECT_EQ(manager->nameScreen->ownPicture, kNameScreenBackground);
  EXPECT_EQ(manager->gameView, nullptr) << "no maker";
}

// The options and video menus are reached from both the main and the in-game menu. Showing either
// of those two sets captionShown on both submenus: 0 after the in-game menu, 1 again after the
// main menu. The order of the two runs matters, since the flag already starts at 1.
TEST_F(InterfaceTest, TheVersionLabelFollowsTheMenuTheOptionsAreReachedFrom) {
  Install(600, 100);
  Build();
  EXPECT_EQ(manager->mainMenu->Caption(), kVersionLabel);
  EXPECT_EQ(manager->inGameMenu->captionShown, 0);
  EXPECT_EQ(manager->optionsMenu->captionShown, 1);
  // -1 is the answer of a screen left with Escape, as opposed to a control's position.
  EXPECT_EQ(LeaveWithEscape(kTargetInGameMenu), -1);
  EXPECT_EQ(manager->optionsMenu->captionShown, 0);
  EXPECT_EQ(manager->videoMenu->captionShown, 0);
  EXPECT_EQ(LeaveWithEscape(kTargetMainMenu), -1);
  EXPECT_EQ(manager->optionsMenu->captionShown, 1);
  EXPECT_EQ(manager->videoMenu->captionShown, 1);
}

TEST_F(InterfaceTest, AScreenReturnsThePositionOfTheControlThatEndedIt) {
  Install(600, 100);
  Build();
  VyxDialog* menu = manager->ScreenOf(kTargetMainMenu);
  ASSERT_EQ(menu->ChildCount(), 3u);
  // The message carries only a pointer to this event, so it must stay alive until the run below
  // has handled it. A mouse release from child 2 ends the menu with the result 2.
  const ChildEvent release{menu->Child(2)->Handle(), platform::kMsgLButtonUp, 0, 0};
  platform::PostMessage(menu->Handle(), kMsgChildEvent, 2, reinterpret_cast<intptr_t>(&release));
  EXPECT_EQ(Run(kTargetMainMenu), 2);
  EXPECT_EQ(manager->mainMenu->modal, 0);
  // No makers are set in this test, so targets such as 13, the flag face, have no screen to run
  // and answer -1 at once.
  for (int32_t target : {6, 9, 13, 15, 16, 17, 21, -1}) EXPECT_EQ(Run(target), -1) << target;
  EXPECT_EQ(manager->ScreenOf(kTargetSelectionMenu), nullptr);
}

// The cases run in order on one manager and build on each other. Toggle 1 reads 0, is set, then
// reads 1. The scroll bar starts at 50 and refuses 100 but takes 99; after its maximum is raised
// to 101 it takes 100, and after its minimum is raised to 10 it refuses 5. A refused position
// answers -1.
TEST_F(InterfaceTest, TheScriptsControlsAnswerTheirCodes) {
  Install(600, 100);
  Build();
  EXPECT_FALSE(FindControl("in_game_menu.button.game")->enabled);
  struct Case {
    int32_t target;
    uint32_t code;
    intptr_t a, b;
    int32_t result;
  } cases[] = {
      {3, kGetVideoToggle, 0, 0, 1},    {3, kGetVideoToggle, 1, 0, 0},   {3, kSetVideoToggle, 1, 1, 1},
      {3, kGetVideoToggle, 1, 0, 1},    {3, kGetVideoToggle, 2, 0, -1},  {2, kGetVideoToggle, 0, 0, -1},
      {3, kGetScrollPosition, 0, 0, 50}, {3, kSetScrollPosition, 0, 100, -1}, {3, kSetScrollPosition, 0, 99, 99},
      {3, kGetScrollPosition, 7, 0, 99}, {3, kSetScrollMax, 0, 101, 101}, {3, kSetScrollPosition, 0, 100, 100},
      {3, kSetScrollMin, 0, 10, 10},    {3, kSetScrollPosition, 0, 5, -1},
      {4, kSetScrollPosition, 3, 50, -1}, {4, kSetScrollPosition, -1, 50, -1}, {5, kGetScrollPosition, 0, 0, -1},
      {1, kEnableGameMenuButton, 1, 0, -1}, {1, kEnableGameMenuButton, 2, 0, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Cmd(c.target, c.code, c.a, c.b), c.result) << c.target << "," << c.code << "," << c.a << "," << c.b;
  // The first kEnableGameMenuButton case passed button 1 and state 0, which disabled the second
  // row of the game menu. Its answer is -1 either way, so the effect has to be read from the
  // control itself.
  EXPECT_FALSE(FindControl("game_menu.button.continue")->enabled);
  EXPECT_TRUE(FindControl("game_menu.button.new")->enabled);

  char name[100];
  // Filled with a visible letter first, so that the zeros found later must have been written by
  // the command.
  std::memset(name, 'x', sizeof name);
  EXPECT_EQ(Cmd(0, kSetPlayerName, reinterpret_cast<intptr_t>("Ivan, 2.")), 1);
  Cmd(0, kGetPlayerName, reinterpret_cast<intptr_t>(name), sizeof name);
  EXPECT_STREQ(name, "Ivan,2.") << "a blank has no letter picture";
  EXPECT_EQ(name[99], 0) << "the rest filled with zeros";
}

// No makers are set, so the screens they would supply are absent, yet callers still get a fixed
// answer. For some codes it depends on the target as well: kDrawFrame gives 1 for target 9 and -1
// for 8, and kShowGameView gives 1 for 6 and -1 for 0.
TEST_F(InterfaceTest, CodesWithoutTheirScreenDoNothingAndGiveTheirUsualAnswer) {
  Install(600, 100);
  Build();
  struct Case {
    int32_t target;
    uint32_t code;
    int32_t result;
  } cases[] = {
      {0, 29, -1}, {9, 29, -1},  {6, kHideGameViewChildren, -1}, {5, kNothingZero, 0}, {3, kNothingMinusOne, -1},
      {7, kDrawProgressFrame, 1}, {0, kDrawProgressFrame, 1},    {12, kDrawProgressText, 1}, {0, 58, -1},
      {0, 0xFFFFFFFFu, -1},      {0, 8, -1},  {0, 44, -1},       {9, kDrawFrame, 1},   {8, kDrawFrame, -1},
      {6, kShowGameView, 1},     {0, kShowGameView, -1},         {9, kSelectUnitButton, 1}, {0, kSelectUnitButton, -1},
      {0, kChosenYear, -1},      {0, kChosenMission, -1},       {0, kSelectionAreaCount, 0}, {0, kSetSelectionArea, 0},
      {0, kAreaMissionYear, 0},  {0, kHideCapturedScreen, 1},   {0, kShowCapturedScreen, 1}, {0, kLoadFlagFace, 0},
      {0, kDrawCursor, 1},       {0, kLoadBriefing, 1},         {0, kActivateCursorPicker, 1}, {0, kHideHint, 1},
  };
  for (const Case& c : cases) EXPECT_EQ(Cmd(c.target, c.code), c.result) << c.target << "," << c.code;
  // Read after the whole table has run, in which kHideCapturedScreen comes before
  // kShowCapturedScreen.
  EXPECT_EQ(manager->screenSurface->Enabled(), 1);
  EXPECT_EQ(Cmd(0, kCaptureScreen), 1) << "the screen surface has its surface";
}

// With the recorders in place, each case checks both the answer and the exact calls behind it. The
// two need not go together: kSetScrollPosition on target 4 answers -1 and still reaches
// BindScrolls.
TEST_F(InterfaceTest, TheOtherModulesScreensGetTheirCommands) {
  UseMakers();
  Install(600, 100);
  Build();
  auto* view = dynamic_cast<RecordingGameView*>(manager->gameView.get());
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frame, manager->flagFace.get());
  // Record 5 has x = 5 * 10 = 50, unscaled on this screen.
  EXPECT_EQ(view->screenRect.left, 50) << "at record 5";
  EXPECT_EQ(view->screenRect.right, 300) << "as wide as its picture";
  // These two calls come from the manager's construction, the selection menu's script before the
  // audio settings; they are cleared below so that the cases start with an empty log.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"selection.Load Interface/SelectionMenu", "audio.InitFromSettings"}));
  gCalls.clear();
  // An empty call list means that the command must not reach a recorder's logged methods: areas 2
  // and -1 lie outside the two areas, and hiding the children applies to target 6 alone of the two
  // tried. For kLoadFlagFace the first argument is a pointer to the mission's name.
  struct Case {
    int32_t target;
    uint32_t code;
    intptr_t a, b;
    int32_t result;
    std::vector<std::string> calls;
  } cases[] = {
      {6, kDrawFrame, 5, 1, 1, {"view.OnFrame(5,1)0"}},
      {9, kDrawFrame, 6, 0, 1, {"face.DrawFrame(6,0)"}},
      {6, kSetChildState, 3, 2, 1, {"view.SetChildState(3,2)"}},
      {9, kSetChildState, 4, 1, 1, {"face.SetChildState(4,1)"}},
      {6, kHideGameViewChildren, 0, 0, -1, {"view.HideOrderButtons"}},
      {9, kHideGameViewChildren, 0, 0, -1, {}},
      {6, kShowGameView, 1, 0, 1, {"view.Show(1,0)"}},
      {9, kShowGameView, 0, 0, 1, {"face.Show(0,0)"}},
      {9, kSelectUnitButton, 0, 0, 1, {"face.SelectUnitButton(0,0)"}},
      {17, kSetGroupFlag, 1, 1, 1, {"face.SetFlagState(17,1)1"}},
      {0, kHideHint, 0, 0, 1, {"face.HideHint"}},
      {0, kReselectGroup, 0, 0, 1, {"face.Reselect"}},
      {0, kRefreshUnitButtons, 0, 0, 1, {"face.Refresh", "face.Update"}},
      {0, kActivateCursorPicker, 0, 0, 1, {"view.EnableCursorPicker"}},
      {45, kLoadFlagFace, reinterpret_cast<intptr_t>("1805_2"), 0, 0, {"face.Load 1805_2"}},
      {0, kLoadBriefing, 1805, 3, 1, {"briefing.Load(1805,3)"}},
      {13, kShowScreen, 0, 0, 4, {"face.RunModal"}},
      {4, kSetScrollPosition, 2, 80, -1, {"audio.BindScrolls(2,80)"}},
      {4, kSetScrollPosition, 3, 50, -1, {"audio.BindScrolls(3,50)"}},
      {20, kChosenYear, 0, 0, 1812, {}},
      {20, kChosenMission, 0, 0, 1, {}},
      {20, kSelectionAreaCount, 0, 0, 2, {}},
      {20, kAreaMissionCount, 0, 0, 2, {}},
      {20, kAreaMissionYear, 1, 0, 1812, {}},
      {20, kAreaMissionNumber, 0, 1, 3, {}},
      {20, kAreaMissionNumber, 0, 5, 0, {}},
      {20, kSetSelectionArea, 1, 0, 0, {"selection.SetCurrentArea(1,0)"}},
      {20, kSetSelectionArea, 2, 0, 0, {}},
      {20, kSetSelectionArea, -1, 0, 0, {}},
  };
  for (const Case& c : cases) {
    // Cleared for each case so that a call left from the previous one cannot satisfy or spoil the
    // comparison.
    gCalls.clear();
    EXPECT_EQ(Cmd(c.target, c.code, c.a, c.b), c.result) << c.target << "," << c.code;
    EXPECT_EQ(gCalls, c.calls) << c.target << "," << c.code;
  }
}

// InterfaceCommand goes through the global pointer. kNothingZero suits the test because a living
// interface answers 0, which differs from the -1 given when there is none.
TEST_F(InterfaceTest, TheMainWindowsHookReachesTheInterfaceWhileItLives) {
  Install(600, 100);
  Build();
  EXPECT_EQ(InterfaceCommand(0, kNothingZero), 0);
  TheInterface = nullptr;
  manager.reset();
  EXPECT_EQ(InterfaceCommand(0, kNothingZero), -1);
  EXPECT_EQ(RegisteredControls().size(), 0u) << "every control destroyed";
}

}  // namespace
