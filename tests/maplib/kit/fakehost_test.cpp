// The fake host's rules, on which every program test relies.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "tests/support/FakeHost.h"
#include "tests/support/LinkedLibrary.h"

// Record fields are packed and unaligned: a unary plus hands them to the
// checks by value.
namespace {

using fakehost::FakeHost;

// The handlers are plain functions without access to the fixture, so they leave their notes here;
// SetUp empties the list before each test.
std::vector<std::string> gEvents;

// Moving NextThink a second on gives one note in a test shorter than that, not one per tick.
void NoteThink(Entity* e) {
  gEvents.push_back("think " + std::to_string(e->Id));
  e->NextThink += 1.0f;
}
// The mode noted is the one the host left at the call: 0 after an arrival, 3 when the walk was cut
// short.
void NoteWalkOver(Entity* e) { gEvents.push_back("walkover " + std::to_string(e->MovementMode)); }
void NoteAnimation(Entity* e) { gEvents.push_back("frame " + std::to_string(e->Frame)); }
int32_t NoteTouch(Entity*, Entity* other) {
  gEvents.push_back(other ? "touch " + std::to_string(other->Id) : "touch ground");
  return 1;
}
int32_t RemoveOnTouch(Entity* e, Entity*) {
  maplib::Host().DestroyObject(e->Id);
  return 0;
}
void DieOnHurt(Entity* e, uint32_t, int32_t) { e->Dead = 1; }
void DestroySelf(Entity* e) { maplib::Host().DestroyObject(e->Id); }

class Host : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Connect();
    gEvents.clear();
  }
  // The first function sets the squad. The second runs after Probe's Born, so it can take away the
  // Think that Born set; after comes last and may override what stands before it, as the tests
  // that need a Think do.
  Entity* Unit(int32_t squad, Vec3 at, const std::function<void(Entity&)>& after = {}) {
    return host.Place("Probe", [&](Entity& e) { e.Group = static_cast<uint32_t>(squad); },
                      [&](Entity& e) {
                        e.Think = nullptr;
                        e.Category = 1;
                        SetEntityPosition(e, at);
                        if (after) after(e);
                      });
  }
  FakeHost host{fakehost::LinkedLibrary()};
};

// An entity from Create cannot be found by id until a tick has run. The first Probe gets id 0 and
// the failed creation uses up id 1, so the next Probe must not be given 1.
TEST_F(Host, ACreatedEntityIsFoundAfterTheTick) {
  Entity* e = host.Create("Probe");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(+e->Id, 0u);
  EXPECT_EQ(host.ById(0), nullptr);
  host.Tick(0.01f);
  EXPECT_EQ(host.ById(0), e);
  EXPECT_EQ(host.Create("NoSuchProgram"), nullptr);
  EXPECT_NE(+host.Create("Probe")->Id, 1u) << "the failed creation spent id 1";
}

// Five entities carry squad 3, but one is attached, one has class 10 and one is a tree, which
// leaves a and b in order of creation. An index outside a list gives -1, and an unknown squad has
// size 0.
TEST_F(Host, SquadListsHoldUnitsOnTheirOwnFeetOfClassesOtherThan10) {
  const uint32_t a = Unit(3, {})->Id;
  Unit(3, {}, [](Entity& e) { e.Attached = 1; });
  Unit(3, {}, [](Entity& e) { e.UnitClass = 10; });
  host.Place("Tree", [](Entity& e) { e.Group = 3; });
  const uint32_t b = Unit(3, {})->Id;
  HostCallbacks& t = host.Callbacks();
  EXPECT_EQ(t.GroupSize(3), 2);
  EXPECT_EQ(t.GroupMember(3, 0), static_cast<int32_t>(a));
  EXPECT_EQ(t.GroupMember(3, 1), static_cast<int32_t>(b));
  EXPECT_EQ(t.GroupMember(3, -1), -1);
  EXPECT_EQ(t.GroupMember(3, 2), -1);
  EXPECT_EQ(t.GroupSize(40), 0);
  EXPECT_EQ(t.GroupMember(40, 0), -1);
  EXPECT_EQ(t.GroupSize(-1), 0);
}

TEST_F(Host, DestroyUnlinksAtOnceAndFreesAfterTheTick) {
  // This unit, id 0, destroys itself from inside its own Think, so the host must not free the
  // record while that call is still running.
  Unit(4, {}, [](Entity& e) {
    e.Think = DestroySelf;
    e.NextThink = 0.0f;
  });
  const uint32_t other = Unit(4, {})->Id;
  // Counted once both units exist: one block fewer after the tick shows that the record was freed
  // and not merely unlinked.
  const size_t blocks = host.LiveBlocks();
  host.Tick(0.01f);
  EXPECT_EQ(host.ById(0), nullptr);
  EXPECT_EQ(host.Members(4), std::vector<uint32_t>{other});
  EXPECT_EQ(host.LiveBlocks(), blocks - 1);
  host.Destroy(12345);  // nobody: nothing happens
  EXPECT_EQ(host.destroyed, std::vector<uint32_t>{0});
}

TEST_F(Host, HurtCallsHurtAndTakesTheDeadOutOfTheirSquad) {
  const uint32_t a = Unit(5, {}, [](Entity& e) { e.Hurt = DieOnHurt; })->Id;
  const uint32_t b = Unit(5, {})->Id;
  // b keeps Probe's Hurt, which only notes the call, so it survives and stays listed; a has
  // DieOnHurt.
  host.Hurt(b, a, 0);
  EXPECT_EQ(host.Members(5).size(), 2u) << "a living one stays";
  host.Hurt(a, b, 3);
  EXPECT_EQ(host.Members(5), std::vector<uint32_t>{b});
  host.Hurt(999, a, 1);
  ASSERT_EQ(host.hurts.size(), 3u);
  EXPECT_EQ(host.hurts[1].damage, 3);
}

// The searcher is in squad 20, so squad 25 is on its side and squad 2 against it. Relation 8 finds
// enemies, 16 friends, 32 those without a side, and -1 sets no condition. Only ids above after are
// considered: starting from 0 also skips the searcher, whose id is 0.
TEST_F(Host, FindObjectTestsKindRadiusSideAndOrder) {
  Entity* self = Unit(20, {0, 0, 0});
  const uint32_t friendNear = Unit(25, {3, 4, 0})->Id;      // distance 5
  const uint32_t enemyNear = Unit(2, {0, 5, 9})->Id;        // distance 5 in the ground plane
  const uint32_t enemyFar = Unit(2, {5.1f, 0, 0})->Id;
  const uint32_t noSide = host.Place("Tree", {}, [](Entity& e) { SetEntityPosition(e, Vec3(1, 1, 0)); })->Id;
  Unit(2, {1, 0, 0}, [](Entity& e) { e.Dead = 1; });
  HostCallbacks& t = host.Callbacks();
  auto find = [&](uint32_t mask, int32_t relation, uint32_t after) {
    const Entity* e = t.FindObject(self, mask, relation, 5.0f, after);
    return e ? static_cast<int64_t>(e->Id) : -1;
  };
  EXPECT_EQ(find(EntityKind::Unit, 8, 0), enemyNear);
  EXPECT_EQ(find(EntityKind::Unit, 16, 0), friendNear);
  // Past enemyNear there are only the enemy at 5.1, outside the radius of 5, and the dead one at
  // distance 1, which is passed over.
  EXPECT_EQ(find(EntityKind::Unit, 8, enemyNear), -1) << enemyFar;
  EXPECT_EQ(find(EntityKind::Tree, -1, 0), noSide);
  EXPECT_EQ(find(EntityKind::Tree, 8 | 16, 0), -1) << "no side: bit 32 alone";
  EXPECT_EQ(find(EntityKind::Tree | EntityKind::Unit, 32, 0), noSide);
  EXPECT_EQ(find(0xFFFFFFFFu, -1, noSide), -1);
}

// At speed 100 a tick of 0.15 takes the carrier 15 on, from 10 to 25, within 6 of its goal at 30,
// and the second tick ends the walk. The rider's frames last 0.1: the first tick gives frame 1
// with 0.05 left over, the second makes 0.3 in all, frame 3, and the event fires as frame 2 is
// passed.
TEST_F(Host, TheTickCarriesRidersWalksAnimatesAndThinksInIdOrder) {
  Entity* carrier = Unit(6, {10, 0, 0}, [](Entity& e) {
    e.Points[0] = Vec3(30, 0, 0);
    e.ArrivalDistance = 6.0f;
    e.Speed = 100.0f;
    e.MovementMode = MovementMode::Walk;
    e.WalkOver = NoteWalkOver;
    e.Think = NoteThink;
    e.NextThink = 0.0f;
  });
  Entity* rider = Unit(6, {}, [&](Entity& e) {
    e.Attached = 1;
    e.RelatedId = carrier->Id;
    e.AnimDirection = AnimDirection::Forward;
    e.FrameSeconds = 0.1f;
    e.EventFrame = 2;
    e.AnimationOver = NoteAnimation;
    e.Think = NoteThink;
    e.NextThink = 0.0f;
  });
  host.Tick(0.15f);  // a walk of 15: within 6 of the goal now
  EXPECT_FLOAT_EQ(EntityPosition(*carrier).x, 25.0f);
  EXPECT_FLOAT_EQ(EntityPosition(*rider).x, 25.0f) << "the rider takes the carrier's transform";
  EXPECT_EQ(+rider->Frame, 1);
  host.Tick(0.15f);
  EXPECT_EQ(+carrier->MovementMode, MovementMode::Still);
  EXPECT_EQ(+rider->Frame, 3);
  EXPECT_NEAR(+rider->AnimClock, 0.0f, 1e-6);
  // Both think in the first tick, 0 before 1. NoteThink puts them off by a second, so the second
  // tick adds only the walk's end and the event frame.
  const std::vector<std::string> expected = {"think 0", "think 1", "walkover 0", "frame 2"};
  EXPECT_EQ(gEvents, expected);
  host.Destroy(carrier->Id);
  host.Tick(0.01f);
  EXPECT_EQ(+rider->Attached, 0) << "no carrier: on its own again";
}

// The walker covers 1 per tick and halts 20 short of the enemy at 80, hence about 60. The gun at
// 40 is on the other side too, but its class 30 does not stop a walker, and neither does the
// friend at 60.
TEST_F(Host, AWalkerMeetingAnEnemyStopsButNotAtAGun) {
  Entity* walker = Unit(1, {0, 0, 0}, [](Entity& e) {
    e.Points[0] = Vec3(200, 0, 0);
    e.Speed = 10.0f;
    e.MovementMode = MovementMode::Walk;
    e.MoveFlags = kMoveStopAtEnemy;
    e.WalkOver = NoteWalkOver;
  });
  Unit(20, {40, 0, 0}, [](Entity& e) { e.UnitClass = 30; });  // a gun
  Unit(2, {60, 0, 0});                                        // a friend
  Unit(21, {80, 0, 0});                                       // an enemy
  ASSERT_TRUE(host.RunUntil([&] { return !gEvents.empty(); }, 0.1f, 200));
  EXPECT_EQ(gEvents[0], "walkover 3") << "the mode is left to WalkOver";
  EXPECT_GE(EntityPosition(*walker).x, 59.0f);
  EXPECT_LE(EntityPosition(*walker).x, 61.0f);
}

TEST_F(Host, AWalkToAnEntityEndsWhenItIsGone) {
  const uint32_t target = Unit(9, {50, 0, 0})->Id;
  Unit(8, {}, [&](Entity& e) {
    e.TargetKind = TargetKind::ToEntity;
    e.TargetId = target;
    e.Speed = 1.0f;
    e.MovementMode = MovementMode::Walk;
    e.WalkOver = NoteWalkOver;
  });
  host.Tick(0.1f);
  EXPECT_TRUE(gEvents.empty());
  // With its target gone the walk is ended at the next tick, and WalkOver is called with the mode
  // still 3 instead of the 0 of an arrival.
  host.Destroy(target);
  host.Tick(0.1f);
  EXPECT_EQ(gEvents, std::vector<std::string>{"walkover 3"});
}

TEST_F(Host, ShotsTouchTheGroundOnlyWithBothFlagsAndLeaveBelowMinusFive) {
  auto shot = [&](bool flags) {
    return host.Place("Shot", {}, [&](Entity& e) {
      SetEntityPosition(e, Vec3(0, 0, 1));
      e.Velocity = Vec3(1, 0, 0);
      e.MovementMode = MovementMode::Ballistic;
      e.Touch = flags ? NoteTouch : RemoveOnTouch;
      if (flags) {
        e.MoveFlags = kMoveGroundContact;
        e.CollisionFlags = kCollisionGroundContact;
      }
    })->Id;
  };
  const uint32_t bouncing = shot(true), falling = shot(false);
  for (int i = 0; i < 40; ++i) host.Tick(0.01f);
  EXPECT_EQ(gEvents.front(), "touch ground");
  const Entity* b = host.ById(bouncing);
  ASSERT_NE(b, nullptr);
  EXPECT_GE(EntityPosition(*b).z, 0.0f);
  EXPECT_EQ(host.ById(falling), nullptr);
  EXPECT_NE(std::find(host.destroyed.begin(), host.destroyed.end(), falling), host.destroyed.end());
}

TEST_F(Host, AShotTouchesAModelButNotItsOwner) {
  const uint32_t owner = Unit(1, {0, 0, 0})->Id;
  const uint32_t target = Unit(20, {10, 0, 0})->Id;
  host.SetHitVolume(owner, 3.0f, 10.0f);
  host.SetHitVolume(target, 3.0f, 10.0f);
  host.Place("Shot", {}, [&](Entity& e) {
    SetEntityPosition(e, Vec3(0, 0, 5));
    e.Velocity = Vec3(2.0f, 0, 0);
    // The shot starts inside its owner's hit volume, so without the exemption for RelatedId it
    // would touch the owner first.
    e.RelatedId = owner;
    e.MovementMode = MovementMode::Ballistic;
    e.Touch = NoteTouch;
  });
  host.gravity = Vec3(0, 0, 0);
  for (int i = 0; i < 30 && gEvents.empty(); ++i) host.Tick(0.01f);
  EXPECT_EQ(gEvents, std::vector<std::string>{"touch " + std::to_string(target)});
}

TEST_F(Host, RaysMeetTheGroundOrTheNearestModel) {
  const uint32_t near = Unit(20, {10, 0, 0})->Id;
  const uint32_t far = Unit(20, {20, 0, 0})->Id;
  host.SetHitVolume(near, 2.0f, 10.0f);
  host.SetHitVolume(far, 2.0f, 10.0f);
  HostCallbacks& t = host.Callbacks();
  const Vec3 origin(0, 0, 5), along(1, 0, 0), down(0, 0, -1);
  Vec3 out;
  t.RayHitPoint(&out, &origin, &along, EntityKind::Unit, 0xFFFFFFFFu);
  // The near unit stands at 10 with a radius of 2, so the ray along x enters it at 8.
  EXPECT_NEAR(out.x, 8.0f, 1e-4);
  EXPECT_EQ(+t.RayPickObject(&origin, &along, EntityKind::Unit, near)->Id, far);
  EXPECT_EQ(t.RayPickObject(&origin, &along, EntityKind::Tree, 0xFFFFFFFFu), nullptr);
  t.RayHitPoint(&out, &origin, &down, EntityKind::Unit, 0xFFFFFFFFu);
  EXPECT_EQ(out.z, 0.0f);
  EXPECT_EQ(t.RayPickObject(&origin, &down, EntityKind::Unit, 0xFFFFFFFFu), nullptr);
}

TEST_F(Host, LoadingAppliesTheClassFixUpsAndListsTheSquads) {
  // An Objects body as the content tools write one: two probes, the second
  // carrying a name whose class the loader fixes.
  Entity* a = Unit(3, {}, [](Entity& e) {
    e.Id = 57;
    e.UnitClass = 7;
  });
  Entity* k = Unit(3, {}, [](Entity& e) { e.Id = 41; });
  maplib::SetProgramName(k, "kazak2");
  // The body is the game time, the number of entities, then for each its program name and what its
  // Save writes.
  fakehost::MemoryStream file;
  file.Put(12.5f);
  file.Put<int32_t>(2);
  for (Entity* e : {a, k}) {
    file.PutName("Probe");
    // The position is moved behind the name just added, so that Save writes after it and not over
    // bytes already in the file.
    file.position = file.bytes.size();
    e->Save(e, file.handle());
  }
  file.Rewind();
  ASSERT_TRUE(host.LoadObjects(file));
  EXPECT_EQ(host.gameTime, 12.5f);
  ASSERT_EQ(host.Entities().size(), 2u) << "no squad controllers in this library";
  // The class 2 comes from the name kazak2 in the record; the other probe keeps the 7 it was saved
  // with.
  EXPECT_EQ(+host.ById(41)->UnitClass, 2);
  EXPECT_EQ(+host.ById(57)->UnitClass, 7);
  EXPECT_EQ(host.Members(3), (std::vector<uint32_t>{57, 41})) << "in file order";
  EXPECT_EQ(+host.Create("Probe")->Id, 58u) << "one above the largest loaded id";

  fakehost::MemoryStream bad;
  bad.Put(1.0f);
  bad.Put<int32_t>(1);
  bad.PutName("NoSuchProgram");
  EXPECT_FALSE(host.LoadObjects(bad));
  EXPECT_EQ(host.hostLog.back(), "Can't Init Prog:[NoSuchProgram]\n");
}

}  // namespace
