// The field gun: the range and shot table, the fire order's reach, the crew
// cycle as one trace of codes, its resumption after a crew loss, the
// abandonment and the crash, its horse, and the computer's targeting.
#include <algorithm>

#include "maplib/GunCrew.h"
#include "maplib/Scenery.h"
#include "maplib/squads/GroupSignFields.h"
#include "tests/maplib/artillery/ArtilleryWorld.h"

namespace artillery_test {
namespace {

using namespace maplib::gun;
using maplib::GunCode;
using maplib::field_gun::kHandlers;

// Positions in the gun's Think and AnimationOver rows.
constexpr int32_t kSendLoader = 0, kAutoTarget = 4, kRemove = 5;
constexpr int32_t kWreckOver = 0, kFireOver = 1;

// The texts shown to the player: the enemy is out of reach, out of reach of shell, out of reach of
// canister, and the gun cannot fire at such distances. They are compared whole, the final line
// break included.
const char* const kOutOfReach = "Противник вне досягаемости.\n";
const char* const kOutOfShell = "Противник вне досягаемости гранаты.\n";
const char* const kOutOfCanister = "Противник вне досягаемости шрапнели.\n";
const char* const kCannotReach = "Пушка не может стрелять на такие растояния.\n";

int32_t CountOf(const std::vector<int32_t>& codes, int32_t code) {
  return static_cast<int32_t>(std::count(codes.begin(), codes.end(), code));
}

// ---- The range and shot table ----

struct ShotCase {
  // 2 asks for solid shot, 3 for shell and 4 for canister.
  int8_t shotKind;
  float distance;
  int32_t squad;
  const char* shot;  // "" for none
  // In the order they are shown: first the refusals, then the shot that is fired, if there is one.
  std::vector<std::string> messages;
};

class ShotTable : public ArtilleryWorld, public testing::WithParamInterface<ShotCase> {};

TEST_P(ShotTable, ChoosesTheShotAndTellsTheRange) {
  const ShotCase& c = GetParam();
  Entity* gun = Gun(c.squad, {0, 0, 0}, {1, 0, 0}, 2);
  // Squads below 15 are the player's side and the rest the computer's, so the target is taken from
  // the other side.
  Entity* target = Thing(c.squad < 15 ? 20 : 3, {c.distance, 0, 0});
  host.Tick(kStep);
  // Set after the tick, because a computer's gun picks its shot and target itself when it thinks
  // and could overwrite them.
  ShotKind::Set(*gun, c.shotKind);
  gun->TargetId = target->Id;
  // The aim point, which the gun's own targeting fills in. The Fire order is sent straight to the
  // gun here, without the crew cycle that leads up to it, so the test supplies the point.
  gun->Points[1] = EntityPosition(*target);
  ClearRecords();
  maplib::SendCommand(nullptr, gun, GunCode::Fire);
  EXPECT_EQ(host.messages, c.messages);
  if (c.shot[0] == '\0') {
    EXPECT_TRUE(Shots().empty());
    // A refused shot stays in the barrel.
    EXPECT_EQ(Loaded::Get(*gun), 1);
    // After a refusal the player's gun tells its squad sign with code 5 and stops thinking, while
    // the computer's gun goes back to looking for a target.
    if (c.squad < 15) {
      EXPECT_EQ(SignCodes(c.squad), std::vector<int32_t>{5});
      EXPECT_EQ(gun->Think, nullptr);
    } else {
      EXPECT_EQ(ThinkOf(gun, kHandlers), kAutoTarget);
    }
    return;
  }
  ASSERT_EQ(Shots().size(), 1u);
  EXPECT_EQ(Shots()[0].program, c.shot);
  EXPECT_EQ(Loaded::Get(*gun), 0);
  EXPECT_EQ(ModelOf(gun), c.squad < 15 ? "canongreen\\can_f.mdl" : "canonblue\\can_f.mdl");
  EXPECT_EQ(AnimationOverOf(gun, kHandlers), kFireOver);
  // With no think set, the end of the firing animation is what moves the gun on.
  EXPECT_EQ(gun->Think, nullptr);
  EXPECT_GT(Shots()[0].velocity.x, 30.0f);  // toward the target, +x
  host.Tick(kStep);
  const Entity* shot = host.ById(Shots()[0].id);
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(+shot->Group, +gun->Group);
  EXPECT_EQ(+shot->RelatedId, +gun->Id);
  EXPECT_EQ(+shot->UnitClass, 50);
  ASSERT_EQ(host.sounds.size(), 1u);
  EXPECT_EQ(host.sounds[0].pool, 1);
}

const std::string kSolid = "Ядром огонь!..\n", kShell = "Гранатой огонь!..\n", kCanister = "Шрапнелью огонь!..\n";

// A shot out of its range gives way to one that reaches farther. Canister at 600 is refused and
// shell is fired; at 1000 shell is passed over as well and solid shot is fired, with one refusal
// message only. At 1300 nothing reaches, and the canister message is followed by the general one.
// The limit of solid shot is 1200 itself: 1200.5 is refused.
INSTANTIATE_TEST_SUITE_P(
    Gun, ShotTable,
    testing::Values(ShotCase{2, 1200.0f, 0, "ball", {kSolid}}, ShotCase{2, 1200.5f, 0, "", {kOutOfReach}},
                    ShotCase{3, 800.0f, 0, "BuckShot", {kShell}},
                    ShotCase{3, 900.0f, 0, "ball", {kOutOfShell, kSolid}},
                    ShotCase{3, 1201.0f, 0, "", {kOutOfReach}}, ShotCase{4, 400.0f, 0, "Grenade", {kCanister}},
                    ShotCase{4, 600.0f, 0, "BuckShot", {kOutOfCanister, kShell}},
                    ShotCase{4, 1000.0f, 0, "ball", {kOutOfCanister, kSolid}},
                    ShotCase{4, 1300.0f, 0, "", {kOutOfCanister, kOutOfReach}},
                    // outside 2 to 4: solid shot at any distance, no range message
                    ShotCase{7, 1500.0f, 0, "ball", {kSolid}}, ShotCase{1, 5000.0f, 12, "ball", {kSolid}},
                    // squads 13 and up hear nothing
                    ShotCase{3, 900.0f, 13, "ball", {}}, ShotCase{4, 600.0f, 20, "BuckShot", {}},
                    ShotCase{2, 1300.0f, 20, "", {}}));

// ---- The fire order ----

struct ReachCase {
  float distance;
  int32_t squad;
  bool fires;
};

class FireOrderReach : public ArtilleryWorld, public testing::WithParamInterface<ReachCase> {};

TEST_P(FireOrderReach, RefusesTargetsOutOfReachForEverySquad) {
  const ReachCase& c = GetParam();
  Entity* gun = Gun(c.squad, {0, 0, 0}, {1, 0, 0}, 2);
  Entity* target = Thing(c.squad < 15 ? 20 : 3, {c.distance, 0, 0});
  host.Tick(kStep);
  // 2 is the deployed state, in which the gun acts on a fire order at once.
  gun->ControlState = 2;
  ClearRecords();
  FireAt(gun, target);
  const Entity* first = Crew(gun, 1);
  if (c.fires) {
    EXPECT_TRUE(host.messages.empty());
    // An accepted order starts the crew cycle: the first member is sent to the trail, and
    // CrewCursor holds the id of the member whose work the gun awaits.
    EXPECT_EQ(Codes(gun->Id, first->Id), std::vector<int32_t>{maplib::CrewCode::TakeTrail});
    EXPECT_EQ(CrewCursor::Get(*gun), +first->Id);
  } else {
    // Squads 13 and 25 produce this message too, unlike the range messages of the shot table,
    // which stop at squad 13.
    EXPECT_EQ(host.messages, std::vector<std::string>{kCannotReach});
    EXPECT_EQ(SignCodes(c.squad), std::vector<int32_t>{5});
    EXPECT_TRUE(Codes(gun->Id, first->Id).empty());
  }
}

// The reach runs from 70 to 1200 with both ends included; 69 and 1201 are refused on either side.
INSTANTIATE_TEST_SUITE_P(Gun, FireOrderReach,
                         testing::Values(ReachCase{69.0f, 0, false}, ReachCase{1201.0f, 0, false},
                                         ReachCase{69.0f, 13, false}, ReachCase{1201.0f, 25, false},
                                         ReachCase{70.0f, 0, true}, ReachCase{1200.0f, 25, true}));

// ---- The crew cycle ----

class GunTest : public ArtilleryWorld {};

// What the cycle says between gun and crew, the shots marked as -1.
std::vector<std::pair<int32_t, int32_t>> CycleTrace(const Entity* gun, uint32_t horse) {
  std::vector<std::pair<int32_t, int32_t>> trace;  // (code, crew index or 0 for the gun itself, -1 for none)
  size_t shot = 0;
  const auto& sent = SentMessages();
  // sentBefore is the number of messages sent before the shot, so the mark goes in ahead of the
  // message with that index. A shot enters the trace only if some message follows it.
  for (size_t i = 0; i < sent.size(); ++i) {
    while (shot < Shots().size() && Shots()[shot].sentBefore == i) trace.push_back({-1, -1}), ++shot;
    const Sent& s = sent[i];
    if (s.to == horse || s.from == horse) continue;
    // Keeps the steps of the cycle (20 to 23), the setting down of the trail (25) and the gun's
    // own codes 100 and 101. Walks and other orders would only blur the order under test.
    if (s.code != 20 && s.code != 21 && s.code != 22 && s.code != 23 && s.code != 25 && s.code != 100 &&
        s.code != 101)
      continue;
    if (s.from != gun->Id && s.to != gun->Id) continue;
    // Whichever end is not the gun. A message without a sender, or from the gun to itself, is
    // written as 0.
    const uint32_t other = s.from == gun->Id ? s.to : s.from;
    trace.push_back({s.code, other == gun->Id || other == kNone ? 0 : static_cast<int32_t>(other)});
  }
  return trace;
}

TEST_F(GunTest, CrewCycleRunsFromDeploymentToTheNextFireOrder) {
  Entity* gun = Gun(0);
  // Read before the cycle runs, so that CycleTrace can leave out all that passes between the gun
  // and its horse.
  const uint32_t horse = static_cast<uint32_t>(TeamId::Get(*gun));
  Entity* target = Thing(20, {600, 40, 0});
  uint32_t crew[5] = {};
  // The ids are kept by place in the crew, 1 to 4; entry 0 stays unused, as the trace uses 0 for
  // the gun itself.
  for (int32_t i = 1; i <= 4; ++i) crew[i] = Crew(gun, i)->Id;
  ClearRecords();
  Deploy(gun);
  // The horse is sent 180 back and the gun stands unlimbered.
  ASSERT_EQ(TeamCalls().size(), 1u);
  EXPECT_EQ(TeamCalls()[0].code, 100);
  // The horse stands 50 ahead of the gun, so 180 back from there is x -130.
  EXPECT_NEAR(TeamCalls()[0].b.x, 50.0f - 180.0f, 0.01f);
  EXPECT_EQ(Limbered::Get(*gun), 0);
  // Every crew member walks out to 40 to 99 along x and 1 to 40 toward -y.
  for (int32_t i = 1; i <= 4; ++i) {
    const auto codes = Codes(gun->Id, crew[i]);
    ASSERT_EQ(codes, std::vector<int32_t>{0}) << i;
  }
  for (const Sent& s : SentMessages()) {
    if (s.code != 0 || s.from != gun->Id) continue;
    EXPECT_GE(s.bPoint.x, 40.0f);
    EXPECT_LE(s.bPoint.x, 99.0f);
    EXPECT_GE(s.bPoint.y, -40.0f);
    EXPECT_LE(s.bPoint.y, -1.0f);
  }
  // The fire order waits until the last crew member has finished its walk out.
  ASSERT_TRUE(Run([&] { return Crew(gun, 4)->MovementMode == 0; }));
  FireAt(gun, target);
  // The first TakeTrail opens this cycle and the second opens the next, so the run ends with one
  // full cycle on record.
  ASSERT_TRUE(Run([&] { return CountOf(Codes(gun->Id, crew[1]), maplib::CrewCode::TakeTrail) == 2; }))
      << CycleTrace(gun, horse).size();
  // A step that shows twice is the order to the member and then its report under the same code.
  // The gun gives the next order only after the report, and the last loading step leads to a new
  // fire order without the player.
  const std::vector<std::pair<int32_t, int32_t>> expected = {
      {100, 0},                 // the deployment
      {100, 0},                 // the fire order
      {23, int32_t(crew[1])},   // to the trail
      {101, int32_t(crew[1])},  // the trail is held
      {25, int32_t(crew[1])},   // aimed: the trail set down
      {22, int32_t(crew[2])},   // fire
      {22, int32_t(crew[2])},
      {-1, -1},                 // the shot
      {20, int32_t(crew[3])},   // loading step 1
      {20, int32_t(crew[3])},
      {21, int32_t(crew[4])},   // loading step 2
      {21, int32_t(crew[4])},
      {100, 0},                 // the next fire order at the same target
      {23, int32_t(crew[1])},
  };
  EXPECT_EQ(CycleTrace(gun, horse), expected);
  // The gun was turned to face away from the target: the muzzle points at it.
  EXPECT_LT(gun->Transform.m[0], -0.95f);
  EXPECT_EQ(Shots()[0].program, "ball");
}

struct ResumeCase {
  int32_t step;
  int32_t expectedCode;  // -1: nothing
};

class Resumption : public ArtilleryWorld, public testing::WithParamInterface<ResumeCase> {};

TEST_P(Resumption, ACrewLossResumesTheStepTheCycleWasIn) {
  Entity* gun = Gun(0);
  Entity* target = Thing(20, {600, 0, 0});
  host.Tick(kStep);
  // Puts the gun in the middle of a cycle by hand: deployed, unlimbered, with a target, its step
  // given by the case and a cursor of 0, so that it awaits no member.
  gun->ControlState = 2;
  Limbered::Set(*gun, 0);
  gun->TargetId = target->Id;
  gun->Points[1] = EntityPosition(*target);
  CrewStep::Set(*gun, GetParam().step);
  CrewCursor::Set(*gun, 0);
  ClearRecords();
  maplib::SendCommand(nullptr, gun, GunCode::CrewLost);
  EXPECT_EQ(CrewLeft::Get(*gun), 3.0f);
  for (int i = 0; i < 10; ++i) host.Tick(kStep);
  std::vector<int32_t> tasks;
  // kNone as the receiver takes in messages to everyone, so the test does not depend on which
  // member gets the task.
  for (int32_t code : Codes(gun->Id, kNone)) {
    if (code >= 20 && code <= 23) tasks.push_back(code);
  }
  if (GetParam().expectedCode < 0) {
    EXPECT_TRUE(tasks.empty());
  } else {
    ASSERT_FALSE(tasks.empty());
    EXPECT_EQ(tasks[0], GetParam().expectedCode);
  }
}

// Steps 0 to 3 are resumed with the trail, the firing, loading step 1 and loading step 2. Step 4
// has no task to give again.
INSTANTIATE_TEST_SUITE_P(Gun, Resumption,
                         testing::Values(ResumeCase{0, 23}, ResumeCase{1, 22}, ResumeCase{2, 20},
                                         ResumeCase{3, 21}, ResumeCase{4, -1}));

// The gun here is neither deployed nor given a target, so there is no step to resume and no member
// hears anything.
TEST_F(GunTest, ACrewLossOutsideAFightOnlyCounts) {
  Entity* gun = Gun(0);
  ClearRecords();
  maplib::SendCommand(nullptr, gun, GunCode::CrewLost);
  for (int i = 0; i < 10; ++i) host.Tick(kStep);
  EXPECT_EQ(CrewLeft::Get(*gun), 3.0f);
  EXPECT_TRUE(Codes(gun->Id, kNone).empty());
}

// ---- Abandonment ----

void KillCrew(ArtilleryWorld& w, fakehost::FakeHost& host, const Entity* gun, int32_t count) {
  // The list is read anew on each pass: a killed member leaves it at once, and the next one moves
  // up to index 1, behind the gun at index 0. A hit of 50 is far above a member's 10 hit points.
  for (int32_t i = 0; i < count; ++i) {
    const auto& members = host.Members(static_cast<int32_t>(gun->Group));
    ASSERT_GT(members.size(), 1u);
    host.Hurt(members[1], kNone, 50);
  }
  (void)w;
}

// The wreck is a new entity of the program "Stuff", not the gun under another model, so it has to
// be searched for. Null means that no wreck has been left yet.
const Entity* FindStuff(const fakehost::FakeHost& host) {
  for (Entity* e : host.Entities()) {
    if (std::string(e->ProgramName) == "Stuff") return e;
  }
  return nullptr;
}

TEST_F(GunTest, FourCrewDeathsLeaveAWreckAndKillTheHorse) {
  Entity* gun = Gun(0, {300, 200, 0});
  const uint32_t id = gun->Id;
  // Copied now, because the gun is gone by the time the wreck is compared with it.
  const Vec3 at = EntityPosition(*gun);
  KillCrew(*this, host, gun, 3);
  ASSERT_TRUE(Run([&] { return CrewLeft::Get(*gun) == 1.0f; }, 2000));
  EXPECT_NE(host.ById(id), nullptr);  // three deaths leave it working
  EXPECT_EQ(FindStuff(host), nullptr);
  KillCrew(*this, host, gun, 1);
  ASSERT_TRUE(Run([&] { return host.ById(id) == nullptr; }, 2000));
  host.Tick(kStep);
  const Entity* wreck = FindStuff(host);
  ASSERT_NE(wreck, nullptr);
  EXPECT_EQ(ModelOf(wreck), "canongreen\\can_cr.mdl");
  EXPECT_EQ(EntityPosition(*wreck).x, at.x);
  EXPECT_EQ(EntityPosition(*wreck).y, at.y);
  EXPECT_EQ(+wreck->EventFrame, 10);
  EXPECT_EQ(+wreck->FrameSeconds, 0.007f);
  EXPECT_EQ(AnimationOverOf(wreck, maplib::scenery::kStuffHandlers), 0);
  ASSERT_FALSE(TeamCalls().empty());
  // Code 15 is the last thing the horse hears: it dies with the gun it belongs to.
  EXPECT_EQ(TeamCalls().back().code, 15);
  // The gun's loss counts among the guns.
  ASSERT_FALSE(host.losses.empty());
  EXPECT_EQ(host.losses.back().program, "canon");
  EXPECT_EQ(host.losses.back().category, LossCategory::Guns);
  // The wreck plays the crash, then waits to be removed; it saves without errors.
  const uint32_t wreckId = wreck->Id;
  ASSERT_TRUE(Run([&] { return host.ById(wreckId)->AnimationOver == nullptr; }, 2000));
  EXPECT_EQ(ThinkOf(host.ById(wreckId), maplib::scenery::kStuffHandlers), 0);
  fakehost::MemoryStream saved;
  host.log.clear();
  Entity* w = host.ById(wreckId);
  w->Save(w, saved.handle());
  EXPECT_EQ(host.LogText().find("Significant"), std::string::npos) << host.LogText();
  // Handlers are saved as positions in their rows, 4 bytes each, after the entity's state. The 0
  // is the place of the wreck's think in its row, as ThinkOf found above.
  EXPECT_EQ(saved.At<int32_t>(kEntityStateBytes + 4 * HandlerSlot::Think), 0);
}

TEST_F(GunTest, ASmallCrewLoadedInItsSquadIsAbandonedAtItsThirdLoss) {
  gRules.smallCrewSquad = 25;
  gRules.smallCrew = 3.0f;
  // Squad 24 is the counter-case: it goes through the same save and load and keeps a count of 4.
  for (int32_t squad : {25, 24}) {
    Entity* gun = Gun(squad, {0, 0, 0}, {1, 0, 0}, 4);
    fakehost::MemoryStream stream;
    gun->Save(gun, stream.handle());
    stream.Rewind();
    gun->Load(gun, stream.handle());
    EXPECT_EQ(CrewLeft::Get(*gun), squad == 25 ? 3.0f : 4.0f);
    // The cached reference to the horse is not carried through a load; it starts empty and must be
    // found again.
    EXPECT_EQ(TeamCache::Get(*gun), kNoEntity);
  }
  Entity* gun = host.ById(host.Members(25)[0]);
  const uint32_t id = gun->Id;
  // The count starts at 3 after the load, so three losses bring it to 0 and the gun is given up
  // although a fourth member was made and still lives.
  KillCrew(*this, host, gun, 3);
  ASSERT_TRUE(Run([&] { return host.ById(id) == nullptr; }, 2000));
}

TEST_F(GunTest, AGunDestroyedByShotsStillCountsItsCrewDown) {
  Entity* gun = Gun(0);
  const uint32_t id = gun->Id;
  Entity* spent = Thing(20, {500, 0, 0}, EntityKind::SpentShot);
  Entity* soldier = Thing(20, {500, 0, 0});
  Entity* shot = Thing(20, {500, 0, 0}, EntityKind::Shot);
  host.Tick(kStep);
  host.Hurt(id, spent->Id, 100);
  host.Hurt(id, soldier->Id, 100);
  EXPECT_EQ(+gun->HitPoints, 20);  // only a shot hurts a gun
  host.Hurt(id, shot->Id, 5);
  EXPECT_EQ(+gun->HitPoints, 15);
  ClearRecords();
  host.Hurt(id, shot->Id, 100);
  EXPECT_EQ(+gun->Dead, 2);
  EXPECT_EQ(ModelOf(gun), "canongreen\\can_cr.mdl");
  // The crash orders the crew to die. Each death is then reported like any other, and the gun
  // stays in the world until the count has run down.
  EXPECT_EQ(CountOf(Codes(id, kNone), maplib::CrewCode::DieWithGun), 4);
  // The crew die, and their reports reach the crashed gun out of the squad list.
  ASSERT_TRUE(Run([&] { return host.ById(id) == nullptr; }, 5000));
  EXPECT_EQ(CountOf(Codes(kNone, id), GunCode::CrewLost), 4);
  EXPECT_NE(FindStuff(host), nullptr);
  ASSERT_FALSE(TeamCalls().empty());
  EXPECT_EQ(TeamCalls().back().code, 15);
}

TEST_F(GunTest, ACrashedGunIsRemovedAfterItsWreckTime) {
  // Made without a crew, so no reports of deaths can remove it and only the wreck's own waiting
  // time is seen.
  Entity* gun = Gun(0, {0, 0, 0}, {1, 0, 0}, 0);
  const uint32_t id = gun->Id;
  Entity* shot = Thing(20, {500, 0, 0}, EntityKind::Shot);
  host.Tick(kStep);
  host.Hurt(id, shot->Id, 100);
  ASSERT_TRUE(Run([&] { return gun->AnimationOver == nullptr; }, 2000));
  EXPECT_EQ(ThinkOf(gun, kHandlers), kRemove);
  EXPECT_NEAR(gun->NextThink - host.gameTime, 1000.0f, 0.1f);
  // With the crash played out the gun takes no more hits.
  EXPECT_EQ(gun->Hurt, nullptr);
  // The horse's arrival does not hitch a wreck.
  maplib::SendCommand(nullptr, gun, GunCode::DeployOrFire);
  EXPECT_EQ(ThinkOf(gun, kHandlers), kRemove);
}

// ---- The horse ----

TEST_F(GunTest, BornMakesAHitchedHorse50Along) {
  Entity* gun = nullptr;
  host.Create("canon", [&](Entity& e) {
    e.Group = 3;
    e.HitPoints = 33;
    maplib_test::PlaceAt(e, {100, 100, 0}, {0, 1, 0});
  });
  // Birth happens in the tick and not in Create, so the gun is looked up and checked only
  // afterwards.
  host.Tick(kStep);
  for (Entity* e : host.Entities()) {
    if (std::string(e->ProgramName) == "canon") gun = e;
  }
  ASSERT_NE(gun, nullptr);
  EXPECT_EQ(+gun->HitPoints, 33);  // kept as the record held it
  EXPECT_EQ(CrewLeft::Get(*gun), 4.0f);
  EXPECT_EQ(+gun->UnitClass, 30);
  EXPECT_EQ(Limbered::Get(*gun), 1);
  // Solid shot is what a new gun is set to fire.
  EXPECT_EQ(ShotKind::Get(*gun), 2);
  const Entity* horse = Horse(gun);
  ASSERT_NE(horse, nullptr);
  EXPECT_EQ(EntityPosition(*horse).x, 150.0f);
  EXPECT_EQ(+horse->RelatedId, +gun->Id);
  EXPECT_EQ(+horse->Group, 3u);
  EXPECT_EQ(EntityField<int32_t>(*horse, 437), 1);
}

TEST_F(GunTest, TheDeadHorseIsForgottenSoMovesReachNoOne) {
  Entity* gun = Gun(0);
  const Vec3 to(500, 0, 0);
  maplib::SendCommand(nullptr, gun, GunCode::Walk, 0, reinterpret_cast<intptr_t>(&to));
  ASSERT_EQ(TeamCalls().size(), 1u);
  EXPECT_EQ(TeamCalls()[0].code, 0);
  EXPECT_EQ(TeamCalls()[0].b.x, 500.0f);
  // Passing on the move has filled the cached reference. The loss of the horse must clear it
  // together with the id, or a later move could still go to the dead horse.
  EXPECT_NE(TeamCache::Get(*gun), kNoEntity);
  maplib::SendCommand(nullptr, gun, GunCode::TeamLost);
  EXPECT_EQ(TeamId::Get(*gun), -1);
  EXPECT_EQ(TeamCache::Get(*gun), kNoEntity);
  maplib::SendCommand(nullptr, gun, GunCode::Run, 0, reinterpret_cast<intptr_t>(&to));
  // Still the one call from the Walk above: the Run order was passed on to nobody.
  EXPECT_EQ(TeamCalls().size(), 1u);
}

TEST_F(GunTest, TowingKeepsTheGun50BehindItsHorse) {
  Entity* gun = Gun(0);
  Entity* horse = Horse(gun);
  maplib::SendCommand(horse, gun, GunCode::TowStart);
  EXPECT_EQ(ModelOf(gun), "canongreen\\can_m.mdl");
  // The horse jumps 200 along y in one go, and the gun has to catch up, turn toward it and stop 50
  // short.
  SetEntityPosition(*horse, Vec3(0, 200, 0));
  for (int i = 0; i < 200; ++i) host.Tick(kStep);
  EXPECT_NEAR(maplib::GroundDistance(*gun, *horse), 50.0f, 0.01f);
  EXPECT_GT(gun->Transform.m[1], 0.95f);  // faces the horse
  host.Destroy(horse->Id);
  host.Tick(kStep);
  host.Tick(kStep);
  // Towing ends by itself once the horse can no longer be found.
  EXPECT_EQ(gun->Think, nullptr);
}

TEST_F(GunTest, DeselectingAnUnloadedGunLimbersOnlyOnceLoaded) {
  Entity* gun = Gun(0);
  gun->ControlState = 2;
  Loaded::Set(*gun, 0);
  LimberPending::Set(*gun, 1);
  ClearRecords();
  maplib::SendCommand(nullptr, gun, GunCode::LoadedHalf);
  // A half-loaded gun must not limber yet: the wish stays pending, and the sign hears code 1 only
  // when LoadedFull arrives.
  EXPECT_TRUE(SignCodes(0).empty());
  maplib::SendCommand(nullptr, gun, GunCode::LoadedFull);
  EXPECT_EQ(Loaded::Get(*gun), 1);
  EXPECT_EQ(SignCodes(0), std::vector<int32_t>{1});
}

// ---- Targets ----

TEST_F(GunTest, TheComputersGunWeighsTheFirstOfEachSquadAndFires) {
  Entity* gun = Gun(20);
  EXPECT_EQ(ModelOf(gun), "canonblue\\can_s.mdl");
  EXPECT_EQ(ThinkOf(gun, kHandlers), kAutoTarget);
  gun->ControlState = 2;  // deployed, as its mission file leaves it
  Thing(1, {1000, 0, 0});
  Thing(3, {60, 0, 0});       // too near to be weighed
  // Must be made before the other soldier of squad 2, since only the first of a squad's run is
  // weighed. Of those left, 500 beats the 1000 of squad 1.
  Entity* best = Thing(2, {500, 0, 0});
  Thing(2, {450, 0, 0});      // not the first of its squad's run
  Thing(4, {1300, 0, 0});     // out of reach
  ClearRecords();
  host.Tick(kStep);
  host.Tick(kStep);
  EXPECT_EQ(+gun->TargetId, +best->Id);
  // At 500 the gun chooses shell by itself; a new gun starts with 2.
  EXPECT_EQ(ShotKind::Get(*gun), 3);
  EXPECT_EQ(static_cast<Vec3>(gun->Points[1]).x, 500.0f);
  EXPECT_EQ(CountOf(Codes(gun->Id, Crew(gun, 1)->Id), maplib::CrewCode::TakeTrail), 1);
}

TEST_F(GunTest, AnEnemyAtTheGunSendsTheCrewIntoCloseCombat) {
  Entity* gun = Gun(20);
  gun->ControlState = 2;
  Thing(1, {50, 0, 0});
  ClearRecords();
  host.Tick(kStep);
  host.Tick(kStep);
  // 50 is inside the 70 a gun needs to fire, so the crew fight by hand. Each of the four hears
  // code 6 and nothing else: no step of the cycle is ordered alongside it.
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(Codes(gun->Id, Crew(gun, i)->Id), std::vector<int32_t>{6});
  // The cycle is set back to its start, so that it begins afresh once the fight is over.
  EXPECT_EQ(CrewStep::Get(*gun), 0);
  EXPECT_EQ(CrewCursor::Get(*gun), 0u);
}

TEST_F(GunTest, ThePlayersGunTakesTheNextMemberOfTheSquadItsControllerAttacks) {
  Entity* gun = Gun(0);
  Thing(22, {600, 0, 0});
  Entity* second = Thing(22, {620, 0, 0});
  host.Tick(kStep);
  // The signs are the first entities made and their ids equal their squad numbers, so these two
  // are the signs of squads 0 and 22.
  maplib::group_sign::TargetSign::Set(*host.ById(0), maplib::RefTo(host.ById(22)));
  gun->TargetId = kNone;
  gun->ControlState = 2;
  Loaded::Set(*gun, 0);
  // With no target of its own, the gun turns to the squad its sign attacks, and takes the second
  // member, not the first.
  maplib::SendCommand(nullptr, gun, GunCode::LoadedFull);  // loaded: RefireThink
  host.Tick(kStep);
  host.Tick(kStep);
  EXPECT_EQ(+gun->TargetId, +second->Id);
  ClearRecords();
  // The fire order follows the choice of target after a short wait, which this longer tick passes.
  host.Tick(0.02f);
  host.Tick(kStep);
  EXPECT_EQ(CountOf(Codes(gun->Id, Crew(gun, 1)->Id), maplib::CrewCode::TakeTrail), 1);
  EXPECT_EQ(static_cast<Vec3>(gun->Points[1]).x, 620.0f);
}

TEST_F(GunTest, AfterACloseFightTheGuardStartsANewCycle) {
  Entity* gun = Gun(0);
  gun->ControlState = 2;
  CrewStep::Set(*gun, 0);
  CrewCursor::Set(*gun, 0);
  // Puts the guard think in place directly, due at once. The step and cursor of 0 set above are
  // what the order to close combat leaves behind, so no fight has to be played out.
  gun->Think = reinterpret_cast<EntityHandler>(maplib::HandlerRowEntry(kHandlers, HandlerSlot::Think, 8));
  gun->NextThink = host.gameTime;
  host.Tick(kStep);
  EXPECT_EQ(ThinkOf(gun, kHandlers), kSendLoader);
}

}  // namespace
}  // namespace artillery_test
