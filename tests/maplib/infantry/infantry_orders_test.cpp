// A soldier's life outside the fight: what Born makes, the orders of the
// squad controller (every Command code), loading, turning, walking into a
// run, death and removal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>

#include "maplib/EntityKit.h"
#include "tests/maplib/infantry/InfantryWorld.h"

namespace infantry_test {
namespace {

using namespace maplib::trooper;
using P = InfantryProgram;

// Adds nothing to InfantryWorld; it only gives these tests a suite name of their own.
class OrdersWorld : public InfantryWorld {};

TEST_F(OrdersWorld, BornMakesAStandingSoldierOfItsProgram) {
  for (P program : AllPrograms()) {
    const InfantryCode& code = CodeOf(program);
    Entity* s = Soldier(program, 2, {5, 6, 0});
    EXPECT_STREQ(s->ProgramName, NameOf(program));
    EXPECT_EQ(+s->Kind, EntityKind::Unit);
    EXPECT_EQ(+s->UnitClass, ProfileOf(program).unitClass);
    // Control state 8 is the state outside the fight; order 6 replaces it with kEngaged, and the
    // other handlers choose their next think by it.
    EXPECT_EQ(+s->ControlState, 8);
    EXPECT_EQ(+s->Category, 4);
    EXPECT_EQ(+s->Dead, 0);
    EXPECT_EQ(+s->EventFrame, -1);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
    // ModelIndex gives the place of the current model in the program's list; slot 3 is the
    // standing model, the one ending in stop.mdl.
    EXPECT_EQ(ModelIndex(*s, program), 3);
    EXPECT_FLOAT_EQ(+s->ViewFront, 120.0f);
    EXPECT_FLOAT_EQ(+s->ViewSide, 8.0f);
    EXPECT_FLOAT_EQ(+s->ViewRear, 8.0f);
    EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.01f);
    // Born leaves the progress at its end value, so a turn ordered before anything resets it
    // finishes on its first think, as the turn test below shows.
    EXPECT_FLOAT_EQ(TurnProgress::Get(*s), 1.0f);
    EXPECT_EQ(SquadSign::Get(*s), kNoEntity);
    EXPECT_EQ(+s->TargetId, kNoTarget);
    // The handlers are compared with those of the soldier's own program, so a record wired to
    // another program's code would fail here.
    EXPECT_EQ(s->Think, code.handlers.idleThink);
    EXPECT_EQ(s->Command, code.handlers.command);
    EXPECT_EQ(s->Born, nullptr);  // the reset empties Born and Load for good
    EXPECT_EQ(s->Load, nullptr);
    EXPECT_EQ(s->AnimationOver, nullptr);
    EXPECT_EQ(s->WalkOver, nullptr);
    EXPECT_FLOAT_EQ(EntityPosition(*s).x, 5.0f);
  }
}

TEST_F(OrdersWorld, TheModelListsOfThePrograms) {
  // The order of this list gives the numbers used throughout these tests: 0 to 2 are the loading
  // models, 3 is standing, 4 to 7 are the steps from walk to run, and 8 to 10 are the falls.
  const std::string trooperf[] = {"lineinf\\tf_l1.mdl", "lineinf\\tf_l2.mdl", "lineinf\\tf_l3.mdl",
                                  "lineinf\\tf_stop.mdl", "lineinf\\tf_ptow.mdl", "lineinf\\tf_w.mdl",
                                  "lineinf\\tf_wtor.mdl", "lineinf\\tf_r.mdl", "lineinf\\tf_D1.mdl",
                                  "lineinf\\tf_D2.mdl", "lineinf\\tf_D3.mdl", "lineinf\\tf_A1.mdl",
                                  "lineinf\\tf_A2.mdl", "lineinf\\tf_A3.mdl", "lineinf\\tf_sh.mdl"};
  const char* const* list = Infantry<P::Trooperf>::kDef.models;
  for (int i = 0; i < 15; ++i) EXPECT_EQ(list[i], trooperf[i]);
  EXPECT_STREQ(list[15], "");
  // A slot is found by its position and not by its file name: Egerus repeats er_A2.mdl in slots 11
  // and 12, where Trooperf has A1 and A2.
  EXPECT_STREQ(Infantry<P::Egerus>::kModels[11], "eger_ru\\er_A2.mdl");
  EXPECT_STREQ(Infantry<P::Egerus>::kModels[12], "eger_ru\\er_A2.mdl");
  EXPECT_STREQ(Infantry<P::Jagger>::kModels[11], "Aus_Jager\\aj_A2.mdl");
  EXPECT_STREQ(Infantry<P::CharDragun>::kModels[0], "dragunhark\\dh_l1.mdl");
  EXPECT_STREQ(Infantry<P::Troopervur>::kModels[3], "vurtemberginf\\vu_stop.mdl");
  EXPECT_STREQ(Infantry<P::StpeterMob>::kModels[14], "sp_opolch\\sp_sh.mdl");
  EXPECT_EQ(maplib::NameCount(Infantry<P::Landwer>::kDef.models), 15);
  // Thirty-five sounds fill slots 0 to 34, so the slot 34 checked below is the last one in use.
  EXPECT_EQ(maplib::NameCount(Infantry<P::Landwer>::kDef.sounds), 35);
  EXPECT_STREQ(Infantry<P::Eger>::kDef.sounds[16], "sound\\scrd01.wav");
  EXPECT_STREQ(Infantry<P::Eger>::kDef.sounds[34], "sound\\rh06.wav");
}

// The part of a record that orders change, to compare before and after.
struct Snapshot {
  // Copies the raw record, handlers and all, so the comparison needs no list of fields and also
  // catches a change in one that no test names.
  explicit Snapshot(const Entity& e) { std::memcpy(bytes, &e, sizeof bytes); }
  bool operator==(const Snapshot& o) const { return std::memcmp(bytes, o.bytes, sizeof bytes) == 0; }
  uint8_t bytes[kEntityRecordBytes];
};

TEST_F(OrdersWorld, OrdersThatChangeNothing) {
  // Beside the codes that lie between the handled ones, the list takes a negative one and some
  // around 127 and 128, where a code squeezed into a signed byte would change its value.
  const int32_t ignored[] = {-1, 4, 5, 7, 8, 10, 11, 12, 13, 20, 100, 126, 127, 128, 150};
  Vec3 point(100, 0, 0);
  // A valid point goes with each code, so an order is ignored for its code and not for want of a
  // destination.
  const auto b = reinterpret_cast<intptr_t>(&point);
  for (P program : {P::Trooperf, P::Egerus, P::StpeterMob}) {
    Entity* s = Soldier(program, 0);
    // Taken once for all the codes, so a change made by one of them also shows under those that
    // follow it.
    const Snapshot before(*s);
    for (int32_t code : ignored) {
      s->Command(s, code, 0, b);
      EXPECT_TRUE(Snapshot(*s) == before) << NameOf(program) << " code " << code;
    }
    // A dead soldier takes no order at all.
    s->Dead = 2;
    // Taken again because Dead has just changed; the comparison with the living snapshot would
    // fail on that field alone.
    const Snapshot dead(*s);
    // These are the six codes a living soldier answers, so it is Dead alone that stops them here.
    for (int32_t code : {0, 1, 2, 3, 6, 9}) {
      s->Command(s, code, 0, b);
      EXPECT_TRUE(Snapshot(*s) == dead) << NameOf(program) << " code " << code;
    }
  }
}

struct OrderCase {
  const char* what;
  P program;
  int32_t code;
  // Decides whether the order's last argument points to a destination or is 0; with 0, a walk or a
  // run goes on to the old destination.
  bool withPoint;
  // Matters only to order 6. The value 1 means holding, while 2 is tried to show that it does not
  // count as such.
  int8_t holdPlace;
  bool engaged;
};

// InfantryWorld is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in testing::Test a second time.
class OrdersAnswered : public InfantryWorld, public testing::WithParamInterface<OrderCase> {};

TEST_P(OrdersAnswered, AsTheControllerExpects) {
  const OrderCase& c = GetParam();
  const InfantryCode& code = CodeOf(c.program);
  // Every candidate point has coordinates of its own, so the result tells its source: 10, 20 is
  // where the soldier stands, 1, 2 the old destination, -7, -8 the stand point and 300, 400 the
  // order's argument.
  Entity* s = Soldier(c.program, 0, {10, 20, 0});
  s->Points[0] = Vec3(1, 2, 0);    // an old destination
  s->Points[1] = Vec3(-7, -8, 0);  // the stand point
  HoldPlace::Set(*s, c.holdPlace);
  if (c.engaged) s->ControlState = kEngaged;
  // Set to something other than zero so that order 9 can be seen to clear it.
  s->MoveFlags = 8;
  Vec3 point(300, 400, 0);
  s->Command(s, c.code, 0, c.withPoint ? reinterpret_cast<intptr_t>(&point) : 0);

  const Vec3 dest = s->Points[0], stand = s->Points[1];
  // What orders 0, 2 and 9 have in common: all three start a movement to Points[0] and differ in
  // speed and model. Progress goes back to 0 so that the turn at the end of the walk really turns.
  auto walking = [&](float speed, int model) {
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
    EXPECT_EQ(+s->TargetKind, TargetKind::ToPoint);
    EXPECT_FLOAT_EQ(+s->Speed, speed);
    EXPECT_EQ(ModelIndex(*s, c.program), model);
    EXPECT_EQ(s->WalkOver, code.handlers.walkOver);
    EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
    EXPECT_FLOAT_EQ(TurnProgress::Get(*s), 0.0f);
  };
  switch (c.code) {
    case 0:
      walking(180, 4);
      EXPECT_EQ(dest.x, c.withPoint ? 300.0f : 1.0f);
      EXPECT_EQ(RunFlag::Get(*s), 0);
      EXPECT_EQ(s->AnimationOver, code.handlers.stepOver);
      EXPECT_EQ(+s->EventFrame, 7);
      EXPECT_FLOAT_EQ(+s->ArrivalDistance, 5.0f);
      EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.001f);
      // Outside the fight a walking soldier has no think at all, and its animation and arrival
      // handlers carry it on; an engaged one must keep thinking to go on fighting.
      EXPECT_EQ(s->Think, c.engaged ? code.handlers.combatThink : nullptr);
      break;
    case 1:
      EXPECT_EQ(+s->MovementMode, MovementMode::Still);
      EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
      EXPECT_EQ(ModelIndex(*s, c.program), 3);
      EXPECT_EQ(s->Think, code.handlers.idleThink);
      // The pause is checked as a range, from 0.03 to 0.07, since no fixed value is promised.
      EXPECT_GE(+s->NextThink, Now() + 0.03f);
      EXPECT_LE(+s->NextThink, Now() + 0.07f);
      break;
    case 2:
      walking(780, 7);
      EXPECT_EQ(dest.x, c.withPoint ? 300.0f : 1.0f);
      EXPECT_EQ(RunFlag::Get(*s), 1);
      EXPECT_FLOAT_EQ(+s->ArrivalDistance, 7.0f);
      // The run is the last gait, so no animation event is awaited: the handler is empty and the
      // event frame is -1, unlike the walk, which goes on to a longer stride.
      EXPECT_EQ(s->AnimationOver, nullptr);
      EXPECT_EQ(+s->EventFrame, -1);
      EXPECT_EQ(s->Think, c.engaged ? code.handlers.combatThink : nullptr);
      break;
    case 3:
      // The turn runs by thinking, one step at a time, so any animation handler has to be gone or
      // it would change the soldier's state in the middle.
      EXPECT_EQ(s->Think, code.handlers.turnThink);
      EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.01f);
      EXPECT_EQ(ModelIndex(*s, c.program), 5);
      EXPECT_EQ(s->AnimationOver, nullptr);
      EXPECT_EQ(+s->AnimDirection, AnimDirection::Forward);
      break;
    case 6: {
      EXPECT_EQ(+s->ControlState, kEngaged);
      EXPECT_EQ(RunFlag::Get(*s), 1);
      EXPECT_EQ(s->Think, code.handlers.combatThink);
      // There is no delay: the first combat think is due at the very moment of the order.
      EXPECT_EQ(+s->NextThink, Now());
      // Holding (1) a line soldier fights from where it stands; the light
      // form and the militia always take the destination.
      const bool here = c.holdPlace == 1 && !maplib::FightsLight(ProfileOf(c.program).form);
      // Trooperf with holdPlace 1 gets 10, 20, its own position. Grenader with 2, and Egerus and
      // StpeterMob with 1, get 1, 2, which was in Points[0].
      EXPECT_EQ(stand.x, here ? 10.0f : 1.0f);
      EXPECT_EQ(stand.y, here ? 20.0f : 2.0f);
      break;
    }
    case 9:
      walking(180, 4);
      // The stand point in Points[1] is copied over the old destination, so the soldier walks back
      // to where it belongs.
      EXPECT_EQ(dest.x, -7.0f);
      EXPECT_EQ(dest.y, -8.0f);
      EXPECT_EQ(+s->MoveFlags, 0u);
      EXPECT_EQ(RunFlag::Get(*s), 0);
      // Returning does not take the soldier out of the fight, nor does it bring it in.
      EXPECT_EQ(+s->ControlState, c.engaged ? kEngaged : 8);
      break;
    // A new case whose code has no branch here fails instead of passing without a check.
    default:
      FAIL() << "no expectation for code " << c.code;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, OrdersAnswered,
    testing::Values(OrderCase{"walk", P::Trooperf, 0, true, 0, false},
                    OrderCase{"walk_on", P::Trooperf, 0, false, 0, false},
                    OrderCase{"walk_engaged", P::Egerus, 0, true, 0, true},
                    OrderCase{"stop", P::Trooperf, 1, false, 0, false},
                    OrderCase{"run", P::Trooperf, 2, true, 0, false},
                    OrderCase{"run_on", P::Jagger, 2, false, 0, false},
                    OrderCase{"run_engaged", P::Trooperf, 2, true, 0, true},
                    OrderCase{"turn", P::Trooperf, 3, false, 0, false},
                    OrderCase{"engage", P::Trooperf, 6, false, 0, false},
                    OrderCase{"engage_holding", P::Trooperf, 6, false, 1, false},
                    OrderCase{"engage_holding_two", P::Grenader, 6, false, 2, false},
                    OrderCase{"engage_light_holding", P::Egerus, 6, false, 1, false},
                    OrderCase{"engage_militia_holding", P::StpeterMob, 6, false, 1, false},
                    OrderCase{"return", P::Trooperf, 9, false, 0, false},
                    OrderCase{"return_engaged", P::Eger, 9, false, 0, true}),
    [](const testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.what); });

TEST_F(OrdersWorld, LoadingAnimationsOfEachForm) {
  struct Case {
    P program;
    int firstEvent;
  };
  // The event frame of the first loading model depends on the form: 12 for the line soldier and
  // the militia, 11 for the two light programs.
  for (const Case& c : {Case{P::Trooperf, 12}, Case{P::Egerus, 11}, Case{P::Eger, 11}, Case{P::StpeterMob, 12}}) {
    const InfantryCode& code = CodeOf(c.program);
    Entity* s = Soldier(c.program, 0);
    std::set<int> models;
    // The choice of loading model varies from think to think, so many rounds are run and the
    // models seen are gathered; the set must come out as exactly 0, 1 and 2.
    for (int i = 0; i < 200; ++i) {
      host.sounds.clear();
      // The idle think empties itself when it starts a loading, as checked below, so each round
      // has to put it back.
      s->Think = code.handlers.idleThink;
      s->Think(s);
      const int model = ModelIndex(*s, c.program);
      models.insert(model);
      EXPECT_EQ(+s->EventFrame, model == 0 ? c.firstEvent : 10);
      ASSERT_EQ(host.sounds.size(), 1u);
      const std::string& sound = host.sounds[0].file;
      EXPECT_EQ(host.sounds[0].pool, 5);
      EXPECT_EQ(host.sounds[0].priority, 2);
      if (model == 2) {
        // Comparing as strings works because the numbers have two digits, which makes alphabetical
        // and numerical order the same.
        EXPECT_TRUE(sound >= "sound\\sm01.wav" && sound <= "sound\\sm07.wav") << sound;
      } else {
        EXPECT_TRUE(sound >= "sound\\am01.wav" && sound <= "sound\\am09.wav") << sound;
      }
      // With no think left, the end of the animation is what moves the soldier on, through
      // idleOver.
      EXPECT_EQ(s->Think, nullptr);
      EXPECT_EQ(s->AnimationOver, code.handlers.idleOver);
      EXPECT_FLOAT_EQ(+s->FrameSeconds, 0.015f);
    }
    EXPECT_EQ(models, (std::set<int>{0, 1, 2})) << NameOf(c.program);

    // The loading ends in a pause of up to a second, or in the fight.
    s->AnimationOver(s);
    EXPECT_EQ(ModelIndex(*s, c.program), 3);
    EXPECT_EQ(s->Think, code.handlers.idleThink);
    EXPECT_GE(+s->NextThink, Now());
    EXPECT_LE(+s->NextThink, Now() + 1.0f);
    // The same handler is called a second time with the soldier engaged, to take its other branch:
    // straight into the combat think, without the pause.
    s->ControlState = kEngaged;
    s->AnimationOver = code.handlers.idleOver;
    s->AnimationOver(s);
    EXPECT_EQ(s->Think, code.handlers.combatThink);
    EXPECT_EQ(+s->NextThink, Now());
  }
}

TEST_F(OrdersWorld, ATurnEndsOneStepAfterFacingTheWantedWay) {
  const InfantryCode& code = CodeOf(P::Trooperf);
  // Right after Born the turn ends at once.
  Entity* s = Soldier(P::Trooperf, 0);
  // Points[2] holds the facing wanted at the end of a turn. The soldier faces along x, so this
  // asks for a quarter turn.
  s->Points[2] = Vec3(0, 1, 0);
  s->Command(s, 3, 0, 0);
  s->Think(s);
  EXPECT_EQ(s->Think, code.handlers.idleThink);
  // The facing is unchanged: the progress of 1 left by Born already counts as finished, so the
  // think ends the turn before any step.
  EXPECT_FLOAT_EQ(FacingOf(*s).x, 1.0f);
  EXPECT_EQ(ModelIndex(*s, P::Trooperf), 3);

  // As the controller orders it: progress 0 first.
  TurnProgress::Set(*s, 0.0f);
  s->Command(s, 3, 0, 0);
  // The bound of 100 keeps a turn that never finishes from hanging the test.
  int steps = 0;
  while (s->Think == code.handlers.turnThink) {
    s->Think(s);
    ASSERT_LT(++steps, 100);
  }
  EXPECT_EQ(s->Think, code.handlers.idleThink);
  EXPECT_FLOAT_EQ(+s->NextThink, Now() + 0.001f);
  // Each step turns 0.07 rad; the turn stops once the cosine passed 0.9848
  // and one more step has run.
  const float angle = std::atan2(FacingOf(*s).y, FacingOf(*s).x);
  // After 19 steps the angle is 1.33 rad and its cosine to the wanted facing 0.971, still short;
  // after 20 it is 1.40 and 0.9854, past the limit. Step 21 turns once more, to 1.47, and the 22nd
  // think only ends the turn.
  EXPECT_NEAR(angle, 21 * 0.07f, 1e-4f);
  EXPECT_EQ(steps, 22);
  EXPECT_GE(TurnProgress::Get(*s), 0.9848f);

  // A wanted facing without ground length ends the turn without turning.
  Entity* t = Soldier(P::Egerus, 0);
  // This vector points straight up, so it gives no direction on the ground to turn to. Progress is
  // set to 0 so that the turn cannot end merely because of the value left by Born.
  t->Points[2] = Vec3(0, 0, 5);
  TurnProgress::Set(*t, 0.0f);
  t->Command(t, 3, 0, 0);
  t->Think(t);
  EXPECT_EQ(t->Think, CodeOf(P::Egerus).handlers.idleThink);
  EXPECT_FLOAT_EQ(FacingOf(*t).x, 1.0f);
}

TEST_F(OrdersWorld, AnEngagedAdvanceWalksStridesAndRuns) {
  const InfantryCode& code = CodeOf(P::Trooperf);
  Entity* s = Soldier(P::Trooperf, 0);
  // At 2000 the target is far out of a volley's useful reach, so the first combat think has to
  // start an advance.
  Entity* t = Soldier(P::Egerus, 15, {2000, 0, 0});
  Engage(s, t);
  s->Think(s);
  // Each step of the gait, as the host's animation events call them.
  struct Gait {
    int model;
    float speed, frameSeconds;
    int event;
    EntityHandler next;
  };
  // Each row's handler, called at the end of its animation, must bring about the state in the next
  // row. The last row has none, as the run simply goes on.
  const Gait gaits[] = {{4, 180, 0.005f, 7, code.handlers.stepOver},
                        {5, 380, 0.009f, 9, code.handlers.strideOver},
                        {6, 480, 0.0001f, 6, code.handlers.startRun},
                        {7, 780, 0.006f, -1, nullptr}};
  for (const Gait& g : gaits) {
    EXPECT_EQ(ModelIndex(*s, P::Trooperf), g.model);
    EXPECT_FLOAT_EQ(+s->Speed, g.speed) << g.model;
    EXPECT_FLOAT_EQ(+s->FrameSeconds, g.frameSeconds) << g.model;
    EXPECT_EQ(+s->EventFrame, g.event) << g.model;
    EXPECT_EQ(s->AnimationOver, g.next) << g.model;
    EXPECT_EQ(+s->MovementMode, MovementMode::Walk);
    EXPECT_EQ(s->Think, code.handlers.combatThink) << g.model;
    // Called by hand in place of the host, so the gaits can be checked one by one without any time
    // passing.
    if (g.next != nullptr) s->AnimationOver(s);
  }
  EXPECT_EQ(+s->TargetKind, TargetKind::ToEntity);
  // On the host the advance runs until the target is near enough for a
  // volley to do harm (under 287.5 for 24 falling to 0 at 300), and a volley
  // follows.
  ASSERT_TRUE(host.RunUntil([&] { return +s->MovementMode == MovementMode::Still; }, 0.005f, 2000));
  // Falling evenly from 24 to 0 at 300, the harm at 287.5 is 24 * 12.5 / 300 = 1, the least whole
  // point. The lower bound of 270 catches a soldier that runs on too far before it stops.
  const float d = EntityPosition(*t).x - EntityPosition(*s).x;
  EXPECT_LE(d, 287.5f);
  EXPECT_GT(d, 270.0f);
  EXPECT_EQ(s->AnimationOver, code.handlers.attackOver);
  // Read only after the soldier has stopped, so the drop that follows comes from the volley and
  // not from the advance.
  const int32_t whole = t->HitPoints;
  EXPECT_TRUE(host.RunUntil([&] { return t->HitPoints < whole; }, 0.005f, 2000)) << "the volley did no harm";
}

TEST_F(OrdersWorld, AWalkEndsInATurnOrStandsInAFight) {
  const InfantryCode& code = CodeOf(P::Eger);
  Vec3 there(50, 0, 0);
  Entity* s = Soldier(P::Eger, 0);
  s->Points[2] = Vec3(0, 1, 0);  // the facing wanted at the end
  s->Command(s, 0, 0, reinterpret_cast<intptr_t>(&there));
  ASSERT_TRUE(host.RunUntil([&] { return +s->MovementMode == MovementMode::Still; }, 0.005f, 1000));
  // The tolerance is the walk's ArrivalDistance of 5: the soldier stops within it, not on the
  // exact point.
  EXPECT_NEAR(EntityPosition(*s).x, 50.0f, 5.0f);
  EXPECT_EQ(s->Think, code.handlers.turnThink);
  // Outside the fight the arrival handler is used up by the arrival; the engaged soldier at the
  // end of this test keeps its own.
  EXPECT_EQ(s->WalkOver, nullptr);
  EXPECT_EQ(ModelIndex(*s, P::Eger), 5);

  // Without RunFlag the walk never strides.
  Entity* w = Soldier(P::Eger, 0);
  // Far enough away that the soldier is still walking when the ticks below are over, so the model
  // and speed are those of a walk under way.
  Vec3 far(5000, 0, 0);
  w->Command(w, 0, 0, reinterpret_cast<intptr_t>(&far));
  for (int i = 0; i < 200; ++i) host.Tick(0.005f);
  EXPECT_EQ(ModelIndex(*w, P::Eger), 5);
  EXPECT_FLOAT_EQ(+w->Speed, 380.0f);

  Entity* e = Soldier(P::Eger, 0);
  e->ControlState = kEngaged;
  // Without a target the soldier has nobody to advance on or fire at, so it stays as the arrival
  // left it: standing, with the combat think in place.
  e->TargetId = kNoTarget;
  e->Command(e, 0, 0, reinterpret_cast<intptr_t>(&there));
  ASSERT_TRUE(host.RunUntil([&] { return +e->MovementMode == MovementMode::Still; }, 0.005f, 1000));
  EXPECT_EQ(ModelIndex(*e, P::Eger), 3);
  EXPECT_EQ(e->WalkOver, code.handlers.walkOver);
  EXPECT_EQ(e->Think, code.handlers.combatThink);
}

class DeathWorld : public InfantryWorld {
 protected:
  Entity* attacker = nullptr;
  void SetUp() override { attacker = Soldier(P::Trooperf, 15, {300, 0, 0}); }
  // Counts cries by entity id and not by pointer, so it still works once the soldier is removed.
  // The sounds are not cleared within these tests, so the count is the total over the soldier's
  // life.
  size_t Cries(uint32_t id) const {
    size_t n = 0;
    for (const auto& s : host.sounds) n += s.entityId == id && s.pool == 3 && s.file.find("scrd") != std::string::npos;
    return n;
  }
};

TEST_F(DeathWorld, BelowZeroTheSoldierFallsAndIsRemovedAfterItsAnimation) {
  const InfantryCode& code = CodeOf(P::Trooperf);
  Entity* s = Soldier(P::Trooperf, 0);
  // With 5 points left, a blow of 604 leaves -599, one short of the -600 at which a soldier
  // bursts, so this is the deepest wound that still ends in a fall.
  s->HitPoints = 5;
  s->MovementMode = MovementMode::Walk;
  // Set by hand to show what death drops and what it keeps: the arrival handler goes, the movement
  // mode stays.
  s->WalkOver = code.handlers.walkOver;
  host.Hurt(s->Id, attacker->Id, 604);
  EXPECT_EQ(+s->HitPoints, -599);
  EXPECT_EQ(+s->Dead, 2);
  EXPECT_EQ(Cries(+s->Id), 1u);
  const int model = ModelIndex(*s, P::Trooperf);
  EXPECT_TRUE(model >= 8 && model <= 10) << model;
  EXPECT_EQ(+s->EventFrame, 10);
  EXPECT_FLOAT_EQ(+s->FrameSeconds, 0.011f);
  EXPECT_EQ(s->AnimationOver, code.handlers.deathOver);
  EXPECT_EQ(s->Think, nullptr);
  EXPECT_EQ(s->WalkOver, nullptr);
  EXPECT_EQ(+s->MovementMode, MovementMode::Walk);  // it slides on while it falls
  EXPECT_TRUE(host.Members(0).empty());            // the host took it out of its squad

  // The record has to live on through the fall, since its animation is still playing.
  EXPECT_EQ(host.ById(+s->Id), s);

  // The fall ends: no more hits, and removal on the next think.
  const uint32_t id = s->Id;
  // Removal takes two steps: deathOver only installs removeThink, due at once, and the next tick
  // frees the record. The id is saved beforehand because the pointer is of no use after that.
  s->AnimationOver(s);
  EXPECT_EQ(s->Hurt, nullptr);
  EXPECT_EQ(+s->MovementMode, MovementMode::Still);
  EXPECT_EQ(+s->AnimDirection, AnimDirection::Stopped);
  EXPECT_EQ(s->AnimationOver, nullptr);
  EXPECT_EQ(s->Think, code.handlers.removeThink);
  EXPECT_EQ(+s->NextThink, Now());
  host.Tick(0.005f);
  EXPECT_EQ(host.ById(id), nullptr);
  ASSERT_EQ(host.losses.size(), 1u);
  EXPECT_EQ(host.losses[0].program, "trooperf");
  EXPECT_EQ(host.losses[0].category, 3);
  EXPECT_EQ(host.losses[0].points, 2);
  // The soldier was of group 0, which counts as the player's side; the burst test uses group 15,
  // which does not.
  EXPECT_TRUE(host.losses[0].playerSide);
}

TEST_F(DeathWorld, AHitWhileDyingCriesAndFallsAgain) {
  const InfantryCode& code = CodeOf(P::StpeterMob);
  Entity* s = Soldier(P::StpeterMob, 0);
  s->HitPoints = 5;
  host.Hurt(s->Id, attacker->Id, 10);
  ASSERT_EQ(+s->Dead, 2);
  // Frame and model are spoilt by hand, so the checks below can only pass if the second hit really
  // starts the fall anew.
  s->Frame = 6;
  s->ModelName[0] = '\0';
  host.Hurt(s->Id, attacker->Id, 1);
  EXPECT_EQ(+s->HitPoints, -6);
  EXPECT_EQ(Cries(+s->Id), 2u);
  EXPECT_EQ(+s->Frame, 0);
  const int model = ModelIndex(*s, P::StpeterMob);
  EXPECT_TRUE(model >= 8 && model <= 10) << model;
  EXPECT_EQ(s->AnimationOver, code.handlers.deathOver);
  // ... and bursts once the blows reach -600.
  const uint32_t id = s->Id;
  // The soldier is at -6, and 594 more brings it to exactly -600. The burst removes it within the
  // call, so only the saved id is used afterwards.
  host.Hurt(id, attacker->Id, 594);
  EXPECT_EQ(host.ById(id), nullptr);
  EXPECT_EQ(Cries(id), 3u);
}

TEST_F(DeathWorld, AtMinusSixHundredTheSoldierBurstsAtOnce) {
  struct Case {
    int32_t hitPoints, damage;
    bool bursts;
  };
  // The cases sit on both sides of the limit: 5 - 604 and -500 - 99 give -599 and a fall, while 5
  // - 605 and -500 - 100 give -600 and a burst.
  for (const Case& c : {Case{5, 604, false}, Case{5, 605, true}, Case{17, 2000, true}, Case{-500, 100, true},
                        Case{-500, 99, false}}) {
    Entity* s = Soldier(P::Egerus, 15);
    s->HitPoints = c.hitPoints;
    // Without armour the whole damage reaches the hit points, which the exact sums of the cases
    // depend on.
    Armour::Set(*s, 0);
    const uint32_t id = s->Id;
    // Emptied for each case so that bursts are not carried over; the cries need no such step, as
    // each soldier has an id of its own.
    host.particles.clear();
    host.Hurt(id, attacker->Id, c.damage);
    EXPECT_EQ(host.ById(id) == nullptr, c.bursts) << c.hitPoints << " - " << c.damage;
    EXPECT_EQ(Cries(id), 1u);
    size_t bursts = 0;  // a hit's spark has 20 particles, a burst 50
    for (const auto& p : host.particles) bursts += p.count == 50;
    EXPECT_EQ(bursts, c.bursts ? 5u : 0u);
    if (c.bursts) {
      // Looked at only after a burst, which removes the soldier at once and so records its loss
      // within the blow; a soldier that falls is still in the world at this point.
      EXPECT_EQ(host.losses.back().program, "egerus");
      EXPECT_FALSE(host.losses.back().playerSide);
    }
  }
}

}  // namespace
}  // namespace infantry_test
