// The officer figures: the adjutant's walk, turn, idle, harmless hits and
// its one report per arrival; the commander's seated idle, its death that
// loses the mission, and the orders that never reach it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "tests/maplib/civilians/CivilianWorld.h"

namespace civilians_test {
namespace {

namespace adj = maplib::adjutant;
namespace cmd = maplib::commander;

// Short ways to place either figure and to name its current model by its index in the program's
// own list.
class FigureWorld : public CivilianWorld {
 protected:
  Entity* Adjutant(int32_t squad = 3, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0}) {
    return Unit("adjutant", squad, at, facing);
  }
  Entity* Commander(int32_t squad = 3) { return Unit("ardelon", squad); }
  static int AdjutantModel(const Entity& e) { return ModelIndex(e, adj::kModels); }
  static int CommanderModel(const Entity& e) { return ModelIndex(e, cmd::kModels); }
};

TEST_F(FigureWorld, AdjutantBornStandsIdle) {
  Entity* a = Adjutant();
  EXPECT_STREQ(a->ProgramName, "adjutant");
  EXPECT_EQ(+a->HitPoints, 14);
  EXPECT_EQ(adj::Armour::Get(*a), 10);
  // A turn that is already complete. A walk order sets this to 0, which leaves a turn to be made
  // on arrival.
  EXPECT_FLOAT_EQ(adj::TurnProgress::Get(*a), 1.0f);
  EXPECT_EQ(+a->UnitClass, 5);
  EXPECT_EQ(+a->Kind, EntityKind::Unit);
  EXPECT_EQ(+a->ControlState, kFree);
  EXPECT_EQ(AdjutantModel(*a), adj::Model::Standing);
  EXPECT_EQ(a->Think, &adj::IdleThink);
  EXPECT_FLOAT_EQ(+a->NextThink, Now() + 0.01f);
  EXPECT_EQ(a->Command, &adj::Command);
  EXPECT_EQ(a->WalkOver, nullptr);
}

// Each hit either costs its full 3 points or nothing. The puff comes in both cases, so there must
// be exactly as many puffs as hits.
TEST_F(FigureWorld, AboutHalfOfTheAdjutantsHitsAreHarmlessAndEveryOnePuffs) {
  Entity* a = Adjutant();
  // 1000 hits cost at most 3000 points, so the adjutant cannot die and change its behaviour
  // midway.
  a->HitPoints = 1000000;
  host.particles.clear();
  constexpr int kHits = 1000;
  int harmful = 0;
  for (int i = 0; i < kHits; ++i) {
    const int32_t before = a->HitPoints;
    host.Hurt(a->Id, 999, 3);
    const int32_t lost = before - a->HitPoints;
    ASSERT_TRUE(lost == 0 || lost == 3) << "an armour of 10 takes the hit whole";
    harmful += lost != 0;
  }
  EXPECT_GT(harmful, 450);
  EXPECT_LT(harmful, 550);
  ASSERT_EQ(host.particles.size(), size_t{kHits});
  EXPECT_FLOAT_EQ(host.particles[0].position.z, 15.0f);
  EXPECT_EQ(host.particles[0].count, 20);
}

TEST_F(FigureWorld, TheAdjutantsArmourDecidesWhatALandedHitCosts) {
  struct Case {
    int8_t armour;
    int32_t damage, loss;
  };
  // The armour does not scale the damage: at 99 a hit of 7 still costs 7, while at 100 it costs
  // nothing. A negative armour acts like a low one.
  for (const Case& c : {Case{10, 5, 5}, Case{0, 0, 0}, Case{99, 7, 7}, Case{100, 7, 0}, Case{-1, 7, 7}}) {
    Entity* a = Adjutant();
    a->HitPoints = 1000;
    adj::Armour::Set(*a, c.armour);
    int32_t lost = 0;
    // About half of the hits are harmless whatever the armour, so one miss proves nothing. Hits go
    // on until one costs something, and a case that expects 0 has to stay at 0 through all 60.
    for (int i = 0; i < 60 && lost == 0; ++i) {
      const int32_t before = a->HitPoints;
      host.Hurt(a->Id, 999, c.damage);
      lost = before - a->HitPoints;
    }
    EXPECT_EQ(lost, c.loss) << int(c.armour) << " " << c.damage;
  }
}

// The first hit reports and makes the adjutant engaged, which silences further hits. Completing a
// walk sets it free again, and with that the next hit reports anew.
TEST_F(FigureWorld, TheAdjutantReportsOncePerArrival) {
  Entity* a = Adjutant(3);
  Entity* first = Unit("trooperf", 17, {100, 0, 0});
  Entity* second = Unit("trooperf", 21, {0, 100, 0});
  a->HitPoints = 1000;
  host.Hurt(a->Id, first->Id, 1);
  // Comes from another squad, so a second report would be seen even though the first named squad
  // 17.
  host.Hurt(a->Id, second->Id, 1);
  std::vector<Sent> reports = SentWith(10);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].from, +a->Id);
  EXPECT_EQ(reports[0].to, 3u);
  EXPECT_EQ(reports[0].squad, 17);
  EXPECT_EQ(+a->ControlState, kEngaged);

  // A walk, completed: the next hit reports again.
  const Vec3 to(30, 0, 0);
  // Code 0 takes the destination through b, and WalkOver falls back to null when the walk is done.
  a->Command(a, 0, 0, reinterpret_cast<intptr_t>(&to));
  ASSERT_TRUE(host.RunUntil([&] { return a->WalkOver == nullptr; }, 0.002f, 2000));
  EXPECT_EQ(+a->ControlState, kFree);
  host.Hurt(a->Id, second->Id, 1);
  reports = SentWith(10);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].squad, 21);

  // No attacker, or no controller with a Command: no report, still free.
  Entity* b = Adjutant(45);
  b->HitPoints = 1000;
  host.Hurt(b->Id, first->Id, 1);
  Entity* c = Adjutant(4);
  c->HitPoints = 1000;
  host.Hurt(c->Id, 5000, 1);
  // Still the two reports from before, so neither of the last hits sent one.
  EXPECT_EQ(SentWith(10).size(), 2u);
  EXPECT_EQ(+b->ControlState, kFree);
  EXPECT_EQ(+c->ControlState, kFree);
}

// The same fatal hit is dealt twice with one point of difference, since the points left after it
// decide between bursting at once and falling with an animation.
TEST_F(FigureWorld, TheAdjutantBurstsAtMinusSixtyAndFallsAtMinusFiftyNine) {
  for (int32_t left : {-60, -59}) {
    Entity* a = Adjutant();
    const uint32_t id = a->Id;
    // Hit until a hit lands (half of them do not).
    for (int i = 0; i < 60 && host.ById(id) != nullptr && host.ById(id)->Dead == 0; ++i) {
      // Set back to 1 before each try, so the hit that lands leaves exactly the wanted number: for
      // -60 the damage is 61 and 1 - 61 = -60, for -59 it is 60.
      host.ById(id)->HitPoints = 1;
      // Cleared on each try, so that after the loop the lists hold just what the fatal hit caused.
      host.sounds.clear();
      host.particles.clear();
      host.Hurt(id, 999, 1 - left);
    }
    if (left == -60) {
      EXPECT_EQ(host.ById(id), nullptr);
      EXPECT_EQ(host.particles.size(), 1u + 5u) << "the puff, then the bursts";
    } else {
      // In this case the record is still there, so a may be read; after a burst it may not.
      ASSERT_NE(host.ById(id), nullptr);
      EXPECT_EQ(+a->Dead, 2);
      EXPECT_EQ(AdjutantModel(*a), adj::Model::Dying);
      EXPECT_EQ(+a->EventFrame, 10);
      EXPECT_EQ(a->AnimationOver, &adj::DeathOver);
      EXPECT_EQ(a->Think, nullptr);
      EXPECT_FLOAT_EQ(+a->NextThink, Now() + 100.0f);
      // Called by hand in place of waiting for the animation to end, which is what leads on from
      // here, as there is no Think.
      a->AnimationOver(a);
      EXPECT_EQ(a->Hurt, nullptr);
      EXPECT_EQ(a->Think, &adj::RemoveThink);
      EXPECT_FLOAT_EQ(+a->NextThink, Now() + 0.5f);
      ASSERT_TRUE(host.RunUntil([&] { return host.ById(id) == nullptr; }, 0.01f, 100));
      EXPECT_EQ(host.losses.back().program, "adjutant");
      EXPECT_EQ(host.losses.back().points, 20);
    }
    // Holds for both deaths: one sound from the list, and none added by the later removal of the
    // body.
    ASSERT_EQ(host.sounds.size(), 1u);
    const std::set<std::string> deathSounds = {"sound\\scrd01.wav", "sound\\scrd02.wav", "sound\\scrd03.wav",
                                               "sound\\scrd04.wav", "sound\\sh04.wav",   "sound\\rh01.wav",
                                               "sound\\rh02.wav"};
    EXPECT_EQ(deathSounds.count(host.sounds[0].file), 1u) << host.sounds[0].file;
    EXPECT_EQ(host.sounds[0].pool, 3);
  }
}

// Follows one order through its phases: a slower first step, the walk proper, the arrival, the
// turn to the facing kept in Points[2], and the idle.
TEST_F(FigureWorld, TheAdjutantWalksArrivesTurnsToItsRestFacingAndIdles) {
  Entity* a = Adjutant(3, {0, 0, 0}, {1, 0, 0});
  a->Points[2] = Vec3(0, -1, 0);  // the rest facing
  const Vec3 to(200, 0, 0);
  a->Command(a, 2, 0, reinterpret_cast<intptr_t>(&to));
  EXPECT_EQ(+a->MovementMode, MovementMode::Walk);
  EXPECT_EQ(AdjutantModel(*a), adj::Model::Standing) << "the first step";
  EXPECT_EQ(+a->EventFrame, 7);
  EXPECT_FLOAT_EQ(+a->Speed, 180.0f);
  EXPECT_EQ(a->AnimationOver, &adj::StrideOver);
  EXPECT_EQ(a->WalkOver, &adj::Arrive);
  EXPECT_EQ(a->Think, nullptr);
  // Starting at 0 leaves the turn still to be made once the adjutant arrives.
  EXPECT_FLOAT_EQ(adj::TurnProgress::Get(*a), 0.0f);

  ASSERT_TRUE(host.RunUntil([&] { return AdjutantModel(*a) == adj::Model::Walking; }, 0.001f, 100));
  EXPECT_FLOAT_EQ(+a->Speed, 380.0f);
  // Nothing follows the walking animation; it is WalkOver that ends this phase.
  EXPECT_EQ(a->AnimationOver, nullptr);
  ASSERT_TRUE(host.RunUntil([&] { return a->Think == &adj::TurnThink; }, 0.002f, 2000));
  EXPECT_NEAR(EntityPosition(*a).x, 200.0f, 5.0f);
  EXPECT_EQ(a->WalkOver, nullptr);
  ASSERT_TRUE(host.RunUntil([&] { return a->Think != &adj::TurnThink; }, 0.001f, 200));
  EXPECT_EQ(a->Think, &adj::IdleThink);
  // Within about 11 degrees of the rest facing (0, -1, 0).
  EXPECT_LT(FacingOf(*a).y, -0.98f);
  EXPECT_EQ(AdjutantModel(*a), adj::Model::Standing);
  EXPECT_EQ(+a->AnimDirection, AnimDirection::Stopped);

  // Code 3 turns again; a rest facing without ground length ends the turn.
  a->Points[2] = Vec3(0, 0, 0);
  // Set back by hand, so that code 3 finds a turn to make although the last one is finished.
  adj::TurnProgress::Set(*a, 0.0f);
  a->Command(a, 3, 0, 0);
  EXPECT_EQ(a->Think, &adj::TurnThink);
  EXPECT_EQ(AdjutantModel(*a), adj::Model::Walking);
  // A direction cannot be taken from a zero vector, so a single think has to give up the turn and
  // go idle.
  a->Think(a);
  EXPECT_EQ(a->Think, &adj::IdleThink);
}

TEST_F(FigureWorld, TheAdjutantPollsItsIdleAtEveryTick) {
  Entity* a = Adjutant();
  // A time already past, as the world's clock stands at 10. IdleThink leaves it untouched, so it
  // stays due and is polled again at the next tick.
  a->NextThink = 3.0f;
  int started = 0, sounds = 0;
  std::set<int> models;
  host.sounds.clear();
  for (int i = 0; i < 4000; ++i) {
    // An idle that starts clears Think and sets AnimationOver, so both are put back before each
    // poll to make the 4000 draws alike.
    a->Think = &adj::IdleThink;
    a->AnimationOver = nullptr;
    a->Think(a);
    EXPECT_FLOAT_EQ(+a->NextThink, 3.0f);
    if (a->AnimationOver == nullptr) continue;
    ++started;
    models.insert(AdjutantModel(*a));
    EXPECT_EQ(+a->EventFrame, AdjutantModel(*a) == adj::Model::IdleA ? 11 : 10);
    EXPECT_EQ(a->Think, nullptr);
  }
  sounds = static_cast<int>(host.sounds.size());
  // 4000 / 20 gives about 200 starts, and the bounds allow 50 either way.
  EXPECT_GT(started, 150) << "one in twenty";
  EXPECT_LT(started, 250);
  // With 200 starts about 40 sounds are expected, and anything between 20 and 60 passes.
  EXPECT_GT(sounds, started / 10) << "one in five of them";
  EXPECT_LT(sounds, started * 3 / 10);
  for (const fakehost::SoundCall& s : host.sounds) EXPECT_EQ(s.file, "sound\\sm01.wav");
  EXPECT_EQ(models, (std::set<int>{adj::Model::IdleA, adj::Model::IdleB}));
  a->AnimationOver = &adj::IdleOver;
  a->AnimationOver(a);
  EXPECT_EQ(a->Think, &adj::IdleThink);
  EXPECT_FLOAT_EQ(+a->NextThink, Now() + 0.1f);
  EXPECT_EQ(AdjutantModel(*a), adj::Model::Standing);
}

TEST_F(FigureWorld, TheAdjutantIgnoresOtherCodesAndEveryCodeWhenDead) {
  Entity* a = Adjutant();
  const Vec3 to(50, 0, 0);
  // Compares the whole record byte for byte. A valid point is passed each time, so a code that
  // wrongly took it as a destination would leave a trace.
  auto unchanged = [&](int32_t code) {
    std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(a), reinterpret_cast<uint8_t*>(a) + kEntityRecordBytes);
    a->Command(a, code, 0, reinterpret_cast<intptr_t>(&to));
    return std::memcmp(before.data(), a, kEntityRecordBytes) == 0;
  };
  for (int32_t code : {4, 5, 6, 9, 10, 128, -1}) EXPECT_TRUE(unchanged(code)) << code;
  a->Dead = 2;
  // These four codes do act on a living adjutant, so here it is the Dead field that stops them.
  for (int32_t code : {0, 1, 2, 3}) EXPECT_TRUE(unchanged(code)) << "dead, code " << code;
  a->Dead = 0;
  // With Dead back at 0 the order works again: code 1 goes to the idle after a random pause of
  // 0.03 to 0.07 seconds. The small margins allow for rounding in the time.
  a->Command(a, 1, 0, 0);
  EXPECT_EQ(a->Think, &adj::IdleThink);
  EXPECT_GE(+a->NextThink, Now() + 0.03f - 1e-5f);
  EXPECT_LE(+a->NextThink, Now() + 0.07f + 1e-5f);
}

// The commander alternates between an idle animation, during which Think is null, and sitting
// still until the next think is due. Fifty rounds are measured to cover the spread of the random
// pause.
TEST_F(FigureWorld, TheCommanderSitsAndIdlesEveryOneAndAHalfToTwoAndAHalfSeconds) {
  Entity* c = Commander();
  EXPECT_STREQ(c->ProgramName, "ardelon");
  EXPECT_EQ(CommanderModel(*c), cmd::Model::Seated);
  EXPECT_EQ(+c->HitPoints, 14);
  EXPECT_EQ(c->Think, &cmd::IdleThink);
  ASSERT_TRUE(host.RunUntil([&] { return c->AnimationOver == &cmd::IdleOver; }, 0.005f, 10));
  EXPECT_EQ(CommanderModel(*c), cmd::Model::Idle);
  EXPECT_EQ(+c->EventFrame, 11);
  EXPECT_FLOAT_EQ(+c->FrameSeconds, 0.015f);
  EXPECT_EQ(c->Think, nullptr);
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(host.RunUntil([&] { return c->Think == &cmd::IdleThink; }, 0.005f, 100));
    // RunUntil notices the change up to one step of 0.005 late, and the pause looks that much
    // shorter, hence the 0.006 at the lower end.
    const float seated = c->NextThink - Now();
    EXPECT_GE(seated, 1.5f - 0.006f);
    EXPECT_LE(seated, 2.5f + 0.001f);
    EXPECT_EQ(CommanderModel(*c), cmd::Model::Seated);
    EXPECT_EQ(+c->AnimDirection, AnimDirection::Stopped);
    // 600 steps make 3 seconds, longer than the longest pause of 2.5.
    ASSERT_TRUE(host.RunUntil([&] { return c->Think == nullptr; }, 0.005f, 600));
  }
}

// Two hits of 6 and 7 take 13 of the 14 points, and a last hit of 1 takes the rest. Each hit costs
// its full damage here, where about half of the adjutant's cost nothing.
TEST_F(FigureWorld, ThirteenPointsLeaveTheCommanderSeatedFourteenLoseTheMission) {
  Entity* c = Commander();
  const uint32_t id = c->Id;
  host.particles.clear();
  host.Hurt(id, 999, 6);
  host.Hurt(id, 999, 7);
  ASSERT_NE(host.ById(id), nullptr);
  EXPECT_EQ(+c->HitPoints, 1);
  EXPECT_EQ(+c->Dead, 0);
  EXPECT_EQ(host.particles.size(), 2u) << "every hit puffs";
  EXPECT_EQ(host.exitCode, 0);

  host.sounds.clear();
  host.Hurt(id, 999, 1);
  EXPECT_EQ(host.ById(id), nullptr) << "removed at once, no death animation";
  EXPECT_EQ(host.exitCode, 5) << "lost, with no trigger to decide it";
  ASSERT_EQ(host.sounds.size(), 1u);
  EXPECT_EQ(host.sounds[0].pool, 3);
  ASSERT_FALSE(host.losses.empty());
  EXPECT_EQ(host.losses.back().program, "ardelon");
  EXPECT_EQ(host.losses.back().points, 100);
  EXPECT_EQ(host.losses.back().category, 6);
}

TEST_F(FigureWorld, TheCommandersDeathDoesNotOverturnAMissionAlreadyDecided) {
  Entity* c = Commander();
  // The exit code is set before the fatal hit, and the death has to leave any decision it finds in
  // place.
  host.exitCode = 6;  // won in this very tick
  host.Hurt(c->Id, 999, 40);
  EXPECT_EQ(host.exitCode, 6);
}

TEST_F(FigureWorld, OrdersNeverReachTheCommander) {
  Entity* c = Commander();
  EXPECT_EQ(c->Command, nullptr);
  // The trace records the attempt as well, so the order shows up in the list once, marked as not
  // delivered.
  EXPECT_FALSE(maplib::SendCommand(nullptr, c, 0));
  ASSERT_EQ(SentWith(0).size(), 1u);
  EXPECT_FALSE(SentWith(0)[0].delivered);
}

}  // namespace
}  // namespace civilians_test
