// The fight: what one CombatThink decides at each distance, form and order
// field, how a nearer enemy replaces the target, and what a soldier without
// a living target does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/maplib/infantry/InfantryWorld.h"

namespace infantry_test {
namespace {

using namespace maplib::trooper;
using P = InfantryProgram;

enum class Outcome { Advance, Volley, Bayonet, Turn, Wait };

const char* Name(Outcome o) {
  switch (o) {
    case Outcome::Advance: return "advance";
    case Outcome::Volley: return "volley";
    case Outcome::Bayonet: return "bayonet";
    case Outcome::Turn: return "turn";
    case Outcome::Wait: return "wait";
  }
  return "?";
}

struct CombatCase {
  P program;
  float distance;
  int8_t holdPlace;
  int32_t chargeFlag;
  bool facingAway;  // the soldier faces away from its target
  bool volleyDue;   // the pause since the last volley has passed
  Outcome expected;
};

std::string CaseName(const testing::TestParamInfo<CombatCase>& info) {
  const CombatCase& c = info.param;
  std::string name = std::string(NameOf(c.program)) + "_at_" + std::to_string(int(c.distance * 10));
  if (c.holdPlace) name += "_holding";
  if (c.chargeFlag) name += "_charging";
  if (c.facingAway) name += "_facing_away";
  if (!c.volleyDue) name += "_reloading";
  return name + "_" + Name(c.expected) + "_" + std::to_string(info.index);
}

class CombatThinkDecides : public InfantryWorld, public testing::WithParamInterface<CombatCase> {};

TEST_P(CombatThinkDecides, ByDistanceFormAndOrders) {
  const CombatCase& c = GetParam();
  const InfantryCode& code = CodeOf(c.program);
  const bool light = maplib::FightsLight(ProfileOf(c.program).form);
  Entity* s = Soldier(c.program, 0, {0, 0, 0}, c.facingAway ? Vec3(-1, 0, 0) : Vec3(1, 0, 0));
  Entity* t = Soldier(P::Trooperf, 15, {c.distance, 0, 0}, {-1, 0, 0});
  Engage(s, t);
  HoldPlace::Set(*s, c.holdPlace);
  ChargeFlag::Set(*s, c.chargeFlag);
  LastVolleyTime::Set(*s, c.volleyDue ? 0.0f : Now() - ProfileOf(c.program).volleyPause / 2);
  AimDistance::Set(*s, 777.0f);
  s->FrameSeconds = 0.125f;
  const Vec3 facing = FacingOf(*s);
  ASSERT_EQ(s->Think, code.handlers.combatThink);

  s->Think(s);

  Outcome got = Outcome::Wait;
  if (s->AnimationOver == code.handlers.attackOver) {
    got = s->EventFrame == 18 ? Outcome::Bayonet : Outcome::Volley;
  } else if (s->MovementMode == MovementMode::Walk) {
    got = Outcome::Advance;
  } else if (FacingOf(*s).x != facing.x || FacingOf(*s).y != facing.y) {
    got = Outcome::Turn;
  }
  ASSERT_EQ(Name(got), Name(c.expected));

  EXPECT_EQ(+s->MoveFlags, kMoveStopAtEnemy);
  EXPECT_EQ(+s->TargetId, +t->Id);
  switch (got) {
    case Outcome::Advance:
      EXPECT_EQ(+s->TargetKind, TargetKind::ToEntity);
      EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
      EXPECT_EQ(ModelIndex(*s, c.program), 4);
      EXPECT_EQ(s->Think, code.handlers.combatThink);
      EXPECT_EQ(+s->NextThink, Now());
      EXPECT_FLOAT_EQ(AimDistance::Get(*s), 777.0f);
      break;
    case Outcome::Volley:
      EXPECT_EQ(ModelIndex(*s, c.program), 14);
      EXPECT_EQ(+s->EventFrame, 11);
      EXPECT_EQ(s->Think, nullptr);
      EXPECT_EQ(+s->MovementMode, MovementMode::Still);
      // The light form keeps the speed of the animation it had.
      EXPECT_FLOAT_EQ(+s->FrameSeconds, light ? 0.125f : 0.005f);
      EXPECT_FLOAT_EQ(AimDistance::Get(*s), c.distance);
      break;
    case Outcome::Bayonet: {
      int model = ModelIndex(*s, c.program);
      EXPECT_TRUE(model >= 11 && model <= 13) << model;
      EXPECT_FLOAT_EQ(+s->FrameSeconds, 0.004f);
      EXPECT_EQ(s->Think, nullptr);
      EXPECT_FLOAT_EQ(AimDistance::Get(*s), c.distance);
      break;
    }
    case Outcome::Turn:
      EXPECT_EQ(+s->MovementMode, MovementMode::Still);
      EXPECT_EQ(ModelIndex(*s, c.program), 4);  // far from faced: the step model
      EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
      EXPECT_EQ(s->Think, code.handlers.combatThink);
      break;
    case Outcome::Wait:
      EXPECT_EQ(ModelIndex(*s, c.program), 3);
      EXPECT_EQ(s->AnimationOver, nullptr);
      // Only the line form notes the distance while it waits.
      EXPECT_FLOAT_EQ(AimDistance::Get(*s), light ? 777.0f : c.distance);
      break;
  }
}

constexpr bool kDue = true;
constexpr bool kAway = true;

INSTANTIATE_TEST_SUITE_P(
    Cases, CombatThinkDecides,
    testing::Values(
        // The line form: fire from 120 to 300, close in nearer and farther,
        // the bayonet within 45.
        CombatCase{P::Trooperf, 200, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 100, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperf, 45, 0, 0, false, kDue, Outcome::Bayonet},
        CombatCase{P::Trooperf, 400, 0, 0, false, kDue, Outcome::Advance},
        // From 287.5 on a trooperf volley would do no harm (the whole part
        // of 24 x (1 - d / 300) is 0): the soldier closes in instead.
        CombatCase{P::Trooperf, 287, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 288, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperf, 300, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperlit, 288, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperlit, 289, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperf, 120, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Grenader, 46, 0, 0, false, kDue, Outcome::Advance},
        // Holding its place it fires at every distance and never advances.
        CombatCase{P::Trooperf, 400, 1, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 200, 1, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 100, 1, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 45, 1, 0, false, kDue, Outcome::Bayonet},
        CombatCase{P::Trooperf, 100, 2, 0, false, kDue, Outcome::Volley},
        // Charging: range 120, so it closes in but at exactly 120.
        CombatCase{P::Trooperf, 120, 0, 1, false, kDue, Outcome::Volley},
        CombatCase{P::Trooperf, 200, 0, 1, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperf, 100, 0, 1, false, kDue, Outcome::Advance},
        CombatCase{P::Trooperf, 45, 0, 1, false, kDue, Outcome::Bayonet},
        CombatCase{P::Trooperf, 200, 1, 1, false, kDue, Outcome::Volley},
        // The light form: range 500, near bound 90 (jagger 120).
        CombatCase{P::Egerus, 100, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerus, 350, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerus, 492, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerus, 493, 0, 0, false, kDue, Outcome::Advance},  // harmless from there
        CombatCase{P::Egerus, 500, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Egerus, 90, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerus, 501, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Egerus, 89, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Egerus, 45, 0, 0, false, kDue, Outcome::Bayonet},
        CombatCase{P::Egerus, 60, 1, 1, false, kDue, Outcome::Advance},  // neither order field is read
        CombatCase{P::Jagger, 100, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::Jagger, 120, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Eger, 100, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerpr, 489, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::Egerpr, 499, 0, 0, false, kDue, Outcome::Advance},
        // The militia fights light within 120 to 300 and reads no order field.
        CombatCase{P::StpeterMob, 100, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::StpeterMob, 150, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::StpeterMob, 350, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::StpeterMob, 286, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::StpeterMob, 287, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::StpeterMob, 300, 0, 0, false, kDue, Outcome::Advance},
        CombatCase{P::StpeterMob, 120, 0, 0, false, kDue, Outcome::Volley},
        CombatCase{P::StpeterMob, 100, 1, 0, false, kDue, Outcome::Advance},
        CombatCase{P::StpeterMob, 250, 0, 1, false, kDue, Outcome::Volley},
        // Not facing the target: a turning step; before the pause: waiting.
        CombatCase{P::Trooperf, 200, 0, 0, kAway, kDue, Outcome::Turn},
        CombatCase{P::Trooperf, 30, 0, 0, kAway, kDue, Outcome::Turn},
        CombatCase{P::Egerus, 200, 0, 0, kAway, kDue, Outcome::Turn},
        CombatCase{P::Trooperf, 200, 0, 0, false, !kDue, Outcome::Wait},
        CombatCase{P::Grenader, 200, 1, 0, false, !kDue, Outcome::Wait},
        CombatCase{P::Eger, 200, 0, 0, false, !kDue, Outcome::Wait},
        CombatCase{P::StpeterMob, 200, 0, 0, false, !kDue, Outcome::Wait},
        // A target on the soldier's own spot counts as faced.
        CombatCase{P::Trooperf, 0, 0, 0, kAway, kDue, Outcome::Bayonet}),
    CaseName);

class CombatWorld : public InfantryWorld {};

TEST_F(CombatWorld, AVolleyWaitsForThePauseOfItsProgram) {
  struct Case {
    P program;
    float sinceLast;
    bool fires;
  };
  const Case cases[] = {{P::CharDragun, 0.23f, true}, {P::CharDragun, 0.22f, false}, {P::Grenader, 0.37f, true},
                        {P::Grenader, 0.36f, false},  {P::Egerus, 0.27f, true},      {P::Eger, 0.29f, false}};
  for (const Case& c : cases) {
    host.gameTime = 16.0f;  // exact in binary, so the pause compares exactly
    Entity* s = Soldier(c.program, 0);
    Entity* t = Soldier(P::Trooperf, 15, {200, 0, 0});
    Engage(s, t);
    LastVolleyTime::Set(*s, 16.0f - c.sinceLast);
    s->Think(s);
    EXPECT_EQ(s->AnimationOver == CodeOf(c.program).handlers.attackOver, c.fires)
        << NameOf(c.program) << " " << c.sinceLast;
  }
  // A fresh soldier fires once the game time has reached the pause.
  host.gameTime = 0.25f;
  Entity* s = Soldier(P::Trooperf, 0);
  Entity* t = Soldier(P::Trooperf, 15, {200, 0, 0});
  Engage(s, t);
  s->Think(s);
  EXPECT_NE(s->AnimationOver, CodeOf(P::Trooperf).handlers.attackOver);
  host.gameTime = 0.3f;
  s->Think(s);
  EXPECT_EQ(s->AnimationOver, CodeOf(P::Trooperf).handlers.attackOver);
}

TEST_F(CombatWorld, TurningNearlyFacedUsesTheStandingModel) {
  // Within 0.02 of the threshold the soldier turns in the standing model.
  Entity* s = Soldier(P::Trooperf, 0, {0, 0, 0}, {std::cos(0.19f), std::sin(0.19f), 0});
  Entity* t = Soldier(P::Trooperf, 15, {200, 0, 0});
  Engage(s, t);
  s->AnimDirection = AnimDirection::Stopped;
  s->Think(s);
  EXPECT_EQ(ModelIndex(*s, P::Trooperf), 3);
  EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
  EXPECT_EQ(+s->Frame, 0);
  EXPECT_NEAR(std::atan2(FacingOf(*s).y, FacingOf(*s).x), 0.12f, 1e-5f);
}

TEST_F(CombatWorld, ANearerEnemyReplacesTheTarget) {
  struct Case {
    const char* what;
    float targetAt;
    float otherAt;
    bool otherIsGun;
    float coverAt;  // an enemy placed after the other one; 0 none
    int expected;   // 0 the target, 1 the other, 2 the cover
  };
  const Case cases[] = {
      {"a nearer soldier", 200, 100, false, 0, 1},
      {"a farther soldier", 100, 110, false, 0, 0},
      {"a soldier beyond 120", 200, 121, false, 0, 0},
      {"a gun alone", 200, 100, true, 0, 0},
      {"a gun and its crew near", 200, 100, true, 25, 2},
      {"a gun and a crewman beyond 30", 200, 100, true, 31, 0},
      {"a gun and a crewman no nearer", 28, 100, true, 29, 0},
  };
  for (const Case& c : cases) {
    // The other one comes first in id order, so the search finds it first.
    Entity* s = Soldier(P::Trooperf, 0);
    Entity* other = Soldier(P::Trooperf, 16, {0, -c.otherAt, 0});
    Entity* target = Soldier(P::Trooperf, 15, {0, c.targetAt, 0});
    if (c.otherIsGun) other->UnitClass = 30;
    Entity* cover = c.coverAt > 0 ? Soldier(P::Trooperf, 16, {-c.coverAt, 0, 0}) : nullptr;
    Engage(s, target);
    s->Think(s);
    const Entity* expected = c.expected == 0 ? target : c.expected == 1 ? other : cover;
    EXPECT_EQ(+s->TargetId, +expected->Id) << c.what;
    // Everything leaves the search's radius for the next case.
    for (Entity* e : {s, target, other, cover}) {
      if (e != nullptr) host.Destroy(e->Id);
    }
    host.Tick(0.0f);
  }
}

TEST_F(CombatWorld, ADeadOrFriendlyNeighbourIsNoTarget) {
  Entity* s = Soldier(P::Trooperf, 0);
  Entity* target = Soldier(P::Trooperf, 15, {200, 0, 0});
  Entity* dead = Soldier(P::Trooperf, 15, {50, 0, 0});
  dead->Dead = 2;
  Entity* friendly = Soldier(P::Trooperf, 1, {60, 0, 0});
  Engage(s, target);
  s->Think(s);
  EXPECT_EQ(+s->TargetId, +target->Id);
  (void)friendly;
}

TEST_F(CombatWorld, WithoutATargetTheSoldierFindsOneOrGoesBackOnce) {
  const InfantryCode& code = CodeOf(P::Trooperf);
  Entity* s = Soldier(P::Trooperf, 0);
  Engage(s, nullptr);
  s->TargetId = 999;  // gone
  s->Points[1] = Vec3(50, 60, 0);

  // The first run only finds the squad controller.
  host.gameTime = 11.0f;
  s->NextThink = 0.0f;
  s->Think(s);
  EXPECT_EQ(SquadSign::Get(*s), EntityRefOf(0));
  EXPECT_EQ(+s->MovementMode, MovementMode::Still);
  EXPECT_EQ(+s->NextThink, Now());

  // The controller is engaged with squad 16: member 1 of it, or member 0 of a
  // squad of one, becomes the target.
  Entity* a = Soldier(P::Trooperf, 16, {500, 0, 0});
  Entity* b = Soldier(P::Trooperf, 16, {510, 0, 0});
  maplib::group_sign::TargetSign::Set(*Sign(0), EntityRefOf(16));
  s->Think(s);
  EXPECT_EQ(+s->TargetId, +b->Id);
  EXPECT_EQ(+s->TargetKind, TargetKind::ToEntity);
  host.Destroy(b->Id);
  s->TargetId = 999;
  s->Think(s);
  EXPECT_EQ(+s->TargetId, +a->Id);
  host.Destroy(a->Id);
  s->TargetId = 999;
  s->Think(s);
  EXPECT_EQ(+s->TargetId, kNoTarget);  // an empty squad has no member 0

  // With no engaged squad, a standing soldier walks back to its stand point.
  maplib::group_sign::TargetSign::Set(*Sign(0), kNoEntity);
  s->TargetId = 999;
  s->Think(s);
  EXPECT_EQ(+s->TargetId, kNoTarget);
  EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
  EXPECT_EQ(+s->TargetKind, TargetKind::ToPoint);
  EXPECT_EQ(RunFlag::Get(*s), 0);
  EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
  const Vec3 back = s->Points[0];
  EXPECT_EQ(back.x, 50.0f);
  EXPECT_EQ(back.y, 60.0f);

  // Once there (standing, no target), it stays.
  s->MovementMode = MovementMode::Still;
  s->AnimationOver = nullptr;
  s->Think(s);
  EXPECT_EQ(+s->MovementMode, MovementMode::Still);
  EXPECT_EQ(s->AnimationOver, nullptr);

  // A soldier still walking when its target goes does not turn back.
  s->MovementMode = MovementMode::Walk;
  s->TargetId = 999;
  s->Points[0] = Vec3(1, 2, 0);
  s->Think(s);
  EXPECT_EQ(+s->TargetId, 999u);
  EXPECT_EQ(Vec3(s->Points[0]).x, 1.0f);
}

TEST_F(CombatWorld, AGoneControllerIsLookedUpAgain) {
  Entity* s = Soldier(P::Egerus, 3);
  Engage(s, nullptr);
  SquadSign::Set(*s, EntityRefOf(3));
  host.Destroy(3);
  host.Tick(0.0f);
  s->NextThink = 0.0f;
  s->Think(s);
  EXPECT_EQ(SquadSign::Get(*s), kNoEntity);
  EXPECT_EQ(+s->MovementMode, MovementMode::Still);
}

}  // namespace
}  // namespace infantry_test
