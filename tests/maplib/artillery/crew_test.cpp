// The gun crew: close combat (approach, strike, guns never taken), hits,
// death and its report, the trail holder without a gun, the model sets by
// squad and mission rule, and a task's return point.
#include "maplib/GunCrew.h"
#include "tests/maplib/artillery/ArtilleryWorld.h"

namespace artillery_test {
namespace {

using maplib::CrewCode;
using maplib::gun_crew::kHandlers;
using namespace maplib::crew;

// Positions in the crew's Think row, compared with what ThinkOf finds in kHandlers; kStrokeOver
// below is one in the AnimationOver row. Both must follow the order of those rows.
constexpr int32_t kFightThink = 3, kIdleThink = 2;
constexpr int32_t kStrokeOver = 2;

class CrewTest : public ArtilleryWorld {
 protected:
  // A lone crew member of squad 0 at the origin facing +x, told to fight.
  Entity* Fighter() {
    Entity* m = CrewMember(0, {0, 0, 0});
    maplib::SendCommand(nullptr, m, CrewCode::CloseCombat);
    return m;
  }
};

struct ReachCase {
  float x;         // the enemy at (x, 0, 0)
  bool strikes;    // at once (faced) or walks at it
};

class CloseCombatReach : public CrewTest, public testing::WithParamInterface<ReachCase> {};

TEST_P(CloseCombatReach, ApproachesFrom41AndStrikesAt40) {
  Entity* m = Fighter();
  Entity* enemy = Thing(20, {GetParam().x, 0, 0});
  // The fight chooses its target in one step and acts on it in a later one, so the test waits for
  // the choice and then lets the clock reach the next step.
  ASSERT_TRUE(Run([&] { return m->TargetId == enemy->Id; }, 100));
  host.Tick(0.006f);
  host.Tick(kStep);  // the next fight step is due
  if (GetParam().strikes) {
    EXPECT_EQ(AnimationOverOf(m, kHandlers), kStrokeOver);
    const std::string model = ModelOf(m);
    EXPECT_TRUE(model == "canon_handler\\ra_a1.mdl" || model == "canon_handler\\ra_a2.mdl") << model;
    // While the stroke plays no think is set: the AnimationOver handler takes the fight on when
    // the animation ends.
    EXPECT_EQ(m->Think, nullptr);
  } else {
    EXPECT_EQ(+m->MovementMode, MovementMode::Walk);
    EXPECT_EQ(+m->TargetKind, TargetKind::ToEntity);
  }
  EXPECT_EQ(+m->MoveFlags, kMoveStopAtEnemy);
}

// The two cases pin the edge: 40 still counts as within reach of a stroke, 41 does not.
INSTANTIATE_TEST_SUITE_P(Crew, CloseCombatReach, testing::Values(ReachCase{41.0f, false}, ReachCase{40.0f, true}));

TEST_F(CrewTest, TurnsToAnEnemyBehindBeforeItStrikes) {
  Entity* m = Fighter();
  Thing(20, {-30, 0, 0});
  ASSERT_TRUE(Run([&] { return m->AnimationOver != nullptr && AnimationOverOf(m, kHandlers) == kStrokeOver; }, 200));
  // m[0] is the x part of the facing: 1 at the start, -1 when looking straight at the enemy. The
  // stroke may begin only when it is below -0.98, which is within about 11 degrees.
  EXPECT_LT(m->Transform.m[0], -0.98f);
}

TEST_F(CrewTest, AStrokeHurtsTheTargetAndTheFightGoesOn) {
  Entity* m = Fighter();
  Entity* enemy = Thing(20, {30, 0, 0});
  ASSERT_TRUE(Run([&] { return !host.hurts.empty(); }, 2000));
  EXPECT_EQ(host.hurts[0].target, +enemy->Id);
  EXPECT_EQ(host.hurts[0].attacker, +m->Id);
  // A stroke may cost anything from 0 to 7, so the test asks that it was dealt and not that it did
  // harm.
  EXPECT_GE(host.hurts[0].damage, 0);
  EXPECT_LE(host.hurts[0].damage, 7);
  ASSERT_FALSE(host.sounds.empty());
  EXPECT_TRUE(host.sounds.back().file == "sound\\rh01.wav" || host.sounds.back().file == "sound\\rh02.wav");
  EXPECT_EQ(ThinkOf(m, kHandlers), kFightThink);
}

TEST_F(CrewTest, AnEnemyGunIsNeverAFightTarget) {
  Entity* m = Fighter();
  Thing(20, {20, 0, 0}, EntityKind::Unit, 30);  // a gun, nearest
  // Farther away than the gun, so only the search's refusal of guns can make this one the target.
  Entity* soldier = Thing(20, {70, 0, 0});
  ASSERT_TRUE(Run([&] { return m->TargetId != kNone; }, 100));
  EXPECT_EQ(+m->TargetId, +soldier->Id);
}

TEST_F(CrewTest, WithATargetOnlyTheEnemyWithin30AfterAGunIsWeighed) {
  Entity* m = Fighter();
  Thing(20, {10, 0, 0}, EntityKind::Unit, 30);  // the first enemy by id, a gun
  // 38 lies between the 30 of the rule and the 40 of a stroke: the member takes this enemy without
  // walking, so the distances below stay as written.
  Entity* held = Thing(20, {38, 0, 0});  // struck where the member stands
  ASSERT_TRUE(Run([&] { return m->TargetId == held->Id; }, 100));
  Thing(20, {-32, 0, 0});  // nearer than the target, but beyond 30
  // Long ticks let the fight look round again, so an unchanged target shows a refusal and not a
  // lack of chances.
  for (int i = 0; i < 3; ++i) host.Tick(0.05f);
  EXPECT_EQ(+m->TargetId, +held->Id);
  Entity* within30 = Thing(20, {-25, 0, 0});
  for (int i = 0; i < 3; ++i) host.Tick(0.05f);
  EXPECT_EQ(+m->TargetId, +within30->Id);
}

TEST_F(CrewTest, NoEnemyLeftSendsTheFighterBackToItsStandPoint) {
  Entity* m = Fighter();
  Entity* enemy = Thing(20, {60, 0, 0});
  ASSERT_TRUE(Run([&] { return m->TargetId == enemy->Id; }, 100));
  host.Destroy(enemy->Id);
  // The member may still be walking at the enemy. Stopping it here means that the Walk seen below
  // comes from the order to go back.
  m->MovementMode = MovementMode::Still;
  ASSERT_TRUE(Run([&] { return m->TargetId == kNone; }, 200));
  EXPECT_EQ(+m->MovementMode, MovementMode::Walk);
  EXPECT_EQ(static_cast<Vec3>(m->Points[0]).x, 0.0f);
}

// ---- Hits ----

struct HitCase {
  int32_t damage;
  int8_t armour;
  int32_t hitPoints;  // after the hit
  bool puff;
};

class CrewHits : public CrewTest, public testing::WithParamInterface<HitCase> {};

TEST_P(CrewHits, LoseHitPointsThroughTheirArmour) {
  Entity* m = CrewMember(0, {0, 0, 0});
  Armour::Set(*m, GetParam().armour);
  // Leaves only the puff of the hit below to be counted.
  host.particles.clear();
  host.Hurt(m->Id, kNone, GetParam().damage);
  EXPECT_EQ(+m->HitPoints, GetParam().hitPoints);
  EXPECT_EQ(host.particles.size(), GetParam().puff ? 1u : 0u);
}

// A member starts with 10 hit points. Armour 100 still lets 1 of the 4 points through (10 to 9),
// armour -1 lets all 4 through (10 to 6), and a hit of 0 costs nothing and raises no puff.
INSTANTIATE_TEST_SUITE_P(Crew, CrewHits,
                         testing::Values(HitCase{0, 15, 10, false}, HitCase{1, 15, 9, true},
                                         HitCase{4, 100, 9, true}, HitCase{4, -1, 6, true}));

TEST_F(CrewTest, InCloseCombatAShotTurnsTheMemberOnItsOwner) {
  Entity* m = Fighter();
  Entity* gun = Thing(20, {900, 0, 0}, EntityKind::Unit, 30);
  Entity* shot = Thing(20, {5, 0, 0}, EntityKind::Shot);
  shot->RelatedId = gun->Id;
  host.Tick(kStep);
  host.Hurt(m->Id, shot->Id, 2);
  // The owner comes from the shot's RelatedId. It becomes the target although it is a gun 900
  // away, which the fighter's own search would pass over: the answer to a hit does not apply that
  // rule.
  EXPECT_EQ(+m->TargetId, +gun->Id);
  EXPECT_EQ(ThinkOf(m, kHandlers), kFightThink);
}

TEST_F(CrewTest, DeathReportsToTheGunAndRemovesTheBody) {
  Entity* gun = Gun(0);
  Entity* m = Crew(gun, 2);
  const uint32_t id = m->Id;
  // Drops the sounds of the set-up, so that sounds[0] below is the cry.
  ClearRecords();
  host.Hurt(id, kNone, 50);
  EXPECT_EQ(+m->Dead, 2);
  ASSERT_FALSE(host.sounds.empty());
  EXPECT_EQ(host.sounds[0].file.find("sound\\am"), std::string::npos);  // a cry, 9 to 15
  EXPECT_EQ(host.sounds[0].pool, 3);
  ASSERT_TRUE(Run([&] { return maplib::gun::CrewLeft::Get(*gun) == 3.0f; }, 500));
  // The gun's count has gone from 4 to 3 while the body is still in the world; its removal is a
  // later step.
  EXPECT_NE(host.ById(id), nullptr);
  ASSERT_TRUE(Run([&] { return host.ById(id) == nullptr; }, 500));
  EXPECT_NEAR(host.gameTime, 0.11f + 0.5f, 0.05f);
}

// A man in close combat who is hit again while he falls neither gets up to
// fight on nor escapes the count: his gun still hears of his death.
TEST_F(CrewTest, AHitWhileDyingInCloseCombatChangesNothing) {
  Entity* gun = Gun(0);
  Entity* m = Crew(gun, 2);
  maplib::SendCommand(nullptr, m, CrewCode::CloseCombat);
  Thing(20, {30, 0, 0});
  const uint32_t id = m->Id;
  host.Tick(kStep);
  host.Hurt(id, kNone, 50);
  host.Hurt(id, kNone, 5);
  // A hit in close combat otherwise leaves the fight think set, as the shot test above shows. Here
  // the slot must stay empty while the member falls.
  EXPECT_EQ(m->Think, nullptr);
  ASSERT_TRUE(Run([&] { return maplib::gun::CrewLeft::Get(*gun) == 3.0f; }, 500));
  ASSERT_TRUE(Run([&] { return host.ById(id) == nullptr; }, 500));
}

TEST_F(CrewTest, ATrailHolderWhoseGunIsGoneStandsAndIdles) {
  Entity* gun = Gun(0);
  Entity* target = Thing(20, {600, 0, 0});
  // Deployed and unlimbered by hand, which spares the test the walk-out of the crew and the horse.
  gun->ControlState = 2;
  maplib::gun::Limbered::Set(*gun, 0);
  FireAt(gun, target);
  Entity* m = Crew(gun, 1);
  ASSERT_TRUE(Run([&] { return ThinkOf(m, kHandlers) == 6; }, 5000));  // holding the trail
  host.Destroy(gun->Id);
  host.Tick(kStep);
  // Taken after the first tick without the gun. The 20 ticks that follow must leave x and y
  // exactly equal, so the holder no longer takes its place from the trail.
  const Vec3 at = EntityPosition(*m);
  for (int i = 0; i < 20; ++i) host.Tick(kStep);
  EXPECT_EQ(EntityPosition(*m).x, at.x);
  EXPECT_EQ(EntityPosition(*m).y, at.y);
  EXPECT_EQ(+m->MovementMode, MovementMode::Still);
  EXPECT_NE(ThinkOf(m, kHandlers), 6);
}

TEST_F(CrewTest, ATaskEndsWithAWalkToItsReturnPoint) {
  Entity* m = CrewMember(0, {0, 0, 0});
  const Vec3 facing(1, 0, 0), place(20, 0, 0);
  maplib::SendCommand(nullptr, m, CrewCode::LoadStep2, reinterpret_cast<intptr_t>(&facing),
                      reinterpret_cast<intptr_t>(&place));
  // 30 along the facing and 55 along it turned clockwise, from the place.
  const Vec3 back = m->Points[1];
  // From the place (20, 0) with facing (1, 0): 20 + 30 gives x 50, and the facing turned
  // clockwise, (0, -1), times 55 gives y -55.
  EXPECT_NEAR(back.x, 50.0f, 1e-4f);
  EXPECT_NEAR(back.y, -55.0f, 1e-4f);
  // Points[0] is where the present walk leads. The loading place has y 0, so a y below -50 tells
  // the walk back from the walk out.
  ASSERT_TRUE(Run([&] { return m->MovementMode == MovementMode::Walk &&
                               static_cast<Vec3>(m->Points[0]).y < -50.0f; }, 5000));
  // No gun in the squad: the report reached nobody.
  for (const Sent& s : SentMessages()) {
    // The report carries the same code as the order for the step, so the sender tells the two
    // apart.
    if (s.from == m->Id && s.code == 21) EXPECT_FALSE(s.delivered);
  }
}

// ---- Model sets ----

struct BaseCase {
  maplib::CrewSets sets;
  int32_t squad;
  int8_t base;
};

class ModelBases : public CrewTest, public testing::WithParamInterface<BaseCase> {};

TEST_P(ModelBases, FollowTheMissionsRule) {
  // Must come before the member is made, because its birth reads the rule to choose the base.
  gRules.crewSets = GetParam().sets;
  Entity* m = CrewMember(GetParam().squad, {0, 0, 0});
  EXPECT_EQ(ModelBase::Get(*m), GetParam().base);
  EXPECT_EQ(ModelOf(m), maplib::gun_crew::kModels[GetParam().base + 2]);
}

// The sets start 17 models apart: 0, 17 and 34. Squad 29 takes the last set the mission has, so it
// moves from 34 to 17 to 0 as the rule goes from Three to Two to One.
INSTANTIATE_TEST_SUITE_P(Crew, ModelBases,
                         testing::Values(BaseCase{maplib::CrewSets::Three, 29, 34},
                                         BaseCase{maplib::CrewSets::Three, 20, 17},
                                         BaseCase{maplib::CrewSets::Three, 14, 0},
                                         BaseCase{maplib::CrewSets::Two, 29, 17},
                                         BaseCase{maplib::CrewSets::One, 29, 0}));

TEST_F(CrewTest, LoadChoosesTheSetAgainWhereTheMissionSaysSo) {
  for (bool again : {false, true}) {
    gRules.crewLoadSetsBase = again;
    gRules.crewSets = maplib::CrewSets::Three;
    Entity* m = CrewMember(29, {0, 0, 0});
    // Squad 29 gets 34 under Three and 17 under Two, so a 0 after loading can only be the saved
    // value.
    ModelBase::Set(*m, 0);
    fakehost::MemoryStream stream;
    m->Save(m, stream.handle());
    // Changed between saving and loading: the 17 expected below shows that the choice follows the
    // rule in force at the load.
    gRules.crewSets = maplib::CrewSets::Two;
    stream.Rewind();
    kHandlers.Load.functions[0](m, stream.handle());  // a born member has no Load slot
    EXPECT_EQ(ModelBase::Get(*m), again ? 17 : 0);
  }
}

TEST_F(CrewTest, AModelIndexPastTheListIsLoggedAndTakesTheFirst) {
  Entity* m = CrewMember(0, {0, 0, 0});
  ModelBase::Set(*m, 50);
  host.log.clear();
  // Stop asks for the standing model, 2 past the base: 50 + 2 is the 52 in the log. The order
  // still runs to its end, and the member idles with the first model.
  maplib::SendCommand(nullptr, m, CrewCode::Stop);
  EXPECT_EQ(ModelOf(m), maplib::gun_crew::kModels[0]);
  EXPECT_NE(host.LogText().find("model index 52"), std::string::npos) << host.LogText();
  EXPECT_EQ(ThinkOf(m, kHandlers), kIdleThink);
}

}  // namespace
}  // namespace artillery_test
