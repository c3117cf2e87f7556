// The squad controller's life: init and Born with a mission's data, morale,
// panic and recovery, the reports and messages by squad number under the
// bounds of map18, map12, map05, map11 and map19, the Select handlers, the
// saved form, bad arguments, and the mission hooks of the description.
#include <cmath>
#include <cstring>

#include "maplib/GunFields.h"
#include "maplib/TrooperFields.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

namespace gs = maplib::group_sign;
using namespace maplib::group_sign;  // the handlers
using maplib::SquadMission;
namespace map12 = maplib::missions::map12;
namespace map18 = maplib::missions::map18;

// Class numbers given to the soldiers. The leader's class decides which order buttons a squad
// shows and, in a mission that lists radii by class, how far it looks for enemies.
constexpr int32_t kLine = 7, kLight = 8, kGun = 30, kCrew = 31;

// Fills the squad number into one of the formats below. The result is cut at 127 bytes, so a
// longer expected text would no longer match the whole message.
std::string Text(const char* format, int32_t squad) {
  char text[128];
  std::snprintf(text, sizeof text, format, squad);
  return text;
}
// The formats with %d go through Text; the two about the opponent hold no number and are compared
// as they stand.
const char* const kDestroyed = "Отряд #%d уничтожен.\n";
const char* const kOpponentDestroyed = "Отряд противника уничтожен.\n";
const char* const kPanic = "Отряд #%d впал в панику.\n";
const char* const kOpponentPanic = "Отряд противника паникует.\n";
const char* const kAvailable = "Отряд #%d доступен.\n";
const char* const kFormation = "Отряд #%d меняет построение.\n";
const char* const kAttacked = "Отряд #%d атакован.\n";
const char* const kEngages = "Отряд #%d вступил в бой.\n";

// ---- Init and Born ----

struct Tuned {
  int32_t squad;
  float morale, rate;
};

// The name becomes the suffix of the generated test, so it must be unique and made of letters,
// digits and underscores. The tuning lists the squads to check; a squad left out of it is not
// looked at.
struct MissionData {
  const char* name;
  const SquadMission* squads;
  std::vector<Tuned> tuning;
};

const MissionData kMissionData[] = {
    {"map18",
     &map18::kSquads,
     {{0, 1.0f, 2.0f}, {1, 1.0f, 2.0f}, {2, 1.5f, 3.0f}, {4, 1.0f, 1.0f}, {5, 1.0f, 3.0f}, {6, 1.3f, 3.0f},
      {7, 1.0f, 3.0f}, {8, 1.0f, 3.0f}, {16, 1.0f, 3.0f}, {17, 1.2f, 3.0f}, {22, 1.0f, 2.0f}, {23, 1.2f, 3.0f},
      {26, 1.2f, 3.0f}, {28, 1.0f, 3.0f}, {29, 1.0f, 3.0f}, {35, 1.0f, 3.0f}}},
    {"map12",
     &map12::kSquads,
     {{0, 2.0f, 5.0f}, {1, 5.0f, 5.0f}, {3, 1.5f, 3.0f}, {6, 1.0f, 3.0f}, {7, 1.0f, 3.0f}, {8, 1.6f, 3.0f},
      {9, 1.2f, 3.0f}, {14, 1.0f, 3.0f}, {16, 1.0f, 2.0f}, {20, 1.0f, 3.0f}, {21, 1.0f, 2.0f}, {23, 1.6f, 3.0f},
      {25, 0.6f, 1.0f}, {28, 0.6f, 1.0f}, {29, 1.0f, 3.0f}, {33, 1.0f, 3.0f}}},
};

class MissionWorld : public SquadWorld, public ::testing::WithParamInterface<MissionData> {
 protected:
  // GetParam can be used this early because googletest sets the parameter before it constructs the
  // fixture. The mission has to reach the base constructor, since the expected values are those of
  // this mission's init.
  MissionWorld() : SquadWorld(*GetParam().squads) {}
};

TEST_P(MissionWorld, TheInitTunesEachSquadAndGivesTheOthersADefinedStart) {
  for (const Tuned& t : GetParam().tuning) {
    const Entity* sign = Sign(t.squad);
    // The unary plus makes a plain value of the field, so the assertion binds its reference to a
    // copy and not to the record itself. The same is done with the other record fields below.
    EXPECT_FLOAT_EQ(+sign->Morale, t.morale) << t.squad;
    EXPECT_FLOAT_EQ(RecoveryRate::Get(*sign), t.rate) << t.squad;
    EXPECT_EQ(OrderState::Get(*sign), 0);
    // No squad is written as -1, because 0 is a valid squad number.
    EXPECT_EQ(TargetSquad::Get(*sign), -1);
    EXPECT_EQ(AttackerSquad::Get(*sign), -1);
    EXPECT_EQ(LastCount::Get(*sign), 0);
    EXPECT_EQ(FormationType::Get(*sign), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Squads, MissionWorld, ::testing::ValuesIn(kMissionData),
                         [](const auto& info) { return std::string(info.param.name); });

class GroupSignTest : public SquadWorld {};

TEST_F(GroupSignTest, BornShowsTheFlagAboveTheLeaderAndFindsTheMasterTrigger) {
  const Entity* trigger = Trigger();
  Squad(6, kLine, 3, Vec3(100, 50, 4));
  Squad(23, kLight, 2, Vec3(900, 50, 0));
  Member(9, kGun, Vec3(-300, 0, 0));
  // The soldiers are placed before the rebirth, so that Born finds leaders for squads 6, 9 and 23.
  // A squad without soldiers at that moment is expected to stay hidden.
  Rebirth();
  struct Flag {
    int32_t squad;
    const char* model;
    bool drawn;
  };
  // Squads 0, 27 and 38 have no soldiers: their flags are hidden, yet they still carry a model
  // name, the Think handler and the other start values checked in the loop.
  for (const Flag& f : {Flag{6, "GroupSign\\tflag_03.mdl", true}, Flag{23, "GroupSign\\tflag_09.mdl", true},
                        Flag{0, "GroupSign\\tflag_00.mdl", false}, Flag{27, "GroupSign\\tflag_12.mdl", false},
                        Flag{38, "GroupSign\\tflag_00.mdl", false}}) {
    const Entity* sign = Sign(f.squad);
    EXPECT_STREQ(sign->ModelName, f.model) << f.squad;
    EXPECT_STREQ(sign->ProgramName, "GroupSign");
    EXPECT_EQ(+sign->Kind, EntityKind::GroupSign);
    EXPECT_EQ(+sign->Category, 6);
    EXPECT_EQ(+sign->EventFrame, -1);
    EXPECT_FLOAT_EQ(+sign->FrameSeconds, 0.007f);
    EXPECT_EQ(+sign->AnimDirection, 1);
    EXPECT_EQ(+sign->DrawFlags, f.drawn ? 0 : kDrawHidden) << f.squad;
    EXPECT_EQ(sign->Think, &WatchThink);
    EXPECT_EQ(sign->Command, &gs::Command);
    EXPECT_EQ(sign->AnimationOver, nullptr);
    // A squad with a leader thinks at once, an empty one 0.1 later.
    EXPECT_FLOAT_EQ(+sign->NextThink, host.gameTime + (f.drawn ? 0.0f : 0.1f)) << f.squad;
    // Links between entities are kept as the id plus one, here and in Leader, with kNoEntity for
    // no link. A comparison with the bare id would be off by one.
    EXPECT_EQ(MasterTrigger::Get(*sign), f.drawn ? +trigger->Id + 1 : kNoEntity) << f.squad;
  }
  const Vec3 at = EntityPosition(*Sign(6));
  EXPECT_FLOAT_EQ(at.x, 100.0f);
  EXPECT_FLOAT_EQ(at.z, 64.0f) << "60 above the leader";
  EXPECT_EQ(Leader::Get(*Sign(6)), host.Members(6)[0] + 1);
  EXPECT_EQ(AmmoButton::Get(*Sign(9)), 2) << "a gun squad lights its first ammunition";
  EXPECT_EQ(AmmoButton::Get(*Sign(6)), 0);
  // Stance and selection by the bounds.
  for (int32_t g : {0, 14, 30, 39}) {
    // Stance 8 holds and stance 2 is free to engage. Squads 0 to 14 and 30 to 39 start holding and
    // selectable, squads 15 to 29 free and without a Select handler; the four numbers here and the
    // two below are the edges of these ranges.
    EXPECT_EQ(+Sign(g)->ControlState, 8) << g;
    EXPECT_EQ(Sign(g)->Select, &HoldSelect) << g;
  }
  for (int32_t g : {15, 29}) {
    EXPECT_EQ(+Sign(g)->ControlState, 2) << g;
    EXPECT_EQ(Sign(g)->Select, nullptr) << g;
  }
}

TEST_F(GroupSignTest, ASquadEmptiedBeforeItsFirstThinkGoesWithoutAWord) {
  Trigger();
  Squad(3, kLine, 2, Vec3(0, 0, 0));
  Squad(18, kLine, 2, Vec3(0, 3000, 0));
  Rebirth();
  // The second argument of Kill is the number of soldiers who stay alive, not the number killed: 0
  // wipes the squad out, and Kill(0, 7) on a squad of ten takes three.
  Kill(3, 0);
  Kill(18, 0);
  for (int32_t g : {3, 18}) {
    Entity* sign = Sign(g);
    // This is the controller's first think, so it has not yet counted a soldier. That sets it
    // apart from the squads destroyed in later tests, which think once with their men alive and
    // then do report their end.
    sign->Think(sign);
    EXPECT_EQ(sign->Think, nullptr) << g;
    EXPECT_EQ(+sign->DrawFlags, kDrawHidden);
    EXPECT_FLOAT_EQ(+sign->NextThink, host.gameTime + 1000.0f);
  }
  EXPECT_TRUE(Reports().empty());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GroupSignTest, TheFlagFollowsTheNextLeaderWhenTheCachedOneIsGone) {
  Squad(2, kLine, 3, Vec3(0, 0, 0));
  Rebirth();
  Entity* sign = Sign(2);
  // Both ids are read before the first soldier is destroyed, because the member list closes up
  // afterwards and index 1 would name another man.
  const uint32_t first = host.Members(2)[0];
  const uint32_t second = host.Members(2)[1];
  host.Destroy(first);  // freed at the end of the tick, as a blown-apart soldier is
  host.Tick(0.01f);
  sign->Think(sign);
  EXPECT_EQ(Leader::Get(*sign), second + 1);
  // The flag has moved to the second soldier, who stands 30 along y from the first.
  EXPECT_FLOAT_EQ(EntityPosition(*sign).y, 30.0f);
  // A dead leader still listed is passed over for member 0 again.
  host.ById(second)->Dead = 1;
  // The new soldier is alive but joins the end of the list. Since the controller falls back on
  // member 0 and not on the first living man, the leader stays the dead one.
  Member(2, kLine, Vec3(0, 500, 0));
  sign->Think(sign);
  EXPECT_EQ(Leader::Get(*sign), second + 1) << "member 0 is still the dead one";
  Kill(2, 0);
  sign->Think(sign);
  EXPECT_EQ(sign->Think, nullptr);
}

TEST_F(GroupSignTest, MissionSquadsNeverWatch) {
  Trigger();
  Squad(31, kLine, 2, Vec3(0, 0, 0));
  Member(5, kLine, Vec3(50, 0, 0));
  Rebirth();
  for (int32_t g : {30, 31}) {
    Entity* sign = Sign(g);
    // With this stance and a soldier of squad 5 only 50 away, a squad that watches would engage,
    // so the unchanged Think below proves that the search is not run.
    sign->ControlState = 2;
    const Vec3 before = EntityPosition(*sign);
    PlaceAt(*host.ById(host.Members(g)[0]), Vec3(10, 10, 0), Vec3(1, 0, 0));
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &WatchThink) << g;
    // Even the count is not taken: squad 31 has two soldiers, and its controller still shows 0.
    EXPECT_EQ(MemberCount::Get(*sign), 0) << g;
    EXPECT_EQ(EntityPosition(*sign).x, before.x) << "the flag stays where Born put it";
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(host.orderSlots.empty());
}

// ---- Morale ----

TEST_F(GroupSignTest, TheSquadPanicsAtAMoraleOf045AndNotAbove) {
  Trigger();
  Squad(2, kLine, 2, Vec3(0, 0, 0));
  Squad(3, kLine, 2, Vec3(0, 5000, 0));
  Rebirth();
  struct Step {
    int32_t squad;
    float morale;
    bool panics;
  };
  // A step takes the number lost divided by the number left from the morale. With 3 before and 2
  // now that is 1 / 2, so 0.95 ends at 0.45 and panics, while 0.9501 ends at 0.4501 and holds.
  for (const Step s : {Step{2, 0.95f, true}, Step{3, 0.9501f, false}}) {
    Entity* sign = Sign(s.squad);
    sign->Morale = s.morale;
    LastCount::Set(*sign, 3);
    MemberCount::Set(*sign, 2);
    gs::UpdateMorale(sign);  // loses half: 1 of 2
    EXPECT_EQ(OrderState::Get(*sign) == -1, s.panics) << s.morale;
    // The step stores the present count as the base for the next one, so the same loss is not
    // charged twice.
    EXPECT_EQ(LastCount::Get(*sign), 2);
  }
}

// Squad g of `count` line soldiers fighting squad `enemy` (ordered by number,
// as on contact), after the first morale step.
void StartFight(SquadWorld& w, Entity* sign, int32_t enemy) {
  // The squad number is passed by address. It is a parameter of this helper, so the address is
  // good until the helper returns, and the command has to read it during the call.
  sign->Command(sign, maplib::SquadCode::ClickAttack, 0, reinterpret_cast<intptr_t>(&enemy));
  // A failed ASSERT leaves this helper and not the test that called it, which goes on with its own
  // checks.
  ASSERT_EQ(sign->Think, &EngageThink);
  // The first run of EngageThink takes the morale step, which charges what was lost since the last
  // stored count; for a squad in its first fight it just stores the count.
  sign->Think(sign);
  (void)w;
}

TEST_F(GroupSignTest, TenLosingThreeThenOneFightOnThenPanic) {
  const Entity* trigger = Trigger();
  Squad(0, kLine, 10, Vec3(0, 0, 0));
  Squad(15, kLine, 10, Vec3(5000, 0, 0));
  Rebirth();
  Entity* sign = Sign(0);
  StartFight(*this, sign, 15);
  EXPECT_EQ(LastCount::Get(*sign), 10);
  EXPECT_FLOAT_EQ(+sign->Morale, 1.0f) << "the first step only counts";
  // Three of ten are lost and seven are left, so the morale falls by 3/7 to 0.571, still above the
  // limit of 0.45.
  Kill(0, 7);
  sign->Think(sign);
  EXPECT_NEAR(+sign->Morale, 1.0 - 3.0 / 7.0, 1e-5);
  EXPECT_EQ(sign->Think, &EngageThink);
  EXPECT_EQ(OrderState::Get(*sign), 0);
  ClearRecords();
  // One more of seven is lost: 1/6 off 0.571 leaves 0.405, which is below 0.45. The loss is
  // divided by the men left, so the same single loss weighs more the smaller the squad has become.
  Kill(0, 6);
  sign->Think(sign);
  EXPECT_NEAR(+sign->Morale, 1.0 - 3.0 / 7.0 - 1.0 / 6.0, 1e-5);
  EXPECT_EQ(OrderState::Get(*sign), -1);
  EXPECT_EQ(TargetSquad::Get(*sign), -1);
  EXPECT_EQ(AttackerSquad::Get(*sign), -1);
  // Panic drops the target, the attacker and the link to the target's controller together, so
  // nothing is left for a later think to fight on with.
  EXPECT_EQ(TargetSign::Get(*sign), kNoEntity);
  EXPECT_EQ(+sign->ControlState, 8);
  EXPECT_EQ(sign->Select, &PanicSelect);
  EXPECT_EQ(sign->Command, &PanicCommand);
  EXPECT_EQ(sign->Think, &PanicThink);
  EXPECT_EQ(+sign->DrawFlags, kDrawHidden);
  EXPECT_EQ(Marks(0), (std::vector<int32_t>{128, 1})) << "panic mark on, in-battle mark off";
  EXPECT_EQ(Reports(), std::vector<int32_t>{3});
  EXPECT_EQ(host.messages, std::vector<std::string>{Text(kPanic, 0)});
  // The members run to loose places 256 behind the flag.
  const Vec3 flag = EntityPosition(*sign);
  const std::vector<Sent> orders = SentToSquad(0);
  // One order for each of the six survivors. Without the ASSERT a missing order would show merely
  // as a loop that checks fewer entries.
  ASSERT_EQ(orders.size(), 6u);
  for (const Sent& s : orders) {
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.engagement, 8);
    // The flag faces +x, so behind it is the smaller x. The tolerance of 105 allows three places
    // of 30 and the loose formation's largest shift of 15.
    EXPECT_NEAR(s.destination.x, flag.x - 256.0f, 3 * 30.0f + 15.0f);
  }
  (void)trigger;
}

TEST_F(GroupSignTest, LossesBetweenFightsCountAtTheFirstStepOfTheNext) {
  Trigger();
  Squad(4, kLine, 10, Vec3(0, 0, 0));
  Squad(15, kLine, 1, Vec3(5000, 0, 0));
  Squad(16, kLine, 1, Vec3(5000, 500, 0));
  Rebirth();
  Entity* sign = Sign(4);
  StartFight(*this, sign, 16);
  Kill(16, 0);
  sign->Think(sign);  // the fight ends: squad 16 is gone
  EXPECT_EQ(sign->Think, &WatchThink);
  // The end of the fight leaves the last count at 10. This is the base against which the next
  // fight will measure.
  EXPECT_EQ(LastCount::Get(*sign), 10);
  Kill(4, 4);
  sign->Think(sign);
  // Watching refreshes the member count but not the last count, so the two now differ: 4 against
  // 10.
  EXPECT_EQ(MemberCount::Get(*sign), 4);
  EXPECT_FLOAT_EQ(+sign->Morale, 1.0f) << "no morale step while watching";
  StartFight(*this, sign, 15);
  // The first step of the new fight finds six lost and four left: 1.0 - 6/4 = -0.5. The morale has
  // no floor at zero, and the squad panics before it has fought squad 15.
  EXPECT_NEAR(+sign->Morale, -0.5, 1e-5);
  EXPECT_EQ(sign->Think, &PanicThink);
}

struct Counted {
  int32_t members, keep;
  float morale;  // after the first step and the loss
};

TEST_F(GroupSignTest, MemberCountsStopAt127SoThatLargeSquadsNeverWrapOrDivideByZero) {
  Trigger();
  Squad(15, kLine, 1, Vec3(90000, 0, 0));
  Rebirth();
  // Both counts are capped at 127 before they are compared. From 200 to 150 no loss is seen; from
  // 200 to 100 it is 27 / 100, leaving 0.73; from 130 to 1 it is 126 / 1, leaving -125. Sizes 256
  // and 128 are the ones that an eight-bit count would turn into 0 and -128.
  const Counted cases[] = {{200, 150, 1.0f}, {200, 100, 0.73f}, {256, 100, 0.73f}, {128, 127, 1.0f},
                           {130, 1, -125.0f}};
  const int32_t squads[] = {0, 1, 4, 5, 7};  // starting with morale 1.0
  int32_t next = 0;
  for (const Counted& c : cases) {
    const int32_t g = squads[next++];
    Squad(g, kLine, c.members, Vec3(0, 10000.0f * g, 0));
    Entity* sign = Sign(g);
    // Born is run for this controller alone, now that its soldiers exist; at the Rebirth above its
    // squad was still empty.
    sign->Born(sign);
    StartFight(*this, sign, 15);
    EXPECT_EQ(MemberCount::Get(*sign), 127) << c.members;
    EXPECT_EQ(LastCount::Get(*sign), 127) << c.members;
    Kill(g, c.keep);
    sign->Think(sign);
    EXPECT_NEAR(+sign->Morale, c.morale, 1e-4) << c.members << " down to " << c.keep;
    EXPECT_TRUE(std::isfinite(+sign->Morale));
  }
}

struct Recovery {
  int32_t squad;
  int32_t runs;  // from 0.45 to 1.0
  int32_t report;
  bool message;
};

TEST_F(GroupSignTest, APanickedSquadRecoversAfterItsRecoveryRateHasRaisedTheMoraleToOne) {
  Trigger();
  // From 0.45 to 1.0 the morale has 0.55 to gain. At 0.003 a run that is 183.3, so 184 runs. At
  // 0.002 it is 275 on paper, but the test expects 276, as the float sum is still short of 1.0
  // after 275 additions.
  const Recovery cases[] = {{5, 184, 5, true}, {0, 276, 5, true}, {15, 184, 4, false}, {20, 276, 4, false}};
  for (const Recovery& r : cases) Squad(r.squad, kLine, 2, Vec3(0, 2000.0f * r.squad, 0));
  Rebirth();
  for (const Recovery& r : cases) {
    Entity* sign = Sign(r.squad);
    sign->Command(sign, maplib::SquadCode::Panic, 0, 0);
    // Set after the panic command, so that the counted runs start from exactly 0.45 whatever
    // morale the squad had when it panicked.
    sign->Morale = 0.45f;
    ClearRecords();
    // One run fewer than needed: the squad must still be in panic without having reported, and the
    // single run after the loop must bring the recovery.
    for (int run = 1; run < r.runs; ++run) sign->Think(sign);
    EXPECT_EQ(sign->Think, &PanicThink) << r.squad << " after " << r.runs - 1 << " runs";
    EXPECT_TRUE(Reports().empty());
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &WatchThink) << r.squad << " after " << r.runs << " runs";
    EXPECT_EQ(sign->Command, &gs::Command);
    EXPECT_EQ(+sign->DrawFlags, 0);
    EXPECT_EQ(Reports(), std::vector<int32_t>{r.report});
    EXPECT_EQ(Marks(r.squad), (std::vector<int32_t>{1, 0}));
    EXPECT_EQ(host.messages.size(), r.message ? 1u : 0u);
    if (r.message) {
      EXPECT_EQ(host.messages[0], Text(kAvailable, r.squad));
      // A player's squad comes back holding and selectable. An opponent's squad comes back free to
      // fight, with order state 1 and stance 2, since nobody will give it orders.
      EXPECT_EQ(sign->Select, &HoldSelect);
      EXPECT_EQ(OrderState::Get(*sign), 0);
    } else {
      EXPECT_EQ(sign->Select, nullptr);
      EXPECT_EQ(+sign->ControlState, 2);
      EXPECT_EQ(OrderState::Get(*sign), 1);
    }
  }
}

TEST_F(GroupSignTest, ASquadFleesAgainEveryThreeTenthsWhileAnEnemyIsNear) {
  Trigger();
  Squad(1, kLine, 3, Vec3(0, 0, 0));
  Entity* enemy = Member(20, kLine, Vec3(150, 0, 0));
  Rebirth();
  Entity* sign = Sign(1);
  sign->Command(sign, maplib::SquadCode::Panic, 0, 0);
  sign->Morale = 0.5f;
  ClearRecords();
  sign->Think(sign);
  EXPECT_FLOAT_EQ(+sign->Morale, 0.5f) << "no recovery with an enemy near";
  // While fleeing, the next think comes after 0.3, and the morale stands still, so a squad that
  // keeps meeting enemies does not recover.
  EXPECT_FLOAT_EQ(+sign->NextThink, host.gameTime + 0.3f);
  const std::vector<Sent> orders = SentToSquad(1);
  ASSERT_EQ(orders.size(), 3u);
  const Vec3 flag = EntityPosition(*sign);
  for (const Sent& s : orders) {
    EXPECT_EQ(s.code, 2);
    EXPECT_EQ(s.engagement, 8);
    EXPECT_EQ(s.hold, 0);
    // Around a point 256 ahead of the flag, within a radian to the right of +x.
    const float dx = s.destination.x - flag.x, dy = s.destination.y - flag.y;
    // The point ahead lies exactly 256 away; the 90 leaves room for each man's place in the
    // formation around it.
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 256.0f, 90.0f);
    // Right of +x is -y, so the point itself has no positive dy. The 45 again covers the places
    // around it.
    EXPECT_LT(dy, 45.0f);
    // The attack point equals the destination, so a fleeing man is given no separate spot to fight
    // towards.
    EXPECT_EQ(s.attack.x, s.destination.x);
  }
  // PanicCommand answers code 11 only.
  ClearRecords();
  for (int32_t code : {0, 1, 126, 127, 128, 150}) sign->Command(sign, code, 0, 0);
  EXPECT_TRUE(sent.empty());
  PlaceAt(*enemy, Vec3(5000, 0, 0), Vec3(1, 0, 0));
  sign->Think(sign);
  EXPECT_FLOAT_EQ(+sign->Morale, 0.502f) << "squad 1 regains 0.002 a run";
}

TEST_F(GroupSignTest, ADestroyedSquadReportsByWhetherItPanicked) {
  Trigger();
  for (int32_t g : {0, 1, 15, 16}) Squad(g, kLine, 2, Vec3(0, 3000.0f * g, 0));
  Rebirth();
  for (int32_t g : {1, 16}) {
    Sign(g)->Command(Sign(g), maplib::SquadCode::Panic, 0, 0);
    // With a morale near 1.0 the counting think below would already end the panic. From 0.5 a
    // single run cannot reach 1.0, so squads 1 and 16 are still panicking when they are destroyed.
    Sign(g)->Morale = 0.5f;
  }
  for (int32_t g : {0, 1, 15, 16}) Sign(g)->Think(Sign(g));  // counted
  ClearRecords();
  for (int32_t g : {0, 1, 15, 16}) {
    Kill(g, 0);
    Sign(g)->Think(Sign(g));
    EXPECT_EQ(Sign(g)->Think, nullptr) << g;
    // The command handler goes back to the normal one also for squads 1 and 16, which had
    // PanicCommand in place.
    EXPECT_EQ(Sign(g)->Command, &gs::Command) << g;
  }
  // In the order of the loop: squad 0 destroyed gives 1, squad 1 destroyed in panic gives 7, squad
  // 15 gives 0 and squad 16 in panic gives 6. The messages below make no such difference between
  // panicking and steady squads.
  EXPECT_EQ(Reports(), (std::vector<int32_t>{1, 7, 0, 6}));
  EXPECT_EQ(host.messages, (std::vector<std::string>{Text(kDestroyed, 0), Text(kDestroyed, 1), kOpponentDestroyed,
                                                      kOpponentDestroyed}));
}

TEST_F(GroupSignTest, AHoldingSquadLetsAPanickingTargetGoAndAFreeOneDoesNot) {
  Trigger();
  Squad(1, kLine, 2, Vec3(0, 0, 0));
  Squad(2, kLine, 2, Vec3(0, 5000, 0));
  Squad(9, kGun, 1, Vec3(0, 10000, 0));
  Squad(20, kLine, 2, Vec3(5000, 0, 0));
  Rebirth();
  Entity* holding = Sign(1);
  Entity* free = Sign(2);
  free->Command(free, maplib::SquadCode::Free, 0, 0);
  for (Entity* sign : {holding, free}) StartFight(*this, sign, 20);
  // The state is written directly instead of sending the panic command, so squad 20 stays where it
  // is and only the other squads' reading of this field is tested.
  OrderState::Set(*Sign(20), -1);
  holding->Think(holding);
  free->Think(free);
  EXPECT_EQ(holding->Think, &WatchThink);
  EXPECT_EQ(TargetSquad::Get(*holding), -1);
  EXPECT_EQ(TargetSign::Get(*holding), kNoEntity);
  EXPECT_EQ(free->Think, &EngageThink);
  EXPECT_EQ(TargetSquad::Get(*free), 20);
  // Attacked: a free gun squad lets a panicking attacker go too, a free line squad does not.
  int32_t attacker = 20;
  Entity* gun = Sign(9);
  gun->Command(gun, maplib::SquadCode::Free, 0, 0);
  for (Entity* sign : {free, gun}) {
    // The free line squad is still attacking at this point. The notice moves it from EngageThink
    // to DefendThink, where letting go is decided on the attacker instead of the target.
    sign->Command(sign, maplib::SquadCode::Attacked, 0, reinterpret_cast<intptr_t>(&attacker));
    ASSERT_EQ(sign->Think, &DefendThink);
    sign->Think(sign);
  }
  EXPECT_EQ(free->Think, &DefendThink);
  EXPECT_EQ(AttackerSquad::Get(*free), 20);
  EXPECT_EQ(gun->Think, &WatchThink);
  EXPECT_EQ(AttackerSquad::Get(*gun), -1);
}

// Whether a fight goes on, by this squad's order state and the enemy
// squad's: only a holding squad (0) lets go, and only of an enemy that
// panics (-1). A free squad (1), and any squad facing an enemy that holds or
// is under command, fights on.
struct LetGoCase {
  int32_t own, enemy;
  bool ends;
};
const LetGoCase kLetGo[] = {{0, -1, true},  {0, 0, false}, {0, 1, false},
                            {1, -1, false}, {1, 0, false}, {1, 1, false}};

TEST_F(GroupSignTest, OnlyAHoldingSquadLetsGoAndOnlyOfAnEnemySquadThatPanics) {
  Trigger();
  Squad(1, kLine, 2, Vec3(0, 0, 0));
  Squad(20, kLine, 2, Vec3(5000, 0, 0));
  Rebirth();
  Entity* sign = Sign(1);
  Entity* enemy = Sign(20);
  int32_t attacker = 20;
  for (const LetGoCase& c : kLetGo) {
    SCOPED_TRACE("own " + std::to_string(c.own) + ", enemy " + std::to_string(c.enemy));
    OrderState::Set(*enemy, 1);  // the fight under way
    StartFight(*this, sign, 20);
    // The squad's own state is set after the fight has begun, so that the step about to be tested
    // sees the row's value and not what the attack command left.
    OrderState::Set(*sign, c.own);
    OrderState::Set(*enemy, c.enemy);
    sign->Think(sign);
    EXPECT_EQ(sign->Think == &WatchThink, c.ends) << "attacking";
    EXPECT_EQ(TargetSquad::Get(*sign) == -1, c.ends) << "attacking";
    // If the attack has just ended, this notice reaches a watching squad, otherwise one that still
    // attacks. Both must go over to DefendThink, and the enemy's state from the row still applies.
    sign->Command(sign, maplib::SquadCode::Attacked, 0, reinterpret_cast<intptr_t>(&attacker));
    ASSERT_EQ(sign->Think, &DefendThink);
    sign->Think(sign);
    EXPECT_EQ(sign->Think == &WatchThink, c.ends) << "attacked";
    EXPECT_EQ(AttackerSquad::Get(*sign) == -1, c.ends) << "attacked";
  }
}

// The flight of a panic changes a member's engagement mode, place and
// facing, and nothing of how it walks: a man whose fight had him stop at
// the first enemy he touches (contact flags 8, which only the return after
// a fight clears) runs off with that stop still set, in the first flight and
// in every flight again while enemies are near.
TEST_F(GroupSignTest, AFlightLeavesEachMansStopAtContactAsHisFightSetIt) {
  Trigger();
  Squad(1, kLine, 3, Vec3(0, 0, 0));
  Entity* enemy = Member(20, kLine, Vec3(150, 0, 0));
  Rebirth();
  // The middle man has no stop set. He shows that a flight does not add the flag, as the other two
  // show that it does not clear it.
  const std::vector<uint32_t> stops = {kMoveStopAtEnemy, 0, kMoveStopAtEnemy};
  for (int32_t i = 0; i < 3; ++i)
    host.ById(static_cast<uint32_t>(host.GroupMember(1, i)))->MoveFlags = stops[static_cast<size_t>(i)];
  Entity* sign = Sign(1);
  ClearRecords();
  sign->Command(sign, maplib::SquadCode::Panic, 0, 0);
  ASSERT_EQ(sign->Command, &PanicCommand);
  sign->Think(sign);  // the enemy within 200: a flight again
  ASSERT_NE(enemy, nullptr);
  const std::vector<Sent> orders = SentToSquad(1);
  // The panic command orders each man once and the think orders each man again, in the same member
  // order, so orders k and k + 3 belong to the same man and k % 3 finds his flag.
  ASSERT_EQ(orders.size(), 6u) << "three runs of the panic, three of the flight again";
  for (size_t k = 0; k < orders.size(); ++k) {
    EXPECT_EQ(orders[k].code, 2) << k;
    EXPECT_EQ(orders[k].engagement, 8) << k;
    EXPECT_EQ(orders[k].moveFlags, stops[k % 3]) << "man " << k % 3 << (k < 3 ? " in the panic" : " fleeing again");
  }
}

// ---- Reports and messages by squad number under the bounds ----

enum Shown { None, Numbered, Opponent };

// What the outside sees of one squad number through its life. The report numbers come in pairs: a
// commanded squad's number is the opponent's plus one for panic (3 and 2), recovery (5 and 4),
// destruction (1 and 0) and destruction in panic (7 and 6). Here -1 stands for no report at all.
struct Role {
  int32_t squad;
  bool selectable;
  int32_t stance;
  int32_t contactOrder;  // 128, 127 or 0 for none
  bool formationMessage, attackedMessage;
  int32_t panicReport;  // -1: none
  Shown panicMessage;
  int32_t recoveryReport;
  bool recoveryMessage;
  int32_t destroyedReport;
  int32_t destroyedPanickingReport;
  Shown destroyedMessage;
};

struct Bounds {
  const char* name;
  const SquadMission* squads;
  std::vector<Role> roles;
};

// On contact a commanded squad sends itself code 128 and shows a message, where the squads that
// fight on their own send themselves 127 in silence.
const Role kCommanded10{10, true, 8, 128, true, true, 3, Numbered, 5, true, 1, 7, Numbered};
const Role kOpponent24{24, false, 2, 127, false, false, 2, Opponent, 4, false, 0, 6, Opponent};
// On the player's side, not commanded: fights on its own, announced by number, never reported.
const Role kAlly12{12, false, 2, 127, false, false, -1, Numbered, -1, true, -1, -1, Numbered};

Role As(Role r, int32_t squad) {
  r.squad = squad;
  return r;
}

// Each entry takes squad numbers on both sides of its mission's limits. Squads 12 and 13 show the
// difference best: commanded in map18, fighting on their own in map12. Squads 25 and 27 of map12
// belong to neither side's announcements and expect no order, report or message.
const Bounds kBounds[] = {
    {"map18",
     &map18::kSquads,
     {kCommanded10, As(kCommanded10, 11), As(kCommanded10, 12), As(kCommanded10, 13), kOpponent24,
      As(kOpponent24, 25), As(kOpponent24, 27)}},
    {"map12",
     &map12::kSquads,
     {kCommanded10,
      As(kCommanded10, 11),
      {12, false, 2, 127, false, false, -1, Numbered, -1, true, -1, -1, Numbered},
      {13, false, 2, 127, false, false, -1, Numbered, -1, true, -1, -1, Numbered},
      kOpponent24,
      {25, false, 2, 0, false, false, -1, None, -1, false, -1, -1, None},
      {27, false, 2, 0, false, false, -1, None, -1, false, -1, -1, None}}},
    // The missions whose player commands fewer squads than the side holds.
    {"map05", &maplib::missions::map05::kSquads,
     {As(kCommanded10, 11), kAlly12, As(kAlly12, 14), kOpponent24, As(kOpponent24, 29)}},
    {"map11", &maplib::missions::map11::kSquads,
     {As(kCommanded10, 7), As(kAlly12, 8), As(kAlly12, 9), As(kAlly12, 14), kOpponent24}},
    {"map19", &maplib::missions::map19::kSquads,
     {As(kCommanded10, 2), As(kAlly12, 3), As(kAlly12, 14), kOpponent24, As(kOpponent24, 15)}},
};

// Gives the complete list of messages expected, so a comparison with it also fails on an
// additional message. For None the list is empty.
std::vector<std::string> Expected(Shown shown, const char* numbered, const char* opponent, int32_t squad) {
  if (shown == Numbered) return {Text(numbered, squad)};
  if (shown == Opponent) return {opponent};
  return {};
}

class BoundsWorld : public SquadWorld, public ::testing::WithParamInterface<Bounds> {
 protected:
  BoundsWorld() : SquadWorld(*GetParam().squads) {}
  // Each squad far from the others, with an enemy soldier of the other side
  // that comes near when asked.
  void Build() {
    Trigger();
    for (const Role& r : GetParam().roles) {
      const float y = 5000.0f * r.squad;
      Squad(r.squad, kLine, 3, Vec3(0, y, 0));
      // The enemy is taken from the other side of squad number 15, so it counts as hostile in each
      // of these missions, and starts at x 90000, far out of sight. The y is the squad's own, 5000
      // from its neighbours, so that bringing one enemy near does not disturb another squad.
      enemies[r.squad] = Member(r.squad < 15 ? 20 : 5, kLine, Vec3(90000, y, 0));
    }
    Rebirth();
  }
  void Near(int32_t squad, bool near) {
    // At 100 the enemy is close enough to be found; at 90000 he is out of reach again. The squad
    // must be one that Build has set up, as the other entries of the array are null.
    PlaceAt(*enemies[squad], Vec3(near ? 100.0f : 90000.0f, 5000.0f * squad, 0), Vec3(1, 0, 0));
  }
  // Indexed by squad number, 0 to 39.
  Entity* enemies[40] = {};
};

TEST_P(BoundsWorld, ReportsMessagesAndOrdersFollowTheSquadNumber) {
  Build();
  for (const Role& r : GetParam().roles) {
    SCOPED_TRACE(r.squad);
    Entity* sign = Sign(r.squad);
    EXPECT_EQ(sign->Select != nullptr, r.selectable);
    EXPECT_EQ(+sign->ControlState, r.stance);
    // Contact while free to engage.
    sign->ControlState = 2;
    Near(r.squad, true);
    ClearRecords();
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &EngageThink);
    EXPECT_EQ(TargetSquad::Get(*sign), r.squad < 15 ? 20 : 5);
    // Guards the two element reads that follow; with fewer marks they would run past the end.
    ASSERT_GE(Marks(r.squad).size(), 2u);
    EXPECT_EQ(Marks(r.squad)[0], 129);
    EXPECT_EQ(Marks(r.squad)[1], 0);
    // Orders to the soldiers are recorded in the same list. Only a record with the controller as
    // both sender and receiver is its own order, and 0 remains when there is none.
    int32_t selfOrder = 0;
    for (const Sent& s : sent) {
      if (s.from == sign->Id && s.to == sign->Id) selfOrder = s.code;
    }
    EXPECT_EQ(selfOrder, r.contactOrder);
    EXPECT_EQ(host.messages.size(), r.contactOrder == 128 ? 1u : 0u);
    // A change of formation, an attack.
    ClearRecords();
    // Code 2 changes the formation. A squad that is not commanded still takes the command but must
    // show no message for it.
    sign->Command(sign, 2, 0, 0);
    EXPECT_EQ(host.messages, r.formationMessage ? std::vector<std::string>{Text(kFormation, r.squad)}
                                                : std::vector<std::string>{});
    ClearRecords();
    int32_t attacker = r.squad < 15 ? 20 : 5;
    sign->Command(sign, 10, 0, reinterpret_cast<intptr_t>(&attacker));
    EXPECT_EQ(host.messages, r.attackedMessage ? std::vector<std::string>{Text(kAttacked, r.squad)}
                                               : std::vector<std::string>{});
    EXPECT_EQ(sign->Think, &DefendThink);
    // Panic, recovery, panic again, and the end.
    ClearRecords();
    sign->Command(sign, 11, 0, 0);
    EXPECT_EQ(Reports(), r.panicReport < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r.panicReport});
    EXPECT_EQ(host.messages, Expected(r.panicMessage, kPanic, kOpponentPanic, r.squad));
    // The enemy has to leave first, because the morale does not rise while one is near.
    Near(r.squad, false);
    // Close enough to 1.0 that a single run completes the recovery, whatever the squad's rate
    // among those tested.
    sign->Morale = 0.9995f;
    ClearRecords();
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &WatchThink);
    EXPECT_EQ(Reports(), r.recoveryReport < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r.recoveryReport});
    EXPECT_EQ(host.messages, r.recoveryMessage ? std::vector<std::string>{Text(kAvailable, r.squad)}
                                               : std::vector<std::string>{});
    EXPECT_EQ(sign->Select != nullptr, r.selectable) << "recovery gives no Select to an unselectable squad";
    EXPECT_EQ(OrderState::Get(*sign), r.selectable ? 0 : 1);
    if (!r.selectable) EXPECT_EQ(+sign->ControlState, 2) << "back to fighting on its own";
    // The squad panics again so that its end uses the panicking report. The records are cleared
    // after this command, not before it, or the second panic's own report would be counted as
    // well.
    sign->Command(sign, 11, 0, 0);
    ClearRecords();
    Kill(r.squad, 0);
    sign->Think(sign);
    EXPECT_EQ(Reports(), r.destroyedPanickingReport < 0 ? std::vector<int32_t>{}
                                                        : std::vector<int32_t>{r.destroyedPanickingReport});
    EXPECT_EQ(host.messages, Expected(r.destroyedMessage, kDestroyed, kOpponentDestroyed, r.squad));
  }
}

TEST_P(BoundsWorld, ASquadDestroyedWhileWatchingReportsByItsNumber) {
  Build();
  for (const Role& r : GetParam().roles) {
    SCOPED_TRACE(r.squad);
    Entity* sign = Sign(r.squad);
    // The first think counts the soldiers while they live. Without it the squad would go silently,
    // as one emptied before its first think does.
    sign->Think(sign);
    ClearRecords();
    Kill(r.squad, 0);
    sign->Think(sign);
    EXPECT_EQ(Reports(), r.destroyedReport < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{r.destroyedReport});
    EXPECT_EQ(host.messages, Expected(r.destroyedMessage, kDestroyed, kOpponentDestroyed, r.squad));
    EXPECT_EQ(sign->Think, nullptr);
  }
}

TEST_P(BoundsWorld, TheMoraleStepGivesPanicSelectOnlyToCommandedSquads) {
  Build();
  for (const Role& r : GetParam().roles) {
    Entity* sign = Sign(r.squad);
    // A loss of seven with three left takes 7/3 from the morale: 1.0 would end at -1.33. The
    // counts are written directly, so no soldier has to be killed for it.
    LastCount::Set(*sign, 10);
    MemberCount::Set(*sign, 3);
    gs::UpdateMorale(sign);
    EXPECT_EQ(OrderState::Get(*sign), -1) << r.squad;
    EXPECT_EQ(sign->Select, r.selectable ? &PanicSelect : nullptr) << r.squad;
  }
}

INSTANTIATE_TEST_SUITE_P(Missions, BoundsWorld, ::testing::ValuesIn(kBounds),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Select ----

struct SelectCase {
  int32_t leaderClass;
  // Pairs of button and picture. A lit button has the odd number of its pair: for the line class,
  // holding gives {0, 2} and {1, 3}, and free gives {0, 3} and {1, 2}. So button 1 is lit while
  // holding and button 0 while free.
  std::vector<std::pair<int32_t, int32_t>> holding, free;
};

TEST_F(GroupSignTest, SelectHandlersLightTheOrderButtonsOfTheLeadersArm) {
  const SelectCase cases[] = {
      {1, {{0, 0}, {1, 1}}, {{0, 1}, {1, 0}}},
      {9, {{0, 0}, {1, 1}}, {{0, 1}, {1, 0}}},
      {kLine, {{0, 2}, {1, 3}, {2, 2}, {3, 2}, {4, 2}}, {{0, 3}, {1, 2}, {2, 2}, {3, 2}, {4, 2}}},
      {kLight, {{0, 2}, {1, 3}, {2, 0}, {3, 0}, {4, 0}}, {{0, 3}, {1, 2}, {2, 0}, {3, 0}, {4, 0}}},
      {kGun, {{0, 4}, {1, 5}, {2, 4}, {3, 5}, {4, 4}}, {{0, 5}, {1, 4}, {2, 4}, {3, 5}, {4, 4}}},
      {kCrew, {}, {}},
  };
  int32_t g = 0;
  for (const SelectCase& c : cases) {
    Member(g, c.leaderClass, Vec3(0, 1000.0f * g, 0));
    Entity* sign = Sign(g);
    sign->Born(sign);
    sign->Think(sign);
    // Born gives a gun squad 2, so the lit button 3 in the gun's row, {3, 5} beside {2, 4} and {4,
    // 4}, proves that the field is read and not a fixed choice. The line and light rows show that
    // it has no effect on other classes.
    AmmoButton::Set(*sign, 3);
    // Both holding handlers must give the same buttons; they differ in when they are installed,
    // one by Born and recovery, the other by the order to hold.
    for (EntityHandler select : {&HoldSelect, &HoldSelectByOrder, &EngageSelect}) {
      ClearRecords();
      select(sign);
      EXPECT_EQ(Buttons(), select == &EngageSelect ? c.free : c.holding) << c.leaderClass;
    }
    ++g;
  }
  // An empty squad sets nothing; a panicking one clears the panel.
  ClearRecords();
  HoldSelect(Sign(20));
  EngageSelect(Sign(20));
  EXPECT_TRUE(host.orderSlots.empty());
  PanicSelect(Sign(0));
  ASSERT_EQ(host.orderSlots.size(), 1u);
  EXPECT_EQ(host.orderSlots[0].code, 0);
  EXPECT_EQ(host.orderSlots[0].value, -1);
  // Every button the controller sets issues its code at once.
  HoldSelect(Sign(2));
  for (const fakehost::OrderSlotCall& c : host.orderSlots) {
    // A negative value is the call that clears the panel. It sets no button, so its slot is not
    // checked.
    if (c.value < 0) continue;
    EXPECT_EQ(c.slot.targets, 0);
    EXPECT_EQ(c.slot.targetKind, 1);
  }
}

TEST_F(GroupSignTest, CodesZeroAndOneSetSelectAndButtonsOnlyForASelectableSquad) {
  Squad(3, kLine, 2, Vec3(0, 0, 0));
  Squad(17, kLine, 2, Vec3(0, 3000, 0));
  Rebirth();
  Entity* own = Sign(3);
  Entity* opponent = Sign(17);
  own->Command(own, 0, 0, 0);
  EXPECT_EQ(own->Select, &EngageSelect);
  EXPECT_EQ(Buttons(), (std::vector<std::pair<int32_t, int32_t>>{{0, 3}, {1, 2}}));
  EXPECT_EQ(+own->ControlState, 2);
  EXPECT_EQ(OrderState::Get(*own), 1);
  ClearRecords();
  own->Command(own, 1, 0, 0);
  EXPECT_EQ(own->Select, &HoldSelectByOrder);
  EXPECT_EQ(Buttons(), (std::vector<std::pair<int32_t, int32_t>>{{0, 2}, {1, 3}}));
  EXPECT_EQ(+own->ControlState, 8);
  EXPECT_EQ(OrderState::Get(*own), 0);
  // A trigger's code 0 to an opponent's squad: free to fight, still not the player's.
  ClearRecords();
  opponent->Command(opponent, 0, 0, 0);
  opponent->Command(opponent, 1, 0, 0);
  // Ends on code 0 after passing through code 1, so the final stance 2 and order state 1 come from
  // the command and are not just the opponent's start values.
  opponent->Command(opponent, 0, 0, 0);
  EXPECT_EQ(opponent->Select, nullptr);
  EXPECT_TRUE(Buttons().empty());
  EXPECT_EQ(+opponent->ControlState, 2);
  EXPECT_EQ(OrderState::Get(*opponent), 1);
}

// ---- Bad arguments ----

TEST_F(GroupSignTest, SquadNumbersFromArgumentsAreUsedOnlyWhenTheyNameAController) {
  Squad(2, kLine, 3, Vec3(0, 0, 0));
  Squad(21, kLine, 3, Vec3(300, 0, 0));
  Rebirth();
  // A controller's id equals its squad number, so this is the record that squad number 26 leads
  // to.
  Sign(26)->Kind = EntityKind::Unit;  // the record of id 26 is not a controller now
  Entity* sign = Sign(2);
  // A byte copy of the whole record, handlers included, so that a change in a field that no one
  // thought to name is found too.
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(sign),
                                    reinterpret_cast<uint8_t*>(sign) + kEntityRecordBytes);
  // Squad numbers run from 0 to 39: 55 and -3 lie on either side, while 26 is in range but its
  // record has the wrong kind.
  int32_t outside = 55, negative = -3, notController = 26;
  for (int32_t code : {10, 127, 128}) {
    for (int32_t* b : {static_cast<int32_t*>(nullptr), &outside, &negative}) {
      sign->Command(sign, code, 0, reinterpret_cast<intptr_t>(b));
    }
    // Code 10 is left out for squad 26, because a notice from a squad without a controller is
    // still acted on by the members, as the next test shows.
    if (code != 10) sign->Command(sign, code, 0, reinterpret_cast<intptr_t>(&notController));
  }
  sign->Command(sign, 126, 0, 0);
  sign->Command(sign, 129, 0, 0);
  sign->Command(sign, 130, 0, 0);
  sign->Command(sign, 77, 0, 0);
  EXPECT_TRUE(SentToSquad(2).empty());
  EXPECT_EQ(std::memcmp(before.data(), sign, kEntityRecordBytes), 0) << "nothing changed";
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(GroupSignTest, AnAttackNoticeFromASquadWithoutMembersOrControllerStillArmsTheMembers) {
  Trigger();
  Squad(2, kLine, 3, Vec3(0, 0, 0));
  Squad(22, kLine, 2, Vec3(300, 0, 0));
  Rebirth();
  Entity* sign = Sign(2);
  // Squad 19 has a controller but no soldiers, so there is nobody to aim at.
  int32_t empty = 19;
  sign->Command(sign, 10, 0, reinterpret_cast<intptr_t>(&empty));
  // The attacker's number is stored even though the squad goes on watching; the stored number
  // alone does not mean that a defence is under way.
  EXPECT_EQ(AttackerSquad::Get(*sign), 19);
  EXPECT_EQ(sign->Think, &WatchThink);
  EXPECT_EQ(TargetSign::Get(*sign), kNoEntity);
  EXPECT_TRUE(host.messages.empty());
  std::vector<Sent> orders = SentToSquad(2);
  ASSERT_EQ(orders.size(), 3u);
  for (const Sent& s : orders) {
    // The men are ordered to fight without a target, one order each.
    EXPECT_EQ(s.code, 6);
    EXPECT_EQ(s.target, kNoTarget);
  }
  // Squad 22 loses its controller: members get targets, nothing else changes.
  host.Destroy(22);
  ClearRecords();
  int32_t orphan = 22;
  sign->Command(sign, 10, 0, reinterpret_cast<intptr_t>(&orphan));
  EXPECT_EQ(sign->Think, &WatchThink);
  orders = SentToSquad(2);
  ASSERT_EQ(orders.size(), 3u);
  EXPECT_EQ(orders[0].target, host.Members(22)[0]);
  EXPECT_EQ(orders[1].target, host.Members(22)[1]);
  // Soldiers are paired by position in their squads: first with first, second with second. The
  // third has no counterpart and shares the last one.
  EXPECT_EQ(orders[2].target, host.Members(22)[1]) << "past the end: the last man";
}

TEST_F(GroupSignTest, WithoutALivingLeaderCommandDoesNothing) {
  Squad(2, kLine, 3, Vec3(0, 0, 0));
  Squad(21, kLine, 3, Vec3(300, 0, 0));
  Rebirth();
  Entity* sign = Sign(2);
  // The dead man stays in the list as member 0. Two soldiers are still alive, but the controller
  // has no living leader, and that alone must stop the commands.
  host.ById(host.Members(2)[0])->Dead = 2;
  const std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(sign),
                                    reinterpret_cast<uint8_t*>(sign) + kEntityRecordBytes);
  int32_t enemy = 21;
  // Codes 128 to 130 take two vectors by address, here a start above the ground and a direction
  // straight down. With proper arguments, the dead leader is the sole reason left for doing
  // nothing.
  const Vec3 origin(0, 0, 100), down(0, 0, -1);
  for (int32_t code : {0, 1, 2, 3, 4, 5, 11, 12, 13, 150}) sign->Command(sign, code, 0, 0);
  sign->Command(sign, 10, 0, reinterpret_cast<intptr_t>(&enemy));
  sign->Command(sign, 127, 0, reinterpret_cast<intptr_t>(&enemy));
  for (int32_t code : {128, 129, 130}) {
    sign->Command(sign, code, reinterpret_cast<intptr_t>(&origin), reinterpret_cast<intptr_t>(&down));
  }
  EXPECT_TRUE(sent.empty());
  EXPECT_TRUE(host.orderSlots.empty());
  EXPECT_EQ(std::memcmp(before.data(), sign, kEntityRecordBytes), 0);
}

// ---- The saved form ----

struct LoadCase {
  const char* name;
  const SquadMission* squads;
  int32_t squad;
  // The value written to the file and the one expected after loading; they differ where the
  // mission corrects the state of opponent squads on load.
  int32_t storedOrderState, loadedOrderState;
};

class LoadWorld : public SquadWorld, public ::testing::WithParamInterface<LoadCase> {
 protected:
  LoadWorld() : SquadWorld(*GetParam().squads) {}
};

TEST_P(LoadWorld, AControllerLoadsItsRecordAndHandlersWithTheMissionsFixUp) {
  const LoadCase& c = GetParam();
  Squad(c.squad, kLine, 2, Vec3(0, 0, 0));
  Rebirth();
  Entity* sign = Sign(c.squad);
  // None of these handlers is what Born installs, so they can be back after loading only if the
  // file carried them.
  sign->Think = &DefendThink;
  sign->Select = &HoldSelectByOrder;
  sign->Command = &PanicCommand;
  sign->Morale = 0.77f;
  OrderState::Set(*sign, c.storedOrderState);
  AttackerSquad::Set(*sign, 4);
  fakehost::MemoryStream file;
  sign->Save(sign, file.handle());
  EXPECT_EQ(file.bytes.size(), kEntitySavedBytes);
  const uint8_t* saved = file.bytes.data();
  // Reads one saved handler slot. The slots follow the state bytes, four bytes each, and memcpy is
  // used because the buffer gives no promise of alignment.
  auto slotAt = [&](int32_t slot) {
    int32_t position;
    std::memcpy(&position, saved + kEntityStateBytes + 4 * slot, 4);
    return position;
  };
  // Handlers are saved as positions in a list, since a function's address may differ in the next
  // run; -1 stands for a slot without a handler.
  EXPECT_EQ(slotAt(HandlerSlot::Think), 3);
  EXPECT_EQ(slotAt(HandlerSlot::Select), 2);
  EXPECT_EQ(slotAt(HandlerSlot::Command), 1);
  EXPECT_EQ(slotAt(HandlerSlot::Hurt), -1);
  Entity* copy = static_cast<Entity*>(host.MemAlloc(kEntityRecordBytes));
  std::memset(copy, 0, kEntityRecordBytes);
  // Initialising comes before loading, because it is what puts the Load handler into the zeroed
  // record.
  ASSERT_EQ(LinkedLibrary().aiInitObject("GroupSign", copy), 1);
  file.Rewind();
  copy->Load(copy, file.handle());
  EXPECT_EQ(copy->Think, &DefendThink);
  EXPECT_EQ(copy->Select, &HoldSelectByOrder);
  EXPECT_EQ(copy->Command, &PanicCommand);
  EXPECT_EQ(copy->Born, &gs::Born);
  EXPECT_EQ(copy->Die, &gs::Die);
  EXPECT_FLOAT_EQ(+copy->Morale, 0.77f);
  EXPECT_EQ(AttackerSquad::Get(*copy), 4);
  EXPECT_EQ(OrderState::Get(*copy), c.loadedOrderState);
  EXPECT_EQ(+copy->UnitClass, c.squad);
  host.MemFree(copy);
}

// In map18 the opponents' squads 15, 17 and 29 load as under command, 1, though 0 was stored; 14
// and 31, just outside that range, keep 0. In map12 the stored value stays, a panic of -1
// included.
const LoadCase kLoads[] = {
    {"map18_opponent", &map18::kSquads, 17, 0, 1}, {"map18_player", &map18::kSquads, 3, 0, 0},
    {"map18_first_opponent", &map18::kSquads, 15, 0, 1}, {"map18_last_opponent", &map18::kSquads, 29, 0, 1},
    {"map18_last_player", &map18::kSquads, 14, 0, 0},
    {"map18_mission", &map18::kSquads, 31, 0, 0},  {"map12_opponent", &map12::kSquads, 17, 0, 0},
    {"map12_panicking", &map12::kSquads, 20, -1, -1},
};
INSTANTIATE_TEST_SUITE_P(Squads, LoadWorld, ::testing::ValuesIn(kLoads),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The hooks of the description ----

int32_t gHookCalls = 0;
uint32_t gLastHooked = 0;
// Serves as both the load hook and the support call, so a test that needs them apart has to reset
// the counter in between.
void CountHook(Entity* e) {
  ++gHookCalls;
  gLastHooked = e->Id;
}
// Gives squad 14 the free stance and the others the holding one, so a Born that overwrote the
// stance would show in squad 14.
void StanceHook(Entity* e) { e->ControlState = e->UnitClass == 14 ? 2 : 8; }

constexpr maplib::SquadTuning kInitTable[] = {{0, 39, 0.9f, 1.5f}, {5, 6, 2.0f, maplib::kKeep}};
// Each row changes one value and keeps the other, so after loading squad 5 has 2.5 and 1.5, and
// squad 6 has 2.0 and 4.0.
constexpr maplib::SquadTuning kLoadTable[] = {{5, 5, 2.5f, maplib::kKeep}, {6, 6, maplib::kKeep, 4.0f}};
constexpr maplib::SearchRadius kRadii[] = {{7, 130.0f}, {8, 200.0f}, {30, maplib::kNoSearch}};

// A mission made up to switch on the options whose effects the following tests look for. Classes
// without a row in the radius table use the general 180.
const SquadMission kVariant{
    .playerSquadBound = 15,
    .opponentSquadBound = 30,
    .tuning = kInitTable,
    .stance = maplib::StartStance::Kept,
    .missionSquadsSelectable = false,
    .selectByStance = true,
    .searchRadius = 180.0f,
    .searchRadii = kRadii,
    .loadClearsLinks = true,
    .loadTuning = kLoadTable,
    .loadResetsState = true,
    .loadCommandsOpponents = true,
    .afterInit = StanceHook,
    .afterLoad = CountHook,
    .supportCall = CountHook,
};

class VariantWorld : public SquadWorld {
 protected:
  // The counter is global and survives from one test to the next, so each world starts it again at
  // 0.
  VariantWorld() : SquadWorld(kVariant) { gHookCalls = 0; }
};

TEST_F(VariantWorld, TheInitTableKeepsWhatARangeLeavesAndTheInitHookSetsTheStance) {
  EXPECT_FLOAT_EQ(+Sign(5)->Morale, 2.0f);
  EXPECT_FLOAT_EQ(RecoveryRate::Get(*Sign(5)), 1.5f) << "kept from the earlier range";
  EXPECT_FLOAT_EQ(+Sign(9)->Morale, 0.9f);
  Squad(14, kLine, 1, Vec3(0, 0, 0));
  Squad(13, kLine, 1, Vec3(0, 5000, 0));
  Rebirth();
  EXPECT_EQ(+Sign(14)->ControlState, 2) << "Born keeps the stance";
  EXPECT_EQ(Sign(14)->Select, &EngageSelect);
  EXPECT_EQ(Sign(13)->Select, &HoldSelect);
  EXPECT_EQ(Sign(33)->Select, nullptr) << "mission squads not selectable";
  EXPECT_EQ(Sign(20)->Select, nullptr);
}

TEST_F(VariantWorld, SearchRadiiComeFromTheLeadersClass) {
  struct Radius {
    int32_t leaderClass;
    float found, missed;
  };
  int32_t g = 0;
  // The two distances lie 1 on either side of the class's limit: 130, 200, and 180 for class 3,
  // which has no row of its own.
  for (const Radius r : {Radius{kLine, 129, 131}, Radius{kLight, 199, 201}, Radius{3, 179, 181}}) {
    Member(g, r.leaderClass, Vec3(0, 5000.0f * g, 0));
    Entity* enemy = Member(20 + g, kLine, Vec3(r.missed, 5000.0f * g, 0));
    Entity* sign = Sign(g);
    sign->Born(sign);
    // The init hook left these squads holding, and a holding squad does not engage on contact.
    sign->ControlState = 2;
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &WatchThink) << r.leaderClass;
    PlaceAt(*enemy, Vec3(r.found, 5000.0f * g, 0), Vec3(1, 0, 0));
    sign->Think(sign);
    EXPECT_EQ(sign->Think, &EngageThink) << r.leaderClass;
    ++g;
  }
  Member(5, kGun, Vec3(0, 50000, 0));
  // An enemy only 10 away is inside each of the other radii, so it can be ignored only because of
  // the gun's kNoSearch.
  Member(25, kLine, Vec3(10, 50000, 0));
  Sign(5)->Born(Sign(5));
  Sign(5)->ControlState = 2;
  Sign(5)->Think(Sign(5));
  EXPECT_EQ(Sign(5)->Think, &WatchThink) << "a gun does not look";
}

TEST_F(VariantWorld, LoadRunsItsStepsInOrderAndTheSupportCallFollowsAttacks) {
  Squad(5, kLine, 1, Vec3(0, 0, 0));
  Squad(6, kLine, 1, Vec3(0, 3000, 0));
  Squad(21, kLine, 2, Vec3(100, 0, 0));
  Rebirth();
  for (int32_t g : {5, 6, 21}) {
    Entity* sign = Sign(g);
    // The panic and the target are written into the file on purpose: after loading, both must have
    // been replaced by the reset.
    OrderState::Set(*sign, -1);
    TargetSquad::Set(*sign, 3);
    fakehost::MemoryStream file;
    sign->Save(sign, file.handle());
    Entity* copy = static_cast<Entity*>(host.MemAlloc(kEntityRecordBytes));
    std::memset(copy, 0, kEntityRecordBytes);
    LinkedLibrary().aiInitObject("GroupSign", copy);
    file.Rewind();
    copy->Load(copy, file.handle());
    EXPECT_EQ(Leader::Get(*copy), kNoEntity) << "links cleared";
    EXPECT_EQ(TargetSquad::Get(*copy), -1) << "state reset after the table";
    // The reset alone would leave 0 for squad 21 too. The 1 shows that putting opponents under
    // command comes after it; in the reverse order it would be lost.
    EXPECT_EQ(OrderState::Get(*copy), g == 21 ? 1 : 0) << "opponents under command after the reset";
    if (g == 5) {
      EXPECT_FLOAT_EQ(+copy->Morale, 2.5f);
      EXPECT_FLOAT_EQ(RecoveryRate::Get(*copy), 1.5f);
    }
    if (g == 6) {
      EXPECT_FLOAT_EQ(+copy->Morale, 2.0f);
      EXPECT_FLOAT_EQ(RecoveryRate::Get(*copy), 4.0f);
    }
    EXPECT_EQ(gLastHooked, static_cast<uint32_t>(g));
    host.MemFree(copy);
  }
  // One call for each of the three loads, so the hook runs once per controller.
  EXPECT_EQ(gHookCalls, 3);
  // Support calls: after code 10 whatever its outcome, after an attack by 127
  // on a living leader; not after 128 or an attack on a dead leader.
  gHookCalls = 0;
  Entity* sign = Sign(5);
  int32_t enemy = 21, empty = 24, friendly = 6;
  // Squad 24 has no soldiers, so no defence begins, yet the support call is still made.
  sign->Command(sign, 10, 0, reinterpret_cast<intptr_t>(&empty));
  EXPECT_EQ(gHookCalls, 1);
  sign->Command(sign, 127, 0, reinterpret_cast<intptr_t>(&enemy));
  EXPECT_EQ(gHookCalls, 2);
  sign->Command(sign, 128, 0, reinterpret_cast<intptr_t>(&enemy));
  // Squad 6 is on the same side, so code 127 does not attack it and makes no support call.
  sign->Command(sign, 127, 0, reinterpret_cast<intptr_t>(&friendly));
  // The leader is marked dead but stays in the list, so the attack on squad 21 that counted before
  // must now add nothing.
  host.ById(host.Members(21)[0])->Dead = 1;
  sign->Command(sign, 127, 0, reinterpret_cast<intptr_t>(&enemy));
  EXPECT_EQ(gHookCalls, 2);
}

}  // namespace
}  // namespace squads_test
