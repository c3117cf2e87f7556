// Squad selection and orders on a generated mission of the test library:
// the order buttons' state machine, selection by click, key and console
// (with the flag face's second selection), the orders' effect on every
// squad's walk, the last member leaving, the mouse orders' modifier codes,
// the mission's console commands and their life with the game object.
#include <algorithm>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "SimulationFixture.h"
#include "core/console/Console.h"
#include "core/shell/GameCommands.h"
#include "core/window/MainWindow.h"
#include "world/Camera.h"
#include "world/EnemyDetection.h"

namespace mission_test {
namespace {

using IfCall = std::array<int64_t, 4>;  // target, code, a, b

// The calls FlagFace received, in order. Tests clear it just before the step they examine, so that
// front(), back() and size() speak of that step alone.
std::vector<IfCall> gInterface;
// The flag face answers a highlight (9, 23, g, 1) by selecting the squad
// again through its key, as the real one does when its flag is clicked.
int32_t FlagFace(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  // Recorded before the squad is selected again below: that selection makes interface calls of its
  // own, and they have to come after the call that caused them.
  gInterface.push_back({target, code, a, b});
  if (target == kFlagFaceTarget && code == kFlagStateCommand && b == 1 && CurrentGame != nullptr)
    CurrentGame->SelectGroupByKey(static_cast<int32_t>(a) | 128);
  return 0;
}

// The mouse ray: straight down onto the point the test aims at.
Vec3 gAim;
// Stands in for gfxGetMouseRay and ignores the screen position it is given, so a test aims by
// setting gAim in map coordinates before the click.
void AimedRay(int32_t, int32_t, Vec3* origin, Vec3* direction) {
  *origin = Vec3(gAim.x, gAim.y, 800.0f);
  *direction = Vec3(0.0f, 0.0f, -1.0f);
}

// What reached a controller's Command: the code, a, and the targets b held.
struct Order {
  // For codes 0 to 6, a is the number of targets, and the targets are copied into points or ids,
  // whichever fits the button's target kind. For other codes both lists stay empty.
  int32_t code;
  intptr_t a;
  bool withTargets;
  std::vector<Vec3> points;
  std::vector<int32_t> ids;
};
std::vector<Order> gOrders;
// b arrives as a bare address with nothing to tell points from ids, so the test notes here the
// target kind of the button it presses. 1 stands for ground points; other values make RecordOrder
// read entity ids.
int32_t gLastTargetKind = 1;
void RecordOrder(Entity*, int32_t code, intptr_t a, intptr_t b) {
  Order o{code, a, b != 0, {}, {}};
  // The range check matters: a mouse order passes the ray's origin in a and its direction in b, so
  // taking a for a count there would read far past the vector. The targets are copied at once, so
  // the record does not depend on the caller's array afterwards.
  if (b != 0 && code >= 0 && code <= 6) {
    for (intptr_t i = 0; i < a; ++i) {
      if (gLastTargetKind == 1) o.points.push_back(reinterpret_cast<const Vec3*>(b)[i]);
      else o.ids.push_back(reinterpret_cast<const int32_t*>(b)[i]);
    }
  }
  gOrders.push_back(o);
}
// Counts Select calls over the squads together. A console selection or a click can add two, one of
// its own and one from FlagFace's selection by key.
int32_t gSelects = 0;
void CountSelect(Entity*) { ++gSelects; }

// kEmpty gets no soldiers in Start, yet its flag exists, which lets the tests tell a squad without
// members from a number without a squad.
constexpr uint32_t kPlayer = 1, kSecond = 3, kEmpty = 5, kEnemy = 20;
const Vec3 kPlayerFlag(300.0f, 1000.0f, 0.0f), kSecondFlag(600.0f, 600.0f, 0.0f), kEnemyFlag(1500.0f, 1500.0f, 0.0f);
const Vec3 kOpenGround(1000.0f, 300.0f, 0.0f);

// Runs a mission with a real console but a replaced mouse ray, flag face and controllers, so that
// a test can drive the game by click, key or console line and read the effect from gInterface,
// gOrders and gSelects. The flag face is not installed here; a test that wants its second
// selection sets the hook after Start.
class SelectionTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    recording_render::SetResult("gfxSeenByCamera", 1);
    // The records are globals and outlive the fixture, so what an earlier test left must go before
    // the mission starts.
    gInterface.clear();
    gOrders.clear();
    gSelects = 0;
    realRay_ = gfxGetMouseRay;
    gfxGetMouseRay = AimedRay;
    // The console takes the log lines over when it is made; the test's
    // capture keeps them.
    const auto capture = LogConsoleHook;
    TheConsole = new ::Console();
    LogConsoleHook = capture;
  }
  void TearDown() override {
    // The order counts. The hook goes first, so that ending the game cannot reach FlagFace and
    // select a squad again. The console goes after the game, because the game takes its commands
    // and variables out of it when it ends.
    TheMainWindowHooks.interfaceCommand = nullptr;
    EndGame();
    delete TheConsole;
    TheConsole = nullptr;
    StopInput();
    gfxGetMouseRay = realRay_;
    SimulationTest::TearDown();
  }
  // Squads 1 and 3 of the player (three and two soldiers), 20 of the
  // opponent (two); the flags' controllers record what reaches them.
  void Start(bool recordHandlers = true) {
    WriteArmies({{kPlayer, 3, kPlayerFlag.x, kPlayerFlag.y},
                 {kSecond, 2, kSecondFlag.x, kSecondFlag.y},
                 {kEnemy, 2, kEnemyFlag.x, kEnemyFlag.y}},
                {});
    LoadModels();
    ASSERT_TRUE(StartGame()) << log_.All();
    // Every squad in the player's sight, as the enemy detection has them
    // once his squads are in contact (a click picks only what is drawn).
    std::fill(std::begin(game().seenTicks), std::end(game().seenTicks), kSeenTicks);
    // With false the library's own controllers stay in place, for tests that read their log lines
    // or only need the mission running.
    if (!recordHandlers) return;
    // Runs over the empty squads too, since their flags can also be selected and given orders.
    for (uint32_t g = 0; g < kSquadCount; ++g) {
      Entity* flag = ObjectById(g);
      ASSERT_NE(flag, nullptr);
      flag->Command = RecordOrder;
      flag->Select = g == kEnemy ? nullptr : CountSelect;  // as the opponent's controllers have none
    }
  }
  // One entry point for two uses: with an order pending the click supplies its next target,
  // otherwise it selects the squad whose flag lies under the ray.
  void Click(const Vec3& at) {
    gAim = at;
    game().CollectOrderTarget(1, 0);
  }
  void RunLine(const char* line) { TheConsole->Execute(line, kExecuteSingle); }
  // Counts the calls that hide the order buttons. A selection makes one such call, so the count
  // also tells how many selections ran.
  int32_t HiddenButtons() const {
    int32_t n = 0;
    for (const IfCall& c : gInterface) n += c == IfCall{kGameViewTarget, 31, 0, 0};
    return n;
  }

  decltype(gfxGetMouseRay) realRay_ = nullptr;
};

// ---- The order buttons ----

struct Step {
  // Press and DeclareNull use code, Click uses at, Declare uses code and slot; Pause and Deselect
  // use none of the fields.
  enum Kind { Press, Click, Declare, DeclareNull, Pause, Deselect } kind;
  int32_t code = 0;
  Vec3 at{};
  OrderSlot slot{};
};
Step Press(int32_t code) { return {Step::Press, code}; }
Step ClickAt(const Vec3& at) { return {Step::Click, 0, at}; }
Step Declare(int32_t code, OrderSlot slot) { return {Step::Declare, code, {}, slot}; }

struct ButtonCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<Order> orders;  // what reached squad 1's controller
  // The state after the last step. Issuing an order clears pending but leaves the target count
  // standing, so an order with two points ends with kNoOrder and 2.
  int32_t pending;
  int32_t targets;
};

const Vec3 kA(800.0f, 800.0f, 0.0f), kB(900.0f, 1200.0f, 0.0f);
// The second soldier of squad 1 (ids from 40, files 20 apart): entity 41.
const Vec3 kSoldier41(kPlayerFlag.x + 20.0f, kPlayerFlag.y + 0.0f, 0.0f);

// Unless a case declares otherwise, button 0 takes no target, button 1 two ground points and
// button 2 one entity. With {1, 2, true, {kA, kB}, {}} the controller gets code 1 and a = 2 on the
// second click, not before. In the case of nine targets the order goes out on the eighth click,
// seven at kA and one at kB, with a = 8. Buttons 3 and 4 are not declared afresh between cases, so
// a new case that uses them must declare its own slot.
const ButtonCase kButtonCases[] = {
    {"no targets: issued at once", {Press(0)}, {{0, 0, false, {}, {}}}, kNoOrder, 0},
    {"the same button again cancels", {Press(1), Press(1)}, {}, kNoOrder, 0},
    {"another button drops the first's targets", {Press(1), ClickAt(kA), Press(2)}, {}, 2, 0},
    {"two ground points", {Press(1), ClickAt(kA), ClickAt(kB)}, {{1, 2, true, {kA, kB}, {}}}, kNoOrder, 2},
    {"a click that finds no entity keeps the order pending", {Press(2), ClickAt(kOpenGround)}, {}, 2, 0},
    {"an entity target", {Press(2), ClickAt(kSoldier41)}, {{2, 1, true, {}, {41}}}, kNoOrder, 1},
    {"without a selection a completed order is lost",
     {{Step::Deselect}, Press(1), ClickAt(kA), ClickAt(kB)}, {}, kNoOrder, 2},
    {"codes 7 and -1 issue nothing", {Press(7), Press(-1), Press(6)}, {{6, 0, false, {}, {}}}, kNoOrder, 0},
    {"declaring the pending button anew cancels it", {Press(1), ClickAt(kA), Declare(1, {2, 1})}, {}, kNoOrder, 1},
    {"nine targets asked: eight collected",
     {Declare(3, {9, 1}), Press(3), ClickAt(kA), ClickAt(kA), ClickAt(kA), ClickAt(kA), ClickAt(kA), ClickAt(kA),
      ClickAt(kA), ClickAt(kB)},
     {{3, 8, true, {kA, kA, kA, kA, kA, kA, kA, kB}, {}}}, kNoOrder, 8},
    {"a kind that is no target kind collects nothing", {Declare(4, {1, 7}), Press(4), ClickAt(kA)}, {}, 4, 0},
    {"a null slot copies nothing", {Declare(1, {0, 1}), {Step::DeclareNull, 1}, Press(1)}, {{1, 0, false, {}, {}}},
     kNoOrder, 0},
    {"paused: clicks collect nothing, an order without targets still goes",
     {{Step::Pause}, Press(1), ClickAt(kA), Press(0)}, {{0, 0, false, {}, {}}}, kNoOrder, 0},
};

TEST_F(SelectionTest, OrderButtonsCollectTheirTargetsAndIssueTheOrder) {
  Start();
  for (const ButtonCase& c : kButtonCases) {
    SCOPED_TRACE(c.name);
    // A slot is {targets, target kind}. Declared anew for each case because some cases change
    // button 1.
    const OrderSlot slots[] = {{0, 1}, {2, 1}, {1, 0}};
    for (int32_t b = 0; b < 3; ++b) game().SetOrderSlot(b, &slots[b], 0);
    // The pausing case leaves the game paused, and a completed order leaves its targets counted;
    // neither may reach the next case.
    game().paused = 0;
    game().targetCount = 0;
    // Also brings back the selection that the Deselect case dropped. gOrders is cleared after it,
    // so that it holds what the steps caused and nothing earlier.
    ASSERT_EQ(game().SelectGroup(kPlayer), 1);
    ASSERT_EQ(game().selectedSquad, static_cast<int32_t>(kPlayer));
    gOrders.clear();
    for (const Step& s : c.steps) {
      switch (s.kind) {
        case Step::Press:
          // Noted at the press, because the clicks that follow may complete the order and
          // RecordOrder needs the kind by then. The range test comes before the lookup since the
          // cases also press 7 and -1, which have no slot.
          gLastTargetKind = IsSquadNumber(s.code) && s.code < kOrderSlotCount ? game().orderSlots[s.code].targetKind : 1;
          game().SelectGroupByKey(s.code);
          break;
        case Step::Click: Click(s.at); break;
        case Step::Declare: game().SetOrderSlot(s.code, &s.slot, 0); break;
        case Step::DeclareNull: game().SetOrderSlot(s.code, nullptr, 0); break;
        case Step::Pause: game().paused = 1; break;
        // Sets the field directly, so the steps after it run with no squad to receive the order
        // while the buttons go on collecting.
        case Step::Deselect: game().selectedSquad = kNoSquad; break;
      }
    }
    EXPECT_EQ(game().pendingOrder, c.pending);
    EXPECT_EQ(game().targetCount, c.targets);
    ASSERT_EQ(gOrders.size(), c.orders.size());
    for (size_t i = 0; i < c.orders.size(); ++i) {
      const Order &got = gOrders[i], &want = c.orders[i];
      EXPECT_EQ(got.code, want.code);
      EXPECT_EQ(got.a, want.a);
      EXPECT_EQ(got.withTargets, want.withTargets);
      EXPECT_EQ(got.ids, want.ids);
      ASSERT_EQ(got.points.size(), want.points.size());
      for (size_t k = 0; k < want.points.size(); ++k) {
        // The point is where the ray meets the ground, hence the tolerance of 1 in x and y; the
        // height is the ground's own and is not compared.
        EXPECT_NEAR(got.points[k].x, want.points[k].x, 1.0f);
        EXPECT_NEAR(got.points[k].y, want.points[k].y, 1.0f);
      }
    }
    // Some cases end with a button still pending. The next must begin with none, because pressing
    // the pending button again cancels it: the open ground case ends with 2 pending and the one
    // after it starts by pressing 2.
    game().pendingOrder = kNoOrder;
  }
}

TEST_F(SelectionTest, DeclaringButtonsRefusesCodesWithoutASlotOrAFlag) {
  Start();
  TheMainWindowHooks.interfaceCommand = FlagFace;
  const OrderSlot slot{2, 1};
  // Codes 0 to 6 name order buttons and 128 + squad names a flag, with squads 0 to 39. These
  // values lie just past either range or well outside both, and a refusal must return -1 without a
  // call to the interface.
  for (int32_t code : {7, 127, 256, 300, 128 + 40, 128 + 127}) {
    SCOPED_TRACE(code);
    gInterface.clear();
    EXPECT_EQ(game().SetOrderSlot(code, &slot, 129), -1);
    EXPECT_TRUE(gInterface.empty());
  }
  // The last valid flag: 167 - 128 = 39, which is the target the interface call carries.
  EXPECT_EQ(game().SetOrderSlot(128 + 39, &slot, 129), 0);
  EXPECT_EQ(gInterface.back(), (IfCall{39, 30, 1, 1}));
}

// ---- Selection ----

TEST_F(SelectionTest, ARightClickSelectsTheSquadUnderTheMouse) {
  Start();
  TheMainWindowHooks.interfaceCommand = FlagFace;
  struct Case {
    const char* name;
    Vec3 at;
    int32_t selected;
    int32_t selects;  // Select calls: the click's and the flag face's
  } cases[] = {
      {"the player's flag", kPlayerFlag, kPlayer, 2},
      {"beside every flag", kOpenGround, kNoSquad, 0},
      {"the opponent's flag", kEnemyFlag, kNoSquad, 0},
      {"the flag of an empty squad", ObjectById(kEmpty) ? EntityPosition(*ObjectById(kEmpty)) : Vec3(), kNoSquad, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts from another selected squad, so that a click which finds nothing has a selection to
    // drop; with none selected, kNoSquad afterwards would prove nothing.
    game().selectedSquad = kSecond;
    gSelects = 0;
    gInterface.clear();
    Click(c.at);
    EXPECT_EQ(game().selectedSquad, c.selected);
    EXPECT_EQ(gSelects, c.selects);
    EXPECT_EQ(gInterface.front(), (IfCall{kFlagFaceTarget, 17, 0, 0}));  // every flag back to normal
    // One hiding for the click, which drops the old selection even when it finds no squad, and a
    // second when the flag face selects the squad again.
    EXPECT_EQ(HiddenButtons(), c.selects == 0 ? 1 : 2);
  }
}

// The two ways differ. The console's selection highlights the flag, which FlagFace answers with a
// selection by key, hence two Select calls; the key's own selection sends no such highlight, or
// the two would call each other without end. For an empty squad the key leaves it selected, while
// the console returns 1 with nothing selected.
TEST_F(SelectionTest, KeysAndTheConsoleSelectSquadsByNumber) {
  Start();
  TheMainWindowHooks.interfaceCommand = FlagFace;
  struct Case {
    const char* how;
    std::function<int32_t()> select;
    int32_t result, selected, selects;
  } cases[] = {
      {"key of squad 3", [] { return CurrentGame->SelectGroupByKey(128 | 3); }, 1, kSecond, 1},
      {"key of an empty squad: selected, not told", [] { return CurrentGame->SelectGroupByKey(128 | 5); }, 1, kEmpty, 0},
      {"key of the opponent without a Select", [] { return CurrentGame->SelectGroupByKey(128 | 20); }, 1, kNoSquad, 0},
      {"key of squad 45", [] { return CurrentGame->SelectGroupByKey(128 | 45); }, 0, kNoSquad, 0},
      {"console squad 3", [] { return CurrentGame->SelectGroup(3); }, 1, kSecond, 2},
      {"console squad 40", [] { return CurrentGame->SelectGroup(40); }, 0, kNoSquad, 0},
      {"console squad -1", [] { return CurrentGame->SelectGroup(-1); }, 0, kNoSquad, 0},
      {"console empty squad", [] { return CurrentGame->SelectGroup(5); }, 1, kNoSquad, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    game().selectedSquad = kPlayer;
    // An order is left waiting to show that a valid squad number drops it, while a bad one clears
    // the selection but keeps the order.
    game().pendingOrder = 2;
    gSelects = 0;
    EXPECT_EQ(c.select(), c.result);
    EXPECT_EQ(game().selectedSquad, c.selected);
    EXPECT_EQ(gSelects, c.selects);
    EXPECT_EQ(game().pendingOrder, c.result == 1 ? kNoOrder : 2);
  }
}

TEST_F(SelectionTest, SelectGroupFromTheConsoleJumpsTheCameraOnlyWhenAsked) {
  Start();
  const Vec3 before = game().CameraPoint;
  RunLine("SelectGroup 3 0");
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kSecond));
  EXPECT_EQ(game().CameraPoint.x, before.x);
  EXPECT_EQ(game().CameraPoint.y, before.y);
  // Cleared so that the 1 expected below can come from this command alone.
  game().CameraChanged = 0;
  RunLine("SelectGroup 1 1");
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kPlayer));
  EXPECT_EQ(game().CameraPoint.x, kPlayerFlag.x);
  EXPECT_EQ(game().CameraPoint.y, kPlayerFlag.y);
  // The camera stands CameraHeight above the ground at the flag, not above the flag's own z, which
  // is 0 here.
  EXPECT_NEAR(game().CameraPoint.z, GroundHeightAt(kPlayerFlag, -1) + game().CameraHeight, 0.01f);
  EXPECT_EQ(game().CameraChanged, 1);
  // No number is squad 0: its flag exists, so the camera goes there,
  // though the squad has no members to select.
  RunLine("SelectGroup nan 1");
  EXPECT_EQ(game().selectedSquad, kNoSquad);
  // The place of squad 0's flag in the generated mission; Start gives that squad no soldiers.
  EXPECT_EQ(game().CameraPoint.x, 60.0f);
  EXPECT_EQ(game().CameraPoint.y, 1950.0f);
}

TEST_F(SelectionTest, ShowEnemyJumpsOnlyToAnAnnouncedSquad) {
  Start();
  const Vec3 before = game().CameraPoint;
  RunLine("ShowEnemy");
  EXPECT_EQ(game().CameraPoint.x, before.x);
  EXPECT_EQ(game().CameraPoint.y, before.y);
  // Set by hand in place of the enemy detection, which fills it when it announces a squad.
  game().reportedEnemy = kEnemy;
  RunLine("ShowEnemy");
  EXPECT_EQ(game().CameraPoint.x, kEnemyFlag.x);
  EXPECT_EQ(game().CameraPoint.y, kEnemyFlag.y);
}

// ---- Orders ----

TEST_F(SelectionTest, AnOrderMakesEverySquadFindItsWaysAnew) {
  Start();
  game().SelectGroup(kPlayer);
  std::vector<Entity*> soldiers;
  // The opponent comes last, so soldiers.back() is one of his men: the dead man below belongs to a
  // squad the order was not even given to.
  for (uint32_t g : {kPlayer, kSecond, kEnemy})
    for (int32_t i = 0; i < game().groupLists.Size(g); ++i)
      soldiers.push_back(ObjectById(static_cast<uint32_t>(game().groupLists.Member(g, i))));
  // A state other than New, so that the reset can be seen.
  for (Entity* e : soldiers) e->PathState = PathState::FollowGrid;
  soldiers.back()->Dead = 1;
  SetGroupRoute(kPlayer, kGroupRouteNone);
  // The order reaches the selected squad's controller alone, but the living soldiers of the other
  // squads, the opponent's included, must also search for their ways again.
  RunLine("StopArmy");
  ASSERT_EQ(gOrders.size(), 1u);
  EXPECT_EQ(gOrders[0].code, kStopArmyCode);
  EXPECT_EQ(GroupRouteOf(kPlayer), kGroupRouteReady);
  for (size_t i = 0; i + 1 < soldiers.size(); ++i) EXPECT_EQ(+soldiers[i]->PathState, PathState::New) << i;
  EXPECT_EQ(+soldiers.back()->PathState, PathState::FollowGrid) << "the dead keep theirs";
}

TEST_F(SelectionTest, TheLastMemberLeavingEndsTheSelection) {
  Start();
  TheMainWindowHooks.interfaceCommand = FlagFace;
  game().SelectGroup(kSecond);
  // Both ids are read before the first removal, because a removal changes the list and with it
  // what index 1 means.
  const int32_t first = game().groupLists.Member(kSecond, 0), second = game().groupLists.Member(kSecond, 1);
  game().RemoveFromGroup(*ObjectById(static_cast<uint32_t>(first)));
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kSecond));
  gInterface.clear();
  game().RemoveFromGroup(*ObjectById(static_cast<uint32_t>(second)));
  EXPECT_EQ(game().selectedSquad, kNoSquad);
  // The flag shows the squad emptied and the bar hides the squad's orders.
  ASSERT_EQ(gInterface.size(), 2u);
  EXPECT_EQ(gInterface[0], (IfCall{kFlagFaceTarget, kFlagStateCommand, kSecond, kFlagEmptied}));
  EXPECT_EQ(gInterface[1], (IfCall{kGameViewTarget, 31, 0, 0}));
  // With nobody selected the command finds no controller to tell.
  RunLine("StopArmy");
  EXPECT_TRUE(gOrders.empty());
}

TEST_F(SelectionTest, ASquadEmptiedBesideTheSelectedOneLeavesTheSelectionAndItsOrders) {
  Start();
  TheMainWindowHooks.interfaceCommand = FlagFace;
  game().SelectGroup(kPlayer);
  gInterface.clear();
  // Takes member 0 each time, since the list closes up behind a removed soldier. The size is read
  // once, before the list starts to shrink.
  for (int32_t n = game().groupLists.Size(kSecond); n > 0; --n)
    game().RemoveFromGroup(*ObjectById(static_cast<uint32_t>(game().groupLists.Member(kSecond, 0))));
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kPlayer));
  // The flag still shows its squad emptied, but no call hides the buttons, which belong to the
  // squad that stays selected.
  ASSERT_EQ(gInterface.size(), 1u);
  EXPECT_EQ(gInterface[0], (IfCall{kFlagFaceTarget, kFlagStateCommand, kSecond, kFlagEmptied}));
}

TEST_F(SelectionTest, TheMouseOrderTakesItsCodeFromTheModifierKeys) {
  Start();
  StartInput();
  constexpr int32_t kShift = 42, kCtrl = 29, kAlt = 56, kSpace = 57;
  // Where two keys are held, Shift goes before Space and Ctrl before Alt.
  struct Case {
    std::vector<int32_t> held;
    int32_t code;
  } cases[] = {
      {{}, kOrderClick}, {{kShift}, kOrderShift}, {{kShift, kSpace}, kOrderShift}, {{kSpace}, kOrderSpace},
      {{kCtrl}, kOrderCtrl}, {{kAlt}, kOrderAlt}, {{kCtrl, kAlt}, kOrderCtrl},
  };
  game().SelectGroup(kPlayer);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    for (int32_t key : c.held) TheInput->Event(kInputKeyDown, key, 0);
    // Cleared after the keys go down, so that the order counted below comes from the mouse alone.
    gOrders.clear();
    gAim = kA;
    RunLine("Mousekeys 1 1");
    // The order is given when the button is released, so a press must leave the list empty.
    EXPECT_TRUE(gOrders.empty()) << "the press alone orders nothing";
    RunLine("Mousekeys 1 0");
    ASSERT_EQ(gOrders.size(), 1u);
    EXPECT_EQ(gOrders[0].code, c.code);
    // Keys stay down in TheInput until released, and one left held would change the code of the
    // next case.
    for (int32_t key : c.held) TheInput->Event(kInputKeyUp, key, 0);
  }
  // Right button: a selection by click; other buttons and no number: nothing.
  gAim = kSecondFlag;
  RunLine("Mousekeys 2 0");
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kSecond));
  gOrders.clear();
  RunLine("Mousekeys 3 0");
  // A button that is no number becomes 0, which is neither the left nor the right one.
  RunLine("Mousekeys nan 0");
  EXPECT_TRUE(gOrders.empty());
  RunLine("Mousekeys 1 nan");  // no number is 0, a release
  EXPECT_EQ(gOrders.size(), 1u);
}

TEST_F(SelectionTest, WhilePausedTheMouseAndStopArmyOrderNothing) {
  Start();
  game().SelectGroup(kPlayer);
  RunLine("Pause");
  ASSERT_EQ(game().paused, 1);
  // A release, which would give an order if the game were running.
  RunLine("Mousekeys 1 0");
  RunLine("StopArmy");
  gAim = kSecondFlag;
  RunLine("Mousekeys 2 0");
  EXPECT_TRUE(gOrders.empty());
  EXPECT_EQ(game().selectedSquad, static_cast<int32_t>(kPlayer));
  RunLine("Pause");
  EXPECT_EQ(game().paused, 0);
  // The same command now goes through, which shows that the pause held it back and not a lost
  // selection.
  RunLine("StopArmy");
  EXPECT_EQ(gOrders.size(), 1u);
}

// ---- The console commands' life ----

TEST_F(SelectionTest, TheMissionRegistersItsCommandsAndTheGameRemovesThem) {
  const std::vector<std::string> functions = {"Mousekeys", "StopArmy", "ScreenShot", "SelectGroup",
                                              "ShowEnemy", "Pause",    "cd_play",    "cd_next",
                                              "cd_prev",   "cd_stop",  "vyx_exit"};
  // Taken before the mission registers anything, so that the counts after EndGame show whether its
  // entries were all removed.
  const int32_t before = TheConsole->FunctionCount(), variablesBefore = TheConsole->VariableCount();
  Start(false);
  std::vector<std::string> names;
  for (int32_t slot = 0; slot < kConsoleFunctionSlots; ++slot)
    if (TheConsole->FunctionSlotName(slot)[0] != 0) names.emplace_back(TheConsole->FunctionSlotName(slot));
  // Compared in slot order, so the list above must follow the order of registration, and a new
  // command needs its name added at the right place.
  EXPECT_EQ(names, functions);
  EXPECT_STREQ(TheConsole->GetVariableText("fps"), "1");
  // The console variable reads the global at the time of the query, so a value set after
  // registration shows.
  Exit = 3;
  EXPECT_STREQ(TheConsole->GetVariableText("exit"), "3");
  RunLine("vyx_exit");
  EXPECT_EQ(Exit, 6);
  // Exit is a global that outlives the game; a value left here would reach whatever runs next.
  Exit = 0;
  EndGame();
  EXPECT_EQ(TheConsole->FunctionCount(), before);
  EXPECT_EQ(TheConsole->VariableCount(), variablesBefore);
  EXPECT_EQ(TheConsole->GetVariableText("Exit"), nullptr);
}

TEST_F(SelectionTest, ASecondMissionGetsAFreshLibrary) {
  // The library's controllers count selections, and the log shows the count in brackets. The
  // second round must log (1) and (2) again; a library kept from the first mission would go on
  // with (3).
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    Start(false);
    // Without this the first round's lines would satisfy the second round's checks.
    log_.Clear();
    RunLine("SelectGroup 1 0");
    RunLine("SelectGroup 3 0");
    EXPECT_TRUE(log_.Has("Squad 1 selected (1)\n")) << log_.All();
    EXPECT_TRUE(log_.Has("Squad 3 selected (2)\n")) << log_.All();
    // Its controller declared its buttons; button 0 issues at once.
    EXPECT_EQ(game().orderSlots[1].targets, 2);
    EXPECT_EQ(game().orderSlots[2].targetKind, 0);
    // Goes to squad 3, the last one selected.
    game().SelectGroupByKey(0);
    EXPECT_TRUE(log_.Has("Squad 3 order 0 with 0 targets\n")) << log_.All();
    EndGame();
  }
}

TEST_F(SelectionTest, AScreenShotNeverWritesOverAnEarlierOne) {
  Start(false);
  const std::filesystem::path previous = std::filesystem::current_path();
  // The screenshot names carry no folder, so the working directory decides where existing files
  // are looked for.
  std::filesystem::current_path(folder_.path());
  for (const char* taken : {"shot0000.bmp", "shot0001.bmp", "shot0003.bmp"}) folder_.Write(taken, "earlier");
  // From 0 the first shot passes over 0000 and 0001 and takes 0002, leaving the counter at 3. The
  // second finds 0003 taken and takes 0004, leaving it at 5.
  ScreenShotCounter = 0;
  recording_render::ClearCalls();
  RunLine("ScreenShot");
  RunLine("ScreenShot");
  const auto shots = recording_render::CallsTo("gfxScreenShot");
  ASSERT_EQ(shots.size(), 2u);
  EXPECT_EQ(shots[0]->texts[0], "shot0002.bmp");
  EXPECT_EQ(shots[1]->texts[0], "shot0004.bmp");
  EXPECT_EQ(ScreenShotCounter, 5);
  EXPECT_EQ(folder_.Read("shot0001.bmp"), "earlier");
  // The working directory belongs to the whole process, so later tests would otherwise run inside
  // this test's folder.
  std::filesystem::current_path(previous);
}

}  // namespace
}  // namespace mission_test
