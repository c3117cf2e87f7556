// The walk: straight at the target, around blocked cells on the grid path,
// around soldiers of other squads, the stop at an enemy, the ends of a walk,
// the turn limit, and the guards against a zero distance, a zero facing and
// a map without cells.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "SimulationFixture.h"
#include "world/EntityMovement.h"
#include "world/EntityUpdate.h"
#include "world/ObjectGrid.h"

namespace mission_test {
namespace {

using MovementTest = SimulationTest;

bool FiniteTransform(const Entity* e) {
  for (int i = 0; i < 16; ++i)
    if (!std::isfinite(e->Transform.m[i])) return false;
  return true;
}

TEST_F(MovementTest, AStraightWalkArrivesInALineAndEndsWithWalkOver) {
  MakeWorld();
  const Vec3 target(1400.0f, 500.0f, 0.0f);
  Entity* e = Walker(300.0f, 500.0f, 3, target);
  const uint32_t id = e->Id;
  float farthestOff = 0.0f;
  ASSERT_TRUE(UpdateUntil([&] {
    farthestOff = std::max(farthestOff, std::fabs(EntityPosition(*e).y - 500.0f));
    return CallCount("WalkOver", id) > 0;
  }, 3000));
  EXPECT_LT(GroundDistance(e, target), 5.0f);
  EXPECT_LT(farthestOff, 0.01f);
  EXPECT_EQ(CallCount("WalkOver", id), 1);
  EXPECT_EQ(HandlerCalls().back().movementMode, MovementMode::Still);  // set before WalkOver on arrival
  EXPECT_EQ(+e->PathState, PathState::New);
  EXPECT_EQ(+e->MovementMode, MovementMode::Still);  // the update resets nothing else
  EXPECT_FLOAT_EQ(e->Transform.m[0], 1.0f);  // still facing +x
}

TEST_F(MovementTest, AWalkThatStartsWithinReachEndsWithoutAStep) {
  MakeWorld();
  struct Case {
    Vec3 offset;
    float arrival;
  } cases[] = {{Vec3(3.0f, 0.0f, 0.0f), 5.0f}, {Vec3(0.0f, 0.0f, 0.0f), 0.0f}, {Vec3(0.0f, 0.0f, 40.0f), 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset.x + c.offset.z);
    HandlerCalls().clear();
    Entity* e = Walker(600.0f, 600.0f, 3, Vec3(600.0f + c.offset.x, 600.0f, c.offset.z));
    e->ArrivalDistance = c.arrival;
    const Vec3 before = EntityPosition(*e);
    Update(1);
    EXPECT_EQ(CallCount("WalkOver", e->Id), 1);
    EXPECT_EQ(EntityPosition(*e).x, before.x);
    EXPECT_EQ(EntityPosition(*e).y, before.y);
    EXPECT_TRUE(FiniteTransform(e));
    DestroyObject(e->Id);
    Update(1);
  }
}

TEST_F(MovementTest, AWalkGoesAroundABlockedRectangleOnTheGridPath) {
  MakeWorld(50, 40.0f, {{800.0f, 600.0f, 1200.0f, 1400.0f}});
  const Vec3 target(1700.0f, 1000.0f, 0.0f);
  Entity* e = Walker(300.0f, 1000.0f, 3, target);
  const uint32_t id = e->Id;
  bool enteredBlocked = false, followedGrid = false;
  float farthestOff = 0.0f;
  ASSERT_TRUE(UpdateUntil([&] {
    enteredBlocked = enteredBlocked || IsBlockedCell(EntityPosition(*e));
    followedGrid = followedGrid || e->PathState == PathState::FollowGrid;
    farthestOff = std::max(farthestOff, std::fabs(EntityPosition(*e).y - 1000.0f));
    return CallCount("WalkOver", id) > 0;
  }, 20000));
  EXPECT_LT(GroundDistance(e, target), 5.0f);
  EXPECT_FALSE(enteredBlocked);
  EXPECT_TRUE(followedGrid);
  EXPECT_GT(farthestOff, 400.0f);  // around the rectangle's end, 400 off the line
}

TEST_F(MovementTest, TwoSoldiersOfOtherSquadsDetourApartAndBothArrive) {
  MakeWorld();
  Entity* a = Walker(500.0f, 500.0f, 1, Vec3(900.0f, 500.0f, 0.0f));
  Entity* b = Walker(900.0f, 500.0f, 20, Vec3(500.0f, 500.0f, 0.0f));
  b->Transform.m[0] = -1.0f;  // facing -x, side -y
  b->Transform.m[5] = -1.0f;
  int32_t firstA = 0, firstB = 0;
  ASSERT_TRUE(UpdateUntil([&] {
    const bool detourA = a->PathState == PathState::DetourLeft || a->PathState == PathState::DetourRight;
    const bool detourB = b->PathState == PathState::DetourLeft || b->PathState == PathState::DetourRight;
    if (firstA == 0 && detourA) firstA = a->PathState;
    if (firstB == 0 && detourB) firstB = b->PathState;
    return CallCount("WalkOver", a->Id) > 0 && CallCount("WalkOver", b->Id) > 0;
  }, 20000));
  ASSERT_NE(firstA, 0);
  ASSERT_NE(firstB, 0);
  EXPECT_NE(firstA, firstB);
  EXPECT_LT(GroundDistance(a, Vec3(900.0f, 500.0f, 0.0f)), 5.0f);
  EXPECT_LT(GroundDistance(b, Vec3(500.0f, 500.0f, 0.0f)), 5.0f);
}

TEST_F(MovementTest, ASoldierDetoursTheOtherWayThanTheOneThatBlocksIt) {
  struct Case {
    int32_t blockerState, chosen;
  } cases[] = {{PathState::New, PathState::DetourLeft},
               {PathState::DetourLeft, PathState::DetourRight},
               {PathState::DetourRight, PathState::DetourLeft}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.blockerState);
    MakeWorld();
    // Along a row of grid-cell centres, so that the grid path leads straight on.
    Entity* walker = Walker(500.0f, 510.0f, 1, Vec3(900.0f, 510.0f, 0.0f));
    Entity* blocker = Place(EntityKind::Unit, 530.0f, 510.0f, 20);  // straight ahead
    blocker->MovementMode = MovementMode::SlopeAligned;  // keeps its path state, stands
    blocker->PathState = c.blockerState;
    int32_t first = 0;
    ASSERT_TRUE(UpdateUntil([&] {
      if (walker->PathState == PathState::DetourLeft || walker->PathState == PathState::DetourRight) first = walker->PathState;
      return first != 0;
    }, 50));
    EXPECT_EQ(first, c.chosen);
    EndGame();
  }
}

TEST_F(MovementTest, SoldiersOfTheOwnSquadNeverBlock) {
  MakeWorld();
  Entity* a = Walker(500.0f, 500.0f, 4, Vec3(900.0f, 500.0f, 0.0f));
  Entity* b = Walker(900.0f, 500.0f, 4, Vec3(500.0f, 500.0f, 0.0f));
  b->Transform.m[0] = -1.0f;
  b->Transform.m[5] = -1.0f;
  bool leftTheLine = false;
  ASSERT_TRUE(UpdateUntil([&] {
    for (const Entity* e : {a, b}) leftTheLine = leftTheLine || (e->PathState != PathState::Straight && e->PathState != PathState::New);
    return CallCount("WalkOver", a->Id) > 0 && CallCount("WalkOver", b->Id) > 0;
  }, 5000));
  EXPECT_FALSE(leftTheLine);
  EXPECT_LT(std::fabs(EntityPosition(*a).y - 500.0f), 0.01f);
}

// The mover of the test below and where a program puts it.
Entity* TheMover = nullptr;
Vec3 MoverDrop;
void DropTheMover(Entity* self) {
  SetEntityPosition(*TheMover, MoverDrop);
  self->NextThink = 1e9f;
}

// A soldier that comes into a walker's way earlier in the same tick blocks
// its step in that tick, however it came: put there by another entity's
// program, or by its own flight, short or long. Without any of it the walker
// steps on.
TEST_F(MovementTest, ASoldierThatCameIntoTheWayEarlierInTheTickBlocksThatTick) {
  enum class How { Stays, Program, ShortFlight, LongFlight };
  struct Case {
    const char* name;
    How how;
    float fromDy, toDy;  // the mover's distance beside the walker's line, before and after
  } cases[] = {{"stays beside", How::Stays, 35.0f, 35.0f},
               {"put there by a program", How::Program, 100.0f, 10.0f},
               {"a short flight", How::ShortFlight, 35.0f, 17.0f},
               {"a long flight", How::LongFlight, 100.0f, 10.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    // In table order, so in the order of each tick's update: two walkers
    // whose probes look at everything near before the mover moves (the
    // second finds the grid's position index made), the mover, the program
    // that may move it, the walker in whose way it may come.
    Walker(600.0f, 560.0f, 1, Vec3(900.0f, 560.0f, 0.0f));
    Walker(600.0f, 460.0f, 1, Vec3(900.0f, 460.0f, 0.0f));
    Entity* mover = Place(EntityKind::Unit, 500.0f, 510.0f + c.fromDy, 20);
    mover->Transform.m[14] = 100.0f;  // a flight stays well above the ground
    Entity* thinker = Place(EntityKind::Building, 650.0f, 420.0f, 20);
    Entity* walker = Walker(500.0f, 510.0f, 1, Vec3(900.0f, 510.0f, 0.0f));
    int32_t nearby[kNearbyCells];
    const int32_t cells = TheObjectGrid->NearbyCells(TheObjectGrid->CellIndex(EntityPosition(*walker)), nearby);
    ASSERT_NE(std::find(nearby, nearby + cells, TheObjectGrid->CellIndex(EntityPosition(*mover))), nearby + cells);
    Update(2);
    ASSERT_EQ(+walker->PathState, PathState::Straight);
    const float x = EntityPosition(*walker).x, dropX = x + 1.0f;
    const float dy = c.toDy - c.fromDy;
    if (c.how == How::Program) {
      TheMover = mover;
      MoverDrop = Vec3(dropX, 510.0f + c.toDy, 100.0f);
      thinker->Think = DropTheMover;
      thinker->NextThink = GameTime;
    } else if (c.how != How::Stays) {
      SetEntityPosition(*mover, Vec3(dropX, 510.0f + c.fromDy, 100.0f));
      mover->MovementMode = MovementMode::Ballistic;
      mover->Velocity = Vec3(0.0f, dy / (0.006f * kBallisticTimeScale), 0.0f);
    }
    Update(1);
    EXPECT_NEAR(EntityPosition(*mover).y, 510.0f + c.toDy, 0.01f);
    if (c.how == How::Stays) {
      EXPECT_GT(EntityPosition(*walker).x, x);
      EXPECT_EQ(+walker->PathState, PathState::Straight);
    } else {
      EXPECT_EQ(EntityPosition(*walker).x, x);
      EXPECT_EQ(+walker->PathState, PathState::FollowGrid);
    }
    EndGame();
  }
}

TEST_F(MovementTest, AStopAtEnemyWalkEndsAtContactWithAnEnemyOnly) {
  struct Case {
    const char* name;
    uint32_t standingSquad;
    int32_t standingClass;
    bool stops;
  } cases[] = {{"enemy", 20, 1, true}, {"friend of another squad", 5, 1, false}, {"enemy gun", 20, kGunUnitClass, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MakeWorld();
    HandlerCalls().clear();
    Entity* walker = Walker(500.0f, 500.0f, 2, Vec3(900.0f, 500.0f, 0.0f));
    walker->MoveFlags = kMoveStopAtEnemy;
    Entity* standing = Place(EntityKind::Unit, 700.0f, 500.0f, c.standingSquad);
    standing->UnitClass = c.standingClass;
    const uint32_t id = walker->Id;
    const bool ended = UpdateUntil([&] { return CallCount("WalkOver", id) > 0; }, 4000);
    ASSERT_TRUE(ended);
    if (c.stops) {
      EXPECT_EQ(HandlerCalls().back().movementMode, MovementMode::Walk);  // left to WalkOver
      EXPECT_EQ(+walker->MovementMode, MovementMode::Walk);
      EXPECT_EQ(+walker->PathState, PathState::New);
      EXPECT_LT(GroundDistance(walker, Vec3(700.0f, 500.0f, 0.0f)), 60.0f);
    } else {
      EXPECT_LT(GroundDistance(walker, Vec3(900.0f, 500.0f, 0.0f)), 5.0f);  // went around it
    }
    EndGame();
  }
}

// The soldier that blocks a probe is the first in the order of the nearby
// grid cells (the walker's own, then its neighbours by direction) and of
// their entries, whether the probe reads the records by hand or through the
// grid's position index: a walker that stops at enemies stops only when the
// first is an enemy. The walker stands by a corner of four grid cells, the
// soldiers in the way in those cells; a scout of his squad filed before him
// reads the nine cells by hand first, so that his own probe finds the index.
TEST_F(MovementTest, TheFirstSoldierInTheWayIsTheSameByHandAndThroughTheIndex) {
  struct Standing {
    float x, y;
    uint32_t squad;
    bool dead;
  };
  constexpr Standing kEnemyHere{462, 462, 20, false}, kFriendHere{464, 463, 5, false};
  constexpr Standing kEnemyBeside{478, 462, 20, false}, kFriendBeside{478, 463, 5, false};  // cell (+1, 0)
  constexpr Standing kEnemyCorner{478, 478, 20, false}, kFriendCorner{477, 477, 5, false};  // cell (+1, +1)
  constexpr Standing kEnemyBelow{462, 478, 20, false}, kFriendBelow{463, 477, 5, false};    // cell (0, +1)
  struct Case {
    const char* name;
    std::vector<Standing> standing;  // in filing order
    bool stops;
  } cases[] = {
      {"enemy in his cell, friend across the corner", {kFriendCorner, kEnemyHere}, true},
      {"friend in his cell, enemy across the corner", {kEnemyCorner, kFriendHere}, false},
      {"friend beside, enemy below", {kEnemyBelow, kFriendBeside}, false},
      {"enemy beside, friend below", {kFriendBelow, kEnemyBeside}, true},
      {"enemy beside, friend across the corner", {kFriendCorner, kEnemyBeside}, true},
      {"friend below, enemy across the corner", {kEnemyCorner, kFriendBelow}, true},
      {"both in his cell, the enemy filed first", {kEnemyHere, kFriendHere}, true},
      {"both in his cell, the friend filed first", {kFriendHere, kEnemyHere}, false},
      {"a dead friend and one of his squad before the enemy",
       {{465, 465, 5, true}, {466, 464, 1, false}, kEnemyCorner},
       true},
  };
  for (const Case& c : cases) {
    for (const bool indexed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (indexed ? ", through the index" : ", by hand"));
      MakeWorld();
      HandlerCalls().clear();
      const float corner = 4.0f * static_cast<float>(TheEarth->WorldWidth) / kMissionGridCells;
      ASSERT_GT(corner, 470.0f);
      ASSERT_LT(corner, 471.0f);
      auto scout = [this] { Walker(420.0f, 469.0f, 1, Vec3(900.0f, 469.0f, 0.0f)); };
      for (const Standing& s : c.standing) Place(EntityKind::Unit, s.x, s.y, s.squad)->Dead = s.dead ? 1 : 0;
      if (indexed) scout();
      Entity* walker = Walker(469.0f, 469.0f, 1, Vec3(900.0f, 469.0f, 0.0f));
      walker->MoveFlags = kMoveStopAtEnemy;
      if (!indexed) scout();
      Update(1);
      EXPECT_EQ(CallCount("WalkOver", walker->Id) > 0, c.stops);
      EndGame();
    }
  }
}

TEST_F(MovementTest, AWalkToAnEntityEndsWhenTheEntityIsGone) {
  for (const bool withWalkOver : {true, false}) {
    SCOPED_TRACE(withWalkOver);
    MakeWorld();
    HandlerCalls().clear();
    Entity* target = Place(EntityKind::Unit, 1500.0f, 500.0f, 1);
    Entity* walker = Walker(300.0f, 500.0f, 3, Vec3());
    walker->TargetKind = TargetKind::ToEntity;
    walker->TargetId = target->Id;
    if (!withWalkOver) walker->WalkOver = nullptr;
    Update(20);
    EXPECT_GT(EntityPosition(*walker).x, 310.0f);
    DestroyObject(target->Id);
    Update(1);
    EXPECT_EQ(CallCount("WalkOver", walker->Id), withWalkOver ? 1 : 0);
    EXPECT_EQ(+walker->MovementMode, withWalkOver ? MovementMode::Walk : MovementMode::Still);
    EXPECT_EQ(+walker->PathState, PathState::New);
    EndGame();
  }
}

TEST_F(MovementTest, ANegativeRouteStateEndsTheSquadsWalksUntilATickWithoutWalkers) {
  MakeWorld();
  SetGroupRoute(6, kGroupRouteNone);
  Entity* e = Walker(300.0f, 500.0f, 6, Vec3(900.0f, 500.0f, 0.0f));
  Update(1);
  EXPECT_EQ(CallCount("WalkOver", e->Id), 1);
  EXPECT_EQ(+e->MovementMode, MovementMode::Still);
  EXPECT_EQ(GroupRouteOf(6), kGroupRouteNone);  // its squad walked in that tick
  Update(1);
  EXPECT_EQ(GroupRouteOf(6), kGroupRouteReady);
  e->MovementMode = MovementMode::Walk;
  Update(5);
  EXPECT_GT(EntityPosition(*e).x, 300.0f);
}

TEST_F(MovementTest, TheFacingTurnsAtMostOneTurnStepAndNeverPastTheHeading) {
  MakeWorld();
  struct Case {
    float off, expectedTurn;
  } cases[] = {{0.05f, 0.0f}, {0.2f, 0.1f}, {-0.2f, -0.1f}, {3.0f, 0.1f}};
  const float step = 0.1f / kWalkTurnRate;  // a turn step of 0.1 radians
  for (const Case& c : cases) {
    SCOPED_TRACE(c.off);
    Entity* e = Walker(1000.0f, 1000.0f, 3, Vec3(1000.0f + 500.0f * std::cos(c.off), 1000.0f + 500.0f * std::sin(c.off), 0.0f));
    e->MovementMode = MovementMode::WalkDirect;
    Update(1, step);
    const float angle = std::atan2(e->Transform.m[1], e->Transform.m[0]);
    EXPECT_NEAR(angle, c.expectedTurn, 1e-5f);
    EXPECT_NEAR(e->Transform.m[4], -e->Transform.m[1], 1e-6f);  // the side follows
    EXPECT_EQ(+e->PathState, PathState::New);  // a direct walk starts afresh every tick
    DestroyObject(e->Id);
    Update(1, step);
  }
}

TEST_F(MovementTest, AZeroFacingWalksWithoutNaN) {
  MakeWorld();
  Entity* e = Walker(600.0f, 600.0f, 3, Vec3(900.0f, 600.0f, 0.0f));
  for (int i = 0; i < 12; ++i) e->Transform.m[i] = 0.0f;
  Update(10);
  EXPECT_TRUE(FiniteTransform(e));
  EXPECT_TRUE(std::isfinite(+e->Heading.x));
}

TEST_F(MovementTest, TheWalkStaysOnTheMapUnlessTheMapHasNoCells) {
  MakeWorld();
  const float limit = static_cast<float>(TheEarth->WorldWidth) - TheEarth->CellSizeX;
  Entity* e = Walker(limit + 25.0f, 500.0f, 3, Vec3(limit + 25.0f, 900.0f, 0.0f));
  Update(1);
  EXPECT_EQ(EntityPosition(*e).x, limit);
  EndGame();

  OpenHost();  // a terrain without cells
  BuildBlockedCells(0.0f, 0.0f, 0, 0, nullptr);
  for (int32_t g = 0; g < kSquadCount; ++g) SetGroupRoute(g, kGroupRouteReady);
  Entity* lost = Walker(5000.0f, -20.0f, 3, Vec3(5000.0f, 900.0f, 0.0f));
  Update(3);
  EXPECT_EQ(EntityPosition(*lost).x, 5000.0f);
  EXPECT_EQ(EntityPosition(*lost).y, -20.0f);
}

TEST_F(MovementTest, AWalkToWhereNoWalkerCanStandEndsAsNearAsHeCan) {
  MakeWorld();
  // The update keeps a walker inside the map less one cell at the far edges.
  const float high = static_cast<float>(TheEarth->WorldWidth) - TheEarth->CellSizeX;
  const struct {
    const char* where;
    Vec3 from, to, end;
  } cases[] = {
      {"beyond the far corner", Vec3(high - 100.0f, high - 100.0f, 0.0f), Vec3(high + 190.0f, high + 190.0f, 0.0f),
       Vec3(high, high, 0.0f)},
      {"in the far edge's last cell", Vec3(high - 300.0f, 500.0f, 0.0f), Vec3(high + 30.0f, 500.0f, 0.0f),
       Vec3(high, 500.0f, 0.0f)},
      {"beyond the near edge", Vec3(500.0f, 300.0f, 0.0f), Vec3(500.0f, -200.0f, 0.0f), Vec3(500.0f, 0.0f, 0.0f)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.where);
    Entity* e = Walker(c.from.x, c.from.y, 3, c.to);
    const uint32_t id = e->Id;
    ASSERT_TRUE(UpdateUntil([&] { return CallCount("WalkOver", id) > 0; }, 3000));
    EXPECT_LT(GroundDistance(e, c.end), 10.0f);
  }
}

TEST_F(MovementTest, AWalkerInABlockedCellIsMovedOutAndGoesOn) {
  MakeWorld(50, 40.0f, {{800.0f, 800.0f, 1000.0f, 1000.0f}});
  Entity* e = Walker(900.0f, 900.0f, 3, Vec3(1500.0f, 900.0f, 0.0f));
  const uint32_t id = e->Id;
  ASSERT_TRUE(UpdateUntil([&] { return CallCount("WalkOver", id) > 0; }, 20000));
  EXPECT_LT(GroundDistance(e, Vec3(1500.0f, 900.0f, 0.0f)), 5.0f);
}

TEST_F(MovementTest, ATargetInABlockedCellIsMovedOutAndReached) {
  MakeWorld(50, 40.0f, {{1400.0f, 800.0f, 1600.0f, 1000.0f}});
  Entity* e = Walker(500.0f, 900.0f, 3, Vec3(1500.0f, 900.0f, 0.0f));
  const uint32_t id = e->Id;
  ASSERT_TRUE(UpdateUntil([&] { return CallCount("WalkOver", id) > 0; }, 20000));
  const Vec3 moved = e->Points[0];
  EXPECT_FALSE(IsBlockedCell(moved));
  EXPECT_LT(GroundDistance(e, moved), 5.0f);
}

}  // namespace
}  // namespace mission_test
