// The shots: what Born leaves for the host's flight, a ball's ground
// contacts and hits, a canister or shell spent on the ground and still
// bursting, the bursts with their radii, damages, particles and sounds, the
// records a burst never hurts, and a shot's fuse across a save.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/maplib/gunteam/TeamWorld.h"

namespace gunteam_test {
namespace {

namespace shots = maplib::projectile;

// Places shots that the tests then drive in two ways: by calling Touch or Think directly for one
// exact event, or by running ticks and letting the host fly them.
class Projectiles : public TeamWorld {
 protected:
  // A shot as a gun of `squad` leaves it: placed, then owned.
  Entity* Shot(const char* program, Vec3 at, uint32_t owner = 0, int32_t squad = 3) {
    Entity* e = host.Place(program, [&](Entity& r) {
      maplib_test::PlaceAt(r, at, Vec3(1, 0, 0));
      r.Velocity = Vec3(10.0f, 0.0f, -2.0f);
      r.UnitClass = 50;
    });
    EXPECT_NE(e, nullptr) << program;
    // Squad and owner are written only after Place has returned, so nothing that runs during
    // placing can rely on them.
    e->Group = static_cast<uint32_t>(squad);
    e->RelatedId = owner;
    return e;
  }
};

// The fuse is a range, not one value, and a start of -1 means that the shot must have no Think at
// all.
struct BornCase {
  const char* program;
  double fuseFrom, fuseTo;  // the burst's delay, -1 for none
  bool shellFrames;
};

TEST_F(Projectiles, BornLeavesABallisticShotWithItsFuse) {
  const BornCase cases[] = {
      {"ball", -1.0, -1.0, false},
      {"BuckShot", 0.17, 0.37, false},
      {"Grenade", 0.28, 0.331, true},
  };
  for (const BornCase& c : cases) {
    SCOPED_TRACE(c.program);
    Entity* e = Shot(c.program, {0, 0, 50});
    EXPECT_STREQ(e->ProgramName, c.program);
    EXPECT_EQ(+e->Kind, EntityKind::Shot);
    EXPECT_EQ(+e->Category, 5);
    EXPECT_STREQ(e->ModelName, "ball\\ball.mdl");
    EXPECT_EQ(+e->MovementMode, MovementMode::Ballistic);
    EXPECT_EQ(+e->MoveFlags, 56u);
    EXPECT_NE(e->CollisionFlags & 128u, 0u);
    EXPECT_NE(e->Touch, nullptr);
    EXPECT_EQ(static_cast<Vec3>(e->Velocity).x, 10.0f) << "the gun's velocity is kept";
    if (c.fuseFrom < 0) {
      EXPECT_EQ(e->Think, nullptr);
    } else {
      ASSERT_NE(e->Think, nullptr);
      // The small margin absorbs rounding, since the delay is recovered by subtracting two clock
      // values.
      EXPECT_GE(e->NextThink - Now(), c.fuseFrom - 1e-4);
      EXPECT_LE(e->NextThink - Now(), c.fuseTo + 1e-4);
    }
    if (c.shellFrames) {
      EXPECT_EQ(+e->EventFrame, -1);
      EXPECT_FLOAT_EQ(+e->FrameSeconds, 0.01f);
    }
  }
}

TEST_F(Projectiles, ABallSlowsAtEachGroundContactAndGoesTwoSecondsAfterTheFirst) {
  Entity* ball = Shot("ball", {0, 0, 0.1f});
  const uint32_t id = ball->Id;
  ball->Velocity = Vec3(100.0f, 0.0f, 10.0f);
  // A null second argument stands for contact with the ground. The result must be nonzero on each
  // contact.
  EXPECT_NE(ball->Touch(ball, nullptr), 0);
  const float removal = ball->NextThink;
  EXPECT_FLOAT_EQ(removal, Now() + 2.0f);
  // Each contact keeps three tenths of the speed: 100 becomes 30, then 9. The upward part goes
  // from 10 to 0.9 over the two contacts.
  EXPECT_FLOAT_EQ(static_cast<Vec3>(ball->Velocity).x, 30.0f);
  // One second passes between the contacts, so a removal time set anew by the second one would
  // differ from the first by a full second and show up.
  host.gameTime += 1.0f;
  EXPECT_NE(ball->Touch(ball, nullptr), 0);
  EXPECT_FLOAT_EQ(static_cast<Vec3>(ball->Velocity).x, 9.0f);
  EXPECT_FLOAT_EQ(static_cast<Vec3>(ball->Velocity).z, 0.9f);
  EXPECT_EQ(+ball->NextThink, removal) << "the second contact keeps the first's removal";
  EXPECT_EQ(+ball->Kind, EntityKind::Shot) << "a ball rolling on still hits";

  ball->Velocity = Vec3(0.0f, 0.0f, 0.0f);
  // Stopping the flight prevents further contacts, leaving only the removal time to end the ball.
  ball->MovementMode = MovementMode::Still;
  // This brings the clock to 1.5 seconds after the first contact, when the ball must still exist.
  host.Tick(0.5f);
  EXPECT_NE(host.ById(id), nullptr);
  RunUntil([&] { return host.ById(id) == nullptr; });
  EXPECT_GE(Now(), removal);
  EXPECT_LE(Now(), removal + 0.03f);
  EXPECT_TRUE(host.hurts.empty());
}

TEST_F(Projectiles, AShotHurtsTheLivingItMeetsAndPassesTheDead) {
  struct Case {
    const char* program;
    int32_t damage;
  };
  // A direct hit by a canister or shell does 59, more than either can do by bursting, so the two
  // kinds of damage cannot be confused.
  for (const Case& c : {Case{"ball", 50}, Case{"BuckShot", 59}, Case{"Grenade", 59}}) {
    SCOPED_TRACE(c.program);
    host.hurts.clear();
    Entity* shot = Shot(c.program, {0, 0, 20});
    Entity* living = Thing(EntityKind::Unit, 20, {0, 0, 0});
    Entity* dead = Thing(EntityKind::Unit, 20, {0, 0, 0});
    dead->Dead = 2;
    EXPECT_NE(shot->Touch(shot, living), 0) << "the shot flies on";
    // The dead unit lies at the same place as the living one, and touching it must add no second
    // hurt to the list.
    EXPECT_NE(shot->Touch(shot, dead), 0);
    ASSERT_EQ(host.hurts.size(), 1u);
    EXPECT_EQ(host.hurts[0].target, +living->Id);
    // The attacker on record is the shot itself, not the gun that owns it.
    EXPECT_EQ(host.hurts[0].attacker, +shot->Id);
    EXPECT_EQ(host.hurts[0].damage, c.damage);
    EXPECT_EQ(+shot->Kind, EntityKind::Shot);
  }
}

TEST_F(Projectiles, ACanisterOnTheGroundIsSpentYetBurstsOnTime) {
  Entity* canister = Shot("BuckShot", {0, 0, 0.1f});
  const uint32_t id = canister->Id;
  // Kept to show that ground contact leaves the burst time alone, whereas a ball gets its removal
  // time from that contact.
  const float fuse = canister->NextThink;
  // At 50 units it is inside the canister's radius of 100, so the single hurt expected at the end
  // can come only from the burst.
  Entity* near = Thing(EntityKind::Unit, 20, {50, 0, 0});
  EXPECT_NE(canister->Touch(canister, nullptr), 0);
  EXPECT_EQ(+canister->Kind, EntityKind::SpentShot);
  EXPECT_FLOAT_EQ(static_cast<Vec3>(canister->Velocity).x, 3.0f);
  EXPECT_EQ(+canister->NextThink, fuse);
  canister->MovementMode = MovementMode::Still;
  RunUntil([&] { return host.ById(id) == nullptr; }, 0.005f);
  EXPECT_GE(Now(), fuse);
  ASSERT_EQ(host.hurts.size(), 1u);
  EXPECT_EQ(host.hurts[0].target, +near->Id);
}

// What each burst emits, in order: count, sprite cell, emitter, end rule
// and threshold, speed, spread.
struct Emitted {
  int32_t count, cell, emitter, endRule;
  float threshold, speed, spread;
};

struct BurstCase {
  const char* program;
  float radius;
  int32_t damageFrom, damageTo;  // both included
  std::vector<Emitted> presets;
};

// A canister must do 10 to 39 damage within 100 units and emit two presets; a shell must do 39 to
// 58 within 200 and emit three.
const BurstCase kBursts[] = {
    {"BuckShot", 100.0f, 10, 39, {{250, 6, 0, 1, 50.0f, 0.1f, 3.14f}, {60, 5, 2, 5, 10.0f, 0.02f, 3.14f}}},
    {"Grenade", 200.0f, 39, 58,
     {{250, 6, 0, 1, 90.0f, 4.4f, 3.14f}, {250, 6, 0, 1, 90.0f, 6.6f, 1.0f}, {90, 5, 2, 5, 10.0f, 0.2f, 3.14f}}},
};

class Burst : public Projectiles, public testing::WithParamInterface<BurstCase> {};

TEST_P(Burst, HurtsEveryLivingRecordWithASideInItsRadius) {
  const BurstCase& c = GetParam();
  // The gun stands 300 units away, outside both radii, so it never counts among the hurt.
  Entity* gun = Owner(3, {-300, 0, 0});
  Entity* shot = Shot(c.program, {0, 0, 30}, gun->Id);
  const uint32_t shotId = shot->Id;
  // Copied now because the burst removes the shot, and each preset must have been emitted at
  // exactly this transform.
  const Matrix4 at = shot->Transform;
  // With the shot at height 30, the straight line to this point is about 103.9 for a radius of
  // 100. The enemy is hurt only if the radius is not measured to that point in all three
  // dimensions.
  Entity* enemy = Thing(EntityKind::Unit, 20, {c.radius - 0.5f, 0, 0});
  // Shares the shot's squad and must be hurt all the same: a burst does not spare its own side.
  Entity* friendly = Thing(EntityKind::Unit, 3, {0, c.radius - 0.5f, 0});
  Entity* building = Thing(EntityKind::Building, 0, {0, -10, 0});
  Entity* beyond = Thing(EntityKind::Unit, 20, {c.radius + 1.0f, 0, 0});
  Entity* dead = Thing(EntityKind::Unit, 20, {10, 0, 0});
  dead->Dead = 2;
  Entity* sideless = Thing(EntityKind::Unit, 20, {10, 10, 0}, 0);
  Entity* tree = Thing(EntityKind::Tree, 0, {5, 0, 0});
  // A tick of zero length runs the host once without moving the clock, so the fuse cannot go off
  // before the direct call.
  host.Tick(0.0f);

  shot->Think(shot);

  EXPECT_EQ(host.ById(shotId), nullptr) << "the burst removes the shot";
  std::vector<uint32_t> hurt;
  for (const fakehost::HurtCall& h : host.hurts) {
    hurt.push_back(h.target);
    EXPECT_EQ(h.attacker, shotId);
    EXPECT_GE(h.damage, c.damageFrom);
    EXPECT_LE(h.damage, c.damageTo);
  }
  // Comparing whole lists checks the order too: the records are hurt in the order in which they
  // were placed, and none twice.
  EXPECT_EQ(hurt, (std::vector<uint32_t>{enemy->Id, friendly->Id, building->Id}));
  (void)beyond, (void)dead, (void)sideless, (void)tree;

  ASSERT_EQ(host.presets.size(), c.presets.size());
  for (size_t i = 0; i < c.presets.size(); ++i) {
    SCOPED_TRACE(i);
    const ParticlePreset& p = host.presets[i].preset;
    const Emitted& e = c.presets[i];
    EXPECT_EQ(p.count, e.count);
    EXPECT_EQ(p.textureCell, e.cell);
    EXPECT_EQ(p.emitter, e.emitter);
    EXPECT_EQ(p.endMode, e.endRule);
    EXPECT_FLOAT_EQ(p.limit, e.threshold);
    EXPECT_FLOAT_EQ(p.speed, e.speed);
    EXPECT_FLOAT_EQ(p.spread, e.spread);
    EXPECT_FLOAT_EQ(p.direction.z, 1.0f);
    EXPECT_EQ(std::memcmp(host.presets[i].transform.m, at.m, sizeof at.m), 0) << "at the shot";
  }
  ASSERT_EQ(host.sounds.size(), 1u);
  EXPECT_EQ(host.sounds[0].pool, 1);
  EXPECT_EQ(host.sounds[0].file.rfind("sound\\exp0", 0), 0u) << host.sounds[0].file;
}

TEST_P(Burst, WithNobodyNearOnlyShowsSoundsAndGoes) {
  const BurstCase& c = GetParam();
  Entity* shot = Shot(c.program, {0, 0, 30});
  const uint32_t id = shot->Id;
  Thing(EntityKind::Unit, 20, {c.radius + 50.0f, 0, 0});
  host.Tick(0.0f);
  shot->Think(shot);
  EXPECT_TRUE(host.hurts.empty());
  EXPECT_EQ(host.presets.size(), c.presets.size());
  EXPECT_EQ(host.sounds.size(), 1u);
  // The shot must be destroyed exactly once, and nothing else with it.
  EXPECT_EQ(host.destroyed, std::vector<uint32_t>{id});
}

INSTANTIATE_TEST_SUITE_P(Shots, Burst, testing::ValuesIn(kBursts),
                         [](const testing::TestParamInfo<BurstCase>& info) { return std::string(info.param.program); });

TEST(ShellSecondFlash, IsTheFlashInGreenFasterHeavierLargerAndNarrower) {
  const ParticlePreset p = shots::ShellSecondFlash();
  EXPECT_FLOAT_EQ(p.colour.x, 0.0f);
  EXPECT_FLOAT_EQ(p.colour.y, 255.0f);
  EXPECT_FLOAT_EQ(p.colour.z, 0.0f);
  EXPECT_FLOAT_EQ(p.fall, 0.9f);
  EXPECT_FLOAT_EQ(p.size, 0.9f);
  // The second flash differs in look and motion but keeps the particle count of the first.
  EXPECT_EQ(p.count, shots::kShellFlash.count);
}

TEST_F(Projectiles, ABurstThatBlowsARecordApartGoesOnPastIt) {
  // A record whose Hurt removes it at once (a horse torn apart).
  Entity* shot = Shot("Grenade", {0, 0, 30});
  Entity* horse = host.Place("mighty_horse", [](Entity& r) { maplib_test::PlaceAt(r, {20, 0, 0}, {1, 0, 0}); });
  // Already below the burst limit of -599, so whatever damage the shell does tears the horse apart
  // at once.
  horse->HitPoints = -700;
  const uint32_t horseId = horse->Id;  // the record is freed by the burst
  // Placed after the horse, so the burst reaches it only if its walk over the records survives the
  // removal of the one it has just hurt.
  Entity* behind = Thing(EntityKind::Unit, 20, {30, 0, 0});
  host.Tick(0.0f);
  shot->Think(shot);
  EXPECT_EQ(host.ById(horseId), nullptr);
  ASSERT_EQ(host.hurts.size(), 2u);
  EXPECT_EQ(host.hurts[1].target, +behind->Id);
}

TEST_F(Projectiles, ASavedShotKeepsItsFuseAndItsBurst) {
  Entity* shot = Shot("BuckShot", {0, 0, 30});
  const uint32_t id = shot->Id;
  const float left = shot->NextThink - Now();
  Reload();
  Entity* loaded = host.ById(id);
  ASSERT_NE(loaded, nullptr);
  // The time left is compared, not the absolute time, so the check holds whatever the clock reads
  // after loading.
  EXPECT_NEAR(loaded->NextThink - Now(), left, 1e-3);
  EXPECT_NE(loaded->Touch, nullptr);
  // Keeps the loaded shot in the air, so that its fuse alone ends it.
  loaded->MovementMode = MovementMode::Still;
  RunUntil([&] { return host.ById(id) == nullptr; }, 0.01f, 100);
  // Two presets are what a canister emits, which shows that the loaded shot really burst and was
  // not merely removed.
  EXPECT_EQ(host.presets.size(), 2u);
}

TEST_F(Projectiles, AFiredBallPassesItsGunHitsWhatItMeetsAndRollsOut) {
  Entity* gun = Owner(3, {0, 0, 0});
  Entity* target = Thing(EntityKind::Unit, 20, {60, 0, 0});
  host.SetHitVolume(gun->Id, 20.0f, 40.0f);
  host.SetHitVolume(target->Id, 10.0f, 40.0f);
  // The ball starts only 5 units from its gun, so the host's flight would strike the gun first if
  // a shot did not pass its owner.
  Entity* ball = Shot("ball", {5, 0, 30}, gun->Id);
  ball->Velocity = Vec3(20.0f, 0.0f, 0.0f);
  const uint32_t id = ball->Id;
  host.Tick(0.0f);
  RunUntil([&] { return host.ById(id) == nullptr; }, 0.01f, 2000);
  // The number of hits is left open, since the ball flies on through what it meets and may touch
  // the target more than once.
  ASSERT_FALSE(host.hurts.empty());
  for (const fakehost::HurtCall& h : host.hurts) {
    EXPECT_EQ(h.target, +target->Id) << "never its own gun";
    EXPECT_EQ(h.damage, 50);
  }
}

}  // namespace
}  // namespace gunteam_test
