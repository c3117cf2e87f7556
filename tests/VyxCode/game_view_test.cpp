// The game view: the order buttons' press and release rules as one table,
// their states and visibility, the picker made and dropped with the bar,
// the cursor chosen from the selection, the shift keys and the flag under
// the mouse, the picks' interval on a clock the test moves, and the demo's
// GFace script read into the bar. The game is stood in for by the view's
// world functions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ArchiveFixture.h"
#include "ControlFixture.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/VyxInterface/GameView.h"
#include "VyxCode/VyxInterface/InterfaceScripts.h"
#include "VyxCode/VyxStatic.h"
#include "platform/clock.h"
#include "tools/interface/GameViewContent.h"

namespace {

using namespace toolkit_test;
using platform::kMsgLButtonDown;
using platform::kMsgLButtonUp;
using platform::kMsgMouseMove;

// ---- The stand-in game ----

struct FakeGame {
  int32_t selected = -1;
  bool leftShift = false, rightShift = false;
  bool otherModifiers = false;  // Space, Ctrl and Alt held
  bool flag = false;  // a flag under the mouse
  int32_t flagSquad = 0;
  std::vector<int32_t> orders;  // SelectGroupByKey's codes
  int picks = 0;                // looks under the mouse
};
FakeGame game;

GameViewWorld FakeWorld() {
  return {[] { return game.selected; },
          [](int32_t code) {
            game.orders.push_back(code);
            return 1;
          },
          [](const char* key) -> int32_t {
            const std::string k = key;
            if (k == "SPACE" || k == "CTRL" || k == "ALT") return game.otherModifiers;
            return (k == "LEFTSHIFT" && game.leftShift) || (k == "RIGHTSHIFT" && game.rightShift);
          },
          [](int32_t, int32_t, int32_t* squad) {
            ++game.picks;
            if (game.flag) *squad = game.flagSquad;
            return game.flag;
          }};
}

// The clock the picker reads, moved by the test.
uint64_t clockNanos = 0;
uint64_t TestClock() { return clockNanos; }
constexpr uint64_t kClockStart = 1000000000000ull;
void SetSeconds(double seconds) { clockNanos = kClockStart + static_cast<uint64_t>(seconds * 1e9 + 0.5); }

class GameViewTest : public ControlTest {
 protected:
  void SetUp() override {
    ControlTest::SetUp();
    if (HasFatalFailure()) return;
    game = FakeGame{};
    TheGameViewWorld = FakeWorld();
    HeldOrderButton = kNoHeldButton;
    clockNanos = kClockStart;
    platform::SetClockSource(TestClock);
    view = std::make_unique<GameView>(&cursors, nullptr);
    ASSERT_TRUE(view->Create(MainWindow, 0, 548, 800, 52));
    pictures = CachePictures("order", 6, 44, 44);
  }
  void TearDown() override {
    view.reset();
    platform::SetClockSource(nullptr);
    TheGameViewWorld = RunningGameWorld();
    HeldOrderButton = kNoHeldButton;
    ControlTest::TearDown();
  }

  // Order buttons 0 .. n-1, each with that many state pictures, in state 0.
  void AddButtons(int n, size_t statePictures = 6) {
    for (int i = 0; i < n; ++i) {
      const std::string name = "test.order." + std::to_string(i);
      std::vector<std::string> own(pictures.begin(), pictures.begin() + statePictures);
      ASSERT_TRUE(CreateControl(name.c_str(), kControlStatic, 12 + 52 * i, 552, 44, 44, own));
      view->AddChild(FindControl(name));
    }
  }
  VyxStatic* Button(int i) const { return dynamic_cast<VyxStatic*>(view->Child(static_cast<uint32_t>(i))); }
  uint32_t StateOf(int i) const { return Button(i)->State(); }

  // A child event for a button the bar does not have.
  void SendChildEvent(int button, uintptr_t message) {
    const ChildEvent event{nullptr, message, 0, 0};
    platform::SendMessage(view->Handle(), kMsgChildEvent, static_cast<uintptr_t>(button),
                          reinterpret_cast<intptr_t>(&event));
  }

  CursorSet cursors;
  std::unique_ptr<GameView> view;
  std::vector<std::string> pictures;
};

// ---- The buttons ----

// One mouse step: the left button down or up over a button, the mouse over
// a button, or the mouse over the bar between the buttons.
enum class Act { kDown, kUp, kOver, kOverBar };
struct Step {
  Act act;
  int button;
  std::vector<int32_t> ordersAfter;  // every order given so far
  int32_t stateAfter;                // the watched button's state then
};
struct ButtonCase {
  const char* name;
  int watched;
  uint32_t initialState;
  std::vector<Step> steps;
};

TEST_F(GameViewTest, ButtonsGiveTheirOrdersAtThePressOrAtTheReleaseOverThem) {
  const ButtonCase cases[] = {
      {"button 3 shows its next state while held and orders on the release", 3, 0,
       {{Act::kDown, 3, {}, 1}, {Act::kUp, 3, {3}, 0}}},
      {"moving off over another button cancels: the release elsewhere orders nothing", 3, 0,
       {{Act::kDown, 3, {}, 1}, {Act::kOver, 2, {}, 0}, {Act::kUp, 2, {}, 0}, {Act::kUp, 3, {}, 0}}},
      {"moving off over the bar itself cancels too", 2, 2,
       {{Act::kDown, 2, {}, 3}, {Act::kOverBar, 0, {}, 2}, {Act::kUp, 2, {}, 2}}},
      {"button 0 orders at the press and keeps its state", 0, 1,
       {{Act::kDown, 0, {0}, 1}, {Act::kUp, 0, {0}, 1}}},
      {"button 1 orders at the press and keeps its state", 1, 0,
       {{Act::kDown, 1, {1}, 0}, {Act::kUp, 1, {1}, 0}}},
      {"button 4 in state 4 orders at the press", 4, 4, {{Act::kDown, 4, {4}, 4}, {Act::kUp, 4, {4}, 4}}},
      {"a state without a next picture is kept on the press and loses 1 on the release", 2, 5,
       {{Act::kDown, 2, {}, 5}, {Act::kUp, 2, {2}, 4}}},
      {"a release over a button not held orders nothing", 3, 0, {{Act::kUp, 3, {}, 0}}},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.name);
    DestroyAllControls();
    view->RemoveAllChildren();
    HeldOrderButton = kNoHeldButton;
    game.orders.clear();
    AddButtons(5);
    view->Show(1);
    view->SetChildState(c.watched, static_cast<int32_t>(c.initialState));
    ASSERT_EQ(StateOf(c.watched), c.initialState);
    for (const Step& s : c.steps) {
      switch (s.act) {
        case Act::kDown: Send(*Button(s.button), kMsgLButtonDown, platform::kMouseLeft); break;
        case Act::kUp: Send(*Button(s.button), kMsgLButtonUp); break;
        case Act::kOver: Send(*Button(s.button), kMsgMouseMove, platform::kMouseLeft); break;
        case Act::kOverBar: platform::SendMessage(view->Handle(), kMsgMouseMove, platform::kMouseLeft, 0); break;
      }
      EXPECT_EQ(game.orders, s.ordersAfter);
      EXPECT_EQ(StateOf(c.watched), static_cast<uint32_t>(s.stateAfter));
    }
  }
}

TEST_F(GameViewTest, MissingButtonsOrderAtOncePicturelessChildrenTakeNoState) {
  AddButtons(2);
  // A push button in place 2: the press holds it without a state of its own.
  ASSERT_TRUE(CreateControl("test.order.push", kControlPushButton, 200, 552, 44, 44,
                            {pictures[0], pictures[1], pictures[2], pictures[3]}));
  view->AddChild(FindControl("test.order.push"));
  view->Show(1);
  SendChildEvent(7, kMsgLButtonDown);
  SendChildEvent(-1, kMsgLButtonDown);
  EXPECT_EQ(game.orders, (std::vector<int32_t>{7, -1})) << "a missing button's code at the press";
  SendChildEvent(7, kMsgLButtonUp);
  EXPECT_EQ(game.orders.size(), 2u) << "its release gives nothing more";

  game.orders.clear();
  PushButton* push = dynamic_cast<PushButton*>(view->Child(2));
  const uint32_t pushState = push->State();
  SendChildEvent(2, kMsgLButtonDown);
  EXPECT_EQ(HeldOrderButton, 2);
  EXPECT_EQ(push->State(), pushState);
  SendChildEvent(2, kMsgLButtonUp);
  EXPECT_EQ(game.orders, (std::vector<int32_t>{2}));
  EXPECT_EQ(HeldOrderButton, kNoHeldButton);
}

TEST_F(GameViewTest, ChildStatesShowTheButtonsAndHidingHidesThemAll) {
  AddButtons(3, 3);
  ASSERT_TRUE(CreateControl("test.order.push", kControlPushButton, 200, 552, 44, 44,
                            {pictures[0], pictures[1], pictures[2], pictures[3]}));
  view->AddChild(FindControl("test.order.push"));
  view->Show(1);
  for (uint32_t i = 0; i < view->ChildCount(); ++i) EXPECT_EQ(view->Child(i)->shown, 0) << "hidden until told";

  struct {
    int32_t child, state;
    uint32_t stateAfter;  // of button 1
    int32_t shown1;
  } const steps[] = {
      {1, 2, 2, 1},   // a state it has a picture for
      {1, 3, 2, 1},   // no picture for state 3: the state stays, still shown
      {1, -1, 2, 1},  // a negative state is no picture either
      {9, 0, 2, 1},   // no such child
      {-1, 0, 2, 1},
  };
  for (const auto& s : steps) {
    view->SetChildState(s.child, s.state);
    EXPECT_EQ(StateOf(1), s.stateAfter) << s.child << " " << s.state;
    EXPECT_EQ(view->Child(1)->shown, s.shown1);
  }
  EXPECT_EQ(view->Child(0)->shown, 0);
  view->SetChildState(3, 1);
  EXPECT_EQ(view->Child(3)->shown, 0) << "a push button is no order button";

  view->SetChildState(0, 0);
  view->HideOrderButtons();
  for (uint32_t i = 0; i < view->ChildCount(); ++i) EXPECT_EQ(view->Child(i)->shown, 0);
}

TEST_F(GameViewTest, ShowingRenumbersTheChildrenAndMakesAFreshPicker) {
  AddButtons(3);
  for (uint32_t i = 0; i < 3; ++i) view->Child(i)->index = 40;
  cursors.Select(kCursorCanMove);
  view->Show(1);
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(view->Child(i)->index, static_cast<int32_t>(i));
  ASSERT_NE(view->Picker(), nullptr);
  EXPECT_EQ(cursors.Current(), kCursorNormal) << "a new picker starts at the normal cursor";

  // The picker of one showing picks; the next showing's starts again at 0.
  SetSeconds(0.5);
  view->OnFrame(5, 0, 0);
  EXPECT_EQ(game.picks, 1);
  EXPECT_FLOAT_EQ(view->Picker()->LastPick(), 0.5f);
  cursors.Select(kCursorCanMove);
  view->Show(1);
  EXPECT_EQ(view->Picker()->LastPick(), 0.0f);
  EXPECT_EQ(cursors.Current(), kCursorNormal);

  view->Show(0);
  EXPECT_EQ(view->Picker(), nullptr);
  EXPECT_EQ(cursors.Current(), kCursorNormal);
  view->EnableCursorPicker();  // without a picker: nothing
  view->DisableCursorPicker();
  SetSeconds(2.0);
  view->OnFrame(5, 0, 0);
  EXPECT_EQ(game.picks, 1) << "no picks while hidden";
}

TEST_F(GameViewTest, TheMouseOverTheBarOrAButtonSwitchesThePickerOffAndEveryEnableOn) {
  AddButtons(3);
  view->Show(1);
  game.selected = 2;
  view->EnableCursorPicker();
  EXPECT_EQ(game.picks, 0) << "already on: no pick";
  platform::SendMessage(view->Handle(), kMsgMouseMove, 0, 0);
  EXPECT_FALSE(view->Picker()->Enabled());
  EXPECT_EQ(cursors.Current(), kCursorNormal);
  view->EnableCursorPicker();
  EXPECT_TRUE(view->Picker()->Enabled());
  EXPECT_EQ(game.picks, 1) << "switched on, it picks at once";
  EXPECT_EQ(cursors.Current(), kCursorCanMove);
  Send(*Button(1), kMsgMouseMove);
  EXPECT_FALSE(view->Picker()->Enabled());
  EXPECT_EQ(cursors.Current(), kCursorNormal);
  SetSeconds(1.0);
  view->OnFrame(5, 0, 0);
  EXPECT_EQ(game.picks, 1) << "no picks while off";
}

// The in-game frame, as far as the bar uses it: how often its hint was hidden.
class HintHidingFrame : public VyxFlagFace {
 public:
  void DrawFrame(int32_t, int32_t) override {}
  void SelectUnitButton(int32_t) override {}
  void SetChildState(int32_t, int32_t) override {}
  void HideHint() override { ++hidden; }
  void SetFlagState(int32_t, int32_t, int32_t) override {}
  void Load(const char*) override {}
  void Show(int32_t) override {}
  void ReselectCurrentGroup() override {}
  void RefreshUnitButtons() override {}
  void UpdateControls() override {}
  int32_t RunModal() override { return -1; }
  int hidden = 0;
};

// A squad's hint, brought from the unit panel, goes wherever the pointer
// comes onto the bar: between the buttons or straight onto one; presses
// and releases leave it alone.
TEST_F(GameViewTest, TheMouseOverTheBarOrAButtonHidesTheFramesHint) {
  AddButtons(3);
  HintHidingFrame frame;
  view->SetFrame(&frame);
  view->Show(1);
  const struct {
    const char* where;
    std::function<void()> send;
    int hidden;
  } cases[] = {
      {"over the bar between the buttons", [&] { platform::SendMessage(view->Handle(), kMsgMouseMove, 0, 0); }, 1},
      {"over an order button", [&] { Send(*Button(2), kMsgMouseMove); }, 1},
      {"over a number without a button", [&] { SendChildEvent(7, kMsgMouseMove); }, 1},
      {"a press on a button", [&] { Send(*Button(2), kMsgLButtonDown); }, 0},
      {"its release", [&] { Send(*Button(2), kMsgLButtonUp); }, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    frame.hidden = 0;
    c.send();
    EXPECT_EQ(frame.hidden, c.hidden);
  }
  view->SetFrame(nullptr);
}

// ---- The cursor picker ----

struct PickCase {
  int32_t selected;
  bool left, right;  // shift keys held
  int32_t flag;      // squad of the flag under the mouse; -1 none
  uint32_t cursor;
};

TEST_F(GameViewTest, ThePickedCursorFollowsTheSelectionTheShiftKeysAndTheFlag) {
  std::vector<PickCase> cases = {
      {2, true, false, -1, kCursorCanRotate}, {2, false, true, 17, kCursorCanRotate},
      {2, false, false, 2, kCursorNormal},    {2, false, false, 5, kCursorSelect},
      {2, false, false, 17, kCursorCanAttack}, {2, false, false, 31, kCursorNormal},
      {2, false, false, -1, kCursorCanMove},  {14, false, false, 29, kCursorCanAttack},
      {2, false, false, 15, kCursorCanAttack}, {2, false, false, 30, kCursorNormal},
  };
  // With no player squad selected every case is the normal cursor but a
  // flag of a player squad, which is the selecting one.
  for (int32_t selected : {-1, 20, 15})
    for (bool shift : {false, true})
      for (int32_t flag : {-1, 2, 5, 17, 31})
        cases.push_back({selected, shift, false, flag, flag == 2 || flag == 5 ? kCursorSelect : kCursorNormal});
  AddButtons(1);
  view->Show(1);
  // Space, Ctrl and Alt give a click on the field other orders but have no
  // cursor of their own: held or not, the cursor is the same.
  for (bool others : {false, true})
    for (const PickCase& c : cases) {
      SCOPED_TRACE(testing::Message() << "selected " << c.selected << " shift " << c.left << c.right << " flag "
                                      << c.flag << (others ? " with Space, Ctrl and Alt" : ""));
      game.selected = c.selected;
      game.leftShift = c.left;
      game.rightShift = c.right;
      game.otherModifiers = others;
      game.flag = c.flag >= 0;
      game.flagSquad = c.flag;
      cursors.Select(kCursorNormal + 7);
      view->Picker()->Pick();
      EXPECT_EQ(cursors.Current(), c.cursor);
    }
}

TEST_F(GameViewTest, PicksComeOnlyMoreThanTheIntervalAfterTheLast) {
  AddButtons(1);
  view->Show(1);
  struct {
    double seconds;
    int picks;
  } const ticks[] = {
      {0.1, 0}, {0.3, 0},   // exactly the interval after the start: not yet
      {0.5, 1},             // the first tick after it
      {0.8, 1},             // exactly 0.3 after that pick
      {0.81, 2}, {0.9, 2}, {1.2, 3},
  };
  for (const auto& t : ticks) {
    SetSeconds(t.seconds);
    view->OnFrame(5, 0, 0);
    EXPECT_EQ(game.picks, t.picks) << t.seconds;
  }
  view->DisableCursorPicker();
  SetSeconds(5.0);
  view->OnFrame(5, 0, 0);
  EXPECT_EQ(game.picks, 3) << "off: the clock runs, nothing is picked";
  view->EnableCursorPicker();
  EXPECT_EQ(game.picks, 4);
  SetSeconds(5.2);
  view->OnFrame(5, 0, 0);
  EXPECT_EQ(game.picks, 5) << "the time of the last tick pick counts, not of the enabling one";
}

// ---- The demo's order bar ----

TEST_F(GameViewTest, TheDemoScriptFillsTheBarWithFivePictureButtonsOfSixStates) {
  namespace gv = tools::interface;
  ArchivePictures archive;
  for (int b = 0; b < gv::kOrderButtons; ++b)
    for (int s = 0; s < gv::kOrderButtonStates; ++s) archive[gv::OrderButtonFile(b, s)] = {gv::OrderButtonPicture(b, s)};
  WriteGraphicsArchive(folder, archive, {{"scripts/interface/gface.txt", gv::GameViewScript()}});
  for (const auto& [path, p] : archive) Cache(path, p.picture);
  ReadControlScript(view.get(), "Interface/GFace");
  ASSERT_EQ(view->ChildCount(), static_cast<uint32_t>(gv::kOrderButtons));
  for (int b = 0; b < gv::kOrderButtons; ++b) {
    const VyxStatic* button = Button(b);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->kind, kKindStatic);
    EXPECT_EQ(button->StatePictures().size(), static_cast<size_t>(gv::kOrderButtonStates));
    // Inside the bar, beside the previous one.
    EXPECT_GE(button->screenRect.top, 548);
    EXPECT_LE(button->screenRect.bottom, 600);
    if (b > 0) EXPECT_GE(button->screenRect.left, Button(b - 1)->screenRect.right);
  }
  // The states differ from each other: dark and lit, and by arm.
  for (int b = 0; b < gv::kOrderButtons; ++b)
    for (int s = 1; s < gv::kOrderButtonStates; ++s)
      EXPECT_NE(gv::OrderButtonPicture(b, s).pixels, gv::OrderButtonPicture(b, s - 1).pixels) << b << " " << s;
  CloseAllResources();
}

}  // namespace
