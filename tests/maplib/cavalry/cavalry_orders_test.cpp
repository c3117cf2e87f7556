// Orders: what each code does to a horse and to a rider, the gaits of a walk
// from the first stride to the gallop with what the horse tells its rider,
// the end of a walk, turning on the spot, the idle draws of horse and rider,
// and the strike models and sounds.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>

#include "maplib/Math3D.h"
#include "platform/random.h"
#include "tests/maplib/cavalry/CavalryWorld.h"

namespace cavalry_test {
namespace {

using namespace maplib::horse;
using H = HorseProgram;
using R = RiderProgram;
using maplib::HorseModel;
using maplib::HorseOrder;
using maplib::RiderOrder;

// Copies the raw bytes of the entity, padding included. Because it is a copy, a later change to
// the entity does not alter it, and comparing two copies taken around a call shows a change in any
// field.
std::vector<uint8_t> Bytes(const Entity* e) {
  const auto* p = reinterpret_cast<const uint8_t*>(e);
  return {p, p + sizeof(Entity)};
}

// Gives each test one mounted pair whose horse holds values that an order must visibly replace or
// keep.
class HorseOrders : public CavalryWorld {
 protected:
  // Tests call this again between cases to get a new pair, and m then refers to the newest one.
  // The values are chosen to stand out: a gallop flag of 5 is neither of the 0 and 1 that orders
  // set, the two destinations differ in sign, and a think time 3 seconds ahead shows whether an
  // order moved it.
  void SetUp() override {
    m = Mount(R::F6gusar, 0, {0, 0, 0});
    m.horse->Points[Point::Destination] = Vec3(10, 20, 0);
    m.horse->Points[Point::SavedDestination] = Vec3(-30, -40, 0);
    m.horse->TargetKind = TargetKind::ToEntity;
    m.horse->ArrivalDistance = 1.0f;
    m.horse->MoveFlags = kMoveStopAtEnemy;
    GallopFlag::Set(*m.horse, 5);
    m.horse->NextThink = Now() + 3.0f;
    // Drops what mounting sent, so that later checks see only the messages an order caused.
    SentMessages().clear();
  }
  // The horse has begun a walk: its first stride.
  void ExpectFirstStride() {
    EXPECT_EQ(+m.horse->MovementMode, MovementMode::Walk);
    EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Walk);
    EXPECT_EQ(+m.horse->Frame, 0);
    EXPECT_EQ(+m.horse->Speed, 475.0f);
    EXPECT_EQ(+m.horse->EventFrame, 6);
    EXPECT_FLOAT_EQ(+m.horse->FrameSeconds, 0.0125f);
    EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Forward);
    EXPECT_EQ(m.horse->AnimationOver, code().handlers.stepOver);
    EXPECT_EQ(m.horse->WalkOver, code().handlers.walkOver);
    // A walk must begin with no turn progress left over from an earlier turn.
    EXPECT_EQ(TurnProgress::Get(*m.horse), 0.0f);
  }
  // The handlers of the horse that belongs to the F6gusar rider mounted in SetUp. If another rider
  // is mounted there, this has to change with it.
  const HorseCode& code() const { return CodeOf(H::Gusar6); }
  Vec3 Destination() const { return m.horse->Points[Point::Destination]; }
  Mounted m{};
};

TEST_F(HorseOrders, WalkAndGallopToAPointOrToTheOneHeld) {
  struct Case {
    int32_t code;
    bool withPoint;
    float arrival;
    int32_t gallop;
  };
  // Walk arrives at distance 7 and Gallop at 9, with or without a point. Without one, the x of 10
  // from SetUp must survive.
  for (const Case& c : {Case{HorseOrder::Walk, true, 7.0f, 0}, Case{HorseOrder::Walk, false, 7.0f, 0},
                        Case{HorseOrder::Gallop, true, 9.0f, 1}, Case{HorseOrder::Gallop, false, 9.0f, 1}}) {
    SetUp();
    Vec3 point(300, 400, 0);
    // The last argument carries the address of a Vec3 as an integer, or 0 to keep the destination
    // already held.
    m.horse->Command(m.horse, c.code, 0, c.withPoint ? reinterpret_cast<intptr_t>(&point) : 0);
    EXPECT_EQ(Destination().x, c.withPoint ? 300.0f : 10.0f) << c.code;
    EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToPoint);
    EXPECT_EQ(+m.horse->ArrivalDistance, c.arrival);
    EXPECT_EQ(GallopFlag::Get(*m.horse), c.gallop);
    EXPECT_EQ(m.horse->Think, nullptr);
    // The order clears Think but still sets the think time, replacing the 3 seconds from SetUp.
    EXPECT_NEAR(+m.horse->NextThink, Now() + 0.001f, 1e-6f);
    ExpectFirstStride();
  }
  // While fighting the walk keeps the fight going.
  SetUp();
  // Has to be set before the command, since the order picks the think handler by this state: null
  // in the cases above, the combat step here.
  m.horse->ControlState = kFighting;
  m.horse->Command(m.horse, HorseOrder::Walk, 0, 0);
  EXPECT_EQ(m.horse->Think, code().handlers.combatThink);
}

TEST_F(HorseOrders, StopTurnFightGallopOnAndGoBack) {
  // SetUp leaves the horse standing, so it is put into a walk first to give Stop something to end.
  m.horse->MovementMode = MovementMode::Walk;
  m.horse->Command(m.horse, HorseOrder::Stop, 0, 0);
  EXPECT_EQ(+m.horse->MovementMode, MovementMode::Still);
  EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Stopped);
  EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
  EXPECT_EQ(m.horse->Think, code().handlers.idleThink);
  // The delay is drawn between 0.03 and 0.07 seconds; the 1e-6 allows for float rounding at both
  // ends.
  EXPECT_GE(+m.horse->NextThink, Now() + 0.03f - 1e-6f);
  EXPECT_LE(+m.horse->NextThink, Now() + 0.07f + 1e-6f);
  EXPECT_EQ(RiderCodes(m), std::vector<int32_t>{RiderOrder::Stop});

  SetUp();
  m.horse->Command(m.horse, HorseOrder::Turn, 0, 0);
  EXPECT_EQ(m.horse->Think, code().handlers.turnThink);
  EXPECT_NEAR(+m.horse->NextThink, Now() + 0.01f, 1e-6f);
  EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Walk);
  EXPECT_EQ(+m.horse->EventFrame, -1);
  EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Forward);
  EXPECT_EQ(m.horse->AnimationOver, nullptr);
  // A turn shows the walk model while the movement mode stays Still, so the horse steps without
  // travelling. That sets it apart from a first stride, which uses the same model.
  EXPECT_EQ(+m.horse->MovementMode, MovementMode::Still);

  SetUp();
  m.horse->Command(m.horse, HorseOrder::Fight, 0, 0);
  EXPECT_EQ(+m.horse->ControlState, kFighting);
  // Fight stores the current destination over the saved one, so -30 becomes 10. This is the point
  // that GoBack walks to afterwards.
  EXPECT_EQ(Vec3(m.horse->Points[Point::SavedDestination]).x, 10.0f);
  EXPECT_EQ(m.horse->Think, code().handlers.combatThink);
  EXPECT_EQ(+m.horse->NextThink, Now());

  SetUp();
  m.horse->Command(m.horse, HorseOrder::GallopOn, 0, 0);
  EXPECT_EQ(Destination().x, 10.0f);
  EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToPoint);
  // GallopOn sets the gallop flag but takes the walk's arrival distance of 7, not the 9 of a
  // Gallop order.
  EXPECT_EQ(+m.horse->ArrivalDistance, 7.0f);
  EXPECT_EQ(GallopFlag::Get(*m.horse), 1);
  EXPECT_EQ(m.horse->Think, code().handlers.idleThink) << "kept";
  EXPECT_NEAR(+m.horse->NextThink, Now() + 3.0f, 1e-5f) << "kept";
  ExpectFirstStride();

  SetUp();
  m.horse->Command(m.horse, HorseOrder::GoBack, 0, 0);
  // The destination is taken from the saved point, and the flag to stop at an enemy is cleared
  // along with the gallop, so the way back is a plain walk.
  EXPECT_EQ(Destination().x, -30.0f);
  EXPECT_EQ(+m.horse->MoveFlags, 0u);
  EXPECT_EQ(GallopFlag::Get(*m.horse), 0);
  EXPECT_EQ(+m.horse->ArrivalDistance, 7.0f);
  EXPECT_EQ(m.horse->Think, nullptr);
  EXPECT_NEAR(+m.horse->NextThink, Now() + 0.001f, 1e-6f);
  ExpectFirstStride();

  SetUp();
  m.horse->Command(m.horse, HorseOrder::Die, 0, 0);
  EXPECT_EQ(+m.horse->Dead, 2);
  EXPECT_EQ(m.horse->AnimationOver, code().handlers.deathOver);
  // The order goes to the horse alone, yet the rider must be marked dead with it.
  EXPECT_EQ(+m.rider->Dead, 2);
}

TEST_F(HorseOrders, UnknownCodesChangeNothing) {
  for (int32_t c : {4, 5, 7, 11, 12, 128, -1}) {
    // The snapshot is taken anew for each code, so a failure names the code that changed
    // something.
    const std::vector<uint8_t> before = Bytes(m.horse);
    m.horse->Command(m.horse, c, 0, 0);
    EXPECT_EQ(Bytes(m.horse), before) << c;
  }
  EXPECT_TRUE(SentMessages().empty());
}

// Follows the speeds 475, 800, 1000 and 1300. Each stage is recognised by the handler or speed
// that the stage before it set, so the waits must stay in this order.
TEST_F(HorseOrders, AWalkGoesFromTheFirstStrideToTheGallopAndTellsTheRider) {
  // Far enough away that the walk does not end before the gallop is reached.
  Vec3 far(5000, 0, 0);
  m.horse->Command(m.horse, HorseOrder::Gallop, 0, reinterpret_cast<intptr_t>(&far));
  ASSERT_TRUE(host.RunUntil([&] { return m.horse->AnimationOver == code().handlers.strideOver; }, 0.001f, 200));
  EXPECT_EQ(+m.horse->Speed, 800.0f);
  EXPECT_FLOAT_EQ(+m.horse->FrameSeconds, 0.009f);
  EXPECT_EQ(+m.horse->EventFrame, 8);
  // The rider is not yet marked as galloping at 800. The mark comes with the full gallop at 1300,
  // checked below.
  EXPECT_EQ(maplib::rider::Galloping::Get(*m.rider), 0);
  EXPECT_EQ(RiderCodes(m), std::vector<int32_t>{RiderOrder::SettleAfterStride});
  EXPECT_EQ(m.rider->AnimationOver, CodeOf(R::F6gusar).handlers.poseOver);
  EXPECT_EQ(+m.rider->EventFrame, 6);

  ASSERT_TRUE(host.RunUntil([&] { return m.horse->AnimationOver == code().handlers.startGallop; }, 0.001f, 200));
  EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::WalkToGallop);
  EXPECT_EQ(+m.horse->Speed, 1000.0f);
  // The arrival distance grows from the order's 9 to 20 as the horse passes into the gallop.
  EXPECT_EQ(+m.horse->ArrivalDistance, 20.0f);
  // The step is ten times finer here, so the state is looked at very soon after the change to full
  // gallop.
  ASSERT_TRUE(host.RunUntil([&] { return m.horse->Speed == 1300.0f; }, 0.0001f, 200));
  EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Gallop);
  EXPECT_EQ(+m.horse->EventFrame, -1);
  EXPECT_EQ(m.horse->AnimationOver, nullptr);
  EXPECT_EQ(maplib::rider::Galloping::Get(*m.rider), 1);

  // The rider has settled into the ride meanwhile and rides along.
  EXPECT_EQ(m.rider->AnimationOver, nullptr);
  EXPECT_EQ(+m.rider->AnimDirection, AnimDirection::Stopped);
  host.Tick(0.01f);
  // Exact equality is meant: the rider takes the horse's position and does not travel by a
  // calculation of its own, which could differ by rounding.
  EXPECT_EQ(EntityPosition(*m.rider).x, EntityPosition(*m.horse).x);

  // A walk (code 0) stays at 800 after its first stride.
  SetUp();
  m.horse->Command(m.horse, HorseOrder::Walk, 0, reinterpret_cast<intptr_t>(&far));
  ASSERT_TRUE(host.RunUntil([&] { return m.horse->Speed == 800.0f; }, 0.001f, 200));
  // With no handler for the end of the animation there is no next stage. The hundred ticks that
  // follow confirm that the speed stays.
  EXPECT_EQ(m.horse->AnimationOver, nullptr);
  for (int i = 0; i < 100; ++i) host.Tick(0.001f);
  EXPECT_EQ(+m.horse->Speed, 800.0f);
}

TEST_F(HorseOrders, TheEndOfAWalkTurnsTheHorseOrStandsItInAFight) {
  for (const bool fighting : {false, true}) {
    SetUp();
    // Starting from the origin with an arrival distance of 7, the horse has about 53 units to
    // cover.
    Vec3 near(60, 0, 0);
    m.horse->Command(m.horse, HorseOrder::Walk, 0, reinterpret_cast<intptr_t>(&near));
    if (fighting) {
      // Set after the command on purpose. Set before it, the order itself would have installed the
      // combat step, as the walk test above shows.
      m.horse->ControlState = kFighting;
      m.horse->Think = nullptr;  // the fight step is not under test
    }
    ASSERT_TRUE(host.RunUntil([&] { return m.horse->MovementMode == MovementMode::Still; }, 0.001f, 500));
    // Only the last message is compared, because the walk may have told the rider to settle before
    // it ended.
    EXPECT_EQ(RiderCodes(m).back(), RiderOrder::Stop);
    if (fighting) {
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
      EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Stopped);
      EXPECT_EQ(m.horse->WalkOver, code().handlers.walkOver) << "kept";
    } else {
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Walk);
      EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Forward);
      EXPECT_EQ(m.horse->Think, code().handlers.turnThink);
      // Outside a fight the walk's handler is cleared and a turn takes over; in a fight it is
      // kept.
      EXPECT_EQ(m.horse->WalkOver, nullptr);
      EXPECT_EQ(m.horse->AnimationOver, nullptr);
    }
  }
}

TEST_F(HorseOrders, ATurnStandsTheHorseOnTheTickAfterItsCosineReachesTheLimit) {
  // Measured from the x axis, these lie at about 60 degrees, 179.4 degrees and -72.5 degrees. The
  // 0.01 keeps the second from being exactly opposite that axis, where neither side would be the
  // shorter way round.
  for (const Vec3 wanted : {Vec3(0.5f, 0.866f, 0), Vec3(-1, 0.01f, 0), Vec3(0.3f, -0.95f, 0)}) {
    SetUp();
    host.Tick(0.001f);  // let the first idle step pass
    m.horse->Points[Point::DestinationFacing] = wanted;
    TurnProgress::Set(*m.horse, 0.0f);
    m.horse->Command(m.horse, HorseOrder::Turn, 0, 0);
    // Replaces the 0.01 seconds the order set, so that turning starts with the first tick counted.
    m.horse->NextThink = Now();
    int reached = -1;
    int stood = -1;
    for (int tick = 0; tick < 200 && stood < 0; ++tick) {
      // Measured before the tick, so it shows the facing left by the tick before. If tick 11 turns
      // the horse past the limit, this sees it at 12, and the horse must stand during tick 13.
      const float cosine = maplib::GroundCosine(FacingOf(*m.horse), wanted);
      if (reached < 0 && cosine >= 0.9848f) reached = tick;
      host.Tick(0.001f);
      if (m.horse->Think == code().handlers.idleThink) stood = tick;
    }
    // Without this, a turn that never reached the limit would leave -1 here and the next
    // comparison would mean nothing.
    ASSERT_GE(reached, 0);
    EXPECT_EQ(stood, reached + 1) << wanted.x << "," << wanted.y;
    EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
    EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Stopped);
  }
}

TEST_F(HorseOrders, IdleStepsFidgetSnortOrLeaveItToTheRider) {
  // Restarts the random sequence, so the counts below come out the same on each run.
  platform::Rand15Restart();
  std::map<int, int> seen;  // -1: the rider's turn; else the horse's idle model
  for (int i = 0; i < 500; ++i) {
    SetUp();
    host.sounds.clear();
    // Calls the idle step directly, without waiting for its think time, so each round makes
    // exactly one draw from a fresh pair.
    m.horse->Think(m.horse);
    if (RiderCodes(m) == std::vector<int32_t>{RiderOrder::Fidget}) {
      ++seen[-1];
      // When the rider gets the turn, the horse keeps its idle step and merely tries again half a
      // second later.
      EXPECT_NEAR(+m.horse->NextThink, Now() + 0.5f, 1e-5f);
      EXPECT_EQ(m.horse->Think, code().handlers.idleThink);
      EXPECT_EQ(m.horse->AnimationOver, nullptr);
      continue;
    }
    ASSERT_TRUE(RiderCodes(m).empty());
    const int model = HorseModelOf(*m.horse);
    ++seen[model];
    EXPECT_EQ(+m.horse->EventFrame, model == HorseModel::Idle3 ? 9 : 8);
    EXPECT_FLOAT_EQ(+m.horse->FrameSeconds, 0.015f);
    EXPECT_EQ(m.horse->AnimationOver, code().handlers.idleOver);
    // During its own fidget the horse has no think handler; the end of the animation brings it
    // back to idling.
    EXPECT_EQ(m.horse->Think, nullptr);
    // Idle2 is the one model that comes with a sound.
    EXPECT_EQ(host.sounds.size(), model == HorseModel::Idle2 ? 1u : 0u);
    if (!host.sounds.empty()) {
      // The first twelve characters end just before the digit that varies from one sound to the
      // next.
      EXPECT_EQ(host.sounds[0].file.substr(0, 12), "Sound\\hstay0");
      EXPECT_EQ(host.sounds[0].pool, 5);
    }
  }
  // Three idle models and the rider's turn. This stands before the lookups below, since indexing a
  // map adds a missing key with 0.
  EXPECT_EQ(seen.size(), 4u);
  // Of 500 draws two fifths are 200 and one fifth is 100. Idle3 gets the remaining fifth, which
  // follows from the other three.
  EXPECT_NEAR(seen[HorseModel::Idle2], 200, 40) << "two in five";
  EXPECT_NEAR(seen[-1], 100, 30);
  EXPECT_NEAR(seen[HorseModel::Idle1], 100, 30);

  // The end of a fidget: idle again within a second, or on with the fight.
  SetUp();
  m.horse->AnimationOver = code().handlers.idleOver;
  m.horse->AnimationOver(m.horse);
  EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
  EXPECT_EQ(m.horse->Think, code().handlers.idleThink);
  EXPECT_GE(+m.horse->NextThink, Now());
  EXPECT_LE(+m.horse->NextThink, Now() + 1.0f);
  // The same handler must choose by the control state: back to the idle step above, straight on to
  // the combat step here.
  m.horse->ControlState = kFighting;
  m.horse->AnimationOver = code().handlers.idleOver;
  m.horse->AnimationOver(m.horse);
  EXPECT_EQ(m.horse->Think, code().handlers.combatThink);
  EXPECT_EQ(+m.horse->NextThink, Now());
}

class RiderOrders : public CavalryWorld {};

// Strike has to stay last in the table, because the checks of Stop after the loop expect its
// handler and its event frame 10 to be still in place.
TEST_F(RiderOrders, EachCodeItsAnimation) {
  Mounted m = Mount(R::Kazak2, 0, {0, 0, 0});
  const RiderCode& code = CodeOf(R::Kazak2);
  const maplib::RiderProfile& p = ProfileOf(R::Kazak2);
  struct Case {
    int32_t order;
    int8_t model;
    int32_t event;
    EntityHandler over;
  };
  for (const Case& c : {Case{RiderOrder::Settle, p.roles.ride, 8, code.handlers.poseOver},
                        Case{RiderOrder::SettleAfterStride, p.roles.ride, 8, code.handlers.poseOver},
                        Case{RiderOrder::Flinch, p.roles.flinch, 15, code.handlers.idleOver},
                        Case{RiderOrder::Strike, p.roles.strike, 10, code.handlers.strikeOver}}) {
    // A frame other than 0, so that the reset by the order can be seen.
    m.rider->Frame = 5;
    m.rider->Command(m.rider, c.order, 0, 0);
    // The roles in the profile are indices into its own list of models.
    EXPECT_STREQ(m.rider->ModelName, p.models[c.model]) << c.order;
    EXPECT_EQ(+m.rider->Frame, 0);
    EXPECT_EQ(+m.rider->EventFrame, c.event);
    EXPECT_FLOAT_EQ(+m.rider->FrameSeconds, 0.0075f);
    EXPECT_EQ(+m.rider->AnimDirection, AnimDirection::Forward);
    EXPECT_EQ(m.rider->AnimationOver, c.over);
  }
  // Stop keeps the handler and the event but stands the animation still.
  m.rider->Command(m.rider, RiderOrder::Stop, 0, 0);
  EXPECT_STREQ(m.rider->ModelName, "kazak2\\K2_RtoH.mdl");
  EXPECT_EQ(+m.rider->AnimDirection, AnimDirection::Stopped);
  EXPECT_EQ(m.rider->AnimationOver, code.handlers.strikeOver);
  EXPECT_EQ(+m.rider->EventFrame, 10);
  // The ends of the animations.
  m.rider->AnimDirection = AnimDirection::Forward;
  code.handlers.poseOver(m.rider);
  EXPECT_EQ(+m.rider->AnimDirection, AnimDirection::Stopped);
  EXPECT_EQ(m.rider->AnimationOver, nullptr);
  m.rider->Command(m.rider, RiderOrder::Flinch, 0, 0);
  // The end of a flinch puts the riding model back and clears both the event frame and the
  // handler, so it does not fire again.
  code.handlers.idleOver(m.rider);
  EXPECT_STREQ(m.rider->ModelName, "kazak2\\K2_RtoH.mdl");
  EXPECT_EQ(+m.rider->EventFrame, -1);
  EXPECT_EQ(m.rider->AnimationOver, nullptr);
  // Codes above 5 are ignored.
  for (int32_t c : {6, 8, 10, 100, -1}) {
    // Compares the whole entity, so even a changed think time or frame would fail.
    const std::vector<uint8_t> before = Bytes(m.rider);
    m.rider->Command(m.rider, c, 0, 0);
    EXPECT_EQ(Bytes(m.rider), before) << c;
  }
}

TEST_F(RiderOrders, FidgetsDrawTheirIdleModels) {
  // One model may come with several event frames: Sumgusar has a single model that ends at 8 or 9.
  // That is why a set is kept for each file.
  struct Case {
    R rider;
    std::map<std::string, std::set<int32_t>> shown;  // model file: its event frames
    std::string often;  // a model drawn about `share` of the time
    double share;
  };
  const Case cases[] = {
      {R::F6gusar, {{"6husar\\g6_l1.mdl", {8}}}, "6husar\\g6_l1.mdl", 1.0},
      {R::Kazak2, {{"kazak2\\K2_L1.mdl", {9}}, {"kazak2\\K2_L2.mdl", {13}}, {"kazak2\\K2_L3.mdl", {9}}},
       "kazak2\\K2_L2.mdl", 1.0 / 3},
      {R::Sumgusar, {{"GusarSumsk\\gs_l1.mdl", {8, 9}}}, "GusarSumsk\\gs_l1.mdl", 1.0},
      {R::Ulanlit, {{"UlanLit\\ul_L1.mdl", {9}}, {"UlanLit\\ul_L2.mdl", {13}}}, "UlanLit\\ul_L2.mdl", 0.5},
      {R::Carabiner, {{"karabiner\\kb_l1.mdl", {8}}, {"karabiner\\kb_l2.mdl", {9}}}, "karabiner\\kb_l2.mdl", 2.0 / 3},
      {R::Dragun, {{"dragharride\\dh_l1.mdl", {8}}, {"dragharride\\dh_l2.mdl", {9, 18}}}, "dragharride\\dh_l2.mdl",
       2.0 / 3},
      {R::GrodGusar, {{"gusargrod\\gg_l1.mdl", {8}}, {"gusargrod\\gg_l2.mdl", {18}}}, "gusargrod\\gg_l2.mdl", 0.5},
  };
  // The tolerance is kDraws / 15, or 40. A share of one third must fall between 160 and 240, and
  // two thirds between 360 and 440. Fewer draws would narrow the band faster than the spread of
  // chance shrinks.
  constexpr int kDraws = 600;
  for (const Case& c : cases) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    std::map<std::string, std::set<int32_t>> shown;
    int often = 0;
    for (int i = 0; i < kDraws; ++i) {
      m.rider->Command(m.rider, RiderOrder::Fidget, 0, 0);
      shown[m.rider->ModelName].insert(+m.rider->EventFrame);
      often += std::string(m.rider->ModelName) == c.often ? 1 : 0;
      EXPECT_EQ(m.rider->AnimationOver, CodeOf(c.rider).handlers.idleOver);
      EXPECT_FLOAT_EQ(+m.rider->FrameSeconds, 0.0075f);
    }
    // The maps must match entirely, so a model or frame that was never drawn fails just as an
    // unexpected one does.
    EXPECT_EQ(shown, c.shown) << NameOf(c.rider);
    EXPECT_NEAR(often, c.share * kDraws, kDraws / 15.0) << NameOf(c.rider);
  }
}

// A plain strike passes 0 as its last argument; a charge passes the address of a float. The two
// differ in model, event frame, sounds and pool.
TEST_F(RiderOrders, StrikesDrawTheirModelAndSound) {
  struct Case {
    R rider;
    std::set<std::string> models;
    std::string firstSound, lastSound;
  };
  const Case cases[] = {
      {R::Dorvacyr, {"dorvacuirasseer\\dv_a1.mdl", "dorvacuirasseer\\dv_a2.mdl"}, "sound\\am02.wav",
       "sound\\am09.wav"},
      {R::F6gusar, {"6husar\\G6_A1.mdl", "6husar\\G6_A2.mdl"}, "sound\\sa01.wav", "sound\\sa10.wav"},
      {R::Freger, {"FrEgerRide\\Fe_A1.mdl"}, "sound\\sa01.wav", "sound\\sa10.wav"},
      {R::F7gusar, {"7husar\\Gf_A1.mdl"}, "sound\\sa01.wav", "sound\\sa10.wav"},
  };
  for (const Case& c : cases) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    std::set<std::string> models, sounds;
    // With ten equally likely sounds, the chance of missing one in 300 strikes is negligible.
    for (int i = 0; i < 300; ++i) {
      host.sounds.clear();
      m.rider->Command(m.rider, RiderOrder::Strike, 0, 0);
      models.insert(m.rider->ModelName);
      // Exactly one sound for each strike; the test stops otherwise, since the next lines read the
      // first entry.
      ASSERT_EQ(host.sounds.size(), 1u);
      EXPECT_EQ(host.sounds[0].pool, 2);
      sounds.insert(host.sounds[0].file);
    }
    EXPECT_EQ(models, c.models) << NameOf(c.rider);
    // Dorvacyr draws from 02 to 09, which makes 8 sounds, and the others from 01 to 10.
    EXPECT_EQ(sounds.size(), c.rider == R::Dorvacyr ? 8u : 10u);
    // A set of strings is sorted, and the numbers are padded with a zero, so the first and last
    // entries are the lowest and highest numbers.
    EXPECT_EQ(*sounds.begin(), c.firstSound);
    EXPECT_EQ(*sounds.rbegin(), c.lastSound);
  }
  // A charge plays one of the six charge cries, at full volume (pool 1).
  Mounted m = Mount(R::Gusara, 0, {0, 0, 0});
  std::set<std::string> cries;
  for (int i = 0; i < 200; ++i) {
    host.sounds.clear();
    float factor = 0.5f;
    // The address of the factor marks this strike as a charge. The variable has to live until the
    // call returns.
    m.rider->Command(m.rider, RiderOrder::Strike, 0, reinterpret_cast<intptr_t>(&factor));
    EXPECT_STREQ(m.rider->ModelName, "Gusar_Aus\\ag_A3.mdl");
    // A charge uses event frame 11 where the plain strikes tested here use 10.
    EXPECT_EQ(+m.rider->EventFrame, 11);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].pool, 1);
    cries.insert(host.sounds[0].file);
  }
  EXPECT_EQ(cries.size(), 6u);
  EXPECT_EQ(*cries.begin(), "sound\\sh01.wav");
  EXPECT_EQ(*cries.rbegin(), "sound\\sh06.wav");
  // A program without a charge strikes plainly whatever b holds.
  Mounted d = Mount(R::Auscyr, 0, {0, 100, 0});
  float factor = 1.0f;
  d.rider->Command(d.rider, RiderOrder::Strike, 0, reinterpret_cast<intptr_t>(&factor));
  // Event frame 10 is that of a plain strike, so the address passed made no difference to this
  // rider.
  EXPECT_EQ(+d.rider->EventFrame, 10);
}

}  // namespace
}  // namespace cavalry_test
