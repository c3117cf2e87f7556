// The armed peasants one at a time: what a CombatThink decides at each
// distance, how often and how hard a blow or a shot hurts, what a hit does,
// the orders and the codes they ignore, the walk, the turn, the idle and the
// death.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <string>

#include "maplib/squads/GroupSignFields.h"
#include "tests/maplib/civilians/CivilianWorld.h"

namespace civilians_test {
namespace {

using namespace maplib::trooper;
using P = CivilianProgram;
using maplib::CivilianModel;

// The fixture for these tests. Several tests call a handler straight through the record, without a
// host tick, so that what they read afterwards is the result of that one call.
class PeasantWorld : public CivilianWorld {
 protected:
  // The index is looked up in the program's own model list, so one CivilianModel value can be
  // compared for each of the programs although their model files differ.
  int Model(const Entity& e, P program) { return ModelIndex(e, CodeOf(program).models); }
  // A peasant engaged against a target of squad 15 at a distance along x.
  Entity* Engaged(P program, float distance, Entity** target, Vec3 facing = {1, 0, 0}) {
    // The peasant is of squad 0 and the target of squad 15, so they are enemies. The target's id
    // is written after order 6, so the peasant ends up with this target whatever the order itself
    // does to the field.
    Entity* s = Peasant(program, 0, {0, 0, 0}, facing);
    *target = Unit("trooperf", 15, {distance, 0, 0}, {-1, 0, 0});
    (*target)->HitPoints = 100000;  // it stands through every blow
    s->Command(s, 6, 0, 0);
    s->TargetId = (*target)->Id;
    return s;
  }
};

enum class Outcome { Approach, Attack, Turn };
// Turns the outcome into a word, so that a failed comparison prints "attack" instead of a number.
const char* Name(Outcome o) {
  return o == Outcome::Approach ? "approach" : o == Outcome::Attack ? "attack" : "turn";
}

// Each case builds a fresh pair, runs a single Think and works out from the changed fields which
// of the three ways was taken. The distances bracket the reach: a Peasant strikes at 45 but walks
// at 46, a Peasant3 shoots at 320 but walks at 330.
TEST_F(PeasantWorld, CombatThinkDecidesByDistanceAndFacing) {
  struct Case {
    P program;
    float distance;
    bool facingAway;
    Outcome expected;
  };
  // The two cases facing away use distances that are within reach, 40 and 300, so only the facing
  // can hold back the attack there.
  const Case cases[] = {
      {P::Peasant, 60, false, Outcome::Approach},   {P::Peasant, 40, false, Outcome::Attack},
      {P::Peasant, 45, false, Outcome::Attack},     {P::Peasant, 46, false, Outcome::Approach},
      {P::Peasant2, 60, false, Outcome::Approach},  {P::Peasant2, 40, false, Outcome::Attack},
      {P::Peasant3, 300, false, Outcome::Attack},   {P::Peasant3, 10, false, Outcome::Attack},
      {P::Peasant3, 320, false, Outcome::Attack},   {P::Peasant3, 330, false, Outcome::Approach},
      {P::Peasant, 40, true, Outcome::Turn},        {P::Peasant3, 300, true, Outcome::Turn},
      // A target on the peasant's own spot counts as faced.
      {P::Peasant, 0, true, Outcome::Attack},
  };
  for (const Case& c : cases) {
    const std::string what = std::string(NameOf(c.program)) + " at " + std::to_string(int(c.distance)) +
                             (c.facingAway ? " facing away" : "");
    const CivilianCode& code = CodeOf(c.program);
    Entity* t = nullptr;
    Entity* s = Engaged(c.program, c.distance, &t, c.facingAway ? Vec3(-1, 0, 0) : Vec3(1, 0, 0));
    // The next three values are markers. An attack or a turn must leave NextThink at 3.0, while an
    // approach writes a new time.
    s->NextThink = 3.0f;  // in the past, as when the host calls it
    // An attack must not set the animation speed, so this odd value has to survive it.
    s->FrameSeconds = 0.125f;
    // Only the shooting peasant stores the distance to its target. For the other two 777 must
    // still be there after an attack.
    AimDistance::Set(*s, 777.0f);
    const Vec3 facing = FacingOf(*s);
    s->Think(s);

    // Turn is what remains when neither sign of the other two is found. An attack is known by its
    // end handler and an approach by the walking mode.
    Outcome got = Outcome::Turn;
    if (s->AnimationOver == code.handlers.attackOver) got = Outcome::Attack;
    if (s->MovementMode == MovementMode::Walk) got = Outcome::Approach;
    ASSERT_STREQ(Name(got), Name(c.expected)) << what;
    // Whatever the decision, the think sets the flag to stop at an enemy and keeps the target it
    // had.
    EXPECT_EQ(+s->MoveFlags, kMoveStopAtEnemy) << what;
    EXPECT_EQ(+s->TargetId, +t->Id) << what;
    const bool shoots = c.program == P::Peasant3;
    switch (got) {
      case Outcome::Approach:
        EXPECT_EQ(+s->TargetKind, TargetKind::ToEntity) << what;
        EXPECT_EQ(Model(*s, c.program), CivilianModel::Standing) << "the first step";
        EXPECT_EQ(s->AnimationOver, code.handlers.stepOver) << what;
        EXPECT_EQ(+s->EventFrame, 6);
        EXPECT_FLOAT_EQ(+s->Speed, 180.0f);
        EXPECT_FLOAT_EQ(+s->ArrivalDistance, 5.0f);
        EXPECT_EQ(s->Think, code.handlers.combatThink);
        EXPECT_FLOAT_EQ(+s->NextThink, Now() + ProfileOf(c.program).beyondReach) << what;
        break;
      case Outcome::Attack:
        EXPECT_EQ(Model(*s, c.program), CivilianModel::Attack) << what;
        EXPECT_EQ(+s->EventFrame, shoots ? 18 : 15) << what;
        EXPECT_EQ(+s->Frame, 0);
        EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
        EXPECT_EQ(+s->MovementMode, MovementMode::Still);
        EXPECT_EQ(s->Think, nullptr);
        EXPECT_FLOAT_EQ(+s->FrameSeconds, 0.125f) << "the speed of the animation before";
        EXPECT_FLOAT_EQ(AimDistance::Get(*s), shoots ? c.distance : 777.0f) << what;
        EXPECT_FLOAT_EQ(+s->NextThink, 3.0f);
        break;
      case Outcome::Turn:
        EXPECT_EQ(Model(*s, c.program), CivilianModel::Standing) << what;
        EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
        EXPECT_EQ(s->Think, code.handlers.combatThink);
        // The peasant starts facing (-1, 0, 0), straight away from the target, so its y is 0 and a
        // turning step to either side makes it differ.
        EXPECT_NE(FacingOf(*s).y, facing.y) << "one turning step";
        EXPECT_FLOAT_EQ(+s->NextThink, 3.0f) << "the turn goes on at every tick";
        break;
    }
    // Both are removed before the next case, which places its own pair around the same spot. A
    // leftover enemy could otherwise be picked as the nearer target.
    host.Destroy(s->Id);
    host.Destroy(t->Id);
    host.Tick(0.0f);
  }
}

// Runs the end of the attack animation 3000 times and counts the blows that reach the host as hurt
// calls. The target has hit points enough to outlast them.
TEST_F(PeasantWorld, ABlowLandsOneTimeInThreeOrInTwoForOneToSixteen) {
  struct Case {
    P program;
    double least, most;  // the share of blows that land
    float delay;
  };
  // The bands lie around 1/3 and 1/2. Over 3000 blows the standard deviation of the share is about
  // 0.009, so a band of some 0.035 to 0.04 on each side leaves about four deviations for chance.
  for (const Case& c : {Case{P::Peasant, 0.30, 0.37, 0.04f}, Case{P::Peasant2, 0.46, 0.54, 0.1f}}) {
    Entity* t = nullptr;
    Entity* s = Engaged(c.program, 30, &t);
    host.hurts.clear();
    host.sounds.clear();
    constexpr int kBlows = 3000;
    for (int i = 0; i < kBlows; ++i) {
      // The handler clears AnimationOver when it is done, so it has to be put back before each
      // blow.
      s->AnimationOver = CodeOf(c.program).handlers.attackOver;
      s->AnimationOver(s);
    }
    const double share = double(host.hurts.size()) / kBlows;
    EXPECT_GT(share, c.least) << NameOf(c.program);
    EXPECT_LT(share, c.most) << NameOf(c.program);
    ASSERT_EQ(host.sounds.size(), host.hurts.size()) << "a hit sound with every blow that lands";
    // Both ends of the range are checked for equality, not as bounds. With 1000 landed blows or
    // more, missing the 1 or the 16 by chance is practically ruled out if the values are equally
    // likely.
    int32_t least = INT_MAX, most = INT_MIN;
    for (const fakehost::HurtCall& h : host.hurts) {
      least = std::min(least, h.damage);
      most = std::max(most, h.damage);
      EXPECT_EQ(h.target, +t->Id);
      EXPECT_EQ(h.attacker, +s->Id);
    }
    EXPECT_EQ(least, 1);
    EXPECT_EQ(most, 16);
    for (const fakehost::SoundCall& sound : host.sounds) {
      // The names differ only in their last digit, so a comparison as text accepts rh01 to rh06
      // and nothing numbered outside them.
      EXPECT_TRUE(sound.file >= "sound\\rh01.wav" && sound.file <= "sound\\rh06.wav") << sound.file;
      EXPECT_EQ(sound.pool, 2);
    }
    // Every blow, landed or not, ends standing, back in the fight.
    EXPECT_EQ(Model(*s, c.program), CivilianModel::Standing);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    EXPECT_EQ(s->AnimationOver, nullptr);
    EXPECT_EQ(s->Think, CodeOf(c.program).handlers.combatThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + c.delay);
  }
}

// Fires 800 shots for each stored distance and looks at the smallest and largest damage. Exactly
// 800 hurt calls must come back, so a single miss fails the test.
TEST_F(PeasantWorld, AShotAlwaysHurtsMoreWithTheDistance) {
  struct Case {
    float aim;
    int32_t least, most;
  };
  // 300 / 320 x 22 = 20.6: 5 to 24; below about 14.5 always 5; a distance
  // beyond reach (a damaged file) is held to reach.
  for (const Case& c : {Case{300, 5, 24}, Case{10, 5, 5}, Case{14, 5, 5}, Case{320, 5, 26}, Case{5000, 5, 26},
                        Case{-3, 5, 5}, Case{NAN, 5, 5}}) {
    Entity* t = nullptr;
    Entity* s = Engaged(P::Peasant3, 100, &t);
    // The damage follows this stored distance and not the real one: the target stands at 100 in
    // each case.
    AimDistance::Set(*s, c.aim);
    host.hurts.clear();
    host.sounds.clear();
    for (int i = 0; i < 800; ++i) {
      s->AnimationOver = CodeOf(P::Peasant3).handlers.attackOver;
      s->AnimationOver(s);
    }
    ASSERT_EQ(host.hurts.size(), 800u);
    int32_t least = INT_MAX, most = INT_MIN;
    for (const fakehost::HurtCall& h : host.hurts) {
      least = std::min(least, h.damage);
      most = std::max(most, h.damage);
    }
    EXPECT_EQ(least, c.least) << c.aim;
    EXPECT_EQ(most, c.most) << c.aim;
    EXPECT_EQ(host.sounds.back().file, "sound\\sh07.wav");
    EXPECT_EQ(host.sounds.back().pool, 2);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.35f);
    host.Destroy(s->Id);
    host.Destroy(t->Id);
    host.Tick(0.0f);
  }
  // A shot at a target that is gone is still fired.
  Entity* t = nullptr;
  Entity* s = Engaged(P::Peasant3, 100, &t);
  // No entity has this id. The hurt call still carries it, so the shot passes the id on without
  // first asking whether the target exists.
  s->TargetId = 999;
  host.hurts.clear();
  s->AnimationOver = CodeOf(P::Peasant3).handlers.attackOver;
  s->AnimationOver(s);
  ASSERT_EQ(host.hurts.size(), 1u);
  EXPECT_EQ(host.hurts[0].target, 999u);
}

// The first hit changes the peasant from free to engaged, and that state is what keeps the second
// hit from reporting again. The report is code 10, goes to the peasant's own controller and names
// the attacker's squad, here 17.
TEST_F(PeasantWorld, AHitPuffsEngagesAndReportsOnceOutsideAFight) {
  for (P program : kAllPrograms) {
    Entity* s = Peasant(program, 2);
    Entity* attacker = Unit("trooperf", 17, {100, 0, 0});
    // Kept from before the first hit, because the hit may replace the Think. It is put back before
    // the second hit, which must leave it alone.
    const EntityHandler think = s->Think;
    host.particles.clear();
    sent.clear();
    // A volley from too far: damage 0 still counts as a hit.
    host.Hurt(s->Id, attacker->Id, 0);
    EXPECT_EQ(+s->HitPoints, ProfileOf(program).hitPoints);
    ASSERT_EQ(host.particles.size(), 1u) << NameOf(program);
    const fakehost::ParticleCall& puff = host.particles[0];
    EXPECT_EQ(puff.count, 20);
    EXPECT_EQ(puff.emitter, 4);
    EXPECT_FLOAT_EQ(puff.position.z, 15.0f);
    EXPECT_FLOAT_EQ(puff.size, 0.5f);
    EXPECT_EQ(puff.endRule, 6);
    EXPECT_EQ(+s->ControlState, kEngaged);
    std::vector<Sent> reports = SentWith(10);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].from, +s->Id);
    EXPECT_EQ(reports[0].to, 2u);
    EXPECT_EQ(reports[0].squad, 17);
    EXPECT_TRUE(reports[0].delivered);

    // A second hit, now in engagement mode: a puff, no report, the target
    // and the Think as they were.
    s->TargetId = 12345;
    s->Think = think;
    sent.clear();
    host.Hurt(s->Id, attacker->Id, 3);
    EXPECT_EQ(+s->HitPoints, ProfileOf(program).hitPoints - 3);
    EXPECT_EQ(host.particles.size(), 2u);
    EXPECT_TRUE(SentWith(10).empty());
    EXPECT_EQ(+s->TargetId, 12345u);
    EXPECT_EQ(s->Think, think);
  }
}

// In each case one link of the report is missing: the attacker, the controller, or the
// controller's Command. The hit must still make its puff, but the peasant may not become engaged,
// since it would then never report a later hit.
TEST_F(PeasantWorld, AHitWithoutAnAttackerOrAControllerReportsNothing) {
  struct Case {
    const char* what;
    int32_t squad;  // 40 and up: no controller
    bool attackerGone;
    bool signWithoutCommand;
  };
  // Each case has a squad of its own, so the controller that loses its Command in the last case is
  // not used by another.
  for (const Case& c : {Case{"a gone attacker", 1, true, false}, Case{"no controller", 45, false, false},
                        Case{"a controller without Command", 3, false, true}}) {
    Entity* s = Peasant(P::Peasant, c.squad);
    Entity* attacker = Unit("trooperf", 16, {50, 0, 0});
    // The id is taken while the attacker still exists. After the removal its record must not be
    // read.
    const uint32_t attackerId = attacker->Id;
    if (c.attackerGone) {
      host.Destroy(attackerId);
      host.Tick(0.0f);
    }
    if (c.signWithoutCommand) Sign(c.squad)->Command = nullptr;
    sent.clear();
    host.particles.clear();
    host.Hurt(s->Id, attackerId, 1);
    EXPECT_EQ(host.particles.size(), 1u) << c.what;
    EXPECT_EQ(+s->ControlState, kFree) << c.what << ": still free, so a later hit reports";
    EXPECT_TRUE(SentWith(10).empty()) << c.what;
  }
}

// Follows a death from the deadly hit to the removal: dying animation, a second hit during it, the
// end of the animation and the last Think.
TEST_F(PeasantWorld, DeathCriesForTheBlowsButNotForTheShot) {
  for (P program : kAllPrograms) {
    const CivilianCode& code = CodeOf(program);
    Entity* s = Peasant(program, 2);
    s->MovementMode = MovementMode::Walk;
    host.sounds.clear();
    // Twelve points are enough to kill each of the programs. The attacker 999 does not exist, so a
    // death does not depend on finding who struck.
    host.Hurt(s->Id, 999, 12);
    // The record has to outlast the hit, because the dying animation still plays on it and the
    // checks below read it.
    ASSERT_NE(host.ById(s->Id), nullptr);
    EXPECT_EQ(+s->Dead, 2);
    EXPECT_EQ(Model(*s, program), CivilianModel::Dying);
    EXPECT_EQ(+s->EventFrame, ProfileOf(program).dyingEvent);
    EXPECT_FLOAT_EQ(+s->FrameSeconds, 0.011f);
    EXPECT_EQ(s->AnimationOver, code.handlers.deathOver);
    EXPECT_EQ(s->Think, nullptr);
    EXPECT_EQ(s->WalkOver, nullptr);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 100.0f);
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk) << "it slides on until it lies";
    // Hit again while dying: it cries again and starts its death anew.
    s->Frame = 5;
    host.Hurt(s->Id, 999, 1);
    EXPECT_EQ(+s->Frame, 0);
    // Two hits have been made by now, the deadly one and the one while dying, so a program that
    // cries has cried twice.
    const size_t cries = ProfileOf(program).cries ? 2 : 0;
    ASSERT_EQ(host.sounds.size(), cries) << NameOf(program);
    for (const fakehost::SoundCall& cry : host.sounds) {
      EXPECT_TRUE(cry.file >= "sound\\scrd01.wav" && cry.file <= "sound\\scrd06.wav") << cry.file;
      EXPECT_EQ(cry.pool, 3);
    }
    // It lies, takes no more hits, and is removed half a second later.
    s->CollisionFlags = 128;
    s->AnimationOver(s);
    EXPECT_EQ(+s->MovementMode, MovementMode::Still);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    EXPECT_EQ(s->Hurt, nullptr);
    EXPECT_EQ(s->AnimationOver, nullptr);
    EXPECT_EQ(+s->CollisionFlags, 0u);
    EXPECT_EQ(s->Think, code.handlers.removeThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.5f);
    // The id is saved first, because the next Think removes the entity and s may not be used after
    // it.
    const uint32_t id = s->Id;
    s->Think(s);
    EXPECT_EQ(host.ById(id), nullptr);
    EXPECT_EQ(host.losses.back().program, NameOf(program));
  }
}

// The body bursts when the hit points fall to -600 or lower. With 12 hit points a blow of 612
// leaves -600 and removes the entity at once, while 611 leaves -599 and the body stays to play its
// death.
TEST_F(PeasantWorld, ABlowOfSixHundredBurstsTheBody) {
  for (P program : kAllPrograms) {
    Entity* s = Peasant(program, 2);
    const uint32_t id = s->Id;
    host.particles.clear();
    host.Hurt(id, 999, 612);
    EXPECT_EQ(host.ById(id), nullptr) << NameOf(program);
    EXPECT_EQ(host.particles.size(), 1u + 5u) << "the hit's puff, then the five bursts";
  }
  Entity* s = Peasant(P::Peasant, 2);
  host.Hurt(s->Id, 999, 611);
  EXPECT_NE(host.ById(s->Id), nullptr) << "-599: a death animation";
}

// The orders are given to one peasant in a row, so each block starts from what the one before
// left. Moving a block changes what the later ones should expect, such as the run flag that order
// 2 sets and the checks after order 6 still find.
TEST_F(PeasantWorld, OrdersSetTheWalkTheRunTheTurnAndTheFight) {
  const Vec3 to(300, 40, 0);
  for (P program : kAllPrograms) {
    const CivilianCode& code = CodeOf(program);
    Entity* s = Peasant(program, 4, {10, 20, 0});
    // Differs from the destination, so that order 6 copying Points[0] into Points[1] can be seen.
    s->Points[1] = Vec3(-5, -6, 0);

    // The last argument carries the address of the destination, which the peasant takes over into
    // Points[0].
    s->Command(s, 0, 0, reinterpret_cast<intptr_t>(&to));
    EXPECT_EQ(Vec3(s->Points[0]).x, 300.0f);
    EXPECT_EQ(+s->TargetKind, TargetKind::ToPoint);
    EXPECT_FLOAT_EQ(+s->ArrivalDistance, 5.0f);
    EXPECT_EQ(RunFlag::Get(*s), 0);
    // A free peasant on its way has no Think at all. Its walk is carried by the handlers for the
    // end of a step and the end of the walk.
    EXPECT_EQ(s->Think, nullptr);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.001f);
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
    EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
    EXPECT_EQ(s->WalkOver, code.handlers.walkOver);
    EXPECT_FLOAT_EQ(TurnProgress::Get(*s), 0.0f);

    s->Command(s, 1, 0, 0);
    EXPECT_EQ(+s->MovementMode, MovementMode::Still);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    EXPECT_EQ(Model(*s, program), CivilianModel::Standing);
    EXPECT_EQ(s->Think, code.handlers.idleThink);
    // The pause before the idle is drawn at random between 0.03 and 0.07. The 1e-5 only allows for
    // float rounding.
    EXPECT_GE(+s->NextThink, Now() + 0.03f - 1e-5f);
    EXPECT_LE(+s->NextThink, Now() + 0.07f + 1e-5f);

    // A null point keeps the destination.
    s->Command(s, 2, 0, 0);
    EXPECT_EQ(Vec3(s->Points[0]).x, 300.0f);
    // A run counts as arrived within 7, a walk already described above within 5.
    EXPECT_FLOAT_EQ(+s->ArrivalDistance, 7.0f);
    EXPECT_EQ(RunFlag::Get(*s), 1);
    EXPECT_EQ(Model(*s, program), CivilianModel::Running);
    EXPECT_FLOAT_EQ(+s->Speed, 780.0f);
    EXPECT_EQ(s->WalkOver, code.handlers.walkOver);
    EXPECT_EQ(s->Think, nullptr);

    s->Command(s, 3, 0, 0);
    EXPECT_EQ(Model(*s, program), CivilianModel::Walking);
    EXPECT_EQ(+s->EventFrame, -1);
    EXPECT_EQ(s->AnimationOver, nullptr);
    EXPECT_EQ(s->Think, code.handlers.turnThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.01f);

    s->Command(s, 6, 0, 0);
    EXPECT_EQ(+s->ControlState, kEngaged);
    EXPECT_EQ(Vec3(s->Points[1]).x, 300.0f) << "the stand point is the destination";
    EXPECT_EQ(RunFlag::Get(*s), 1);
    EXPECT_EQ(s->Think, code.handlers.combatThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.001f);

    // Set by hand, as a fight would leave it, so that order 9 has something to clear.
    s->MoveFlags = kMoveStopAtEnemy;
    s->Command(s, 9, 0, 0);
    EXPECT_EQ(Vec3(s->Points[0]).x, 300.0f);
    EXPECT_EQ(+s->MoveFlags, 0u);
    EXPECT_EQ(RunFlag::Get(*s), 0);
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
    EXPECT_EQ(s->Think, code.handlers.combatThink) << "still engaged: the walk keeps fighting";
  }
}

// Compares the whole record byte by byte, so a change to a field nobody thought of is caught as
// well.
TEST_F(PeasantWorld, TheCodesItDoesNotListAndEveryCodeToTheDeadChangeNothing) {
  const Vec3 to(300, 40, 0);
  for (P program : kAllPrograms) {
    Entity* s = Peasant(program, 4);
    auto unchanged = [&](int32_t code) {
      // The copy is taken before the call. The order gets a valid destination, so a code that was
      // obeyed by mistake would have something to write.
      std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(s), reinterpret_cast<uint8_t*>(s) + kEntityRecordBytes);
      s->Command(s, code, 0, reinterpret_cast<intptr_t>(&to));
      return std::memcmp(before.data(), s, kEntityRecordBytes) == 0;
    };
    // The list takes the gaps between the obeyed codes, the numbers after them, and a negative and
    // the largest value, which must not be used as an index unchecked.
    for (int32_t code : {4, 5, 7, 8, 10, 11, 126, 128, 150, -1, INT_MAX}) {
      EXPECT_TRUE(unchanged(code)) << NameOf(program) << " code " << code;
    }
    s->Dead = 2;
    // These are the codes that a living peasant obeys, so here only Dead can be what stops them.
    for (int32_t code : {0, 1, 2, 3, 6, 9}) EXPECT_TRUE(unchanged(code)) << NameOf(program) << " dead, code " << code;
  }
}

// Runs 600 ticks of a millisecond towards a point 5000 away, so the walk cannot reach its end
// during the test.
TEST_F(PeasantWorld, AWalkWithoutRunFlagStartsAgainAtFrameNine) {
  for (P program : kAllPrograms) {
    const CivilianCode& code = CodeOf(program);
    Entity* s = Peasant(program, 4);
    const Vec3 far(5000, 0, 0);
    s->Command(s, 0, 0, reinterpret_cast<intptr_t>(&far));
    int walkingTicks = 0, most = 0, restarts = 0, last = 0;
    for (int i = 0; i < 600; ++i) {
      host.Tick(0.001f);
      ASSERT_NE(s->AnimationOver, code.handlers.strideOver) << "no run without RunFlag";
      // The first step is still made with the standing model, so those ticks are left out. The
      // check for more than 500 walking ticks below allows that step fewer than 100.
      if (Model(*s, program) != CivilianModel::Walking) continue;
      ++walkingTicks;
      EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
      EXPECT_EQ(+s->EventFrame, 9);
      EXPECT_FLOAT_EQ(+s->Speed, 380.0f);
      most = std::max<int>(most, +s->Frame);
      // Within one pass the frame only rises, so a lower frame than at the last tick means that
      // the animation began again.
      if (s->Frame < last) ++restarts;
      last = s->Frame;
    }
    EXPECT_GT(walkingTicks, 500) << NameOf(program);
    EXPECT_LE(most, 9);
    EXPECT_GT(restarts, 3);
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
  }
}

TEST_F(PeasantWorld, AWalkWithRunFlagStridesIntoARun) {
  Entity* s = Peasant(P::Peasant2, 4);
  const Vec3 far(5000, 0, 0);
  s->Command(s, 0, 0, reinterpret_cast<intptr_t>(&far));
  // Set after the order, because order 0 clears the flag.
  RunFlag::Set(*s, 1);
  ASSERT_TRUE(host.RunUntil([&] { return Model(*s, P::Peasant2) == CivilianModel::Running; }, 0.001f, 200));
  EXPECT_FLOAT_EQ(+s->Speed, 780.0f);
  // The run has neither an end handler nor an event frame, so the gait changes no further by
  // itself.
  EXPECT_EQ(s->AnimationOver, nullptr);
  EXPECT_EQ(+s->EventFrame, -1);
  EXPECT_FLOAT_EQ(TurnProgress::Get(*s), 0.0f);
}

// Calls the end of the walk directly, first for a free peasant and then for an engaged one. The
// free one gives up its WalkOver and starts to turn; the engaged one stands, fights on and keeps
// both of its handlers for the next approach.
TEST_F(PeasantWorld, AtTheEndOfAWalkItTurnsOrStands) {
  for (P program : kAllPrograms) {
    const CivilianCode& code = CodeOf(program);
    Entity* s = Peasant(program, 4);
    s->Command(s, 0, 0, 0);
    s->WalkOver(s);
    EXPECT_EQ(s->Think, code.handlers.turnThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + ProfileOf(program).turnAfterWalk);
    EXPECT_EQ(Model(*s, program), CivilianModel::Walking);
    EXPECT_EQ(s->WalkOver, nullptr);

    // Order 6 comes first, since the walk order after it keeps the engagement.
    s->Command(s, 6, 0, 0);
    s->Command(s, 0, 0, 0);
    const EntityHandler over = s->AnimationOver;
    s->WalkOver(s);
    EXPECT_EQ(Model(*s, program), CivilianModel::Standing);
    EXPECT_EQ(+s->MovementMode, MovementMode::Still);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    EXPECT_EQ(s->Think, code.handlers.combatThink);
    EXPECT_EQ(s->AnimationOver, over);
    EXPECT_EQ(s->WalkOver, code.handlers.walkOver);
  }
}

// Order 3 turns towards the facing in Points[2], here from +x to +y, a quarter turn.
TEST_F(PeasantWorld, TheTurnEndsOneStepAfterTheFacingComesWithin) {
  const CivilianCode& code = CodeOf(P::Peasant);
  Entity* s = Peasant(P::Peasant, 4, {0, 0, 0}, {1, 0, 0});
  s->Points[2] = Vec3(0, 1, 0);
  // A newborn peasant has this at 1, so it is set back by hand before the turn.
  TurnProgress::Set(*s, 0.0f);
  s->Command(s, 3, 0, 0);
  ASSERT_TRUE(host.RunUntil([&] { return s->Think != code.handlers.turnThink; }, 0.001f, 200));
  EXPECT_EQ(s->Think, code.handlers.idleThink);
  // For a facing of length 1, a y above 0.98 means within about 11.5 degrees of the wanted
  // direction.
  EXPECT_GT(FacingOf(*s).y, 0.98f);
  EXPECT_EQ(Model(*s, P::Peasant), CivilianModel::Standing);
  // A wanted facing without ground length ends the turn at once.
  s->Points[2] = Vec3(0, 0, 1);
  TurnProgress::Set(*s, 0.0f);
  s->Command(s, 3, 0, 0);
  s->Think(s);
  EXPECT_EQ(s->Think, code.handlers.idleThink);
}

TEST_F(PeasantWorld, IdleAnimationsAndSounds) {
  for (P program : kAllPrograms) {
    const CivilianCode& code = CodeOf(program);
    Entity* s = Peasant(program, 4);
    int second = 0;
    host.sounds.clear();
    for (int i = 0; i < 700; ++i) {
      // Starting an idle clears the Think, so it is put back for each of the 700 runs.
      s->Think = code.handlers.idleThink;
      s->Think(s);
      const int model = Model(*s, program);
      ASSERT_TRUE(model == CivilianModel::Idle1 || model == CivilianModel::Idle2);
      if (model == CivilianModel::Idle2) ++second;
      EXPECT_EQ(+s->EventFrame, model == CivilianModel::Idle1 ? 12 : 9);
      EXPECT_EQ(s->AnimationOver, code.handlers.idleOver);
      EXPECT_EQ(s->Think, nullptr);
    }
    if (ProfileOf(program).secondIdle) {
      // One in seven of 700 is 100, with a standard deviation of about 9, so the limits leave some
      // three deviations on each side.
      EXPECT_GT(second, 70) << "about one in seven";
      EXPECT_LT(second, 130);
    } else {
      EXPECT_EQ(second, 0);
      // With the same model in both idle entries the count cannot tell them apart, so the list
      // itself is checked.
      EXPECT_STREQ(code.models[1], "peasant\\M3_l1.mdl") << "the list names idle 1 twice";
    }
    ASSERT_EQ(host.sounds.size(), 700u);
    for (const fakehost::SoundCall& sound : host.sounds) {
      EXPECT_TRUE(sound.file >= "sound\\sm01.wav" && sound.file <= "sound\\sm07.wav");
      EXPECT_EQ(sound.pool, 5);
    }
    // The idle ends standing, then idles again, or fights when engaged.
    s->AnimationOver(s);
    EXPECT_EQ(s->Think, code.handlers.idleThink);
    EXPECT_GE(+s->NextThink, Now() + ProfileOf(program).idleBase - 1e-5f);
    EXPECT_LE(+s->NextThink, Now() + ProfileOf(program).idleBase + 1.0f + 1e-5f);
    // The Think is still the idle one here, so one more idle is played first. Only its end looks
    // at the engagement and goes over to the fight.
    s->ControlState = kEngaged;
    s->Think(s);
    s->AnimationOver(s);
    EXPECT_EQ(s->Think, code.handlers.combatThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + ProfileOf(program).afterIdle);
  }
}

// One Think decides whether the peasant keeps its target. The others stand on different sides of
// it, so only distance, class and order of placing differ between the cases.
TEST_F(PeasantWorld, ANearerEnemyWithinEightyReplacesTheTarget) {
  struct Case {
    const char* what;
    float targetAt, otherAt;
    bool otherIsGun;
    float coverAt;  // an enemy placed after the other one; 0 none
    int expected;   // 0 the target, 1 the other, 2 the cover
  };
  // The limits are taken from both sides: 70 and 81 around 80, and 25 and 31 around 30. Once a gun
  // has been met, the enemy beside it must be within 30: the one at 31 is passed over although it
  // is well within 80.
  const Case cases[] = {
      {"a nearer enemy", 200, 70, false, 0, 1},
      {"an enemy beyond 80", 200, 81, false, 0, 0},
      {"a farther enemy", 60, 70, false, 0, 0},
      {"a gun alone", 200, 70, true, 0, 0},
      {"a gun and one near", 200, 70, true, 25, 2},
      {"a gun and one beyond 30", 200, 70, true, 31, 0},
  };
  for (const Case& c : cases) {
    Entity* s = Peasant(P::Peasant3, 0);
    Entity* other = Unit("trooperf", 16, {0, -c.otherAt, 0});
    Entity* target = Unit("trooperf", 15, {0, c.targetAt, 0});
    // Class 30 is what makes this unit a gun for the choice of target.
    if (c.otherIsGun) other->UnitClass = 30;
    Entity* cover = c.coverAt > 0 ? Unit("trooperf", 16, {-c.coverAt, 0, 0}) : nullptr;
    s->Command(s, 6, 0, 0);
    s->TargetId = target->Id;
    s->Think(s);
    const Entity* expected = c.expected == 0 ? target : c.expected == 1 ? other : cover;
    EXPECT_EQ(+s->TargetId, +expected->Id) << c.what;
    for (Entity* e : {s, target, other, cover}) {
      if (e != nullptr) host.Destroy(e->Id);
    }
    host.Tick(0.0f);
  }
}

// One peasant is taken through the whole search, and each step needs the state of the last: first
// the controller, then a target from the squad it fights, then the way back.
TEST_F(PeasantWorld, WithoutATargetItFindsItsSquadThenATargetOrGoesBackOnce) {
  const CivilianCode& code = CodeOf(P::Peasant2);
  Entity* s = Peasant(P::Peasant2, 0);
  s->Command(s, 6, 0, 0);
  s->TargetId = 999;  // gone
  s->Points[1] = Vec3(50, 60, 0);
  EXPECT_EQ(SquadSign::Get(*s), kNoEntity) << "Born leaves no reference";

  // The first run only finds the squad controller, and runs again next tick.
  s->NextThink = 3.0f;
  s->Think(s);
  EXPECT_EQ(SquadSign::Get(*s), EntityRefOf(0));
  EXPECT_FLOAT_EQ(+s->NextThink, 3.0f);

  // The controller is engaged with squad 16: member 1 of it, or member 0 of a
  // squad of one, becomes the target.
  Entity* a = Unit("trooperf", 16, {500, 0, 0});
  Entity* b = Unit("trooperf", 16, {510, 0, 0});
  // Written straight into the controller, as no fight is played out here. The peasant reads from
  // it which squad to look in.
  maplib::group_sign::TargetSign::Set(*Sign(0), EntityRefOf(16));
  s->Think(s);
  EXPECT_EQ(+s->TargetId, +b->Id);
  EXPECT_EQ(+s->TargetKind, TargetKind::ToEntity);
  EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.005f);
  // With b gone a is the only member left, so the search has to fall back from member 1 to member
  // 0.
  host.Destroy(b->Id);
  s->TargetId = 999;
  s->Think(s);
  EXPECT_EQ(+s->TargetId, +a->Id);

  // The engaged squad's controller gone: back to the stand point, once.
  maplib::group_sign::TargetSign::Set(*Sign(0), EntityRefOf(77));
  s->TargetId = 999;
  s->Think(s);
  EXPECT_EQ(+s->TargetId, kNoTarget);
  EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
  EXPECT_EQ(+s->TargetKind, TargetKind::ToPoint);
  EXPECT_EQ(RunFlag::Get(*s), 0);
  EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
  EXPECT_EQ(Vec3(s->Points[0]).x, 50.0f);
  EXPECT_EQ(Vec3(s->Points[0]).y, 60.0f);
  // The walk is undone by hand, so that a second order to go back would show in these fields.
  s->MovementMode = MovementMode::Still;
  s->AnimationOver = nullptr;
  s->Think(s);
  EXPECT_EQ(+s->MovementMode, MovementMode::Still) << "without a target it stays";

  // A controller gone since is looked up again.
  SquadSign::Set(*s, EntityRefOf(5000));
  s->Think(s);
  EXPECT_EQ(SquadSign::Get(*s), EntityRefOf(0));
}

// Checks what a peasant holds right after it is placed, before any tick.
TEST_F(PeasantWorld, BornWritesTheProgramsNumbers) {
  for (P program : kAllPrograms) {
    // A record made at run time with stale references in it.
    Entity* s = host.Place(NameOf(program), [](Entity& r) {
      maplib::trooper::SquadSign::Set(r, EntityRefOf(7));
      r.TargetId = 3;
      AimDistance::Set(r, 55.0f);
    });
    ASSERT_NE(s, nullptr);
    const CivilianCode& code = CodeOf(program);
    EXPECT_STREQ(s->ProgramName, NameOf(program));
    EXPECT_EQ(+s->HitPoints, ProfileOf(program).hitPoints);
    EXPECT_EQ(+s->UnitClass, 5);
    EXPECT_EQ(+s->Kind, EntityKind::Unit);
    EXPECT_EQ(+s->Category, 4);
    EXPECT_EQ(+s->ControlState, kFree);
    EXPECT_EQ(SquadSign::Get(*s), kNoEntity);
    EXPECT_EQ(+s->TargetId, kNoTarget);
    // Only Peasant3 uses this field, so only its Born clears it. The others leave the 55 as it
    // was.
    EXPECT_FLOAT_EQ(AimDistance::Get(*s), program == P::Peasant3 ? 0.0f : 55.0f);
    EXPECT_FLOAT_EQ(TurnProgress::Get(*s), 1.0f);
    EXPECT_EQ(Model(*s, program), CivilianModel::Standing);
    EXPECT_EQ(s->Think, code.handlers.idleThink);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.01f);
    EXPECT_EQ(s->Command, code.handlers.command);
    EXPECT_EQ(s->Born, nullptr);
    EXPECT_EQ(s->Load, nullptr);
    EXPECT_FLOAT_EQ(+s->ViewFront, 120.0f);
  }
}

}  // namespace
}  // namespace civilians_test
