// The fight: what one CombatThink of a horse decides at each distance in the
// long and the short form, the charge and its damage, the blow landed at the
// rider's event frame (or not), retargeting, a horse without a living target,
// and what a blow does to the horse afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "tests/maplib/cavalry/CavalryWorld.h"

namespace cavalry_test {
namespace {

using namespace maplib::horse;
using H = HorseProgram;
using R = RiderProgram;
using maplib::HorseModel;

// The horse does not report what it decided; the test works the step out from the effects of one
// think.
enum class Step { Strike, Charge, Gallop, Walk, Turn, Nothing };

const char* Name(Step s) {
  switch (s) {
    case Step::Strike: return "strike";
    case Step::Charge: return "charge";
    case Step::Gallop: return "gallop";
    case Step::Walk: return "walk";
    case Step::Turn: return "turn";
    case Step::Nothing: return "nothing";
  }
  // Reached by a value outside the enum alone; the names serve the test names and readable
  // failures.
  return "?";
}

// The factor is read for a charge and stays 0 in the other rows.
struct BandCase {
  R rider;
  float distance;
  bool moving;      // the horse is already on its way (movement mode 3)
  bool facingAway;  // the horse faces away from its target
  Step expected;
  float factor;     // the charge factor handed over
  float pause;      // the horse's next think after the step
};

// Test names must be unique and free of dots, so the distance loses its fraction: 171 while moving
// ends in _at_171_moving_nothing. Rows of one rider with the same whole distance must differ in a
// flag or in the expected step.
std::string BandName(const testing::TestParamInfo<BandCase>& info) {
  const BandCase& c = info.param;
  std::string name = std::string(NameOf(c.rider)) + "_at_" + std::to_string(int(c.distance));
  if (c.moving) name += "_moving";
  if (c.facingAway) name += "_facing_away";
  return name + "_" + Name(c.expected);
}

class CombatThinkDecides : public CavalryWorld, public testing::WithParamInterface<BandCase> {};

// Calls the think of an engaged horse once, by hand and without a tick, so that just this one
// decision lies between the state set up and the state checked.
TEST_P(CombatThinkDecides, ByDistanceAndForm) {
  const BandCase& c = GetParam();
  const HorseCode& code = CodeOf(HorseFor(c.rider));
  // Facing along y puts the target, which lies along x, at a right angle to the horse. That is
  // already enough to call for a turn.
  Mounted m = Mount(c.rider, 0, {0, 0, 0}, c.facingAway ? Vec3(0, 1, 0) : Vec3(1, 0, 0));
  Entity* target = Thing(EntityKind::Unit, 15, {c.distance, 0, 0});
  Engage(m.horse, target);
  // Written after Engage, as if the horse had set out earlier. The speed 800 is neither the 1300
  // of a gallop nor the 475 of a walk, so a movement started afresh would show.
  if (c.moving) {
    m.horse->MovementMode = MovementMode::Walk;
    m.horse->Speed = 800.0f;
  }
  const Vec3 facing = FacingOf(*m.horse);
  ASSERT_EQ(m.horse->Think, code.handlers.combatThink);
  // Drops what the Fight order itself sent, so the codes read below come from the think.
  SentMessages().clear();

  m.horse->Think(m.horse);

  Step got = Step::Nothing;
  const std::vector<int32_t> codes = RiderCodes(m);
  if (!codes.empty() && codes.back() == maplib::RiderOrder::Strike) {
    // Both attacks use the same order; a charge is told by its b, which points to the factor.
    got = SentTo(m.rider->Id).back().withB ? Step::Charge : Step::Strike;
  } else if (m.horse->MovementMode == MovementMode::Walk && !c.moving) {
    // Walk is the movement mode of both gaits, so the speed has to tell them apart. A horse
    // already moving is left out, as its mode says nothing about this think.
    got = m.horse->Speed == 1300.0f ? Step::Gallop : Step::Walk;
  } else if (FacingOf(*m.horse).x != facing.x || FacingOf(*m.horse).y != facing.y) {
    // Tried last, so that a new heading counts as a turn only when neither a blow nor a movement
    // came with it.
    got = Step::Turn;
  }
  // Stops the test on a mismatch, because the checks in the switch below fit the expected step
  // alone.
  ASSERT_STREQ(Name(got), Name(c.expected));

  EXPECT_EQ(GallopFlag::Get(*m.horse), 1);
  EXPECT_EQ(+m.horse->MoveFlags, kMoveStopAtEnemy);
  EXPECT_EQ(+m.horse->TargetId, +target->Id);
  EXPECT_NEAR(+m.horse->NextThink, Now() + c.pause, 1e-5f);
  switch (c.expected) {
    case Step::Charge:
      // The factor is kept in the horse's field and also handed to the rider, and both must agree.
      EXPECT_FLOAT_EQ(ChargeFactor::Get(*m.horse), c.factor);
      EXPECT_FLOAT_EQ(SentTo(m.rider->Id).back().b, c.factor);
      // A charge halts the horse just as a plain strike does, so it goes on to those checks too.
      [[fallthrough]];
    case Step::Strike:
      EXPECT_EQ(+m.horse->MovementMode, MovementMode::Still);
      EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Stopped);
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
      break;
    case Step::Gallop:
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Gallop);
      EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToEntity);
      EXPECT_EQ(+m.horse->ArrivalDistance, 5.0f);
      EXPECT_EQ(maplib::rider::Galloping::Get(*m.rider), 1);
      break;
    case Step::Walk:
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Walk);
      EXPECT_EQ(+m.horse->Speed, 475.0f);
      EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToEntity);
      EXPECT_EQ(+m.horse->ArrivalDistance, 5.0f);
      EXPECT_EQ(m.horse->AnimationOver, code.handlers.stepOver);
      EXPECT_EQ(m.horse->Think, code.handlers.combatThink);
      break;
    case Step::Turn:
      EXPECT_EQ(+m.horse->MovementMode, MovementMode::Still);
      // A horse turning on the spot keeps its Stand model but plays it forward, where a striking
      // horse has it stopped.
      EXPECT_EQ(+m.horse->AnimDirection, AnimDirection::Forward);
      EXPECT_EQ(HorseModelOf(*m.horse), HorseModel::Stand);
      break;
    case Step::Nothing:
      EXPECT_EQ(+m.horse->Speed, 800.0f);  // the walk under way goes on
      break;
  }
}

// For F7gusar a distance of 165 charges with 165 / 170, about 0.97, and 170 with exactly 1; 171 is
// beyond reach and makes it gallop. At 160 it strikes plainly, at 100 and 46 it walks in, and from
// 45 it strikes again. Carabiner, with 200 and 120, charges at 150 with 150 / 200 = 0.75. The turn
// goes before any blow: facing away, neither 20 nor 165 leads to one.
INSTANTIATE_TEST_SUITE_P(
    Bands, CombatThinkDecides,
    testing::Values(
        // The long form, F 170 and N 160.
        BandCase{R::F7gusar, 160.0f, false, false, Step::Strike, 0.0f, 0.25f},
        BandCase{R::F7gusar, 165.0f, false, false, Step::Charge, 165.0f / 170.0f, 0.6f},
        BandCase{R::F7gusar, 170.0f, false, false, Step::Charge, 1.0f, 0.6f},
        BandCase{R::F7gusar, 171.0f, false, false, Step::Gallop, 0.0f, 0.0f},
        BandCase{R::F7gusar, 171.0f, true, false, Step::Nothing, 0.0f, 0.0f},
        BandCase{R::F7gusar, 100.0f, false, false, Step::Walk, 0.0f, 0.0f},
        BandCase{R::F7gusar, 100.0f, true, false, Step::Nothing, 0.0f, 0.0f},
        BandCase{R::F7gusar, 46.0f, false, false, Step::Walk, 0.0f, 0.0f},
        BandCase{R::F7gusar, 45.0f, false, false, Step::Strike, 0.0f, 0.25f},
        BandCase{R::F7gusar, 20.0f, false, true, Step::Turn, 0.0f, 0.0f},
        BandCase{R::F7gusar, 165.0f, false, true, Step::Turn, 0.0f, 0.0f},
        // F 200 and N 120: the carabiniers charge from further off.
        BandCase{R::Carabiner, 150.0f, false, false, Step::Charge, 0.75f, 0.6f},
        BandCase{R::Carabiner, 119.0f, false, false, Step::Walk, 0.0f, 0.0f},
        // The short form strikes within 45 and closes in from beyond it.
        BandCase{R::Ahgusar, 45.0f, false, false, Step::Strike, 0.0f, 0.25f},
        BandCase{R::Ahgusar, 46.0f, false, false, Step::Walk, 0.0f, 0.0f},
        BandCase{R::Ahgusar, 300.0f, false, false, Step::Walk, 0.0f, 0.0f},
        BandCase{R::Kazak2, 30.0f, false, false, Step::Strike, 0.0f, 0.4f},
        BandCase{R::Dorvacyr, 10.0f, false, true, Step::Turn, 0.0f, 0.0f}),
    BandName);

// Fights until the first blow lands (or the bound), and gives its damage.
class Charges : public CavalryWorld {
 protected:
  // The caller has to empty host.hurts first, or an earlier blow would end the wait at once. A
  // result of -1 means that none landed within the bound.
  int32_t FirstBlow(Mounted m, Entity* target) {
    Engage(m.horse, target);
    const bool landed = host.RunUntil([&] { return !host.hurts.empty(); }, 0.0005f, 4000);
    EXPECT_TRUE(landed);
    return landed ? host.hurts.front().damage : -1;
  }
};

// With a weight of 20, F7gusar at 165 deals 165 / 170 * 20 = 19.4, cut to 19. The row at 161 shows
// that the fraction is dropped and not rounded: 18.9 gives 18. Carabiner at 150 deals 0.75 * 20 =
// 15.
TEST_F(Charges, DealTheWholePartOfTheFactorTimesTheirWeight) {
  struct Case {
    R rider;
    float distance;
    int32_t damage;
  };
  for (const Case& c : {Case{R::F7gusar, 165.0f, 19}, Case{R::F7gusar, 170.0f, 20}, Case{R::F7gusar, 161.0f, 18},
                        Case{R::Carabiner, 150.0f, 15}, Case{R::Freger, 195.0f, 25}, Case{R::F6gusar, 170.0f, 20}}) {
    host.hurts.clear();
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    Entity* target = Thing(EntityKind::Unit, 15, {c.distance, 0, 0});
    EXPECT_EQ(FirstBlow(m, target), c.damage) << NameOf(c.rider) << " at " << c.distance;
    EXPECT_EQ(host.hurts.front().target, +target->Id);
    // The blow is dealt in the rider's name, although the horse chose the target and ordered it.
    EXPECT_EQ(host.hurts.front().attacker, +m.rider->Id);
    // The old target would be an enemy to the next horse and could draw it away, so the whole
    // scene is removed before the next case.
    host.Destroy(m.horse->Id);
    host.Destroy(m.rider->Id);
    host.Destroy(target->Id);
    host.Tick(0.001f);
  }
}

// F7gusar passes through a model of its own before the one that strikes, whereas Carabiner and
// Freger show their striking model at the order itself.
TEST_F(Charges, TheWindUpComesFirstOnlyWhereTheProgramHasOne) {
  struct Case {
    R rider;
    const char* first;   // the model shown at the order
    int32_t firstEvent;
    const char* blow;    // the model whose event frame lands the blow
  };
  for (const Case& c : {Case{R::F7gusar, "7husar\\Gf_toA3.mdl", 9, "7husar\\Gf_A3.mdl"},
                        Case{R::Carabiner, "karabiner\\kb_a3.mdl", 11, "karabiner\\kb_a3.mdl"},
                        Case{R::Freger, "FrEgerRide\\Fe_A3.mdl", 11, "FrEgerRide\\Fe_A3.mdl"}}) {
    host.hurts.clear();
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    // At exactly the horse's far distance the factor is 1 and the horse still charges; any further
    // and it would gallop first.
    Entity* target = Thing(EntityKind::Unit, 15, {ProfileOf(HorseFor(c.rider)).far, 0, 0});
    Engage(m.horse, target);
    m.horse->Think(m.horse);
    EXPECT_STREQ(m.rider->ModelName, c.first) << NameOf(c.rider);
    EXPECT_EQ(+m.rider->EventFrame, c.firstEvent);
    // The flag is set at the order and tells the blow, which comes later, that it is a charge.
    EXPECT_EQ(maplib::rider::ChargeStrike::Get(*m.rider), 1);
    ASSERT_TRUE(host.RunUntil([&] { return !host.hurts.empty(); }, 0.0005f, 2000));
    EXPECT_STREQ(m.rider->ModelName, ProfileOf(c.rider).models[0]) << "back to the ride pose";
    EXPECT_EQ(+m.rider->AnimDirection, AnimDirection::Stopped);
    host.Destroy(m.horse->Id);
    host.Destroy(m.rider->Id);
    host.Destroy(target->Id);
    host.Tick(0.001f);
  }
}

// Shows that the charge leaves nothing behind: the flag is back at 0 for the blows that follow,
// and their damage varies instead of repeating the 19.
TEST_F(Charges, APlainStrikeAfterAChargeDealsTheDrawnDamageAndHastensTheHorse) {
  Mounted m = Mount(R::F7gusar, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {165, 0, 0});
  EXPECT_EQ(FirstBlow(m, target), 19);
  // Now close: a plain strike.
  Matrix4 t = target->Transform;
  // Element 12 is the x position. At 30 the target is inside the 45 where the horse strikes
  // without charging.
  t.m[12] = 30.0f;
  target->Transform = t;
  host.hurts.clear();
  std::vector<int32_t> damages;
  for (int blow = 0; blow < 40; ++blow) {
    // Emptied for each blow, so that front() is the one just waited for.
    host.hurts.clear();
    ASSERT_TRUE(host.RunUntil([&] { return !host.hurts.empty(); }, 0.0005f, 4000));
    damages.push_back(host.hurts.front().damage);
    EXPECT_EQ(maplib::rider::ChargeStrike::Get(*m.rider), 0);
    // (the blow fell in the last tick)
    EXPECT_NEAR(+m.horse->NextThink, Now() + 0.01f, 0.001f) << "the horse's next step comes at once";
  }
  // Over 40 blows the damage must stay within 6 to 29 and take more than five different values,
  // which a fixed amount would fail.
  EXPECT_EQ(*std::min_element(damages.begin(), damages.end()) >= 6, true);
  EXPECT_EQ(*std::max_element(damages.begin(), damages.end()) <= 29, true);
  EXPECT_GT(std::set<int32_t>(damages.begin(), damages.end()).size(), 5u);
}

class Blows : public CavalryWorld {};

// Stop leaves strikeOver in place but holds the animation at frame 0, so the event frame that
// would call it is never reached.
TEST_F(Blows, AStopDuringTheStrikeLandsNoBlow) {
  Mounted m = Mount(R::Kazak2, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
  Engage(m.horse, target);
  m.horse->Think(m.horse);
  ASSERT_EQ(m.rider->AnimationOver, CodeOf(R::Kazak2).handlers.strikeOver);
  m.rider->Command(m.rider, maplib::RiderOrder::Stop, 0, 0);
  // Without its Think the horse cannot order a new strike, which would land a blow of its own and
  // spoil the check.
  m.horse->Think = nullptr;
  // The 200 ticks cover 0.2 seconds. A strike of 12 frames at 0.0075, as GrodGusar has it, would
  // land after 0.09.
  for (int i = 0; i < 200; ++i) host.Tick(0.001f);
  EXPECT_TRUE(host.hurts.empty());
  EXPECT_EQ(m.rider->AnimationOver, CodeOf(R::Kazak2).handlers.strikeOver) << "kept, but never reached";
  EXPECT_EQ(+m.rider->Frame, 0);
}

// The handler is called by hand in place of the event frame. It must look at the horse again at
// that moment, since the horse was alive when it gave the order.
TEST_F(Blows, ARiderWhoseHorseDiedLandsNone) {
  Mounted m = Mount(R::Dorvacyr, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
  Engage(m.horse, target);
  m.horse->Think(m.horse);
  // The horse has fallen dead before the blow's event frame.
  m.horse->Dead = 2;
  const float horseThink = m.horse->NextThink;
  m.rider->AnimationOver(m.rider);
  EXPECT_TRUE(host.hurts.empty());
  // A living horse is hastened or sent back even by a blow that found no target; the think of a
  // dead one stays as it was.
  EXPECT_EQ(+m.horse->NextThink, horseThink);
  EXPECT_STREQ(m.rider->ModelName, "dorvacuirasseer\\dv_rtoh.mdl");
}

// The horse is cut off between the order and the blow. Id 0 does have a record here, the
// controller of squad 0, so the rider must tell that it is no horse: it may neither keep it in its
// Horse field nor send it a command.
TEST_F(Blows, WithoutAHorseTheStrikeOnlyReturnsToTheRidePose) {
  Mounted m = Mount(R::Ulanf, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
  m.rider->Command(m.rider, maplib::RiderOrder::Strike, reinterpret_cast<intptr_t>(target), 0);
  m.rider->RelatedId = 0;  // the carrier id of a rider born at run time: squad controller 0
  maplib::rider::Horse::Set(*m.rider, kNoEntity);
  m.rider->AnimationOver(m.rider);
  EXPECT_TRUE(host.hurts.empty());
  EXPECT_EQ(maplib::rider::Horse::Get(*m.rider), kNoEntity) << "a squad controller is no horse";
  EXPECT_EQ(SignCalls().size(), 0u);
  EXPECT_STREQ(m.rider->ModelName, "ulan_polish\\up_RtoH.mdl");
}

// The order and the blow are apart in time, and the horse's TargetId is read at the blow: changed
// from first to second in between, it is second that gets hurt.
TEST_F(Blows, GoToTheHorsesTargetOfTheMomentAndNeedOnlySomeTarget) {
  // Code 1 without a target: the blow still finds the horse's target id.
  Mounted m = Mount(R::Sumgusar, 0, {0, 0, 0});
  Entity* first = Thing(EntityKind::Unit, 15, {30, 0, 0});
  Entity* second = Thing(EntityKind::Unit, 15, {30, 10, 0});
  m.horse->TargetId = first->Id;
  m.rider->Command(m.rider, maplib::RiderOrder::Strike, 0, 0);
  m.horse->TargetId = second->Id;  // chosen anew before the event frame
  m.rider->AnimationOver(m.rider);
  ASSERT_EQ(host.hurts.size(), 1u);
  EXPECT_EQ(host.hurts[0].target, +second->Id);
  // A target that has gone, with none ordered: no blow.
  m.rider->Command(m.rider, maplib::RiderOrder::Strike, 0, 0);
  // No record has this id and the order named no target either, so the count of blows stays at 1.
  m.horse->TargetId = 4321;
  m.rider->AnimationOver(m.rider);
  EXPECT_EQ(host.hurts.size(), 1u);
}

// The order carries a target, yet this rider's Target field stays empty; the blow finds its victim
// through the horse's TargetId instead. Ulanr, given the same order, does store it, as an entity
// reference and not as the plain id.
TEST_F(Blows, UlanlitKeepsNoTargetAndStillHurtsTheHorsesTarget) {
  Mounted m = Mount(R::Ulanlit, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
  m.horse->TargetId = target->Id;
  m.rider->Command(m.rider, maplib::RiderOrder::Strike, reinterpret_cast<intptr_t>(target), 0);
  EXPECT_EQ(maplib::rider::Target::Get(*m.rider), kNoEntity);
  m.rider->AnimationOver(m.rider);
  ASSERT_EQ(host.hurts.size(), 1u);
  EXPECT_GE(host.hurts[0].damage, 16);
  EXPECT_LE(host.hurts[0].damage, 41);
  // Another lancer keeps it.
  Mounted other = Mount(R::Ulanr, 0, {0, 100, 0});
  other.rider->Command(other.rider, maplib::RiderOrder::Strike, reinterpret_cast<intptr_t>(target), 0);
  EXPECT_EQ(maplib::rider::Target::Get(*other.rider), EntityRefOf(target->Id));
}

// After its blow a horse is hastened or sent back 128 units, even when the
// blow found no target.
TEST_F(Blows, HastenOrSendTheHorseBack) {
  // The field sentBack parts the riders whose horse is turned round and galloped off from those
  // whose horse stays and thinks again at once.
  struct Case {
    R rider;
    bool sentBack;
  };
  for (const Case& c : {Case{R::Kazak2, true}, Case{R::Ulanr, true}, Case{R::Ulanaus, true}, Case{R::Ulanlit, true},
                        Case{R::Ulanf, true}, Case{R::Ulanp, true}, Case{R::Kazak, false}, Case{R::Ulan2, false},
                        Case{R::Ulan3, false}, Case{R::Dorvacyr, false}, Case{R::GrodGusar, false}}) {
    for (const bool withTarget : {true, false}) {
      // The heading (0.6, 0.8) has length 1, so turning back reverses both signs and 128 units
      // along it lead from (100, 50) to (23.2, -52.4).
      Mounted m = Mount(c.rider, 0, {100, 50, 0}, {0.6f, 0.8f, 0});
      Entity* target = Thing(EntityKind::Unit, 15, {120, 50, 0});
      m.horse->TargetId = withTarget ? target->Id : 4321;
      // Put five seconds off so the outcomes can be told apart: hastening brings it down to 0.01,
      // while a horse sent back keeps the five seconds.
      m.horse->NextThink = Now() + 5.0f;
      SentMessages().clear();
      // The order names no target, so a blow in the first round can come only from the horse's
      // TargetId.
      m.rider->Command(m.rider, maplib::RiderOrder::Strike, 0, 0);
      m.rider->AnimationOver(m.rider);
      EXPECT_EQ(host.hurts.size(), withTarget ? 1u : 0u) << NameOf(c.rider);
      host.hurts.clear();
      const Vec3 heading = FacingOf(*m.horse), goal = m.horse->Points[Point::Destination];
      if (c.sentBack) {
        EXPECT_FLOAT_EQ(heading.x, -0.6f) << NameOf(c.rider);
        EXPECT_FLOAT_EQ(heading.y, -0.8f);
        EXPECT_NEAR(goal.x, 100.0f - 0.6f * 128.0f, 1e-3f);
        EXPECT_NEAR(goal.y, 50.0f - 0.8f * 128.0f, 1e-3f);
        const std::vector<Sent> told = SentTo(m.horse->Id);
        // Exactly one message may reach the horse, the order to gallop on.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].code, maplib::HorseOrder::GallopOn);
        EXPECT_EQ(+m.horse->MovementMode, MovementMode::Walk);
        EXPECT_EQ(GallopFlag::Get(*m.horse), 1);
        EXPECT_NEAR(+m.horse->NextThink, Now() + 5.0f, 1e-5f);
      } else {
        EXPECT_FLOAT_EQ(heading.x, 0.6f) << NameOf(c.rider);
        EXPECT_NEAR(+m.horse->NextThink, Now() + 0.01f, 1e-5f);
        EXPECT_TRUE(SentTo(m.horse->Id).empty());
        EXPECT_EQ(+m.horse->MovementMode, MovementMode::Still) << "the horse stays where it is";
      }
      host.Destroy(m.horse->Id);
      host.Destroy(m.rider->Id);
      host.Destroy(target->Id);
      host.Tick(0.001f);
    }
  }
}

// The frame is noted before each tick, so the blow falls in the tick that moves the animation from
// the frame before the event frame onto it: for GrodGusar from 11 to 12, about 0.09 seconds after
// the order.
TEST_F(Blows, ARiderLandsItsBlowAtItsStrikeEventFrame) {
  struct Case {
    R rider;
    int32_t event;
    float seconds;
  };
  for (const Case& c : {Case{R::GrodGusar, 12, 0.0075f}, Case{R::F7gusar, 10, 0.00675f}, Case{R::Kazak, 10, 0.0075f}}) {
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
    m.horse->TargetId = target->Id;
    // Leaves the rider's own animation as the one thing running, with no further orders from the
    // horse.
    m.horse->Think = nullptr;
    m.rider->Command(m.rider, maplib::RiderOrder::Strike, reinterpret_cast<intptr_t>(target), 0);
    EXPECT_EQ(+m.rider->EventFrame, c.event);
    EXPECT_FLOAT_EQ(+m.rider->FrameSeconds, c.seconds);
    int frameAtBlow = -1;
    // Ends at the first blow; the limit of 400 ticks, 0.4 seconds, keeps a strike that never lands
    // from hanging the test.
    for (int i = 0; i < 400 && host.hurts.empty(); ++i) {
      frameAtBlow = m.rider->Frame;
      host.Tick(0.001f);
    }
    ASSERT_EQ(host.hurts.size(), 1u) << NameOf(c.rider);
    EXPECT_EQ(frameAtBlow + 1, c.event) << NameOf(c.rider);
    host.hurts.clear();
    host.Destroy(m.horse->Id);
    host.Destroy(m.rider->Id);
    host.Destroy(target->Id);
    host.Tick(0.001f);
  }
}

class Targets : public CavalryWorld {};

// The horse starts with a target at 70. An enemy at 60 takes over, being nearer and within 80; one
// at 90 does not. Where a gun stands at (40, 10), an enemy of class 31 is taken at 25 but not at
// 50, although at 50 it is closer to the gun: what counts is being within 30 of the horse.
TEST_F(Targets, ANearerEnemyWithin80TakesOverButAGunOnlyCoversItsCrew) {
  struct Case {
    R rider;
    Vec3 gun;   // where an enemy gun stands (z 1: none)
    Vec3 near;  // where another enemy stands
    int32_t nearClass;
    bool takesNear;
  };
  for (const Case& c : {
           Case{R::Kazak2, {0, 0, 1}, {60, 0, 0}, 7, true},      // nearer: taken
           Case{R::Kazak2, {0, 0, 1}, {90, 0, 0}, 7, false},     // beyond 80
           Case{R::Kazak2, {40, 10, 0}, {50, 0, 0}, 31, false},  // beyond 30 of the horse
           Case{R::Kazak2, {40, 10, 0}, {25, 0, 0}, 31, true},   // the crew beside the gun
           Case{R::Kazak2, {40, 10, 0}, {25, 0, 0}, 30, false},  // a second gun: not in the short form
           Case{R::F6gusar, {40, 10, 0}, {25, 0, 0}, 30, true},  // but in the long one
       }) {
    // The search weighs only the first enemy in id order: the gun, or the
    // other enemy, before the target.
    Mounted m = Mount(c.rider, 0, {0, 0, 0});
    // The gun is placed before the other enemy and the target last, which sets the order of ids
    // that the search goes by.
    Entity* gun = nullptr;
    if (c.gun.z == 0.0f) {
      gun = Thing(EntityKind::Unit, 16, c.gun);
      gun->UnitClass = 30;
    }
    Entity* near = Thing(EntityKind::Unit, 17, c.near);
    near->UnitClass = c.nearClass;
    Entity* target = Thing(EntityKind::Unit, 15, {70, 0, 0});
    Engage(m.horse, target);
    m.horse->Think(m.horse);
    // With a gun in place, the rows that refuse the near enemy also expect the horse not to turn
    // on the gun.
    EXPECT_EQ(+m.horse->TargetId, c.takesNear ? +near->Id : +target->Id)
        << NameOf(c.rider) << " near at " << c.near.x << " class " << c.nearClass;
    // The gun is null in the rows without one, hence the check.
    for (Entity* e : {m.horse, m.rider, target, gun, near}) {
      if (e != nullptr) host.Destroy(e->Id);
    }
    host.Tick(0.001f);
  }
}

// A shot is no use as a target, so the horse follows the shot's RelatedId to the gunner. A unit
// that hits it directly becomes the target itself.
TEST_F(Targets, AHitByAShotTurnsAFightingHorseOnItsOwner) {
  Mounted m = Mount(R::Dorvacyr, 0, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 15, {30, 0, 0});
  Entity* gunner = Thing(EntityKind::Unit, 16, {300, 0, 0});
  Entity* shot = Thing(EntityKind::Shot, 16, {5, 0, 0});
  shot->RelatedId = gunner->Id;
  Engage(m.horse, target);
  // Put a second ahead, so the check below can see that the hit calls the horse to think at once.
  m.horse->NextThink = Now() + 1.0f;
  host.Hurt(m.horse->Id, shot->Id, 5);
  EXPECT_EQ(+m.horse->TargetId, +gunner->Id);
  EXPECT_EQ(+m.horse->NextThink, Now());
  // A soldier that hits it is turned on itself.
  host.Hurt(m.horse->Id, target->Id, 5);
  EXPECT_EQ(+m.horse->TargetId, +target->Id);
  EXPECT_TRUE(SignCalls().empty()) << "no report while fighting";
}

// Takes a fighting horse through three losses of its target: with an enemy squad of two, of one,
// and with none, when it rides back.
TEST_F(Targets, WithoutATargetTheHorseTakesOneFromTheEnemySquadOrRidesBack) {
  Mounted m = Mount(R::Ahgusar, 2, {0, 0, 0});
  // Has to be set before Engage, as the order to fight is what stores this place for the ride
  // back. It is wiped right after, so the 500 found at the end can come only from the stored copy.
  m.horse->Points[Point::Destination] = Vec3(500, 600, 0);
  Entity* gone = Thing(EntityKind::Unit, 15, {30, 0, 0});
  Engage(m.horse, gone);
  m.horse->Points[Point::Destination] = Vec3(0, 0, 0);
  host.Destroy(gone->Id);

  // No tick between the steps: the fight steps under test are the only ones.
  // The controller fights squad 20 of two members: the second is taken.
  const uint32_t first = Thing(EntityKind::Unit, 20, {100, 0, 0})->Id;
  const uint32_t second = Thing(EntityKind::Unit, 20, {110, 0, 0})->Id;
  ASSERT_EQ(host.GroupSize(20), 2);
  // The horse reaches the enemy squad through its own controller: squad 2's sign names sign 20,
  // whose members are the two things just placed.
  maplib::group_sign::TargetSign::Set(*Sign(2), EntityRefOf(20));
  // An id without a record, so the horse has lost its target before the think.
  m.horse->TargetId = 999;
  m.horse->Think(m.horse);
  EXPECT_EQ(+m.horse->TargetId, second);
  EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToEntity);
  // The horse has looked up its own controller and holds a reference to it.
  EXPECT_EQ(SquadSign::Get(*m.horse), EntityRefOf(2));
  // Of one member, that one.
  host.Destroy(second);
  // Its target was just destroyed, so the horse has to choose again from what is left of squad 20.
  m.horse->Think(m.horse);
  EXPECT_EQ(+m.horse->TargetId, first);

  // No enemy squad: back to the place held when the fight began.
  host.Destroy(first);
  maplib::group_sign::TargetSign::Set(*Sign(2), kNoEntity);
  m.horse->Think(m.horse);
  EXPECT_EQ(+m.horse->TargetId, kNoTarget);
  EXPECT_EQ(+m.horse->TargetKind, TargetKind::ToPoint);
  EXPECT_EQ(Vec3(m.horse->Points[Point::Destination]).x, 500.0f);
  // The ride back ends within 7 of the place, where the pursuit of an enemy used 5.
  EXPECT_EQ(+m.horse->ArrivalDistance, 7.0f);
  EXPECT_EQ(GallopFlag::Get(*m.horse), 0);
  EXPECT_EQ(+m.horse->MovementMode, MovementMode::Walk);
  EXPECT_EQ(+m.horse->NextThink, Now());
  // Once on its way it does not start again.
  m.horse->Speed = 800.0f;
  m.horse->Think(m.horse);
  EXPECT_EQ(+m.horse->Speed, 800.0f);
}

}  // namespace
}  // namespace cavalry_test
