// The camera: keys and screen edges, the altitude glide, the eye, the
// margins, the squad jump, the CAMERA chunk, the mouse's ground point, the
// shake and the visible-cell pass; over a generated terrain on the
// recording render.
#include <cmath>

#include "MissionFixture.h"
#include "core/components/EntryPoints.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "world/Camera.h"
#include "world/ObjectGrid.h"

namespace mission_test {
namespace {

// Drives the camera step by step and compares the state it leaves in game() with numbers worked
// out by hand. Camera::KeyboardControl takes its step as an argument and turns held keys and the
// mouse position into velocity, direction, pitch and wanted height. Camera::Update runs on
// TickStep instead: it glides the altitude, wears off the shake, sets the view and marks the
// cells. That state outlives a call, so the table cases put back the values they depend on before
// they run. The squad jump, the chunk and the ground point are called directly.
constexpr float kFrame = 0.05f;  // seconds of one frame in these tests
// Up lowers the camera and down raises it; left and right turn it, unless shift is held, when
// right scrolls. PgUp takes pitch away and PgDn adds it.
constexpr int32_t kUpKey = 72, kDownKey = 80, kLeftKey = 75, kRightKey = 77, kPgUpKey = 73, kPgDnKey = 81,
                  kShiftKey = 42;

// Each test starts at rest over the middle of a flat map: the point's z of 400 equals ground 0
// plus the wanted height of 400, so Update has no glide to make until a test changes one of them.
class CameraTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    StartInput();
    // Update's glide depends on this step, not on kFrame; the glide test sets its own value for
    // each case.
    TickStep = 0.01f;
    NewGame();
    ResetWorld();
    TheEarth = new Earth();
    Ground(40, 50.0f, 0.0f);  // 2000 x 2000, flat at 0
    game().CameraPoint = Vec3(1000.0f, 1000.0f, 400.0f);
    game().CameraHeight = 400.0f;
    Camera::SetProjection(kMissionFieldOfView);
  }
  void TearDown() override {
    StopInput();
    MissionTest::TearDown();
  }
  // Replaces the terrain with a flat square of cells x size units a side and gives the object grid
  // the same extent, so the two agree on the map's edges. TheEarth must exist first. The camera's
  // point and height stay as they were, so a test that changes the ground sets them itself. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void Ground(int32_t cells, float size, float height) {
    const std::vector<uint8_t> mesh = MeshBody(cells, size, [height](float, float) { return height; });
    ASSERT_EQ(TheEarth->LoadCells(mesh.data(), mesh.size()), 1);
    TheObjectGrid->SetWorldSize(static_cast<float>(TheEarth->WorldWidth), static_cast<float>(TheEarth->WorldHeight));
  }
  // One key-down event keeps the key held over all the frames that follow, so a table case must
  // Release it or the next case starts with it still down.
  void Hold(int32_t key) { TheInput->Event(kInputKeyDown, key, 0); }
  void Release(int32_t key) { TheInput->Event(kInputKeyUp, key, 0); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Camera::KeyboardControl(kFrame);
  }
  // The heading in radians from the x axis; z plays no part.
  float Angle(const Vec3& v) const { return std::atan2(v.y, v.x); }
};

// A frame moves the wanted height by 18.75, so 20 frames would move it by 375: from 400 up would
// reach 25 and stops at the floor of 230, from 800 down would reach 1175 and stops at 900. Over
// ground at 700 a height of 200 already puts the camera at 900 and is also under the floor, so
// neither key changes it.
TEST_F(CameraTest, TheAltitudeKeysMoveTheWantedHeightWithinItsLimits) {
  struct Case {
    const char* what;
    float ground;
    int32_t key;
    float start;  // CameraHeight, the camera standing at ground + start
    int frames;
    float height;
  } cases[] = {
      {"up, one frame", 0.0f, kUpKey, 400.0f, 1, 400.0f - 18.75f},
      {"up, four frames", 0.0f, kUpKey, 400.0f, 4, 400.0f - 75.0f},
      {"up, to the floor", 0.0f, kUpKey, 400.0f, 20, 230.0f},
      {"down, to the ceiling", 0.0f, kDownKey, 800.0f, 20, 900.0f},
      {"down over high ground", 700.0f, kDownKey, 200.0f, 3, 200.0f},
      {"up over high ground", 700.0f, kUpKey, 200.0f, 3, 200.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Ground(40, 50.0f, c.ground);
    game().CameraHeight = c.start;
    // The altitude is set along with the wanted height, because a key can start from the altitude
    // the camera has instead of the height it is gliding to.
    game().CameraPoint.z = std::min(c.ground + c.start, 900.0f);
    Hold(c.key);
    Frames(c.frames);
    Release(c.key);
    EXPECT_NEAR(game().CameraHeight, c.height, 1e-3f);
  }
}

TEST_F(CameraTest, AnAltitudeKeyActsFromTheCurrentAltitude) {
  // Still gliding down from 600 towards 0 + 300: "down" starts from the altitude it has.
  game().CameraPoint.z = 600.0f;
  game().CameraHeight = 300.0f;
  Hold(kDownKey);
  Camera::KeyboardControl(kFrame);
  // Starting from the wanted height would give 318.75, and the camera would go on sinking while
  // the key asks it to rise.
  EXPECT_NEAR(game().CameraHeight, 600.0f + 18.75f, 1e-3f);
}

TEST_F(CameraTest, TurningAndTilting) {
  Hold(kRightKey);
  Camera::KeyboardControl(kFrame);
  Release(kRightKey);
  // (x cos a + y sin a, y cos a - x sin a): forward (0, -1) turns to angle -pi/2 - 0.25.
  EXPECT_NEAR(Angle(game().CameraForward), -1.5707963f - 0.25f, 1e-5f);
  EXPECT_NEAR(Angle(game().CameraRight), -0.25f, 1e-5f);
  EXPECT_NEAR(Vec3Length(game().CameraForward), 1.0f, 1e-6f);
  // Turning keeps the direction level; looking down is left to the pitch.
  EXPECT_EQ(game().CameraForward.z, 0.0f);
  Hold(kLeftKey);
  Camera::KeyboardControl(kFrame);
  Release(kLeftKey);
  EXPECT_NEAR(Angle(game().CameraForward), -1.5707963f, 1e-5f);

  // At either end of the range the key that points outwards changes nothing; from 1.0 both keys
  // move the pitch by the same step.
  struct Case {
    float pitch;
    int32_t key;
    float expected;
  } cases[] = {{0.0f, kPgUpKey, 0.0f},
               {kCameraMaxPitch, kPgDnKey, kCameraMaxPitch},
               {1.0f, kPgUpKey, 1.0f - kCameraPitchSpeed * kFrame * 1.25f},
               {1.0f, kPgDnKey, 1.0f + kCameraPitchSpeed * kFrame * 1.25f}};
  for (const Case& c : cases) {
    game().CameraPitch = c.pitch;
    Hold(c.key);
    Camera::KeyboardControl(kFrame);
    Release(c.key);
    EXPECT_NEAR(game().CameraPitch, c.expected, 1e-6f) << c.pitch << " key " << c.key;
  }
}

// A frame at an edge adds 4 to the velocity and then multiplies it by 0.505, so the second frame
// ends at (-2.02 - 4) x 0.505 = -3.04 and a long stay settles near -4.08. The cap applies before
// the decay, which is why a capped velocity of 10 reads 5.05. In the velocity, x runs along
// CameraRight and y along CameraForward.
TEST_F(CameraTest, ScrollVelocityFromTheEdgesAndTheShiftedArrows) {
  struct Case {
    const char* what;
    int32_t mouseX, mouseY;
    bool shiftRight;
    int frames;
    float vx, vy;  // after the frames' decay
  } cases[] = {
      {"left edge, one frame", 3, 300, false, 1, -4.0f * 0.505f, 0.0f},
      {"left edge, two frames", 3, 300, false, 2, (-4.0f * 0.505f - 4.0f) * 0.505f, 0.0f},
      {"left edge, long", 3, 300, false, 60, -4.0f * 0.505f / (1.0f - 0.505f), 0.0f},  // no lower cap
      {"right edge", 795, 300, false, 1, 4.0f * 0.505f, 0.0f},
      {"top edge is forward", 400, 5, false, 1, 0.0f, 4.0f * 0.505f},
      {"bottom edge", 400, 595, false, 1, 0.0f, -4.0f * 0.505f},
      {"shift and right: the cap of 10", 400, 300, true, 60, 10.0f * 0.505f, 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Velocity builds up from frame to frame, so what the last case left would add to this one.
    game().CameraVelocity = Vec3();
    game().CameraPoint = Vec3(1000.0f, 1000.0f, 400.0f);
    MouseX = c.mouseX;
    MouseY = c.mouseY;
    if (c.shiftRight) {
      Hold(kShiftKey);
      Hold(kRightKey);
    }
    Frames(c.frames);
    if (c.shiftRight) {
      Release(kRightKey);
      Release(kShiftKey);
    }
    EXPECT_NEAR(game().CameraVelocity.x, c.vx, 1e-3f);
    EXPECT_NEAR(game().CameraVelocity.y, c.vy, 1e-3f);
  }
  // One frame at the left edge moves the point along CameraRight by -4 x dt x 40.
  game().CameraVelocity = Vec3();
  game().CameraPoint = Vec3(1000.0f, 1000.0f, 400.0f);
  // MouseY is still 300 from the last case, so only x moves. The point goes by the velocity before
  // its decay: 4 x 0.05 x 40 = 8 units, to 992.
  MouseX = 3;
  Frames(1);
  EXPECT_NEAR(game().CameraPoint.x, 1000.0f - 4.0f * kFrame * 40.0f, 1e-3f);
  EXPECT_FLOAT_EQ(game().CameraPoint.y, 1000.0f);
}

// Decay alone would never reach zero. After one frame 0.015 would be about 0.0076 and is set to
// exactly 0, while 0.05 becomes about 0.025 and is kept.
TEST_F(CameraTest, ASlowVelocityStopsExactly) {
  game().CameraVelocity = Vec3(0.015f, 0.0f, 0.0f);
  Frames(1);
  EXPECT_EQ(game().CameraVelocity.x, 0.0f);
  EXPECT_EQ(game().CameraVelocity.y, 0.0f);
  game().CameraVelocity = Vec3(0.05f, 0.0f, 0.0f);
  Frames(1);
  EXPECT_NEAR(game().CameraVelocity.x, 0.05f * 0.505f, 1e-6f);
}

// The margins are 247 on the left, top and bottom and 280 on the right. An axis shorter than its
// two margins together has no room between them, so the point goes to its middle: 520 is under 247
// + 280 and gives x = 260, but over 247 + 247, so y still stops at a margin.
TEST_F(CameraTest, ThePointKeepsWithinTheMarginsOrAtTheCentreOfASmallMap) {
  struct Case {
    int32_t cells;
    float size;
    Vec3 push;  // velocity pushing the point far out
    float x, y;
  } cases[] = {
      {40, 50.0f, Vec3(10, 0, 0), 2000.0f - 280.0f, 1000.0f},
      {40, 50.0f, Vec3(-400, 0, 0), 247.0f, 1000.0f},
      {40, 50.0f, Vec3(0, -400, 0), 1000.0f, 2000.0f - 247.0f},  // forward is -y
      {8, 50.0f, Vec3(10, 10, 0), 200.0f, 200.0f},   // 400 x 400: narrower and shorter than the margins
      {10, 52.0f, Vec3(10, 10, 0), 260.0f, 247.0f},  // 520 wide: narrower than 527, taller than 494
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells * c.size);
    Ground(c.cells, c.size, 0.0f);
    for (int i = 0; i < 100; ++i) {
      // The velocity is set anew for each frame because KeyboardControl decays it. A push of 10
      // moves the point 20 units a frame, so 100 frames are more than enough to reach the margin
      // from 1000.
      game().CameraVelocity = c.push;
      Camera::KeyboardControl(kFrame);
    }
    EXPECT_FLOAT_EQ(game().CameraPoint.x, c.x);
    EXPECT_FLOAT_EQ(game().CameraPoint.y, c.y);
    game().CameraPoint = Vec3(1000.0f, 1000.0f, 400.0f);
  }
}

TEST_F(CameraTest, TheGlideToTheWantedAltitude) {
  struct Case {
    float z, height, tickStep;
    float after;
    int32_t changed;
  } cases[] = {
      {400.8f, 400.0f, 0.01f, 400.0f, 0},   // within one unit: set exactly
      {300.0f, 400.0f, 0.01f, 350.0f, 1},   // a gap of 100 moves by 50 and goes on
      {300.0f, 400.0f, 0.1f, 400.0f, 1},    // a step past the gap takes the gap (and looks again)
      {950.0f, 950.0f, 0.01f, 900.0f, 0},   // the ceiling stops the glide
      {200.0f, 100.0f, 0.01f, 230.0f, 0},   // the floor too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.z);
    game().CameraPoint.z = c.z;
    game().CameraHeight = c.height;
    // Cleared first, so the mark read afterwards is Update's own: 1 asks for another look next
    // time, 0 says the glide has ended.
    game().CameraChanged = 0;
    TickStep = c.tickStep;
    Camera::Update();
    EXPECT_NEAR(game().CameraPoint.z, c.after, 1e-3f);
    EXPECT_EQ(game().CameraChanged, c.changed);
  }
}

// The pitch fades with altitude: whole at 230 and gone at 900, where the eye is straight over the
// point and looks straight down. The eye moves back level, so its z stays that of the point.
TEST_F(CameraTest, TheEyeStandsBehindThePointAndOverItAtTheCeiling) {
  game().CameraPitch = kInitialCameraPitch;
  game().CameraPoint = Vec3(1000.0f, 1000.0f, 230.0f);
  Vec3 eye;
  Camera::ComputeViewEye(eye);
  // At 230 over the ground the pitch is whole: the eye stands atan(pitch) x 230 behind.
  const float back = static_cast<float>(std::atan(double(kInitialCameraPitch))) * 230.0f;
  EXPECT_NEAR(eye.y, 1000.0f + back, 1e-2f);  // forward is -y
  EXPECT_EQ(eye.z, 230.0f);
  EXPECT_NEAR(Vec3Length(game().CameraLook), 1.0f, 1e-5f);
  EXPECT_LT(game().CameraLook.z, 0.0f);

  game().CameraPoint = Vec3(1000.0f, 1000.0f, 900.0f);
  Camera::ComputeViewEye(eye);
  EXPECT_NEAR(eye.x, 1000.0f, 1e-4f);
  EXPECT_NEAR(eye.y, 1000.0f, 1e-4f);
  EXPECT_NEAR(game().CameraLook.z, -1.0f, 1e-6f);

  // An eye on the ground point itself leaves the look as it was.
  Ground(40, 50.0f, 900.0f);
  // With the ground raised to 900, the eye and the ground point coincide and give no direction to
  // look in. This unit vector must come through untouched.
  game().CameraLook = Vec3(0.0f, 0.6f, -0.8f);
  Camera::ComputeViewEye(eye);
  EXPECT_EQ(game().CameraLook.y, 0.6f);
}

TEST_F(CameraTest, UpdateSetsTheViewAndMarksTheVisibleCells) {
  Camera::Update();
  const auto views = recording_render::CallsTo("gfxSetViewMatrix");
  ASSERT_FALSE(views.empty());
  const auto seen = recording_render::CallsTo("gfxSeenByCamera");
  // One Update has run, and it asks the render about each grid cell exactly once.
  ASSERT_EQ(seen.size(), static_cast<size_t>(TheObjectGrid->CellCount()));
  int32_t marked = 0;
  for (int32_t c = 0; c < TheObjectGrid->CellCount(); ++c) {
    const int32_t mark = TheObjectGrid->visibility[c];
    if (mark == CellVisibility::Seen) ++marked;
    if (mark != CellVisibility::NextToSeen) continue;
    bool besideSeen = false;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t n = TheObjectGrid->NeighbourCell(c, d);
      // A cell at the grid's edge lacks some of its eight neighbours; those come back negative and
      // must not be used as an index.
      besideSeen = besideSeen || (n >= 0 && TheObjectGrid->visibility[n] == CellVisibility::Seen);
    }
    EXPECT_TRUE(besideSeen) << "cell " << c;
  }
  EXPECT_GT(marked, 0);
  EXPECT_LT(marked, TheObjectGrid->CellCount());
  // The terrain cells under a seen grid cell are marked for drawing.
  const int32_t home = TheObjectGrid->CellIndex(game().CameraPoint);
  EXPECT_EQ(TheObjectGrid->visibility[home], CellVisibility::Seen);
  const CellCoord under = TheEarth->PointCell(game().CameraPoint.x, game().CameraPoint.y);
  EXPECT_NE(TheEarth->ClampedCell(under.x, under.y)->Visible, 0);

  // A degenerate look keeps the last view.
  const size_t before = recording_render::CallsTo("gfxSetViewMatrix").size();
  game().CameraLook = Vec3();
  game().CameraPitch = 0.0f;
  Ground(40, 50.0f, 400.0f);  // the eye on the ground point: the look stays zero
  game().CameraPoint.z = 400.0f;
  // Ground 400 plus height 0 is the altitude the point already has, so the glide does not lift the
  // eye off the ground point.
  game().CameraHeight = 0.0f;
  Camera::Update();
  EXPECT_EQ(recording_render::CallsTo("gfxSetViewMatrix").size(), before);
}

TEST_F(CameraTest, TheShakeDecaysAndEnds) {
  game().CameraShake = 1.0f;
  // This matches the wanted height, so the change mark checked below comes from the shake and not
  // from a glide.
  game().CameraPoint.z = 400.0f;
  Camera::Update();
  EXPECT_FLOAT_EQ(game().CameraShake, 0.8f);
  EXPECT_EQ(game().CameraChanged, 1);
  game().CameraShake = 0.0011f;
  Camera::Update();
  // The comparison is exact: so small a shake ends at 0 instead of shrinking on.
  EXPECT_EQ(game().CameraShake, 0.0f);
}

TEST_F(CameraTest, CentringOnASquadNeedsItsFlagAndAMember) {
  Entity* sign = AllocateRecord();
  sign->Id = 3;
  sign->Kind = EntityKind::GroupSign;
  sign->UnitClass = 3;
  SetEntityPosition(*sign, Vec3(500.0f, 600.0f, 7.0f));
  ASSERT_TRUE(EnterEntity(sign));
  game().CameraChanged = 0;
  // Squad 3 has its sign but no member, and the other numbers have no sign here. Each must leave
  // both the point and the change mark alone.
  for (int32_t squad : {3, 40, -1, 4}) {
    Camera::CenterOnGroup(squad);
    EXPECT_EQ(game().CameraPoint.x, 1000.0f) << squad;  // squad 3 has no member yet
    EXPECT_EQ(game().CameraChanged, 0);
  }
  // An entry in the list is enough: no entity 41 is entered, and the camera goes to the sign's
  // position, with its z taken from CameraHeight and not from the sign's 7.
  game().groupLists.Append(3, 41);
  Camera::CenterOnGroup(3);
  EXPECT_EQ(game().CameraPoint.x, 500.0f);
  EXPECT_EQ(game().CameraPoint.y, 600.0f);
  EXPECT_EQ(game().CameraPoint.z, game().CameraHeight);
  EXPECT_EQ(game().CameraChanged, 1);

  // A squad near the map's edge is looked at from within the margins the
  // scrolling keeps to (left 247, top 247, right 280, bottom 247 of 2000).
  const struct {
    Vec3 at;
    float x, y;
  } edges[] = {{Vec3(40.0f, 600.0f, 0.0f), 247.0f, 600.0f},
               {Vec3(1900.0f, 30.0f, 0.0f), 1720.0f, 247.0f},
               {Vec3(700.0f, 1990.0f, 0.0f), 700.0f, 1753.0f}};
  for (const auto& e : edges) {
    // The sign is moved after it was entered, so the jump has to read where it stands now.
    SetEntityPosition(*sign, e.at);
    Camera::CenterOnGroup(3);
    EXPECT_EQ(game().CameraPoint.x, e.x) << e.at.x << ", " << e.at.y;
    EXPECT_EQ(game().CameraPoint.y, e.y) << e.at.x << ", " << e.at.y;
  }
}

TEST_F(CameraTest, TheCameraChunkRoundTripsAndRefusesBadRecords) {
  // The chunk carries the reserved value through the game untouched, since the saved bytes must
  // equal the loaded ones. No camera step may run between load and save, or the state would move
  // on.
  CameraChunk good = tools::CameraAt(700.0f, 800.0f, 350.0f);
  good.reserved = 5.0f;
  good.shake = 0.5f;
  ASSERT_TRUE(Camera::LoadChunk(&good, sizeof good));
  EXPECT_EQ(game().CameraPoint.x, 700.0f);
  EXPECT_EQ(game().CameraHeight, 350.0f);
  EXPECT_EQ(game().CameraShake, 0.5f);
  EXPECT_EQ(game().cameraReserved, 5.0f);
  EXPECT_EQ(game().CameraChanged, 1);
  std::vector<uint8_t> saved;
  Camera::SaveChunk(saved);
  ASSERT_EQ(saved.size(), kCameraChunkBytes);
  EXPECT_EQ(std::memcmp(saved.data(), &good, sizeof good), 0);

  struct Case {
    const char* what;
    std::function<void(CameraChunk&)> damage;
    size_t size;
  } cases[] = {
      {"short", [](CameraChunk&) {}, kCameraChunkBytes - 1},
      {"point not a number", [](CameraChunk& c) { c.point[0] = std::nanf(""); }, kCameraChunkBytes},
      {"infinite look", [](CameraChunk& c) { c.look[2] = INFINITY; }, kCameraChunkBytes},
      {"infinite velocity", [](CameraChunk& c) { c.velocity[1] = -INFINITY; }, kCameraChunkBytes},
      {"zero forward", [](CameraChunk& c) { c.forward[1] = 0.0f; }, kCameraChunkBytes},
      {"zero right", [](CameraChunk& c) { c.right[0] = 0.0f; }, kCameraChunkBytes},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Its position and height differ from those of the good chunk, so a load that stored some
    // fields before refusing would show in the checks below.
    CameraChunk bad = tools::CameraAt(100.0f, 100.0f, 300.0f);
    c.damage(bad);
    EXPECT_FALSE(Camera::LoadChunk(&bad, c.size));
    EXPECT_EQ(game().CameraPoint.x, 700.0f);
    EXPECT_EQ(game().CameraHeight, 350.0f);
  }
}

// The ray FixedRay hands out. It is kept in globals because FixedRay goes into a plain function
// pointer and cannot capture a case's values.
Vec3 gRayOrigin, gRayDirection;
void FixedRay(int32_t, int32_t, Vec3* origin, Vec3* direction) {
  *origin = gRayOrigin;
  *direction = gRayDirection;
}

// Points off the map are pulled to between 0 and 1949, one cell and one unit short of the far edge
// at 2000. From height 50 a slope of -0.01 travels 5000 units, so the second ray lands at y = 6900
// and is brought back to 1949.
TEST_F(CameraTest, TheMouseGroundPointKeepsInsideTheMap) {
  auto* real = gfxGetMouseRay;
  gfxGetMouseRay = FixedRay;
  struct Case {
    Vec3 origin, direction;
    int32_t result;
    Vec3 point;
  } cases[] = {
      {Vec3(1000, 1000, 100), Vec3(0, 0, -1), 1, Vec3(1000, 1000, 0)},      // straight down, within a unit
      {Vec3(1000, 1900, 50), Vec3(0, 1, -0.01f), 1, Vec3(1000, 1949, 0)},   // meets the ground past the far edge
      {Vec3(300, 300, 50), Vec3(-1, -1, -0.01f), 1, Vec3(0, 0, 0)},          // off the low edges
      {Vec3(1000, 1000, 100), Vec3(0, 0, 0), 0, Vec3(-7, -7, -7)},          // no ray
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.direction.y);
    gRayOrigin = c.origin;
    gRayDirection = c.direction;
    // A value no hit can give, so the case without a ray shows that the point is left unwritten.
    Vec3 p(-7, -7, -7);
    EXPECT_EQ(Camera::ScreenToGround(10, 10, p, 0), c.result);
    EXPECT_NEAR(p.x, c.point.x, 1.0f);
    EXPECT_NEAR(p.y, c.point.y, 1.0f);
    if (c.result) {
      EXPECT_LE(p.x, 2000.0f - 50.0f - 1.0f);
      EXPECT_LE(p.y, 2000.0f - 50.0f - 1.0f);
      EXPECT_GE(p.x, 0.0f);
      EXPECT_GE(p.y, 0.0f);
    }
  }
  // The checks above are EXPECTs, which do not leave the test early, so the render's own function
  // is put back even when a case fails. MouseRay below needs it.
  gfxGetMouseRay = real;
  Vec3 origin;
  const Vec3 direction = MouseRay(400, 300, origin);
  EXPECT_NE(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z, 0.0f);
}

}  // namespace
}  // namespace mission_test
