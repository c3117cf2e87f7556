// What a soldier's attacks do and what a hit does to it: volley damage by
// program and distance, bayonet damage by profile, the armour, the
// particles of every 22nd hit of a program, and whom a hit soldier turns on
// or reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

#include "maplib/EntityKit.h"
#include "tests/maplib/infantry/InfantryWorld.h"

namespace infantry_test {
namespace {

using namespace maplib::trooper;
using P = InfantryProgram;

class DamageWorld : public InfantryWorld {
 protected:
  // An attacker whose attack animation has reached its event frame.
  Entity* Attacker(P program, int32_t eventFrame, float aimDistance) {
    Entity* s = Soldier(program, 0);
    Entity* t = Soldier(P::Trooperf, 15, {aimDistance, 0, 0});
    t->HitPoints = 100000;  // it stands through every blow
    Engage(s, t);
    s->EventFrame = eventFrame;
    AimDistance::Set(*s, aimDistance);
    s->AnimationOver = CodeOf(program).handlers.attackOver;
    return s;
  }
};

TEST_F(DamageWorld, VolleyDamageFallsWithTheDistance) {
  struct Case {
    P program;
    float aim;
    int32_t damage;
  };
  const Case cases[] = {
      {P::Eger, 250, 27},        {P::Egerus, 250, 32},      {P::StpeterMob, 250, 3},  {P::Jagger, 250, 26},
      {P::Egerpr, 0, 50},        {P::Egerus, 499, 0},       {P::Trooperf, 0, 24},     {P::Trooperf, 150, 12},
      {P::Trooperf, 299, 0},     {P::Trooperf, 300, 0},     {P::Trooperf, 450, 0},    {P::Trooperus, 150, 10},
      {P::Trooperlit, 150, 13},  {P::CharDragun, 100, 17},  {P::Grenader, 150, 12},    {P::StpeterMob, 120, 13},
  };
  for (const Case& c : cases) {
    Entity* s = Attacker(c.program, 11, c.aim);
    const uint32_t target = s->TargetId;
    host.hurts.clear();
    host.sounds.clear();
    s->AnimationOver(s);
    ASSERT_EQ(host.hurts.size(), 1u);
    EXPECT_EQ(host.hurts[0].damage, c.damage) << NameOf(c.program) << " at " << c.aim;
    EXPECT_EQ(host.hurts[0].target, target);
    EXPECT_EQ(host.hurts[0].attacker, +s->Id);
    ASSERT_EQ(host.sounds.size(), 1u);
    EXPECT_EQ(host.sounds[0].pool, 1);
    EXPECT_TRUE(host.sounds[0].file >= "sound\\sh01.wav" && host.sounds[0].file <= "sound\\sh07.wav");
    EXPECT_EQ(LastVolleyTime::Get(*s), Now());
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + ProfileOf(c.program).volleyPause);
    EXPECT_EQ(s->Think, CodeOf(c.program).handlers.combatThink);
    EXPECT_EQ(s->AnimationOver, nullptr);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    EXPECT_EQ(ModelIndex(*s, c.program), 3);
  }
}

TEST_F(DamageWorld, BayonetDamageSpansEachProfile) {
  for (P program : AllPrograms()) {
    Entity* s = Attacker(program, 18, 30);
    int32_t least = INT_MAX, greatest = INT_MIN;
    host.hurts.clear();
    host.sounds.clear();
    for (int i = 0; i < 600; ++i) {
      s->AnimationOver = CodeOf(program).handlers.attackOver;
      s->AnimationOver(s);
      least = std::min(least, host.hurts.back().damage);
      greatest = std::max(greatest, host.hurts.back().damage);
    }
    EXPECT_EQ(least, ProfileOf(program).bayonetLeast) << NameOf(program);
    EXPECT_EQ(greatest, ProfileOf(program).bayonetGreatest) << NameOf(program);
    EXPECT_EQ(host.sounds.back().pool, 2);
    EXPECT_TRUE(host.sounds.back().file >= "sound\\rh01.wav" && host.sounds.back().file <= "sound\\rh06.wav");
    EXPECT_EQ(+s->NextThink, Now());
    EXPECT_EQ(LastVolleyTime::Get(*s), 0.0f);  // a thrust is no volley
  }
}

TEST_F(DamageWorld, TheBayonetAnimationsOfEachList) {
  // Two lists name the second attack model twice and the first never.
  struct Case {
    P program;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {P::Trooperf, {"lineinf\\tf_A1.mdl", "lineinf\\tf_A2.mdl", "lineinf\\tf_A3.mdl"}},
      {P::Egerus, {"eger_ru\\er_A2.mdl", "eger_ru\\er_A3.mdl"}},
      {P::Jagger, {"Aus_Jager\\aj_A2.mdl", "Aus_Jager\\aj_A3.mdl"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> seen;
    int second = 0;
    const int runs = 300;
    for (int i = 0; i < runs; ++i) {
      Entity* s = Soldier(c.program, 0);
      Entity* t = Soldier(P::Trooperf, 15, {20, 0, 0});
      Engage(s, t);
      s->Think(s);
      ASSERT_EQ(+s->EventFrame, 18);
      if (std::find(seen.begin(), seen.end(), s->ModelName) == seen.end()) seen.push_back(s->ModelName);
      if (std::string(s->ModelName) == c.expected[c.expected.size() == 2 ? 0 : 1]) ++second;
      host.Destroy(s->Id);
      host.Destroy(t->Id);
      host.Tick(0.0f);
    }
    std::sort(seen.begin(), seen.end());
    EXPECT_EQ(seen, c.expected) << NameOf(c.program);
    const double share = double(second) / runs;
    EXPECT_NEAR(share, c.expected.size() == 2 ? 2.0 / 3 : 1.0 / 3, 0.1) << NameOf(c.program);
  }
}

TEST_F(DamageWorld, ArmourBelowAHundredTakesTheWholeHit) {
  struct Case {
    int8_t armour;
    int32_t damage;
    int32_t loss;
  };
  const Case cases[] = {{0, 7, 7},   {1, 7, 7},   {10, 7, 7},   {20, 7, 7},   {30, 7, 7},  {99, 7, 7},
                        {10, 1, 1},  {100, 7, 1}, {127, 30, 1}, {-1, 7, 7},   {-5, -3, -3}, {10, -3, 1},
                        {0, 0, 0}};
  for (const Case& c : cases) {
    Entity* s = Soldier(P::Trooperf, 0);
    Entity* attacker = Soldier(P::Trooperf, 15, {300, 0, 0});
    Armour::Set(*s, c.armour);
    s->HitPoints = 100;
    host.Hurt(s->Id, attacker->Id, c.damage);
    EXPECT_EQ(100 - s->HitPoints, c.loss) << int(c.armour) << " " << c.damage;
  }
}

TEST_F(DamageWorld, BornArmourAndHitPointsArePerProgram) {
  for (P program : AllPrograms()) {
    Entity* s = Soldier(program, 0);
    EXPECT_EQ(Armour::Get(*s), ProfileOf(program).armour) << NameOf(program);
    EXPECT_EQ(+s->HitPoints, ProfileOf(program).hitPoints) << NameOf(program);
  }
}

TEST_F(DamageWorld, EveryTwentySecondHitOfAProgramSparks) {
  // The counter is one per program and lives as long as the library, so
  // first find where each program's count stands.
  Entity* attacker = Soldier(P::Trooperf, 15, {300, 0, 0});
  auto hitOnce = [&](Entity* s) {
    s->HitPoints = 1000;
    const size_t before = host.particles.size();
    host.Hurt(s->Id, attacker->Id, 1);
    return host.particles.size() > before;
  };
  for (P program : AllPrograms()) {
    Entity* a = Soldier(program, 0, {1, 0, 0});
    Entity* b = Soldier(program, 0, {2, 0, 0});
    Entity* other = Soldier(program == P::Eger ? P::Egerus : P::Eger, 0, {3, 0, 0});
    int hits = 0;
    while (!hitOnce(hits % 2 ? a : b)) ASSERT_LT(++hits, 22) << NameOf(program);
    // From here every 22nd hit on any soldier of the program sparks, and
    // hits on another program do not count.
    for (int round = 0; round < 2; ++round) {
      for (int i = 1; i < 22; ++i) {
        EXPECT_FALSE(hitOnce(i % 2 ? a : b)) << NameOf(program) << " hit " << i;
        hitOnce(other);
      }
      const size_t before = host.particles.size();
      EXPECT_TRUE(hitOnce(a)) << NameOf(program);
      if (host.particles.size() > before) {
        const fakehost::ParticleCall& p = host.particles.back();
        EXPECT_EQ(p.count, 20);
        EXPECT_EQ(p.emitter, 4);
        EXPECT_FLOAT_EQ(p.fall, 0.06f);
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_EQ(p.endRule, 6);
        EXPECT_FLOAT_EQ(p.position.x, 1.0f);
        EXPECT_FLOAT_EQ(p.position.z, 15.0f);
        EXPECT_FLOAT_EQ(p.positionJitter.x, 0.015f);
        EXPECT_FLOAT_EQ(p.velocityJitter.z, 0.006f);
        EXPECT_FLOAT_EQ(p.colour.y, 255.0f);
      }
    }
    // A hit of 0 is no hit at all.
    for (int i = 1; i < 22; ++i) hitOnce(a);
    host.Hurt(a->Id, attacker->Id, 0);
    EXPECT_TRUE(hitOnce(b));
  }
}

TEST_F(DamageWorld, AFreeSoldierReportsItsAttackersSquad) {
  std::vector<std::pair<int32_t, int32_t>> traced;  // (receiver, code) through the send function
  static std::vector<std::pair<int32_t, int32_t>>* gTraced = nullptr;
  gTraced = &traced;
  maplib::SetSendTrace([](const Entity*, const Entity* to, const maplib::Message& m, bool delivered) {
    if (to != nullptr && delivered) gTraced->push_back({int32_t(to->Id), m.code});
  });
  Entity* s = Soldier(P::Trooperf, 4);
  Entity* enemy = Soldier(P::Egerus, 21, {200, 0, 0});
  host.Hurt(s->Id, enemy->Id, 1);
  ASSERT_EQ(SignCalls().size(), 1u);
  EXPECT_EQ(SignCalls()[0].controller, 4u);
  EXPECT_EQ(SignCalls()[0].code, 10);
  EXPECT_EQ(SignCalls()[0].squad, 21);
  EXPECT_EQ(traced, (std::vector<std::pair<int32_t, int32_t>>{{4, 10}}));
  EXPECT_EQ(+s->TargetId, kNoTarget);  // a free soldier does not pick its attacker

  // A shot reports the squad it carries (its gun's).
  Entity* gun = Thing(EntityKind::Unit, 22, {400, 0, 0});
  Entity* shot = Thing(EntityKind::Shot, 22, {10, 0, 0});
  shot->RelatedId = gun->Id;
  host.Hurt(s->Id, shot->Id, 1);
  ASSERT_EQ(SignCalls().size(), 2u);
  EXPECT_EQ(SignCalls()[1].squad, 22);

  // An attacker that is gone is not reported; nor by a soldier without a controller.
  host.Hurt(s->Id, 12345, 1);
  EXPECT_EQ(SignCalls().size(), 2u);
  host.Destroy(4);
  host.Tick(0.0f);
  host.Hurt(s->Id, enemy->Id, 1);
  EXPECT_EQ(SignCalls().size(), 2u);
}

TEST_F(DamageWorld, AnEngagedSoldierTurnsOnItsAttackerOrTheShotsOwner) {
  Entity* s = Soldier(P::Trooperf, 4);
  Entity* first = Soldier(P::Egerus, 21, {200, 0, 0});
  Entity* enemy = Soldier(P::Egerus, 21, {250, 0, 0});
  Engage(s, first);
  s->NextThink = 99.0f;
  host.Hurt(s->Id, enemy->Id, 1);
  EXPECT_EQ(+s->TargetId, +enemy->Id);
  EXPECT_EQ(+s->NextThink, Now());
  EXPECT_TRUE(SignCalls().empty());

  Entity* gun = Thing(EntityKind::Unit, 22, {400, 0, 0});
  Entity* shot = Thing(EntityKind::Shot, 22, {10, 0, 0});
  shot->RelatedId = gun->Id;
  host.Hurt(s->Id, shot->Id, 1);
  EXPECT_EQ(+s->TargetId, +gun->Id);
  // An attacker that is gone is still taken as the target, and then found gone.
  host.Hurt(s->Id, 12345, 1);
  EXPECT_EQ(+s->TargetId, 12345u);
  EXPECT_TRUE(SignCalls().empty());
}

}  // namespace
}  // namespace infantry_test
