// The host services of the running world as the programs call them: the two
// searches and their relations, damage, the squad lists, positional sound,
// messages, console variables, the terrain queries, camera shake, models and
// particles.
#include <cmath>

#include "SimulationFixture.h"
#include "core/console/Console.h"
#include "core/window/MainWindow.h"
#include "world/HostServices.h"
#include "world/Particles.h"

namespace mission_test {
namespace {

// Each test builds a small world, places entities by hand, calls a service and checks both the
// answer and the state left behind. The search tests put the searcher at (1000, 1000), so a
// candidate's dx is also its ground distance from it. Rows of a case table share one world, so
// rows that leave entities, sounds or recorded calls behind clear them for the next row. Where a
// test also covers a missing game or missing terrain, it removes that near its end, because the
// calls before it depend on it.
class ServicesTest : public SimulationTest {
 protected:
  // A candidate of a squad and a category dx east of (1000, 1000).
  Entity* Candidate(int32_t kind, uint32_t squad, int32_t category, float dx = 10.0f) {
    Entity* e = Place(kind, 1000.0f + dx, 1000.0f, squad);
    e->Category = category;
    return e;
  }
};

// Seen from squad 20, squads 25 and 35 are the same side and squad 3 is the other. The relation is
// a set of bits: joined bits widen the answer, and 0 matches nothing.
TEST_F(ServicesTest, FindObjectJudgesSidesByTheSquadsAndTreesByNoSideAlone) {
  MakeWorld();
  // Placed first, the searcher takes id 0, which a search starting after id 0 can't return, so no
  // candidate is lost to that rule.
  Entity* self = Place(EntityKind::Unit, 1000.0f, 1000.0f, 20);
  Entity* player = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding);
  Entity* opponent = Candidate(EntityKind::Unit, 25, EntityCategory::UnitOrBuilding);
  Entity* mission = Candidate(EntityKind::Unit, 35, EntityCategory::UnitOrBuilding);
  Entity* tree = Candidate(EntityKind::Tree, 3, EntityCategory::NoSide);  // a squad number, but no side
  struct Case {
    int32_t relation;
    std::vector<uint32_t> found;
  } cases[] = {
      {SearchRelation::SameSide, {opponent->Id, mission->Id}},
      {SearchRelation::OtherSide, {player->Id}},
      {SearchRelation::NoSide, {tree->Id}},
      {SearchRelation::OtherSide | SearchRelation::NoSide, {player->Id, tree->Id}},
      {SearchRelation::SameSide | SearchRelation::OtherSide | SearchRelation::NoSide,
       {player->Id, opponent->Id, mission->Id, tree->Id}},
      {0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relation);
    std::vector<uint32_t> found;
    uint32_t after = 0;
    // Walks the matches as a program would: the last id found becomes the next lower bound, and a
    // null ends the walk. Results therefore come in rising id, which is why the expected lists
    // follow the order of placement.
    for (const Entity* o; (o = FindObject(self, EntityKind::Unit | EntityKind::Tree, c.relation, 50.0f, after));) {
      // The unary plus hands over a plain value instead of a reference to the entity's field.
      found.push_back(+o->Id);
      // Without this step the search would return the same object again and the loop would not
      // end.
      after = o->Id;
    }
    EXPECT_EQ(found, c.found);
  }
}

// The entities get rising ids in the order they are placed, and the expectations lean on that
// order: the search answers with the lowest matching id above the one given.
TEST_F(ServicesTest, FindObjectTakesTheKindTheRadiusAndTheLivingAboveTheAfterId) {
  MakeWorld();
  Entity* first = Place(EntityKind::Unit, 1000.0f, 1000.0f, 25);  // id 0: never found from 0
  Entity* self = Place(EntityKind::Unit, 1000.0f, 1000.0f, 20);
  // The radius includes its edge: at radius 30 a unit 30.0 away is found and one 30.01 away is
  // not.
  Entity* atRadius = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, 30.0f);
  Entity* beyond = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, 30.01f);
  Entity* dead = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding);
  dead->Dead = 1;
  Entity* house = Candidate(EntityKind::Building, 3, EntityCategory::UnitOrBuilding);
  Entity* high = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding);
  SetEntityPosition(*high, Vec3(1000.0f, 1000.0f, 900.0f));  // the ground plane only
  const int32_t other = SearchRelation::OtherSide;
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 30.0f, 0), atRadius);
  // Above atRadius come beyond (too far), dead (skipped) and house (another kind), so high is the
  // next match.
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 30.0f, atRadius->Id), high);
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 30.0f, high->Id), nullptr);
  EXPECT_EQ(FindObject(self, EntityKind::Building, other, 30.0f, 0), house);
  // One more unit of radius lets in the 30.01 candidate, which has a lower id than high and so
  // comes first.
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 31.0f, atRadius->Id), beyond);
  EXPECT_EQ(FindObject(self, EntityKind::Unit, SearchRelation::SameSide, 50.0f, 0), nullptr);  // self is not found
  EXPECT_NE(+first->Id, +self->Id);
  // Sides are relative to the searcher: from squad 3, squad 20 is the other side. The squad 25
  // unit would match as well, but for its id.
  EXPECT_EQ(FindObject(atRadius, EntityKind::Unit, other, 50.0f, 0), self);  // id 0 lies at the after id
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 50.0f, NextId - 1), nullptr);  // the last id of the table
  EXPECT_EQ(FindObject(nullptr, EntityKind::Unit, other, 50.0f, 0), nullptr);
  DestroyObject(atRadius->Id);
  // The search passes over a destroyed object at once, without waiting for an update, so the
  // answer moves on to high.
  EXPECT_EQ(FindObject(self, EntityKind::Unit, other, 30.0f, 0), high);  // destroyed this tick
}

// The rows fit a range of ViewFront plus twice the viewer's height advantage, compared strictly
// with the distance in space. With a front of 100 and 10 units of height the range is 100 + 20 =
// 120, so 119 is seen and 121 is not. Looking up 1 unit with a front of 1 gives 1 - 2 = -1,
// replaced by 5: a ground distance of 3 (about 3.16 in space) is seen, 6 (about 6.08) is not.
TEST_F(ServicesTest, FindTargetInViewSeesAsFarAsTheFrontRangeAndFartherFromAbove) {
  MakeWorld();
  struct Case {
    float viewFront, viewerHeight, candidateHeight, ground;
    bool seen;
  } cases[] = {
      {100.0f, 0.0f, 0.0f, 99.0f, true},     {100.0f, 0.0f, 0.0f, 100.0f, false},
      {100.0f, 10.0f, 0.0f, std::sqrt(119.0f * 119.0f - 100.0f), true},  // 119 away, 10 higher
      {100.0f, 10.0f, 0.0f, std::sqrt(121.0f * 121.0f - 100.0f), false},
      {1.0f, 0.0f, 1.0f, 3.0f, true},        // looking up: a range below 0 becomes 5
      {1.0f, 0.0f, 1.0f, 6.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.viewFront << " " << c.viewerHeight << " " << c.ground);
    Entity* self = Place(EntityKind::Unit, 1000.0f, 1000.0f, 20);
    self->ViewFront = c.viewFront;
    SetEntityPosition(*self, Vec3(1000.0f, 1000.0f, c.viewerHeight));
    Entity* o = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, c.ground);
    SetEntityPosition(*o, Vec3(1000.0f + c.ground, 1000.0f, c.candidateHeight));
    EXPECT_EQ(FindTargetInView(self, EntityKind::Unit, SearchRelation::OtherSide, 0.0f) == o, c.seen);
    // Both go before the next row; a candidate left over from this one could be the nearer and be
    // returned in place of the new one.
    DestroyObject(self->Id);
    DestroyObject(o->Id);
  }
}

// Unlike FindObject, this search picks by distance rather than by id and does not skip the dead.
TEST_F(ServicesTest, FindTargetInViewTakesTheNearestBeyondTheLeastDistanceDeadOrAlive) {
  MakeWorld();
  Entity* self = Place(EntityKind::Unit, 1000.0f, 1000.0f, 20);
  self->ViewFront = 100.0f;
  Entity* close = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, 5.0f);
  Entity* dead = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, 20.0f);
  dead->Dead = 1;
  Entity* far = Candidate(EntityKind::Unit, 3, EntityCategory::UnitOrBuilding, 60.0f);
  // Nearer than close, so it would win if the relation were not checked before the distances are
  // compared.
  Candidate(EntityKind::Unit, 25, EntityCategory::UnitOrBuilding, 2.0f);  // own side
  EXPECT_EQ(FindTargetInView(self, EntityKind::Unit, SearchRelation::OtherSide, 0.0f), close);
  // The least distance of 10 rules out the unit at 5, leaving the dead one at 20 as the nearest.
  EXPECT_EQ(FindTargetInView(self, EntityKind::Unit, SearchRelation::OtherSide, 10.0f), dead);
  EXPECT_EQ(FindTargetInView(self, EntityKind::Unit, SearchRelation::OtherSide, 30.0f), far);
  EXPECT_EQ(FindTargetInView(self, EntityKind::Tree, SearchRelation::OtherSide, 0.0f), nullptr);
  // Only the nine object-grid cells around the viewer are looked at.
  self->ViewFront = 5000.0f;
  // About 1273 away, well within the view range of 5000, so range alone would not rule it out. The
  // least distance of 100 in the call below removes the three nearer enemies.
  Entity* away = Place(EntityKind::Unit, 100.0f, 100.0f, 3);
  EXPECT_EQ(FindTargetInView(self, EntityKind::Unit, SearchRelation::OtherSide, 100.0f), nullptr);
  EXPECT_NE(away, nullptr);
}

// A Hurt that removes its own entity, and one that only kills it.
void HurtAndVanish(Entity* e, uint32_t, int32_t) { DestroyObject(e->Id); }
// Hit points of exactly 0 count as dead. The attacker's id is kept in TargetId so that the test
// can see it was passed through.
void HurtToDeath(Entity* e, uint32_t attacker, int32_t damage) {
  e->HitPoints -= damage;
  if (e->HitPoints <= 0) e->Dead = 1;
  e->TargetId = attacker;
}

// Every row starts from 10 hit points, so damage 3 leaves 7 and damage 10 leaves 0, which sets
// Dead. A unit leaves its squad list when it dies or when its handler destroys it.
TEST_F(ServicesTest, HurtObjectDeliversDamageAndTakesTheDeadOutOfTheirSquad) {
  MakeWorld();
  struct Case {
    int32_t kind;
    HurtHandler hurt;
    int32_t damage;
    bool exists, listed;
  } cases[] = {
      {EntityKind::Unit, HurtToDeath, 3, true, true},        // wounded
      {EntityKind::Unit, HurtToDeath, 10, true, false},      // dead: out of the list
      {EntityKind::Unit | 1, HurtToDeath, 10, true, false},  // a mask with the Unit bit counts
      {EntityKind::Building, HurtToDeath, 10, true, true},   // not a unit: stays listed
      {EntityKind::Unit, HurtAndVanish, 1, false, false},    // gone in its own Hurt
      {EntityKind::Unit, nullptr, 10, true, true},           // no Hurt: nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.kind << " " << c.damage);
    Entity* e = Place(c.kind, 700.0f, 700.0f, 4);
    e->HitPoints = 10;
    e->Hurt = c.hurt;
    // Copied out because HurtAndVanish destroys the entity, after which e must not be read.
    const uint32_t id = e->Id;
    ASSERT_TRUE(game().groupLists.Append(4, static_cast<int32_t>(id)));
    HurtObject(id, 77, c.damage);
    EXPECT_EQ(ObjectById(id) != nullptr, c.exists);
    EXPECT_EQ(game().groupLists.List(4)->Contains(static_cast<int32_t>(id)), c.listed);
    // TargetId is written by HurtToDeath alone, so it is checked just where a handler ran and the
    // entity still exists.
    if (c.exists && c.hurt != nullptr) {
      EXPECT_EQ(+e->TargetId, 77u);
    }
    // Survivors would otherwise stay in squad 4's list for the following rows.
    game().groupLists.RemoveId(static_cast<int32_t>(id));
  }
  // An id that names no object is ignored; these two calls pass by returning.
  HurtObject(kNoId, 1, 5);  // nobody
  HurtObject(123456, 1, 5);
}

// Valid indexes run from 0 to size - 1, so with three members index 2 answers 13 and index 3
// answers -1. A squad number outside the lists reads as an empty squad.
TEST_F(ServicesTest, GroupSizeAndMemberReadTheSquadListsWithinTheirBounds) {
  MakeWorld();
  // No entities with these ids are placed: the lists hold bare numbers.
  for (int32_t id : {11, 12, 13}) game().groupLists.Append(3, id);
  struct Case {
    int32_t squad, index, member;
  } cases[] = {{3, 0, 11}, {3, 2, 13}, {3, -1, -1}, {3, 3, -1}, {40, 0, -1}, {-1, 0, -1}, {4, 0, -1}};
  for (const Case& c : cases) EXPECT_EQ(GroupMember(c.squad, c.index), c.member) << c.squad << " " << c.index;
  EXPECT_EQ(GroupSize(3), 3);
  EXPECT_EQ(GroupSize(40), 0);
  EXPECT_EQ(GroupSize(-5), 0);
  for (int32_t id : {11, 12, 13}) game().groupLists.RemoveId(id);
  EXPECT_EQ(GroupSize(3), 0);
  EXPECT_EQ(GroupMember(3, 0), -1);
  EndGame();
  EXPECT_EQ(GroupSize(3), 0);  // no game
  EXPECT_EQ(GroupMember(3, 0), -1);
}

// Pool 1 plays even when hidden, but quieter. Pool 2 needs both a visible cell and a seen squad:
// the rows turn off one at a time, and either is enough to silence it. Pool 3 is silent for a
// squad that does not exist.
TEST_F(ServicesTest, PositionalSoundsPlayByPoolVisibilityAndSquad) {
  MakeWorld();
  StartSound({"sound\\shot.wav", "sound\\cry.wav"});
  Entity* seen = Place(EntityKind::Unit, 100.0f, 100.0f, 20);
  Entity* unseen = Place(EntityKind::Unit, 100.0f, 100.0f, 21);
  Entity* stray = Place(EntityKind::Unit, 100.0f, 100.0f, 55);  // no squad of that number: never seen
  game().seenTicks[21] = 0;
  // The three entities stand on one point, so this single cell decides the visibility for all of
  // them.
  const int32_t cell = TheObjectGrid->CellIndex(Vec3(100.0f, 100.0f, 0.0f));
  struct Case {
    Entity* entity;
    int32_t pool;
    bool visible;
    bool plays;
  } cases[] = {
      {seen, 1, true, true},    {unseen, 1, false, true}, {seen, 2, true, true},    {unseen, 2, true, false},
      {seen, 2, false, false},  {seen, 3, true, true},    {stray, 3, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << +c.entity->Group << " pool " << c.pool << " visible " << c.visible);
    // Playing counts what is in the pool now, so a sound still running from the previous row would
    // spoil the count.
    StopAllSounds();
    TheObjectGrid->visibility[cell] = c.visible ? CellVisibility::Seen : CellVisibility::Hidden;
    const int32_t slot = PlaySoundAt(c.entity, "sound\\shot.wav", c.pool, 2, 0);
    EXPECT_EQ(Playing(c.pool).size(), c.plays ? 1u : 0u);
    if (!c.plays) {
      EXPECT_EQ(slot, -1);
      continue;
    }
    ASSERT_GE(slot, 0);
    int32_t volume = 0;
    ASSERT_TRUE(TheSoundEngine().pools[c.pool][slot].buffer->GetVolume(volume));
    // A hidden sound in pool 1 has its pool volume scaled first and lowered second, then cut to a
    // whole number; the other cases play at the plain pool volume.
    const int32_t expected = c.pool == 1 && !c.visible
                                 ? static_cast<int32_t>(GetPoolVolume(1) * kHiddenSoundScale - kHiddenSoundDrop)
                                 : GetPoolVolume(c.pool);
    EXPECT_EQ(volume, expected);
  }
  EXPECT_EQ(PlaySoundAt(nullptr, "sound\\shot.wav", 1, 2, 0), -1);
}

// A trailing newline is dropped, a line is cut to 59 characters, and a null text adds no line.
TEST_F(ServicesTest, ShowMessageAddsItsTextAsItStands) {
  MakeWorld();
  ShowMessage("Отряд #%d вступил в бой.\n", 3);
  // The percent signs arrive inside an argument, so they survive only if the finished text is not
  // run through formatting a second time.
  ShowMessage("%s", "100%d of %s");
  std::string longText(400, 'x');
  ShowMessage("%s", longText.c_str());
  ASSERT_EQ(+game().messageCount, 3);
  EXPECT_STREQ(game().messageLines[0], "Отряд #3 вступил в бой.");
  EXPECT_STREQ(game().messageLines[1], "100%d of %s");
  EXPECT_EQ(std::string(game().messageLines[2]), std::string(59, 'x'));
  TheLibrary.callbacks->ShowMessage(nullptr);
  EXPECT_EQ(+game().messageCount, 3);
  EndGame();
  ShowMessage("no game");  // nothing to add it to
}

// The interface commands the game sent, with the result the interface gives.
struct InterfaceCall {
  int32_t target, code;
  intptr_t a, b;
  bool operator==(const InterfaceCall&) const = default;
};
std::vector<InterfaceCall> gInterfaceCalls;
// The answer depends on how many calls are recorded: with the list cleared beforehand, the first
// call gives 40 + 1 = 41.
int32_t RecordInterface(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  gInterfaceCalls.push_back({target, code, a, b});
  return 40 + static_cast<int32_t>(gInterfaceCalls.size());
}

// A low code with a slot declares a button, and a negative code or value hides them all. From 128
// on the code addresses a squad's marks: in the rows, 128 in the value picks the panic mark over
// the battle mark, and the remainder switches it on or off.
TEST_F(ServicesTest, OrderSlotsDeclareButtonsAndSetFlagMarks) {
  MakeWorld();
  // The hooks are global and outlast this test, so the earlier one is kept and put back at the
  // end.
  const auto previous = TheMainWindowHooks.interfaceCommand;
  TheMainWindowHooks.interfaceCommand = RecordInterface;
  const OrderSlot slot{2, 1};
  struct Case {
    int32_t code, value;
    InterfaceCall sent;  // target -1: nothing sent
  } cases[] = {
      {1, 0, {6, 23, 1, 0}},             // button 1 shown in state 0
      {4, 1, {6, 23, 4, 1}},
      {128 + 5, 128 + 1, {5, 30, 1, 1}}, // squad 5's panic mark on
      {128 + 5, 0, {5, 30, 0, 0}},       // its battle mark off
      {-1, 0, {6, 31, 0, 0}},            // every button hidden
      {2, -1, {6, 31, 0, 0}},
      {7, 0, {-1, 0, 0, 0}},             // no slot of that code
      {127, 0, {-1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << " " << c.value);
    gInterfaceCalls.clear();
    // Set afresh for each row, since declaring button 4 clears a pending order 4. Declaring
    // another button, hiding the buttons or setting a mark leaves it pending.
    game().pendingOrder = 4;
    const int32_t result = TheLibrary.callbacks->SetOrderSlot(c.code, &slot, c.value);
    if (c.sent.target < 0) {
      EXPECT_TRUE(gInterfaceCalls.empty());
      EXPECT_EQ(result, -1);
      continue;
    }
    ASSERT_EQ(gInterfaceCalls.size(), 1u);
    EXPECT_EQ(gInterfaceCalls[0], c.sent);
    EXPECT_EQ(result, 41);  // the interface's answer passed back
    EXPECT_EQ(game().pendingOrder, c.code == 4 && c.value >= 0 ? kNoOrder : 4);
  }
  // The slot's contents are stored under the declared code: buttons 1 and 4 hold {2, 1}, while
  // button 0, never declared, keeps 0.
  EXPECT_EQ(game().orderSlots[1].targets, 2);
  EXPECT_EQ(game().orderSlots[4].targetKind, 1);
  EXPECT_EQ(game().orderSlots[0].targets, 0);
  TheMainWindowHooks.interfaceCommand = previous;
  EndGame();
  EXPECT_EQ(SetOrderSlot(1, &slot, 0), -1);  // no game
}

// SetVar answers 1 when a variable was set and 0 otherwise. Reading has two kinds of failure: an
// empty string without a console, but null for an unknown or null name, so a caller has to be
// ready for both.
TEST_F(ServicesTest, ConsoleVariablesAreSetAndReadByName) {
  MakeWorld();
  EXPECT_EQ(SetVar("Exit", "6"), 0);  // no console
  EXPECT_STREQ(GetVar("Exit"), "");
  TheConsole = new Console;
  int32_t value = 0;
  // The console is given the address of a local, and setting the variable writes straight into it.
  // It must be unregistered before the local goes out of scope.
  ASSERT_EQ(TheConsole->RegisterInt("Exit", &value), 0);
  // Names match without regard to case: "exit" reaches "Exit".
  EXPECT_EQ(SetVar("exit", "6"), 1);
  EXPECT_EQ(value, 6);
  EXPECT_STREQ(GetVar("Exit"), "6");
  EXPECT_EQ(SetVar("Formation", "1"), 0);  // no such variable
  EXPECT_EQ(GetVar("Formation"), nullptr);
  EXPECT_EQ(GetVar(nullptr), nullptr);
  EXPECT_EQ(SetVar(nullptr, "1"), 0);
  TheConsole->KillVariable("Exit");
  delete TheConsole;
  TheConsole = nullptr;
}

TEST_F(ServicesTest, TerrainQueriesAnswerWithOrWithoutTerrain) {
  // The height of a grid point equals its column, so x = 200 with cells of 40 lies on column 5 and
  // has height 5.
  MakeWorld(20, 40.0f, {}, [](int32_t i, int32_t) { return static_cast<float>(i); });
  EXPECT_FLOAT_EQ(TerrainHeight(200.0f, 100.0f), 5.0f);
  EXPECT_EQ(TerrainHeight(-50.0f, 100.0f), kOffGridHeight);
  // NaN compares false with everything, so a test for being outside the grid can let it through;
  // it has to answer like a point off the grid.
  EXPECT_EQ(TerrainHeight(std::numeric_limits<float>::quiet_NaN(), 0.0f), kOffGridHeight);
  EXPECT_EQ(TerrainTypeAt(100.0f, 100.0f), 0);
  EXPECT_EQ(TerrainTypeAt(-100.0f, 100.0f), -1);
  EXPECT_EQ(ChangeTerrainAt(100.0f, 100.0f, 7), -1);  // no such type
  EXPECT_EQ(ChangeTerrainAt(100.0f, 100.0f, 0), -1);  // already of that type
  // x = 100 falls in column trunc(100 / 40) = 2, which spans 80 to 120; hence 119.9 shows the new
  // type and 120.1 the old one.
  EXPECT_EQ(ChangeTerrainAt(100.0f, 100.0f, 2), 1);
  EXPECT_EQ(TerrainTypeAt(100.0f, 100.0f), 2);
  EXPECT_EQ(TerrainTypeAt(119.9f, 100.0f), 2);  // the cell under the point: (trunc(x / 40), trunc(y / 40))
  EXPECT_EQ(TerrainTypeAt(120.1f, 100.0f), 0);
  EXPECT_EQ(WaterDepth(100.0f, 100.0f), 0.0f);
  // Without terrain the height is 0, not kOffGridHeight, so the two cases can be told apart. This
  // comes last because the queries above need the terrain.
  delete TheEarth;
  TheEarth = nullptr;
  EXPECT_EQ(TerrainHeight(200.0f, 100.0f), 0.0f);
  EXPECT_EQ(WaterDepth(200.0f, 100.0f), 0.0f);
  EXPECT_EQ(TerrainTypeAt(200.0f, 100.0f), -1);
  EXPECT_EQ(ChangeTerrainAt(200.0f, 100.0f, 1), -1);
}

TEST_F(ServicesTest, CameraShakeParticlesAndModelsReachTheirObjects) {
  MakeWorld();
  // Cleared first, so that the 1 read below can come only from SetCameraShake.
  game().CameraChanged = 0;
  SetCameraShake(3.5f);
  EXPECT_EQ(game().CameraShake, 3.5f);
  EXPECT_EQ(game().CameraChanged, 1);

  const Vec3 colour(255.0f, 255.0f, 255.0f), none(0.0f, 0.0f, 0.0f), at(500.0f, 500.0f, 20.0f);
  EmitParticles(0, 20, 4, 0.1f, 0.0f, 0.5f, 0.0f, &colour, &none, &at, &none, &none, &none, 6, 0.0f, 0, 0);  // no system yet
  TheParticles = new ParticleSystem();
  EmitParticles(0, 20, 4, 0.1f, 0.0f, 0.5f, 0.0f, &colour, &none, &at, &none, &none, &none, 6, 0.0f, 0, 0);
  // The 20 particles asked for are counted under emitter 4, the third argument; the earlier call,
  // made without a system, left nothing behind.
  EXPECT_EQ(TheParticles->LiveCount(4), 20);
  ParticlePreset preset{};
  preset.count = 50;
  preset.emitter = 2;
  preset.limit = 1.0f;
  Matrix4 place;
  MatrixIdentity(place);
  EmitParticlePreset(&preset, &place);
  EXPECT_GT(TheParticles->LiveCount(2), 0);
  // Without a matrix there is nowhere to place the preset; the call is expected just to return.
  EmitParticlePreset(&preset, nullptr);

  // Empties the record, so the zero below speaks for the two DrawModel calls alone.
  recording_render::ClearCalls();
  DrawModel("nothing.mdl", &place, 3);  // not in the store: nothing drawn
  DrawModel(nullptr, &place, 0);
  EXPECT_EQ(recording_render::Calls().size(), 0u);
}

}  // namespace
}  // namespace mission_test
