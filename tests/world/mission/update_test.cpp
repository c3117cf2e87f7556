// The per-tick update: animation frames and their events, thinks, entities
// made and destroyed during a tick, riders, alignment to the ground, the
// grid's re-filing, and ballistic flight with its bounces, impacts and floor.
#include <cmath>

#include "SimulationFixture.h"
#include "world/HostServices.h"
#include "world/RayPick.h"

namespace mission_test {
namespace {

using UpdateTest = SimulationTest;

// Handlers that destroy their own entity, as careless programs do.
void DestroyInAnimationOver(Entity* e) {
  // Note comes first because it takes the entity's pointer, and the record must not be used once
  // the object is destroyed.
  Note("AnimationOver", e);
  DestroyObject(e->Id);
}
void DestroyInWalkOver(Entity* e) {
  Note("WalkOver", e);
  DestroyObject(e->Id);
}
void DestroyInThink(Entity* e) {
  Note("Think", e);
  DestroyObject(e->Id);
}
// A null other stands for the ground. The answer 1 claims that the entity is still there although
// it has just been destroyed, so the host cannot rely on the answer and has to find out by itself
// whether the entity survived.
int32_t DestroyInTouchButSayNot(Entity* e, Entity* other) {
  Note(other == nullptr ? "TouchGround" : "TouchObject", e);
  DestroyObject(e->Id);
  return 1;
}
// The opposite case: the answer 0 says the entity is gone while it is still in the world. The host
// must stop its work on it for this tick, yet leave it in place.
int32_t SayGoneInTouch(Entity* e, Entity* other) {
  Note(other == nullptr ? "TouchGround" : "TouchObject", e);
  return 0;
}

// A Think that spawns a soldier of the test library beside the thinker.
Entity* gSpawned = nullptr;
void SpawnInThink(Entity* e) {
  Entity* record = AllocateRecord();
  // The soldier starts with the thinker's own transform, so a later difference in x can be put
  // down to its walk.
  record->Transform = static_cast<Matrix4>(e->Transform);
  gSpawned = CreateObject(tm::kSoldier, record);
  gSpawned->MovementMode = MovementMode::WalkDirect;
  gSpawned->Points[0] = Vec3(1500.0f, 500.0f, 0.0f);
  gSpawned->Speed = 200.0f;
  // Without this the next tick would spawn a second soldier and gSpawned would point at that one
  // instead.
  e->Think = nullptr;
}

// A tick of 0.25 seconds over frames of 0.1 seconds makes two whole steps and leaves 0.05 on the
// clock, so frame 10 becomes 12 forward or 8 backward. The event fires when a step lands on its
// frame, be it the first step or the last. A direction that does not play, or a frame time that is
// zero, negative or not finite, leaves the frame at 10 and the clock at 0.
TEST_F(UpdateTest, AnimationsStepTheirFramesAndCallAnimationOverAtTheEvent) {
  MakeWorld();
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    int32_t direction;
    float frameSeconds;
    int32_t eventFrame;
    int32_t frameAfter;
    float clockAfter;
    int32_t events;
  } cases[] = {
      {AnimDirection::Forward, 0.1f, 11, 12, 0.05f, 1},  // two frames, the event at the first
      {AnimDirection::Forward, 0.1f, 12, 12, 0.05f, 1},
      {AnimDirection::Forward, 0.1f, kNoEventFrame, 12, 0.05f, 0},
      {AnimDirection::Backward, 0.1f, 9, 8, 0.05f, 1},
      {AnimDirection::Stopped, 0.1f, 11, 10, 0.0f, 0},
      {3, 0.1f, 11, 10, 0.0f, 0},
      {AnimDirection::Forward, 0.0f, 11, 10, 0.0f, 0},  // no frame time: the frame stays
      {AnimDirection::Forward, -0.1f, 11, 10, 0.0f, 0},
      {AnimDirection::Forward, nan, 11, 10, 0.0f, 0},
      {AnimDirection::Forward, inf, 11, 10, 0.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.direction << " " << c.frameSeconds << " " << c.eventFrame);
    // Calls pile up from row to row; clearing them keeps the count below to this row.
    HandlerCalls().clear();
    Entity* e = Place(EntityKind::Stuff, 500.0f, 500.0f);
    e->AnimDirection = c.direction;
    e->FrameSeconds = c.frameSeconds;
    e->EventFrame = c.eventFrame;
    e->Frame = 10;
    e->AnimationOver = NoteAnimationOver;
    UpdateEntities(0.25f);
    // The unary plus hands the macro a plain value of the field instead of a reference to the
    // field itself.
    EXPECT_EQ(+e->Frame, c.frameAfter);
    EXPECT_NEAR(+e->AnimClock, c.clockAfter, 1e-6f);
    EXPECT_EQ(CallCount("AnimationOver", e->Id), c.events);
    DestroyObject(e->Id);
  }
  // A frame time so short that a tick would take forever keeps only what is left of its last frame.
  Entity* e = Place(EntityKind::Stuff, 500.0f, 500.0f);
  e->AnimDirection = AnimDirection::Forward;
  // One second would be 1e12 steps at this frame time. The stepping ends at kMaxFrameStepsPerTick
  // and drops the whole frames still owed, so the next tick does not start with a backlog.
  e->FrameSeconds = 1e-12f;
  UpdateEntities(1.0f);
  EXPECT_EQ(+e->Frame, kMaxFrameStepsPerTick);
  EXPECT_LT(+e->AnimClock, 1e-12f);
}

// The tick of 0.35 seconds has room for three steps. The first reaches the event at frame 1, and
// the handler then stops the animation at frame 0. If the host carried on with the direction it
// had read before the call, the two steps left would take the frame to 2.
TEST_F(UpdateTest, AnAnimationOverThatStartsAnotherAnimationEndsTheTicksStepping) {
  MakeWorld();
  Entity* e = Place(EntityKind::Stuff, 500.0f, 500.0f);
  e->AnimDirection = AnimDirection::Forward;
  e->FrameSeconds = 0.1f;
  e->EventFrame = 1;
  e->AnimationOver = [](Entity* self) {  // stands still from now on, at frame 0
    self->AnimDirection = AnimDirection::Stopped;
    self->Frame = 0;
  };
  UpdateEntities(0.35f);
  EXPECT_EQ(+e->Frame, 0);
}

// Equal times count as due. A tick of 0.005 would carry the time from 10 past 10.001, so the
// missing call for the later entity also shows that thinks are compared with GameTime as it was
// set, without the tick's length added.
TEST_F(UpdateTest, ThinkComesWhenItsTimeIsNotLaterThanTheGameTime) {
  MakeWorld();
  GameTime = 10.0f;
  Entity* due = Place(EntityKind::Stuff, 500.0f, 500.0f);
  due->NextThink = 10.0f;
  due->Think = NoteThink;
  Entity* later = Place(EntityKind::Stuff, 500.0f, 500.0f);
  later->NextThink = 10.001f;
  later->Think = NoteThink;
  UpdateEntities(0.005f);
  EXPECT_EQ(CallCount("Think", due->Id), 1);
  EXPECT_EQ(CallCount("Think", later->Id), 0);
  UpdateEntities(0.005f);
  // NextThink still holds 10, which is not later than the unchanged GameTime, so the same think is
  // due again.
  EXPECT_EQ(CallCount("Think", due->Id), 2);  // the host leaves NextThink to the program
}

TEST_F(UpdateTest, AnEntityMadeDuringATickJoinsTheWorldAtItsEnd) {
  MakeWorld();
  Entity* mother = Place(EntityKind::Stuff, 500.0f, 500.0f);
  mother->Think = SpawnInThink;
  // The pointer is global; it is cleared so that the check after the tick cannot pass on an entity
  // left by an earlier run.
  gSpawned = nullptr;
  UpdateEntities(0.006f);
  ASSERT_NE(gSpawned, nullptr);
  const uint32_t id = gSpawned->Id;
  EXPECT_EQ(ObjectById(id), gSpawned);  // committed at the end of the tick
  EXPECT_EQ(EntityPosition(*gSpawned).x, 500.0f);  // not moved in the tick of its making
  UpdateEntities(0.006f);
  // At speed 200 a tick of 0.006 seconds is a walk of about 1.2 units along x.
  EXPECT_GT(EntityPosition(*gSpawned).x, 500.0f);
  bool filed = false;
  const int32_t cell = TheObjectGrid->CellIndex(EntityPosition(*gSpawned));
  // The first counts[cell] slots of a cell are the ones in use, so the search stops there.
  for (int32_t i = 0; i < TheObjectGrid->counts[cell]; ++i) filed = filed || TheObjectGrid->cells[cell][i] == gSpawned;
  EXPECT_TRUE(filed);
}

TEST_F(UpdateTest, AHandlerThatDestroysItsOwnEntityEndsTheHostsWorkOnIt) {
  // Each entity is due for AnimationOver, WalkOver, Touch and Think in one
  // tick; the one that destroys it is the last that runs.
  struct Case {
    // The name picks the handlers below and is not always the name of a noted call: TouchGone
    // selects SayGoneInTouch, which notes TouchGround.
    const char* destroyer;
    std::vector<std::string> called;
  } cases[] = {
      {"WalkOver", {"WalkOver"}},
      {"TouchGround", {"TouchGround"}},
      {"TouchGone", {"TouchGround"}},
      {"AnimationOver", {"TouchGround", "TouchObject", "AnimationOver"}},
      {"Think", {"TouchGround", "TouchObject", "AnimationOver", "Think"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.destroyer);
    MakeWorld();
    HandlerCalls().clear();
    // A std::string makes the comparisons below compare the text and not the addresses of the
    // literals.
    const std::string destroyer = c.destroyer;
    Entity* standing = Place(EntityKind::Unit, 500.0f, 500.0f, 5);  // a soldier the shot flies through
    Entity* e = Place(EntityKind::Shot, 500.0f, 500.0f, 20);
    SetEntityPosition(*e, Vec3(500.0f, 500.0f, 0.02f));
    e->Velocity = Vec3(0.0f, 0.0f, -1.0f);
    // With no related entity the shot has no owner to spare, so the soldier standing in its way
    // counts as a hit and gives the TouchObject call.
    e->RelatedId = kNoId;
    // Both contact bits are needed for a ground touch; with either one missing the shot would fall
    // through and the TouchGround call would not come.
    e->MoveFlags = kMoveGroundContact;
    e->CollisionFlags = kCollisionGroundContact;
    e->AnimDirection = AnimDirection::Forward;
    // The frame time equals the tick below, which gives one step from frame 0 to the event at
    // frame 1.
    e->FrameSeconds = 0.001f;
    e->EventFrame = 1;
    e->Think = destroyer == "Think" ? DestroyInThink : NoteThink;
    e->AnimationOver = destroyer == "AnimationOver" ? DestroyInAnimationOver : NoteAnimationOver;
    e->Touch = destroyer == "TouchGround" ? DestroyInTouchButSayNot : (destroyer == "TouchGone" ? SayGoneInTouch : NoteTouch);
    if (destroyer == "WalkOver") {
      // A walk already at its target: WalkOver first, then nothing.
      e->MovementMode = MovementMode::Walk;
      e->Points[0] = Vec3(500.0f, 500.0f, 0.0f);
      e->ArrivalDistance = 5.0f;
      e->WalkOver = DestroyInWalkOver;
    } else {
      e->MovementMode = MovementMode::Ballistic;
    }
    // The id is copied out now because the record may be gone after the tick.
    const uint32_t id = e->Id;
    UpdateEntities(0.001f);
    std::vector<std::string> called;
    for (const HandlerCall& call : HandlerCalls())
      if (call.id == id) called.push_back(call.handler);
    EXPECT_EQ(called, c.called);
    if (destroyer == "TouchGone") {
      EXPECT_EQ(ObjectById(id), e);  // Touch said 0 but kept it: the host only left it alone
    } else {
      EXPECT_EQ(ObjectById(id), nullptr);
    }
    EXPECT_EQ(ObjectById(standing->Id), standing);
    EndGame();
  }
}

TEST_F(UpdateTest, ARiderTakesItsCarriersTransformUntilTheCarrierIsGone) {
  MakeWorld();
  Entity* horse = Walker(500.0f, 500.0f, 3, Vec3(1500.0f, 500.0f, 0.0f));
  // The rider starts 400 units away from the horse on both axes, so equal transforms after the
  // ticks can only come from the carrier. They are compared exactly, element by element, since the
  // transform is taken over and not computed anew.
  Entity* rider = Place(EntityKind::Unit, 100.0f, 100.0f, 3);
  rider->Attached = 1;
  rider->RelatedId = horse->Id;
  Update(5);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(+rider->Transform.m[i], +horse->Transform.m[i]) << i;
  // Taken before the horse is destroyed: the rider must stay where it was last carried, and not
  // fall back to its old place or to the origin.
  const Vec3 last = EntityPosition(*rider);
  DestroyObject(horse->Id);
  Update(1);
  EXPECT_EQ(+rider->Attached, 0);
  EXPECT_EQ(EntityPosition(*rider).x, last.x);
}

TEST_F(UpdateTest, GroundedEntitiesStandOnTheSlopeAndKeepTheirHeading) {
  // Each step of i raises the ground by 20 over a spacing of 40, a slope of 0.5. The upward normal
  // is then (-0.5, 0, 1) divided by the root of 1.25, which gives an x of about -0.447.
  MakeWorld(50, 40.0f, {}, [](int32_t i, int32_t) { return 0.5f * 40.0f * static_cast<float>(i); });  // rising along x
  Entity* e = Place(EntityKind::Unit, 500.0f, 500.0f, 3);
  SetEntityPosition(*e, Vec3(500.0f, 500.0f, 80.0f));
  e->MovementMode = MovementMode::Grounded;
  UpdateEntities(0.006f);
  // Elements 8 to 10 are the row that points up, 0 to 2 the heading and 12 to 14 the position.
  const Vec3 up(e->Transform.m[8], e->Transform.m[9], e->Transform.m[10]);
  EXPECT_NEAR(up.x, -0.5f / std::sqrt(1.25f), 1e-4f);
  EXPECT_NEAR(up.y, 0.0f, 1e-5f);
  EXPECT_NEAR(EntityPosition(*e).z, TheEarth->HeightAt(500.0f, 500.0f), 1e-3f);
  EXPECT_NEAR(e->Transform.m[1], 0.0f, 1e-5f);  // still heading along x
  EXPECT_GT(+e->Transform.m[0], 0.0f);

  // A zero heading leaves the rows and stands it on the ground.
  Entity* bare = Place(EntityKind::Unit, 700.0f, 500.0f, 3);
  // Twelve elements clear the three direction rows and keep the position. A heading of length zero
  // cannot be normalised, so the rows must stay as they are while the height is still set.
  for (int i = 0; i < 12; ++i) bare->Transform.m[i] = 0.0f;
  bare->MovementMode = MovementMode::Grounded;
  UpdateEntities(0.006f);
  EXPECT_EQ(+bare->Transform.m[0], 0.0f);
  EXPECT_NEAR(EntityPosition(*bare).z, TheEarth->HeightAt(700.0f, 500.0f), 1e-3f);
}

TEST_F(UpdateTest, OnlyWalkersKeepTheirPathStateAndOnTerrainFollowsAChangedTerrain) {
  MakeWorld();
  struct Case {
    int32_t mode;
    bool keeps;
  } cases[] = {{MovementMode::Still, false},         {MovementMode::Grounded, false},
               {MovementMode::OnTerrain, false},     {MovementMode::SlopeAligned, true}};
  for (const Case& c : cases) {
    Entity* e = Place(EntityKind::Stuff, 600.0f, 600.0f);
    e->MovementMode = c.mode;
    e->PathState = PathState::FollowGrid;
    // The height of 33 lies well above the flat ground at 0, so an entity that follows the changed
    // terrain is seen to drop.
    SetEntityPosition(*e, Vec3(600.0f, 600.0f, 33.0f));
    TheEarth->TerrainChanged = 1;
    UpdateEntities(0.006f);
    EXPECT_EQ(+e->PathState, c.keeps ? PathState::FollowGrid : PathState::New) << c.mode;
    if (c.mode == MovementMode::OnTerrain) {
      EXPECT_EQ(EntityPosition(*e).z, 0.0f);
    }
    TheEarth->TerrainChanged = 0;
  }
}

TEST_F(UpdateTest, TheGridIsRefiledOnEverySixthTick) {
  MakeWorld();
  Entity* e = Place(EntityKind::Stuff, 100.0f, 100.0f);
  const int32_t before = TheObjectGrid->CellIndex(EntityPosition(*e));
  // Setting the position does not touch the grid, which goes on listing the entity in its old cell
  // until the next re-filing.
  SetEntityPosition(*e, Vec3(1900.0f, 1900.0f, 0.0f));
  const int32_t after = TheObjectGrid->CellIndex(EntityPosition(*e));
  auto filedIn = [&](int32_t cell) {
    for (int32_t i = 0; i < TheObjectGrid->counts[cell]; ++i)
      if (TheObjectGrid->cells[cell][i] == e) return true;
    return false;
  };
  // The number of the coming tick is UpdateTickCount + 1, and the loop ends just before a multiple
  // of kGridRefileTicks. With a period of 6 and a count of 3, ticks 4 and 5 run here and tick 6
  // re-files. From a count of 5 the loop does not run at all.
  while ((UpdateTickCount + 1) % kGridRefileTicks != 0) {
    UpdateEntities(0.006f);
    EXPECT_TRUE(filedIn(before));
  }
  UpdateEntities(0.006f);
  EXPECT_TRUE(filedIn(after));
  EXPECT_FALSE(filedIn(before));
}

TEST_F(UpdateTest, BallisticFlightFallsBouncesAndTouchesTheGround) {
  MakeWorld();
  Entity* e = Place(EntityKind::Shot, 500.0f, 500.0f);
  SetEntityPosition(*e, Vec3(500.0f, 500.0f, 10.0f));
  e->Velocity = Vec3(30.0f, 0.0f, 0.0f);
  e->MovementMode = MovementMode::Ballistic;
  e->MoveFlags = kMoveProjectileFlags;
  e->CollisionFlags = kCollisionGroundContact;
  e->Touch = NoteTouch;
  // Flight runs on a scaled clock, so the expected values use h and not the tick's 0.01. With a
  // fall of 10 per unit of time squared, one step drops the shot by 10 * h * h / 2 and leaves it a
  // vertical speed of -10 * h.
  const float h = 0.01f * kBallisticTimeScale;
  UpdateEntities(0.01f);
  EXPECT_NEAR(EntityPosition(*e).x, 500.0f + 30.0f * h, 1e-4f);
  EXPECT_NEAR(EntityPosition(*e).z, 10.0f - 10.0f * h * h / 2.0f, 1e-4f);
  EXPECT_NEAR(+e->Velocity.z, -10.0f * h, 1e-5f);
  ASSERT_TRUE(UpdateUntil([&] { return CallCount("TouchGround", e->Id) > 0; }, 200, 0.01f));
  EXPECT_GT(+e->Velocity.z, 0.0f);  // mirrored at the flat ground
  // The bounce puts the shot 0.1 above the ground, not on it, and leaves the speed along x as it
  // was.
  EXPECT_NEAR(EntityPosition(*e).z, 0.1f, 1e-5f);
  EXPECT_NEAR(+e->Velocity.x, 30.0f, 1e-4f);
}

TEST_F(UpdateTest, AShotTouchesTheSoldierItHitsButNotItsOwner) {
  MakeWorld();
  for (const bool fromOwner : {false, true}) {
    SCOPED_TRACE(fromOwner);
    HandlerCalls().clear();
    Entity* soldier = Place(EntityKind::Unit, 600.0f, 500.0f, 1);
    Entity* e = Place(EntityKind::Shot, 598.0f, 500.0f, 20);
    SetEntityPosition(*e, Vec3(598.0f, 500.0f, 10.0f));
    e->Velocity = Vec3(1.0f, 0.0f, 0.3f);
    e->MovementMode = MovementMode::BallisticAligned;
    // RelatedId names the shooter. In the second round that is the soldier itself, and the same
    // flight must then pass without a touch.
    e->RelatedId = fromOwner ? +soldier->Id : kNoId;
    e->Touch = NoteTouch;
    UpdateEntities(0.01f);
    EXPECT_EQ(CallCount("TouchObject", e->Id), fromOwner ? 0 : 1);
    const Vec3 along(e->Transform.m[8], e->Transform.m[9], e->Transform.m[10]);  // the model along the flight
    const Vec3 v = Vec3Normalized(e->Velocity);
    EXPECT_NEAR(along.x, v.x, 1e-5f);
    EXPECT_NEAR(along.z, v.z, 1e-5f);
    e->Kind = EntityKind::SpentShot;  // a spent shot hits nothing
    HandlerCalls().clear();
    UpdateEntities(0.01f);
    EXPECT_EQ(CallCount("TouchObject", e->Id), 0);
    DestroyObject(e->Id);
    DestroyObject(soldier->Id);
  }
}

// Only the row with both the projectile flags and the ground contact bit bounces. The others sink
// through the ground without a touch and are removed once they are below the floor of the world.
TEST_F(UpdateTest, AShotWithoutBothContactBitsFallsThroughAndIsDestroyedBelowTheFloor) {
  struct Case {
    uint32_t moveFlags, collisionFlags;
    bool bounces;
  } cases[] = {{kMoveProjectileFlags, kCollisionGroundContact, true},
               {kMoveProjectileFlags, 0, false},
               {0, kCollisionGroundContact, false},
               {kMoveStopAtEnemy, kCollisionGroundContact, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.moveFlags << " " << c.collisionFlags);
    MakeWorld();
    HandlerCalls().clear();
    Entity* e = Place(EntityKind::Shot, 500.0f, 500.0f);
    SetEntityPosition(*e, Vec3(500.0f, 500.0f, 5.0f));
    e->MovementMode = MovementMode::Ballistic;
    e->MoveFlags = c.moveFlags;
    e->CollisionFlags = c.collisionFlags;
    e->Touch = NoteTouch;
    const uint32_t id = e->Id;
    float lowest = 5.0f;
    // The condition looks the id up again before each read of e, since a tick may have destroyed
    // the entity. The height is sampled before the tick, so the last sample is the last one at
    // which the shot was still alive.
    for (int i = 0; i < 400 && ObjectById(id) != nullptr; ++i) {
      lowest = std::min(lowest, EntityPosition(*e).z);
      UpdateEntities(0.01f);
    }
    if (c.bounces) {
      EXPECT_NE(ObjectById(id), nullptr);
      EXPECT_GT(CallCount("TouchGround", id), 0);
      EXPECT_GE(lowest, 0.0f);
    } else {
      EXPECT_EQ(ObjectById(id), nullptr);
      EXPECT_EQ(CallCount("TouchGround", id), 0);
      EXPECT_LT(lowest, 0.0f);
    }
    EndGame();
  }
}

// The second argument is the step that led to the state's position, so the search runs backwards
// from the end. Going from 5 to -3 crosses the ground after five eighths of the step, and the
// answer lies slightly below the surface rather than on it. A step of zero or one that is not a
// number returns the position unchanged.
TEST_F(UpdateTest, TheImpactPointIsWhereTheStepWentIntoTheGround) {
  MakeWorld();
  EntityState s{};
  SetEntityPosition(s, Vec3(500.0f, 500.0f, -3.0f));
  const Vec3 hit = ImpactPoint(s, Vec3(0.0f, 0.0f, -8.0f));  // from 5 above to 3 below
  EXPECT_LT(hit.z, -0.01f);
  EXPECT_GT(hit.z, -0.6f);
  const Vec3 still = ImpactPoint(s, Vec3());
  EXPECT_EQ(still.z, -3.0f);
  const Vec3 far = ImpactPoint(s, Vec3(0.0f, 0.0f, -1e30f));  // bounded, and back at the start
  EXPECT_TRUE(std::isfinite(far.z));
  const Vec3 none = ImpactPoint(s, Vec3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f));
  EXPECT_EQ(none.z, -3.0f);
}

TEST_F(UpdateTest, SquadsWithoutAWalkerGetTheirRouteStateBack) {
  MakeWorld();
  // With every squad set to none beforehand, a state of ready after the tick can only have been
  // written by the tick.
  for (int32_t g = 0; g < kSquadCount; ++g) SetGroupRoute(g, kGroupRouteNone);
  Walker(300.0f, 300.0f, 7, Vec3(1500.0f, 300.0f, 0.0f));
  Entity* gun = Walker(300.0f, 600.0f, 8, Vec3(1500.0f, 600.0f, 0.0f));
  gun->Kind = EntityKind::Unit | EntityKind::Stuff;  // not exactly a Unit: moves, but no moving flag
  UpdateEntities(0.006f);
  EXPECT_EQ(GroupMoving[7], 1);
  // Squad 8 has an entity on the move, but its kind carries a second bit. The moving flag
  // therefore stays 0, and the squad gets its route state back like one with nobody walking.
  EXPECT_EQ(GroupMoving[8], 0);
  EXPECT_EQ(GroupRouteOf(7), kGroupRouteNone);
  EXPECT_EQ(GroupRouteOf(8), kGroupRouteReady);
  EXPECT_EQ(GroupRouteOf(0), kGroupRouteReady);
  // A number without a squad must not keep the entity from moving, although there is no moving
  // flag or route state for it.
  Entity* stray = Walker(300.0f, 900.0f, 77, Vec3(1500.0f, 900.0f, 0.0f));  // no squad of that number
  UpdateEntities(0.006f);
  EXPECT_GT(EntityPosition(*stray).x, 300.0f);
}

}  // namespace
}  // namespace mission_test
