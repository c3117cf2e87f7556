// The entity toolkit, run in this program over the fake host.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/Math3D.h"
#include "platform/random.h"
#include "tests/maplib/kit/TestPrograms.h"
#include "tests/support/FakeHost.h"
#include "tests/support/LinkedLibrary.h"

// Record fields are packed and unaligned: a unary plus hands them to the
// checks by value.
namespace {

using fakehost::FakeHost;
using fakehost::MemoryStream;

// Each test starts with an empty log, since many count its exact lines, at the start of the random
// sequence and with zeroed probe notes. The log is cleared after Connect, so lines from connecting
// do not count.
class Kit : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Connect();
    host.log.clear();
    platform::Rand15Restart();
    kit_test::gProbeNotes = {};
  }
  Entity* Probe(const std::function<void(Entity&)>& setup = {}) { return host.Place("Probe", setup); }

  FakeHost host{fakehost::LinkedLibrary()};
};

// This uses up the shared sequence, so a test that predicts results calls Rand15Restart again
// before the code it checks.
std::vector<int> Draws(int n) {
  std::vector<int> out;
  for (int i = 0; i < n; ++i) out.push_back(platform::Rand15());
  return out;
}

// ---- Random numbers ----

TEST_F(Kit, RandomRangeDrawsOnlyWhenThereIsARange) {
  const std::vector<int> sequence = Draws(8);
  platform::Rand15Restart();
  struct Case {
    int32_t a, n, expected;  // expected uses the draw at index `draw`, -1 none
    int draw;
  };
  // A range of 0 gives the start without drawing. With -3 the remainder takes the sign of the
  // draw, 0 to 2, so the result is 5 to 7. A range of 1 still uses up a draw, although only one
  // value is possible, and 32768 keeps the draw whole because a draw is at most 32767.
  const Case cases[] = {
      {17, 0, 17, -1},                             // nothing drawn
      {17, 6, 17 + sequence[0] % 6, 0},            // 17 to 22
      {-4, 0, -4, -1},                             // still nothing drawn
      {5, -3, 5 + sequence[1] % -3, 1},            // C's remainder
      {0, 1, 0, 2},                                // one value
      {100, 32768, 100 + sequence[3], 3},          // the whole draw
  };
  for (const Case& c : cases) {
    EXPECT_EQ(maplib::RandomRange(c.a, c.n), c.expected) << c.a << ", " << c.n;
  }
  // Had a range of 0 drawn, or another call drawn twice, the next number would not be the one at
  // index 4.
  EXPECT_EQ(platform::Rand15(), sequence[4]) << "exactly four draws were taken";
  for (int i = 0; i < 2000; ++i) {
    const int32_t v = maplib::RandomRange(17, 6);
    ASSERT_GE(v, 17);
    ASSERT_LE(v, 22);
  }
}

TEST_F(Kit, Random01IsTheDrawOver32767) {
  const std::vector<int> sequence = Draws(3);
  platform::Rand15Restart();
  // The divisor is the largest draw, so 1.0 itself can come out.
  for (int draw : sequence) EXPECT_DOUBLE_EQ(maplib::Random01(), draw / 32767.0);
}

// ---- Turning ----

Vec3 Row(const Entity& e, int row) {
  // The matrix is stored row by row, four values each: row 0 is the facing, row 1 the side, and
  // the position starts at m[12].
  return Vec3(e.Transform.m[4 * row], e.Transform.m[4 * row + 1], e.Transform.m[4 * row + 2]);
}

TEST_F(Kit, TurnTowardsStepsTheShorterWayAndStopsWithin014) {
  struct Case {
    float facing, wanted;  // angles about z
    float step;            // the turn expected
  };
  // Up to a difference of 0.14 nothing turns; beyond it one call turns by 0.07. From -1.75 to 1.75
  // the direct way is 3.5, more than half a circle, so the turn goes the other way, 2.78 long,
  // with -0.07. From 3.0 to -3.0 it is 0.28 onward across the half circle, so +0.07.
  const Case cases[] = {
      {0.0f, 0.14f, 0.0f},    {0.0f, -0.14f, 0.0f},  {0.0f, 0.15f, 0.07f},   {0.0f, -0.15f, -0.07f},
      {0.0f, 1.0f, 0.07f},    {0.0f, 3.1f, 0.07f},   {-1.75f, 1.75f, -0.07f}, {1.75f, -1.75f, 0.07f},
      {3.0f, -3.0f, 0.07f},   {-3.0f, 3.0f, -0.07f}, {0.5f, 0.5f, 0.0f},
  };
  for (const Case& c : cases) {
    Entity* e = Probe([&](Entity& r) {
      Matrix4 m;
      MatrixIdentity(m);
      m.m[0] = std::cos(c.facing), m.m[1] = std::sin(c.facing), m.m[2] = 0.25f;  // the facing's z stays
      m.m[4] = -std::sin(c.facing), m.m[5] = std::cos(c.facing), m.m[6] = -0.5f;  // so does the side's
      m.m[8] = 0.3f;   // row 2 is not touched
      m.m[12] = 7.0f;  // nor the position
      r.Transform = m;
    });
    maplib::TurnTowards(e, Vec3(std::cos(c.wanted), std::sin(c.wanted), 9.0f));
    const Vec3 facing = Row(*e, 0), side = Row(*e, 1);
    const double now = c.facing + c.step;
    EXPECT_NEAR(facing.x, std::cos(now), 1e-6) << c.facing << " to " << c.wanted;
    EXPECT_NEAR(facing.y, std::sin(now), 1e-6) << c.facing << " to " << c.wanted;
    EXPECT_NEAR(side.x, -std::sin(now), 1e-6) << c.facing << " to " << c.wanted;
    EXPECT_NEAR(side.y, std::cos(now), 1e-6) << c.facing << " to " << c.wanted;
    EXPECT_FLOAT_EQ(facing.z, 0.25f);
    EXPECT_FLOAT_EQ(side.z, -0.5f);
    EXPECT_FLOAT_EQ(e->Transform.m[8], 0.3f);
    EXPECT_FLOAT_EQ(e->Transform.m[12], 7.0f);
    EXPECT_FLOAT_EQ(e->Transform.m[15], 1.0f);
  }
}

// ---- The saved form ----

TEST_F(Kit, EntityDataSavesNextThinkRelativeAndLoadsItAbsolute) {
  Entity* e = Probe([](Entity& r) {
    r.NextThink = 105.0f;
    r.HitPoints = 77;
  });
  // At time 100 a think due at 105 is saved as 5; loaded at 250 it is due at 255, so a wait keeps
  // its length whatever the clock says.
  host.gameTime = 100.0f;
  MemoryStream file;
  maplib::SaveEntityData(e, file.handle());
  ASSERT_EQ(file.bytes.size(), kEntityStateBytes);
  EXPECT_EQ(file.At<float>(offsetof(EntityState, NextThink)), 5.0f);
  EXPECT_EQ(+e->NextThink, 105.0f) << "the record keeps its own time";
  // The bytes before NextThink go out as they lie in the record, so moving a field there changes
  // the saved format.
  EXPECT_EQ(std::memcmp(file.bytes.data(), e, offsetof(EntityState, NextThink)), 0);

  Entity* copy = Probe();
  host.gameTime = 250.0f;
  file.Rewind();
  maplib::LoadEntityData(copy, file.handle());
  EXPECT_EQ(+copy->NextThink, 255.0f);
  EXPECT_EQ(+copy->Id, +e->Id) << "the loaded id stands";
  EXPECT_EQ(+copy->HitPoints, 77);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(Kit, LoadedNamesEndAtTheirFields) {
  MemoryStream file;
  // There is no zero byte in this data: the loader has to end both name fields itself, at their
  // last byte, or strlen would run on into the fields behind them.
  file.bytes.assign(kEntityStateBytes, 'x');
  Entity* e = Probe();
  maplib::LoadEntityData(e, file.handle());
  EXPECT_EQ(std::strlen(e->ProgramName), kEntityNameSize - 1);
  EXPECT_EQ(std::strlen(e->ModelName), kEntityNameSize - 1);
  EXPECT_TRUE(host.log.empty());
}

TEST_F(Kit, AShortEntityReadIsLoggedAndLeavesTheRestAsItWas) {
  Entity* e = Probe([](Entity& r) { r.HitPoints = 42; });
  MemoryStream file;
  // 70 bytes reach past the name at 31 but not as far as HitPoints. The name has been taken over
  // by the time the error is logged, so the message shows Broken and not Probe.
  file.bytes.assign(70, 0);
  std::memcpy(file.bytes.data() + 31, "Broken", 7);
  maplib::LoadEntityData(e, file.handle());
  EXPECT_STREQ(e->ProgramName, "Broken");
  EXPECT_EQ(+e->HitPoints, 42) << "bytes after the end of the data stay";
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], ">>>Significant Error! Entity data cut short during load.\n");
  EXPECT_EQ(host.log[1], ">>>ProgName=[Broken], 70 of 485 bytes\n");
}

std::vector<int32_t> SavedPositions(const MemoryStream& file) {
  std::vector<int32_t> out;
  for (int i = 0; i < kEntityHandlerCount; ++i) out.push_back(file.At<int32_t>(4 * i));
  return out;
}

TEST_F(Kit, HandlersSaveAsTheirPositionsInTheirRows) {
  Entity* e = Probe();
  e->Think = kit_test::ProbeThinkC;
  e->Hurt = nullptr;
  MemoryStream file;
  maplib::SaveHandlers(e, kit_test::kProbeHandlers, file.handle());
  //                              Die Hurt  Obj Att Tou Cap Show Think Sel Cmd Anim Walk Born Save Load
  const std::vector<int32_t> expected = {0, -1, -1, -1, -1, -1, -1, 2, -1, 0, -1, -1, -1, 0, 0};
  // Think holds the third function of its row, hence 2. Born is -1 although its row lists
  // ProbeBorn: ProbeBorn resets the record, which empties the slot, and does not set it again.
  EXPECT_EQ(SavedPositions(file), expected);
  EXPECT_TRUE(host.log.empty());

  Entity* copy = Probe();
  file.Rewind();
  maplib::LoadHandlers(copy, kit_test::kProbeHandlers, file.handle());
  for (int slot = 0; slot < kEntityHandlerCount; ++slot) {
    EXPECT_EQ(GetHandlerSlot(*copy, slot), GetHandlerSlot(*e, slot)) << maplib::kEventNames[slot];
  }
}

TEST_F(Kit, AnUnlistedHandlerIsSavedEmptyWithTwoLines) {
  Entity* e = Probe();
  e->WalkOver = kit_test::ProbeThinkB;  // listed for Think, not for WalkOver
  MemoryStream file;
  maplib::SaveHandlers(e, kit_test::kProbeHandlers, file.handle());
  // The error costs only this slot: the others are saved as usual, and Think comes back below.
  EXPECT_EQ(SavedPositions(file)[HandlerSlot::WalkOver], -1);
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], ">>>Significant Error! Invalid pointer during save.\n");
  EXPECT_EQ(host.log[1], ">>>ProgName=[Probe],pointer #11 [WalkOver]\n");

  Entity* copy = Probe();
  file.Rewind();
  maplib::LoadHandlers(copy, kit_test::kProbeHandlers, file.handle());
  EXPECT_EQ(copy->WalkOver, nullptr);
  EXPECT_EQ(copy->Think, kit_test::ProbeThinkA);
}

TEST_F(Kit, APositionOutsideItsRowLoadsAsAnEmptySlotAndIsLogged) {
  struct Case {
    int32_t slot, position;
  };
  // Think has three functions, so 3 is the first position outside; Die has one and Select none, so
  // even 0 is too large there. Of the negative numbers -1 means an empty slot, while -2 is an
  // error.
  const Case cases[] = {{HandlerSlot::Think, 3},  {HandlerSlot::Think, 19}, {HandlerSlot::Think, 20},
                        {HandlerSlot::Die, 1},    {HandlerSlot::Select, 0}, {HandlerSlot::Command, -2},
                        {HandlerSlot::Load, 1000000}};
  for (const Case& c : cases) {
    MemoryStream file;
    // The other slots are written as -1, which loads without a message, so the two lines in the
    // log belong to the one bad position.
    for (int slot = 0; slot < kEntityHandlerCount; ++slot) file.Put<int32_t>(slot == c.slot ? c.position : -1);
    Entity* e = Probe();
    host.log.clear();
    maplib::LoadHandlers(e, kit_test::kProbeHandlers, file.handle());
    for (int slot = 0; slot < kEntityHandlerCount; ++slot) {
      EXPECT_EQ(GetHandlerSlot(*e, slot), nullptr) << c.slot << " " << c.position;
    }
    ASSERT_EQ(host.log.size(), 2u);
    EXPECT_EQ(host.log[0], ">>>Significant Error! Invalid pointer index during load.\n");
    EXPECT_EQ(host.log[1], ">>>ProgName=[Probe],pointer #" + std::to_string(c.slot) + " [" +
                               maplib::kEventNames[c.slot] + "]\n");
  }
}

TEST_F(Kit, AShortHandlerReadEmptiesTheSlotsLeft) {
  MemoryStream file;
  file.Put<int32_t>(0);   // Die
  file.Put<int32_t>(0);   // Hurt
  file.Put<int16_t>(0);   // half of ObjBeside
  Entity* e = Probe();
  maplib::LoadHandlers(e, kit_test::kProbeHandlers, file.handle());
  EXPECT_EQ(e->Die, kit_test::ProbeDie);
  EXPECT_EQ(e->Hurt, kit_test::ProbeHurt);
  // A slot left alone would keep what Probe's Born put there. Only the first slot that could not
  // be read is logged; the later ones are emptied silently.
  for (int slot = HandlerSlot::ObjBeside; slot < kEntityHandlerCount; ++slot) {
    EXPECT_EQ(GetHandlerSlot(*e, slot), nullptr) << maplib::kEventNames[slot];
  }
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], ">>>Significant Error! Handlers cut short during load.\n");
  EXPECT_EQ(host.log[1], ">>>ProgName=[Probe],pointer #2 [ObjBeside]\n");
}

TEST_F(Kit, TableIndicesSaveAndLoad) {
  const int32_t table[] = {11, 22, 33, 0};
  struct Case {
    int32_t value, index, loaded;
  };
  // The 0 at the end of the table stands for a value that is not listed: 44 is saved as index 3
  // and loads as 0.
  const Case cases[] = {{11, 0, 11}, {33, 2, 33}, {44, 3, 0}, {0, 3, 0}};
  for (const Case& c : cases) {
    MemoryStream file;
    maplib::SaveTableIndex(c.value, table, file.handle());
    ASSERT_EQ(file.bytes.size(), 4u);
    EXPECT_EQ(file.At<int32_t>(0), c.index);
    file.Rewind();
    int32_t loaded = -7;
    maplib::LoadTableIndex(loaded, table, file.handle());
    EXPECT_EQ(loaded, c.loaded);
  }
  EXPECT_TRUE(host.log.empty());

  // 4 is the first index past the table. 1 << 30 would wrap round to offset 0 if it were
  // multiplied by four in 32 bits, so the index has to be checked before it is scaled. A refused
  // index leaves the variable as it was.
  for (int32_t bad : {4, -1, 1 << 30}) {
    MemoryStream file;
    file.Put<int32_t>(bad);
    int32_t loaded = -7;
    maplib::LoadTableIndex(loaded, table, file.handle());
    EXPECT_EQ(loaded, -7) << bad;
  }
  MemoryStream empty;
  int32_t loaded = -7;
  maplib::LoadTableIndex(loaded, table, empty.handle());
  EXPECT_EQ(loaded, -7);
  // One line for each failed load: three bad indices and the empty file.
  EXPECT_EQ(host.log.size(), 4u);
}

// ---- ResetEntity ----

TEST_F(Kit, ResetClearsExactlyWhatABornMustNotInherit) {
  Entity* e = Probe();
  // The same non-zero pattern in each byte lets cleared and untouched bytes be told apart
  // afterwards. The handlers lie outside EntityState and are filled separately.
  std::memset(static_cast<EntityState*>(e), 0x5A, kEntityStateBytes);
  for (int slot = 0; slot < kEntityHandlerCount; ++slot) {
    SetHandlerSlot(*e, slot, reinterpret_cast<AnyHandler>(kit_test::ProbeThinkA));
  }
  const EntityState before = *e;
  maplib::ResetEntity(e);
  for (int slot = 0; slot < kEntityHandlerCount; ++slot) EXPECT_EQ(GetHandlerSlot(*e, slot), nullptr);
  struct Field {
    size_t offset, size;
  };
  // Byte offsets and sizes within EntityState; they have to be changed by hand if its layout
  // changes.
  const Field cleared[] = {{122, 4}, {186, 4}, {253, 4}, {249, 4}, {237, 4}, {178, 4}, {190, 4},
                           {425, 4}, {429, 4}, {86, 12}, {126, 4}};
  std::vector<bool> touched(kEntityStateBytes, false);
  const auto* now = reinterpret_cast<const uint8_t*>(static_cast<EntityState*>(e));
  for (const Field& f : cleared) {
    for (size_t i = f.offset; i < f.offset + f.size; ++i) {
      EXPECT_EQ(now[i], 0) << "byte " << i;
      touched[i] = true;
    }
  }
  EXPECT_EQ(+e->FrameSeconds, 1.0f);
  // FrameSeconds takes these four bytes and is set to 1, not 0, so they are left out of the check
  // for untouched bytes.
  for (size_t i = 245; i < 249; ++i) touched[i] = true;
  const auto* was = reinterpret_cast<const uint8_t*>(&before);
  // A byte outside the list must be as before, so clearing one more field in ResetEntity fails
  // here until it is listed.
  for (size_t i = 0; i < kEntityStateBytes; ++i) {
    if (!touched[i]) {
      EXPECT_EQ(now[i], was[i]) << "byte " << i << " must stay";
    }
  }
}

// ---- Shots ----

// Follows a launch as the host's flight does (exact for constant gravity at
// every step) and gives the height at which it passes the target's ground
// distance.
float HeightAtTarget(FakeHost& host, const Vec3& from, const Vec3& to, const Vec3& launch) {
  Entity* shot = host.Place("Shot", {}, [&](Entity& r) {
    SetEntityPosition(r, from);
    r.Velocity = launch;
    r.MovementMode = MovementMode::Ballistic;
  });
  const uint32_t id = shot->Id;
  const float distance = std::hypot(to.x - from.x, to.y - from.y);
  Vec3 last = from;
  for (int tick = 0; tick < 100000; ++tick) {
    host.Tick(0.001f);
    const Entity* e = host.ById(id);
    // The host has removed the shot before it came far enough. The NAN returned below then fails
    // the caller's check, as it is not near any number.
    if (e == nullptr) break;
    const Vec3 now = EntityPosition(*e);
    const float was = std::hypot(last.x - from.x, last.y - from.y), is = std::hypot(now.x - from.x, now.y - from.y);
    if (is >= distance) {
      // A tick steps over the target's distance, so the height is taken in proportion between two
      // positions: with 59.98 before, 60.01 now and a distance of 60, k is 2/3.
      const float k = (distance - was) / (is - was);
      host.Destroy(id);
      return last.z + (now.z - last.z) * k;
    }
    last = now;
  }
  return NAN;
}

TEST_F(Kit, AimBallisticHitsItsTargetWithBothSolutions) {
  struct Case {
    Vec3 from, to;
    float speedA, speedB;
  };
  const Case cases[] = {
      {{0, 0, 0}, {60, 0, 0}, 40, 40},
      {{10, 20, 5}, {-40, 70, 5}, 30, 50},
      {{0, 0, 0}, {50, -30, 25}, 45, 45},
      {{0, 0, 40}, {80, 10, 0}, 35, 40},
  };
  for (const Case& c : cases) {
    // The flag chooses between the two angles that reach a point at one speed; both have to pass
    // within 0.05 of its height.
    for (int flag : {0, 1}) {
      Vec3 out;
      maplib::AimBallistic(c.from, c.to, c.speedA, c.speedB, out, flag);
      EXPECT_NEAR(HeightAtTarget(host, c.from, c.to, out), c.to.z, 0.05f) << "flag " << flag;
    }
  }
}

TEST_F(Kit, AimBallisticDrawsItsSpeedBetweenTheBounds) {
  const std::vector<int> sequence = Draws(2);
  platform::Rand15Restart();
  Vec3 flat, high;
  maplib::AimBallistic(Vec3(0, 0, 0), Vec3(70, 0, 0), 30.0f, 50.0f, flat, 0);
  maplib::AimBallistic(Vec3(0, 0, 0), Vec3(70, 0, 0), 30.0f, 50.0f, high, 1);
  for (int i = 0; i < 2; ++i) {
    // The draw's last three digits give t: 250 makes 0.25 and a speed of 30 * 0.25 + 50 * 0.75 =
    // 45. t stops at 0.999, so the second bound can be reached and the first only nearly. Each
    // launch uses one draw.
    const double t = (sequence[i] % 1000) * 0.001;
    const Vec3& out = i == 0 ? flat : high;
    EXPECT_NEAR(Vec3Length(out), 30.0 * t + (1.0 - t) * 50.0, 1e-3);
  }
  EXPECT_GT(high.z, flat.z) << "the non-zero flag takes the high path";
}

TEST_F(Kit, AimBallisticAtOneHeightGivesAnglesThatAddUpToARightAngle) {
  Vec3 flat, high;
  maplib::AimBallistic(Vec3(0, 0, 0), Vec3(0, 90, 0), 40.0f, 40.0f, flat, 0);
  maplib::AimBallistic(Vec3(0, 0, 0), Vec3(0, 90, 0), 40.0f, 40.0f, high, 1);
  const double a = std::atan2(flat.z, std::hypot(flat.x, flat.y));
  const double b = std::atan2(high.z, std::hypot(high.x, high.y));
  // At equal heights the range depends on the sine of twice the angle, which is the same for an
  // angle and for its complement.
  EXPECT_NEAR(a + b, std::numbers::pi / 2, 1e-5);
  EXPECT_NEAR(flat.x, 0.0f, 1e-5);
  EXPECT_GT(flat.y, 0.0f);
}

TEST_F(Kit, AnUnreachableTargetGetsTheFortyFiveDegreeLaunch) {
  for (int flag : {0, 1}) {
    Vec3 out;
    maplib::AimBallistic(Vec3(0, 0, 0), Vec3(3000, 4000, 0), 20.0f, 20.0f, out, flag);
    // The offset (3000, 4000) has length 5000, which gives the 0.6 and 0.8. The angle 0.785375 is
    // 3.1415 / 4, a little below a quarter of pi; with the exact value z would differ by about
    // 0.0003, more than the tolerance allows.
    EXPECT_NEAR(out.x, 0.6 * 20.0 * std::sin(0.785375), 1e-4);
    EXPECT_NEAR(out.y, 0.8 * 20.0 * std::sin(0.785375), 1e-4);
    EXPECT_NEAR(out.z, 20.0 * std::cos(0.785375), 1e-4);
  }
}

TEST_F(Kit, AimBallisticWithNoGroundDistanceLaunchesStraightUpWithoutNonNumbers) {
  // The target is straight above, straight below or at the very same point: a direction divided by
  // the ground distance of 0 would be a non-number. Below, out starts at 9 so that a part left
  // unwritten shows.
  const Vec3 cases[] = {{5, 5, 30}, {5, 5, -30}, {5, 5, 0}};
  for (const Vec3& to : cases) {
    for (int flag : {0, 1}) {
      Vec3 out(9, 9, 9);
      maplib::AimBallistic(Vec3(5, 5, 0), to, 25.0f, 25.0f, out, flag);
      EXPECT_EQ(out.x, 0.0f);
      EXPECT_EQ(out.y, 0.0f);
      EXPECT_FLOAT_EQ(out.z, 25.0f);
    }
  }
}

// ---- DeathBurst ----

TEST_F(Kit, DeathBurstEmitsFiveBurstsThenTheHostDestroysTheEntity) {
  Entity* e = Probe([](Entity& r) { SetEntityPosition(r, Vec3(10, 20, 3)); });
  const uint32_t id = e->Id;
  const std::vector<int> sequence = Draws(15);
  platform::Rand15Restart();
  maplib::DeathBurst(e);
  ASSERT_EQ(host.particles.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    const fakehost::ParticleCall& p = host.particles[i];
    // Three draws make one burst: the first goes to z, the second to y, the third to x. x and y
    // lie between -50 and 50 and z between 30 and 110, so a burst points upwards; three draws of 0
    // give (-50, -50, 30) before normalizing.
    const Vec3 raw(static_cast<float>(sequence[3 * i + 2] / 32767.0 * 100.0 - 50.0),
                   static_cast<float>(sequence[3 * i + 1] / 32767.0 * 100.0 - 50.0),
                   static_cast<float>(sequence[3 * i] / 32767.0 * 80.0 + 30.0));
    const Vec3 unit = Vec3Normalized(raw);
    EXPECT_NEAR(p.velocity.x, unit.x, 1e-5);
    EXPECT_NEAR(p.velocity.y, unit.y, 1e-5);
    EXPECT_NEAR(p.velocity.z, unit.z, 1e-5);
    EXPECT_EQ(p.cell, 0);
    EXPECT_EQ(p.count, 50);
    EXPECT_EQ(p.emitter, 4);
    EXPECT_FLOAT_EQ(p.fall, 0.1f);
    EXPECT_FLOAT_EQ(p.fallJitter, 0.0005f);
    EXPECT_FLOAT_EQ(p.size, 0.3f);
    EXPECT_EQ(p.growth, 0.0f);
    EXPECT_EQ(p.colour.x, 12.0f);
    EXPECT_EQ(p.colour.y, 255.0f);
    EXPECT_EQ(p.colour.z, 255.0f);
    EXPECT_EQ(p.colourChange.x + p.colourChange.y + p.colourChange.z, 0.0f);
    EXPECT_EQ(p.position.x, 10.0f);
    EXPECT_EQ(p.position.z, 3.0f);
    EXPECT_FLOAT_EQ(p.positionJitter.y, 0.001f);
    EXPECT_FLOAT_EQ(p.velocityJitter.z, 0.9f);
    EXPECT_EQ(p.endRule, 6);
    EXPECT_EQ(p.threshold, 0.0f);
    EXPECT_EQ(p.spare1 + p.spare2, 0);
  }
  // No tick has run in this test since the burst, so the entity leaves the lookup at once.
  EXPECT_EQ(host.ById(id), nullptr);
  EXPECT_EQ(host.destroyed, std::vector<uint32_t>{id});
}

// ---- Names and lists ----

TEST_F(Kit, ListEntriesAreCheckedAgainstTheirList) {
  Entity* e = Probe();
  const char* const list[] = {"a.mdl", "b.mdl", "c.mdl", "", "hidden.mdl"};
  const char* const nullEnded[] = {"a.mdl", nullptr};
  struct Case {
    const char* const* list;
    int32_t index;
    const char* expected;
    bool logged;
  };
  // The first list has three usable entries, as the message checked below says, so index 4 is
  // refused although a string lies there. A bad index gives the first entry and two lines in the
  // log; a null pointer ends a list as well.
  const Case cases[] = {{list, 0, "a.mdl", false},     {list, 2, "c.mdl", false},  {list, 3, "a.mdl", true},
                        {list, -1, "a.mdl", true},     {list, 4, "a.mdl", true},   {maplib::kNoNames, 0, "", true},
                        {nullEnded, 0, "a.mdl", false}, {nullEnded, 1, "a.mdl", true}};
  for (const Case& c : cases) {
    host.log.clear();
    EXPECT_STREQ(maplib::ListEntry(e, c.list, c.index, "model"), c.expected) << c.index;
    EXPECT_EQ(host.log.size(), c.logged ? 2u : 0u) << c.index;
  }
  host.log.clear();
  maplib::ListEntry(e, list, 7, "sound");
  ASSERT_EQ(host.log.size(), 2u);
  EXPECT_EQ(host.log[0], ">>>Significant Error! sound index 7 outside its list of 3.\n");
  EXPECT_EQ(host.log[1], ">>>ProgName=[Probe]\n");
}

TEST_F(Kit, NameFieldsAreCutAndZeroFilled) {
  Entity* e = Probe();
  std::memset(e->ModelName, 'q', sizeof e->ModelName);
  maplib::SetModelName(e, "ab");
  EXPECT_STREQ(e->ModelName, "ab");
  // The old letters must not stay behind the new name, since the whole field is saved with the
  // record.
  for (size_t i = 2; i < kEntityNameSize; ++i) EXPECT_EQ(e->ModelName[i], '\0');
  // 40 letters exceed the field, whose last byte is kept for the closing zero.
  const std::string longName(40, 'n');
  maplib::SetProgramName(e, longName.c_str());
  EXPECT_EQ(std::string(e->ProgramName), longName.substr(0, kEntityNameSize - 1));
  EXPECT_EQ(+e->Id, +host.Entities().back()->Id) << "the id after the name is untouched";
}

// ---- Other records ----

struct Traced {
  uint32_t from, to;
  int32_t slot, code;
  bool delivered;
};
// The trace function has no access to the fixture, so it records here, and the test clears the
// list itself.
std::vector<Traced> gTrace;
void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  gTrace.push_back(Traced{from ? from->Id : 0xFFFFFFFFu, to ? to->Id : 0xFFFFFFFFu, m.slot, m.code, delivered});
}

TEST_F(Kit, SendCallsTheNamedHandlerAndTestsSeeEveryConversation) {
  gTrace.clear();
  maplib::SetSendTrace(Trace);
  Entity* a = Probe();
  Entity* b = Probe();
  Entity* silent = host.Place("Tree");
  int32_t value = 5;
  EXPECT_TRUE(maplib::SendCommand(a, b, 126, 3, reinterpret_cast<intptr_t>(&value)));
  EXPECT_EQ(kit_test::gProbeNotes.code, 126);
  EXPECT_EQ(kit_test::gProbeNotes.a, 3);
  EXPECT_EQ(reinterpret_cast<int32_t*>(kit_test::gProbeNotes.b), &value);
  EXPECT_TRUE(maplib::Send(a, b, maplib::Message{HandlerSlot::Hurt, 0, 41, 9}));
  EXPECT_EQ(kit_test::gProbeNotes.attacker, 41u);
  EXPECT_EQ(kit_test::gProbeNotes.damage, 9);
  EXPECT_TRUE(maplib::Send(nullptr, b, maplib::Message{HandlerSlot::Die}));
  EXPECT_EQ(kit_test::gProbeNotes.dies, 1);
  EXPECT_FALSE(maplib::SendCommand(a, silent, 1));        // no Command handler
  EXPECT_FALSE(maplib::SendCommand(a, nullptr, 2));       // nobody
  EXPECT_FALSE(maplib::Send(a, b, maplib::Message{HandlerSlot::Load}));  // never sent
  // The slots run from 0 to 14, so 15 is the first that does not exist. Such a message is still
  // traced, as undelivered.
  EXPECT_FALSE(maplib::Send(a, b, maplib::Message{15}));
  EXPECT_EQ(kit_test::gProbeNotes.commands, 1);
  // The trace hook is global and would go on recording in later tests. The command sent after this
  // must not appear, so the trace stays at seven.
  maplib::SetSendTrace(nullptr);
  maplib::SendCommand(a, b, 3);
  ASSERT_EQ(gTrace.size(), 7u);
  EXPECT_EQ(gTrace[0].from, +a->Id);
  EXPECT_EQ(gTrace[0].to, +b->Id);
  EXPECT_EQ(gTrace[0].code, 126);
  EXPECT_TRUE(gTrace[0].delivered);
  EXPECT_EQ(gTrace[2].slot, HandlerSlot::Die);
  EXPECT_EQ(gTrace[2].from, 0xFFFFFFFFu);
  for (size_t i = 3; i < gTrace.size(); ++i) EXPECT_FALSE(gTrace[i].delivered) << i;
}

TEST_F(Kit, ReferencesResolveByIdAtEachUse) {
  Entity* a = Probe();
  const EntityRef ref = maplib::RefTo(a);
  // The reference is the id plus one, so even entity 0 has one that differs from kNoEntity.
  EXPECT_EQ(ref, a->Id + 1);
  EXPECT_EQ(maplib::Resolve(ref), a);
  EXPECT_EQ(maplib::Resolve(kNoEntity), nullptr);
  EXPECT_EQ(maplib::RefTo(nullptr), kNoEntity);
  EXPECT_EQ(maplib::EntityById(0xFFFFFFFFu), nullptr);
  // Resolving looks the id up anew, so from here the old reference gives null and not a stale
  // pointer.
  host.Destroy(a->Id);
  EXPECT_EQ(maplib::Resolve(ref), nullptr);
}

TEST_F(Kit, EndMissionWritesExitOnlyWhileItIsZero) {
  // Won writes 6 and Lost 5, but only over a 0, so what is already there, an earlier result or the
  // 10 below, is kept.
  maplib::EndMission(maplib::MissionResult::Won);
  EXPECT_EQ(host.exitCode, 6);
  maplib::EndMission(maplib::MissionResult::Lost);
  EXPECT_EQ(host.exitCode, 6) << "the first decision stands";
  host.exitCode = 0;  // the player chose to play on
  maplib::EndMission(maplib::MissionResult::Lost);
  EXPECT_EQ(host.exitCode, 5);
  host.exitCode = 10;  // the mission map is open
  maplib::EndMission(maplib::MissionResult::Won);
  EXPECT_EQ(host.exitCode, 10);
}

// ---- Handler tables ----

TEST(HandlerTables, EveryRowOfEveryOfferedProgramHoldsDistinctFunctions) {
  int tables = 0;
  for (const maplib::ProgramDef* program : maplib::OfferedPrograms()) {
    if (program->handlers == nullptr) continue;
    ++tables;
    for (int slot = 0; slot < kEntityHandlerCount; ++slot) {
      const int32_t size = maplib::HandlerRowSize(*program->handlers, slot);
      for (int32_t i = 0; i < size; ++i) {
        // A handler is saved as its position, so a function listed twice in one row would have two
        // possible positions, and the saved number would depend on the search.
        for (int32_t j = i + 1; j < size; ++j) {
          EXPECT_NE(maplib::HandlerRowEntry(*program->handlers, slot, i),
                    maplib::HandlerRowEntry(*program->handlers, slot, j))
              << program->name << " " << maplib::kEventNames[slot] << " " << i << " " << j;
        }
      }
      // Behind its last function a row must be null up to the full capacity; an entry found there
      // would be one that HandlerRowSize leaves out.
      for (int32_t rest = size; rest < kHandlerRowCapacity; ++rest) {
        EXPECT_EQ(maplib::HandlerRowEntry(*program->handlers, slot, rest), nullptr) << program->name;
      }
    }
  }
  EXPECT_GE(tables, 4) << "Stuff, Building, Ambient and the probe";
  EXPECT_EQ(maplib::HandlerRowSize(kit_test::kProbeHandlers, HandlerSlot::Think), 3);
  // A slot or position outside the table gives null instead of a read past its end.
  EXPECT_EQ(maplib::HandlerRowEntry(kit_test::kProbeHandlers, -1, 0), nullptr);
  EXPECT_EQ(maplib::HandlerRowEntry(kit_test::kProbeHandlers, HandlerSlot::Think, kHandlerRowCapacity), nullptr);
}

TEST(HandlerTables, EveryOfferedNameIsOfferedOnce) {
  std::vector<std::string> names;
  for (const maplib::ProgramDef* program : maplib::OfferedPrograms()) {
    // Mission rows find their program by name, so two offers under one name would leave it open
    // which of them a row gets.
    for (const std::string& seen : names) EXPECT_NE(seen, program->name);
    names.emplace_back(program->name);
  }
  EXPECT_GE(names.size(), 4u);
}

}  // namespace
