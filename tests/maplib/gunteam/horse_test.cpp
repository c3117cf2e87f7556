// The gun-team horse: Born, its orders and what it tells its owner, walks
// and gallops to their arrival, the link to its owner that only loading
// makes, every 22nd hit of all horses, the deaths by motion with the report
// that every owner gets, the burst, and owners that answer at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/maplib/gunteam/TeamWorld.h"

namespace gunteam_test {
namespace {

using namespace maplib::team;
using Codes = std::vector<int32_t>;

// Each test starts with an owner of squad 3 at the origin and a horse that this owner made at run
// time. Such a horse carries no link, so a test that expects reports other than the death must
// call Link first.
class Horse : public TeamWorld {
 protected:
  Horse() {
    owner = Owner(3, {0, 0, 0});
    horse = HorseOf(*owner);
  }
  // The horse knows its owner as loading leaves it.
  void Link() { OwnerLink::Set(*horse, maplib::RefTo(owner)); }
  int Model() const { return ModelIndex(*horse, kHorseModels); }
  // The destination travels as an address inside an integer argument, so the point must live until
  // the call returns. Without one, the argument is 0.
  void Order(int32_t code, const Vec3* to = nullptr) {
    horse->Command(horse, code, 0, reinterpret_cast<intptr_t>(to));
  }
  // Arrival means that the walk callback is cleared and the movement mode is back to 0, both at
  // once. The horse is looked up by id on every pass.
  void Arrive() {
    const uint32_t id = horse->Id;
    RunUntil([&] { return host.ById(id)->WalkOver == nullptr && host.ById(id)->MovementMode == 0; });
  }

  Entity* owner = nullptr;
  Entity* horse = nullptr;
};

TEST_F(Horse, BornStandsOutsideTheSquadsAndBelongsToItsOwner) {
  EXPECT_STREQ(horse->ProgramName, "mighty_horse");
  EXPECT_EQ(+horse->Kind, EntityKind::Unit);
  EXPECT_EQ(+horse->UnitClass, 10);
  EXPECT_EQ(+horse->HitPoints, 10);
  EXPECT_EQ(+horse->Category, 4);
  EXPECT_FLOAT_EQ(+horse->Speed, 150.0f);
  EXPECT_FLOAT_EQ(+horse->ViewFront, 210.0f);
  EXPECT_FLOAT_EQ(+horse->ViewSide, 90.0f);
  EXPECT_EQ(+horse->ControlState, 8);
  EXPECT_EQ(Model(), HorseModel::Stand);
  EXPECT_FLOAT_EQ(EntityPosition(*horse).x, 50.0f) << "placed ahead of its owner";
  EXPECT_EQ(+horse->RelatedId, +owner->Id);
  EXPECT_EQ(+horse->Group, 3u);
  EXPECT_EQ(Hitched::Get(*horse), 1);
  EXPECT_EQ(OwnerLink::Get(*horse), kNoEntity) << "a horse made at run time is not linked";
  EXPECT_FLOAT_EQ(TurnProgress::Get(*horse), 1.0f);
  EXPECT_FLOAT_EQ(static_cast<Vec3>(horse->Points[kRestFacing]).z, 50.0f);
  // The horse carries its owner's squad number, 3, in Group and yet must not appear in that
  // squad's member list.
  const std::vector<uint32_t>& squad = host.Members(3);
  EXPECT_EQ(std::find(squad.begin(), squad.end(), +horse->Id), squad.end());
  RunUntil([&] { return horse->AnimationOver != nullptr; });
  EXPECT_LE(Model(), HorseModel::Idle2) << "it idles";
  ASSERT_FALSE(host.sounds.empty());
  EXPECT_EQ(host.sounds[0].file, "Sound\\hst01.wav");
  EXPECT_EQ(host.sounds[0].pool, 5);
}

// The expected state right after one order, before any tick runs. In mode 3 the horse is under
// way, in mode 0 it stays where it is.
struct OrderCase {
  const char* what;
  int32_t code;
  Codes toOwner;
  int32_t mode, model, galloping, controlState;
  float speed;
  bool toPoint;  // the destination becomes the order's point
};

// A gallop, for example, tells the owner nothing, enters mode 3 with the ToGallop model and speed
// 500, and takes the given point. A return also enters mode 3 but ignores the point. Code 7 must
// leave the horse just as Born left it.
const OrderCase kOrders[] = {
    {"tow", HorseOrder::Tow, {25}, 3, HorseModel::Stand, 0, 0, 150.0f, true},
    {"tow fast", HorseOrder::TowFast, {25}, 3, HorseModel::Stand, 0, 0, 150.0f, true},
    {"walk", HorseOrder::Walk, {}, 3, HorseModel::Stand, 0, 0, 150.0f, true},
    {"gallop", HorseOrder::Gallop, {}, 3, HorseModel::ToGallop, 1, 0, 500.0f, true},
    {"stop", HorseOrder::Stop, {1}, 0, HorseModel::Idle0, 0, 8, 150.0f, false},
    {"rest turn", HorseOrder::RestTurn, {}, 0, HorseModel::Walk, 0, 8, 150.0f, false},
    {"return", HorseOrder::Return, {}, 3, HorseModel::Stand, 0, 8, 150.0f, false},
    {"die", HorseOrder::Die, {26}, 0, HorseModel::DieStanding, 0, 0, 150.0f, false},
    {"not an order", 7, {}, 0, HorseModel::Stand, 0, 8, 150.0f, false},
};

class HorseOrders : public Horse, public testing::WithParamInterface<OrderCase> {};

TEST_P(HorseOrders, MoveTheHorseAndTellALinkedOwner) {
  const OrderCase& c = GetParam();
  Link();
  // The x of 400 differs from the horse's own 50, so comparing the stored destination with it
  // shows whether the order took the point.
  const Vec3 to(400, 30, 0);
  Order(c.code, &to);
  EXPECT_EQ(OwnerCodes(owner->Id), c.toOwner);
  EXPECT_EQ(+horse->MovementMode, c.mode);
  EXPECT_EQ(Model(), c.model);
  EXPECT_EQ(Galloping::Get(*horse), c.galloping);
  EXPECT_EQ(+horse->ControlState, c.controlState);
  EXPECT_FLOAT_EQ(+horse->Speed, c.speed);
  EXPECT_EQ(static_cast<Vec3>(horse->Points[0]).x == 400.0f, c.toPoint);
  if (c.toPoint) {
    EXPECT_FLOAT_EQ(+horse->ArrivalDistance, 7.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Codes, HorseOrders, testing::ValuesIn(kOrders),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                           std::string name = info.param.what;
                           // Test names may hold only letters, digits and underscores, so "tow
                           // fast" becomes "tow_fast".
                           for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                           return name;
                         });

TEST_F(Horse, WalksAndGallopsAtFullPaceAfterTheFirstStrideAndReportsArrival) {
  struct Case {
    int32_t code;
    float pace;
    Codes reports;
  };
  // Towing starts at speed 150 and must reach 650, galloping starts at 500 and must reach 1000.
  // Only the tow is announced with 25; both end with the arrival report, 100.
  for (const Case& c : {Case{HorseOrder::Tow, 650.0f, {25, 100}}, Case{HorseOrder::Gallop, 1000.0f, {100}}}) {
    SCOPED_TRACE(c.code);
    OwnerCalls().clear();
    Link();
    // Measured from where the horse stands now, because the second case begins where the first one
    // ended.
    const Vec3 to(EntityPosition(*horse).x + 600.0f, 0, 0);
    Order(c.code, &to);
    // The event frame is cleared once the first stride is over. The fine step catches the new pace
    // soon after it is set, long before the 600 units are covered.
    RunUntil([&] { return horse->EventFrame == kNoEventFrame; }, 0.001f);
    EXPECT_FLOAT_EQ(+horse->Speed, c.pace);
    EXPECT_EQ(+horse->ControlState, 4);
    Arrive();
    // The horse stops within its arrival distance of 7, and half a unit is allowed on top.
    EXPECT_NEAR(EntityPosition(*horse).x, to.x, 7.5f);
    EXPECT_EQ(OwnerCodes(owner->Id), c.reports);
    EXPECT_EQ(Model(), HorseModel::Stand);
    // Waits until the horse idles again, so that the next order also starts from a standing horse.
    RunUntil([&] { return horse->ControlState == 8 && horse->AnimationOver != nullptr; });
  }
}

TEST_F(Horse, AnOwnerThatSendsItOnAtItsArrivalKeepsItWalking) {
  Link();
  const Vec3 first(200, 0, 0), second(600, 0, 0);
  int arrivals = 0;
  SetOwnerAnswer([&](Entity*, int32_t code) {
    // This order is given from inside the horse's own arrival report. If the horse finished its
    // old walk after reporting, it would wipe out the new one and the second arrival would never
    // come. Only the first arrival is answered, which ends the chain.
    if (code == OwnerReport::Arrived && ++arrivals == 1) Order(HorseOrder::Walk, &second);
  });
  Order(HorseOrder::Walk, &first);
  RunUntil([&] { return arrivals == 2; });
  EXPECT_NEAR(EntityPosition(*horse).x, second.x, 7.5f);
}

TEST_F(Horse, AStopThatTheOwnerPassesBackEndsAfterOneRound) {
  Link();
  SetOwnerAnswer([&](Entity*, int32_t code) {
    // The owner's answer stops the horse again while the first stop is still being handled. The
    // nested stop must not report, or the two would call each other without end; hence exactly one
    // code 1 is expected.
    if (code == OwnerReport::Stop) Order(HorseOrder::Stop);
  });
  Order(HorseOrder::Stop);
  EXPECT_EQ(OwnerCodes(owner->Id), Codes{1});
  EXPECT_EQ(+horse->MovementMode, 0);
}

TEST_F(Horse, WithoutALinkItWalksAloneAndReportsOnlyItsDeath) {
  const Vec3 to(300, 0, 0);
  Order(HorseOrder::Tow, &to);
  Arrive();
  Order(HorseOrder::Stop);
  // A linked owner would have heard 25 for the tow, 100 for the arrival and 1 for the stop. The
  // death report below must come through without the link.
  EXPECT_TRUE(OwnerCodes(owner->Id).empty());
  host.Hurt(horse->Id, 0, 10);
  EXPECT_EQ(OwnerCodes(owner->Id), Codes{OwnerReport::HorseDied});
}

TEST_F(Horse, LoadingLinksAHitchedHorseToItsLivingOwner) {
  const uint32_t horseId = horse->Id, ownerId = owner->Id;
  struct Case {
    const char* what;
    int32_t hitched;
    bool ownerDead;
    bool linked;
  };
  for (const Case& c : {Case{"hitched", 1, false, true}, Case{"owner dead", 1, true, false},
                        Case{"not hitched", 0, false, false}}) {
    SCOPED_TRACE(c.what);
    Hitched::Set(*host.ById(horseId), c.hitched);
    // Written in both directions, since the case after the dead owner needs a living one again.
    host.ById(ownerId)->Dead = c.ownerDead ? 2 : 0;
    // Loading makes new records, so the fixture's horse and owner pointers are stale from here on
    // and only the ids may be used.
    Reload();
    const Entity* loaded = host.ById(horseId);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(OwnerLink::Get(*loaded) == maplib::RefTo(host.ById(ownerId)), c.linked);
    // An unlinked horse must hold exactly kNoEntity; the check before this would also accept a
    // link to some other record.
    EXPECT_EQ(OwnerLink::Get(*loaded) != kNoEntity, c.linked);
  }
}

TEST_F(Horse, EveryTwentySecondHitOfAnyHorseHurtsAndPuffs) {
  Entity* other = HorseOf(*owner);
  int pains = 0;
  for (int hit = 1; hit <= 44; ++hit) {
    host.sounds.clear();
    host.particles.clear();
    // The hits alternate between two horses, so hits 22 and 44 both fall on the second one, which
    // has taken only 11 hits itself by the first of them. That proves one count shared by all
    // horses. Zero damage keeps both alive for all 44.
    host.Hurt((hit % 2 ? horse : other)->Id, 0, 0);
    const bool shows = hit % 22 == 0;
    EXPECT_EQ(host.particles.size(), shows ? 1u : 0u) << hit;
    if (!shows) continue;
    ++pains;
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].pool, 3);
    // A search that may match only at position 0 is a test for a prefix, so the rest of the file
    // name may vary.
    EXPECT_EQ(host.sounds[0].file.rfind("Sound\\hs0", 0), 0u) << host.sounds[0].file;
    EXPECT_EQ(host.particles[0].count, 20);
    const uint32_t hitId = (hit % 2 ? horse : other)->Id;
    EXPECT_FLOAT_EQ(host.particles[0].position.z, EntityPosition(*host.ById(hitId)).z + 15.0f);
  }
  EXPECT_EQ(pains, 2);
}

struct DeathCase {
  const char* what;
  int32_t order;  // what the horse was doing: -1 standing
  int32_t model, eventFrame;
};

TEST_F(Horse, FallsByItsMotionTellsItsOwnerAndIsRemovedHalfASecondLater) {
  const DeathCase cases[] = {
      {"standing", -1, HorseModel::DieStanding, 11},
      {"walking", HorseOrder::Walk, HorseModel::DieWalking, 9},
      {"galloping", HorseOrder::Gallop, HorseModel::DieGalloping, 12},
  };
  for (const DeathCase& c : cases) {
    SCOPED_TRACE(c.what);
    OwnerCalls().clear();
    // Each case needs a fresh horse, because the one before has been removed. The member is
    // replaced since Order and Model work on it.
    horse = HorseOf(*owner);
    const uint32_t id = horse->Id;
    // Far enough that the horse is still under way when it is hit.
    const Vec3 far(EntityPosition(*horse).x + 2000.0f, 0, 0);
    if (c.order >= 0) Order(c.order, &far);
    host.Tick(0.001f);
    // Twelve damage takes the 10 hit points to -2, which kills but stays well above the burst
    // limit, so the record can still be read during the fall.
    host.Hurt(id, 0, 12);
    EXPECT_EQ(+horse->Dead, 2);
    EXPECT_EQ(Model(), c.model);
    EXPECT_EQ(+horse->EventFrame, c.eventFrame);
    EXPECT_EQ(OwnerCodes(owner->Id), Codes{OwnerReport::HorseDied});
    // The cleared animation callback marks the end of the fall, and the half second is counted
    // from there, not from the hit.
    RunUntil([&] { return horse->AnimationOver == nullptr; }, 0.001f);
    const float fallen = Now();
    EXPECT_EQ(horse->Hurt, nullptr);
    EXPECT_EQ(+horse->MovementMode, 0);
    RunUntil([&] { return host.ById(id) == nullptr; });
    EXPECT_NEAR(Now() - fallen, 0.5f, 0.03f);
  }
}

TEST_F(Horse, BurstsBelowMinus599AndStillTellsItsOwner) {
  struct Case {
    int32_t hitPoints;
    bool bursts;
  };
  // The exact boundary: -599 falls, -600 bursts.
  for (const Case& c : {Case{-599, false}, Case{-600, true}}) {
    SCOPED_TRACE(c.hitPoints);
    OwnerCalls().clear();
    horse = HorseOf(*owner);
    const uint32_t id = horse->Id;
    // The damage is worked out to land exactly on the wanted hit points: from 10, 609 gives -599
    // and 610 gives -600. A burst frees the record within this call, so only the id is used
    // afterwards.
    host.Hurt(id, 0, horse->HitPoints - c.hitPoints);
    EXPECT_EQ(host.ById(id) == nullptr, c.bursts);
    EXPECT_EQ(OwnerCodes(owner->Id), Codes{OwnerReport::HorseDied});
  }
}

TEST_F(Horse, ADeadHorseTakesNoOrdersNorDiesTwice) {
  // Damage equal to the hit points is enough: a horse at exactly 0 is dead.
  host.Hurt(horse->Id, 0, 10);
  OwnerCalls().clear();
  const Vec3 to(500, 0, 0);
  Order(HorseOrder::Walk, &to);
  EXPECT_EQ(+horse->MovementMode, 0);
  EXPECT_NE(static_cast<Vec3>(horse->Points[0]).x, 500.0f);
  // No tick runs between the two readings of the frame, so any difference would mean that the
  // second hit disturbed the fall.
  const int32_t frame = horse->Frame;
  host.Hurt(horse->Id, 0, 10);
  EXPECT_TRUE(OwnerCodes(owner->Id).empty()) << "no second report";
  EXPECT_EQ(+horse->Frame, frame);
}

TEST_F(Horse, TurnsToItsRestFacingThenIdles) {
  horse->Points[kRestFacing] = Vec3(0.0f, 1.0f, 0.0f);
  // Born leaves the progress at 1, which would satisfy the final check without any turn.
  TurnProgress::Set(*horse, 0.0f);  // as a walk leaves it
  Order(HorseOrder::RestTurn);
  RunUntil([&] { return horse->AnimationOver != nullptr; }, 0.001f);
  EXPECT_GE(TurnProgress::Get(*horse), 0.9848f);
  EXPECT_GT(horse->Transform.m[1], 0.95f) << "facing the rest direction";
  EXPECT_EQ(+horse->ControlState, 8);
}

}  // namespace
}  // namespace gunteam_test
