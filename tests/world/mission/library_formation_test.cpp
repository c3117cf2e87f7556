// The order bar's formation buttons on the game's own host: a squad of a
// real library (map01's line infantry) is selected as the unit panel
// selects it, each of the bar's buttons 2 to 4 is pressed and released over
// it as the player's click gives them, and the soldiers walk to the places
// of the formation that button stands for: 2 a deep block (type 0), 3 the
// hollow square (type 9), 4 two ranks (type 8), each place given as the
// member's offset to the right of the leader and behind him.
#include <cmath>

#include "LibraryMission.h"
#include "tests/support/FormationPlaces.h"
#include "VyxCode/ControlRegistry.h"
#include "VyxCode/CursorSet.h"
#include "VyxCode/VyxInterface/GameView.h"
#include "VyxCode/VyxStatic.h"
#include "platform/messages.h"
#include "platform/window.h"
#include "core/window/MainWindow.h"
#include "core/shell/GameCommands.h"

namespace mission_test {
namespace {

constexpr int32_t kSquad = 0, kMembers = formation_places::kMembers;
constexpr int32_t kSelectSquadCode = 128;
constexpr int kOrderButtons = 5;
constexpr float kLeaderX = 800.0f, kLeaderY = 900.0f;
constexpr float kPi = 3.14159265f;
// A soldier stops within its arrival radius of 5; the first stride and the
// ground may carry him a little further.
constexpr float kPlaceTolerance = 8.0f;
constexpr int kPassesToForm = 1500;
constexpr float kMarch = 400.0f;          // how far ahead the click sends the squad
constexpr float kClickHeight = 400.0f;    // a click's ray starts this high above the ground
// On the way a soldier keeps near his place about the leader: his walk
// follows the move grid's cells (about 31 across here), so he may be half a
// cell aside besides what he stood off at the start, well short of the next
// file's place 50 away.
constexpr float kMarchTolerance = 30.0f;

using formation_places::FormationCase;
using formation_places::Offset;
const auto& kCases = formation_places::kFormationButtons;

intptr_t ParentProcedure(platform::WindowHandle window, uint32_t message, uintptr_t first, intptr_t second) {
  return platform::DefaultWindowProcedure(window, message, first, second);
}

class FormationButtonsTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    UseMission("1805_2");
    ASSERT_TRUE(RegisterToolkitClasses());
    if (!platform::IsWindowClassRegistered("FormationTestParent"))
      platform::RegisterWindowClass({"FormationTestParent", 0, &ParentProcedure});
    parent_ = platform::CreateWindow("FormationTestParent", "", platform::kWindowVisible, 0, 0, 800, 600, nullptr);
    ASSERT_NE(parent_, nullptr);
    previousMain_ = MainWindow;
    MainWindow = parent_;
    // The bar as the interface makes it: its buttons are picture children.
    view_ = std::make_unique<GameView>(&cursors_, nullptr);
    ASSERT_TRUE(view_->Create(parent_, 0, 548, 800, 52));
    for (int b = 0; b < kOrderButtons; ++b) {
      const std::string name = "formation.order." + std::to_string(b);
      ASSERT_TRUE(CreateControl(name.c_str(), kControlStatic, 440 + 52 * b, 552, 44, 44, {}));
      view_->AddChild(FindControl(name));
    }
    view_->Show(1);
    TheGameViewWorld = RunningGameWorld();
    HeldOrderButton = kNoHeldButton;
  }
  void TearDown() override {
    view_.reset();
    DestroyAllControls();
    MainWindow = previousMain_;
    if (parent_) platform::DestroyWindow(parent_);
    LibraryMissionTest::TearDown();
  }

  // The player's click on an order button: pressed and released over it.
  void Press(int button) {
    const VyxWindow* b = view_->Child(static_cast<uint32_t>(button));
    ASSERT_NE(b, nullptr);
    platform::SendMessage(b->Handle(), platform::kMsgLButtonDown, platform::kMouseLeft, 0);
    platform::SendMessage(b->Handle(), platform::kMsgLButtonUp, 0, 0);
  }

  bool Standing() {
    for (uint32_t id : Members(kSquad)) {
      const Entity* e = ObjectById(id);
      if (e == nullptr || e->MovementMode != 0) return false;
    }
    return true;
  }

  // A crowd facing east (+x) selected and formed in a block by its button.
  void StartBlockFacingEast() {
    std::vector<tools::ProgramEntity> list;
    for (int32_t k = 0; k < kMembers; ++k)
      list.push_back(Placed("trooperf", kSquad, kLeaderX - 30.0f * (k % 4), kLeaderY - 30.0f * (k / 4), 0.0f));
    list.push_back(Placed("mtrigger", 30, 50.0f, 50.0f));
    Start(list);
    game().SelectGroupByKey(kSelectSquadCode + kSquad);
    ASSERT_EQ(game().selectedSquad, kSquad);
    Press(kCases[0].button);
    ASSERT_TRUE(RunUntil([&] { return Standing(); }, kPassesToForm));
  }

  CursorSet cursors_;
  std::unique_ptr<GameView> view_;
  platform::WindowHandle parent_ = nullptr, previousMain_ = nullptr;
};

TEST_F(FormationButtonsTest, EachFormationButtonFormsTheSelectedSquadInItsLayout) {
  std::vector<tools::ProgramEntity> list;
  // A loose crowd facing north-east, whose leader is the first listed.
  const float facing = kPi / 4;
  for (int32_t k = 0; k < kMembers; ++k)
    list.push_back(Placed("trooperf", kSquad, kLeaderX - 30.0f * (k % 4), kLeaderY - 30.0f * (k / 4), facing));
  list.push_back(Placed("mtrigger", 30, 50.0f, 50.0f));
  Start(list);
  ASSERT_EQ(game().groupLists.Size(kSquad), kMembers);
  game().SelectGroupByKey(kSelectSquadCode + kSquad);
  ASSERT_EQ(game().selectedSquad, kSquad);

  for (const FormationCase& c : kCases) {
    SCOPED_TRACE(std::string("button ") + std::to_string(c.button) + ": " + c.shape);
    const std::vector<uint32_t> members = Members(kSquad);
    const Entity* leader = ObjectById(members[0]);
    ASSERT_NE(leader, nullptr);
    const Vec3 centre = EntityPosition(*leader);
    const float fx = leader->Transform.m[0], fy = leader->Transform.m[1];
    const float length = std::hypot(fx, fy);
    const Vec3 f(fx / length, fy / length, 0), r(f.y, -f.x, 0);

    Press(c.button);
    EXPECT_EQ(HeldOrderButton, kNoHeldButton);
    ASSERT_FALSE(Standing()) << "the order sets the soldiers walking";
    ASSERT_TRUE(RunUntil([&] { return Standing(); }, kPassesToForm));
    for (int32_t i = 0; i < kMembers; ++i) {
      const Entity* m = ObjectById(members[static_cast<size_t>(i)]);
      ASSERT_NE(m, nullptr);
      const Vec3 p = EntityPosition(*m);
      const float dx = p.x - centre.x, dy = p.y - centre.y;
      const float right = dx * r.x + dy * r.y, back = -(dx * f.x + dy * f.y);
      EXPECT_NEAR(right, c.places[i].right, kPlaceTolerance) << "member " << i;
      EXPECT_NEAR(back, c.places[i].back, kPlaceTolerance) << "member " << i;
    }
  }
}

// A squad formed in a block and sent by a click on the ground straight ahead
// marches there as the block: on the way every soldier keeps his place beside
// and behind the leader, and at the point the block stands around it.
TEST_F(FormationButtonsTest, ASquadMarchesToTheClickedPointInItsFormation) {
  StartBlockFacingEast();
  ASSERT_FALSE(HasFatalFailure());
  const FormationCase& block = kCases[0];

  const std::vector<uint32_t> members = Members(kSquad);
  const Entity* leader = ObjectById(members[0]);
  const Vec3 start = EntityPosition(*leader);
  const Vec3 f(1, 0, 0), r(0, -1, 0);  // facing +x, as they were put
  const Vec3 target(start.x + kMarch, start.y, 0.0f);
  const Vec3 origin(target.x, target.y, kClickHeight), down(0, 0, -1);
  game().IssueOrder(kOrderClick, reinterpret_cast<intptr_t>(&origin), &down);
  ASSERT_FALSE(Standing()) << "the click sets the soldiers walking";

  // The worst a soldier strayed from his place about the leader on the way.
  float worst = 0.0f;
  int32_t worstMember = -1;
  const auto offset = [&](const Entity& m, const Vec3& centre) {
    const Vec3 p = EntityPosition(m);
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return Offset{dx * r.x + dy * r.y, -(dx * f.x + dy * f.y)};
  };
  ASSERT_TRUE(RunUntil([&] {
    const Vec3 l = EntityPosition(*ObjectById(members[0]));
    for (int32_t i = 1; i < kMembers; ++i) {
      const Offset o = offset(*ObjectById(members[static_cast<size_t>(i)]), l);
      const float off = std::hypot(o.right - block.places[i].right, o.back - block.places[i].back);
      if (off > worst) worst = off, worstMember = i;
    }
    return Standing();
  }, kPassesToForm));
  EXPECT_LT(worst, kMarchTolerance) << "member " << worstMember << " left his place in the block on the way";
  for (int32_t i = 0; i < kMembers; ++i) {
    const Offset o = offset(*ObjectById(members[static_cast<size_t>(i)]), target);
    EXPECT_NEAR(o.right, block.places[i].right, kPlaceTolerance) << "member " << i << " at the point";
    EXPECT_NEAR(o.back, block.places[i].back, kPlaceTolerance) << "member " << i << " at the point";
  }
}

// A squad formed in a block facing east and sent by a click on the ground
// to the north, behind it to the south-west, or ahead: the block forms
// again around the clicked point facing the way it marched (the click's
// direction from the leader), each soldier at his own place of the
// layout, and every soldier heads there: none ever strays much further from
// his place than he stood when the order came.
struct March {
  const char* way;
  float angle;  // of the march, from the squad's facing, counter-clockwise
};
const March kMarches[] = {{"north, to the left", kPi / 2}, {"south-west, behind", -3 * kPi / 4}, {"east, ahead", 0.0f}};

TEST_F(FormationButtonsTest, ABlockSentAnyWayFormsAgainAroundTheClickedPointFacingThatWay) {
  for (const March& m : kMarches) {
    SCOPED_TRACE(m.way);
    StartBlockFacingEast();
    ASSERT_FALSE(HasFatalFailure());
    const FormationCase& block = kCases[0];

    const std::vector<uint32_t> members = Members(kSquad);
    const Vec3 start = EntityPosition(*ObjectById(members[0]));
    const Vec3 f(std::cos(m.angle), std::sin(m.angle), 0), r(f.y, -f.x, 0);
    const Vec3 target(start.x + kMarch * f.x, start.y + kMarch * f.y, 0.0f);
    const Vec3 origin(target.x, target.y, kClickHeight), down(0, 0, -1);
    // Each soldier's place in the block about the clicked point.
    std::vector<Vec3> places;
    for (int32_t i = 0; i < kMembers; ++i) {
      const Offset o = block.places[i];
      places.emplace_back(target.x + o.right * r.x - o.back * f.x, target.y + o.right * r.y - o.back * f.y, 0.0f);
    }
    const auto away = [&](int32_t i) {
      const Vec3 p = EntityPosition(*ObjectById(members[static_cast<size_t>(i)]));
      return std::hypot(p.x - places[static_cast<size_t>(i)].x, p.y - places[static_cast<size_t>(i)].y);
    };
    std::vector<float> atOrder;
    for (int32_t i = 0; i < kMembers; ++i) atOrder.push_back(away(i));
    game().IssueOrder(kOrderClick, reinterpret_cast<intptr_t>(&origin), &down);
    ASSERT_FALSE(Standing()) << "the click sets the soldiers walking";

    float worst = 0.0f;
    int32_t worstMember = -1;
    ASSERT_TRUE(RunUntil([&] {
      for (int32_t i = 0; i < kMembers; ++i) {
        const float off = away(i) - atOrder[static_cast<size_t>(i)];
        if (off > worst) worst = off, worstMember = i;
      }
      return Standing();
    }, kPassesToForm));
    EXPECT_LT(worst, kMarchTolerance) << "member " << worstMember << " walked away from his place";
    for (int32_t i = 0; i < kMembers; ++i) {
      EXPECT_LT(away(i), kPlaceTolerance) << "member " << i << " is not at his place";
      const Entity* e = ObjectById(members[static_cast<size_t>(i)]);
      const float along = e->Points[2].x * f.x + e->Points[2].y * f.y;
      const float across = e->Points[2].x * f.y - e->Points[2].y * f.x;
      EXPECT_GT(along, 20.0f * std::fabs(across)) << "member " << i << " is to face the way the squad marched";
    }
    EndGame();
    driver_.reset();
  }
}

}  // namespace
}  // namespace mission_test
