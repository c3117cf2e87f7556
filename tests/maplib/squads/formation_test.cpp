// The formation layout and the point ahead of a fleeing squad.
#include <cmath>

#include "maplib/squads/Formation.h"
#include "platform/random.h"
#include "tests/maplib/squads/SquadWorld.h"

namespace squads_test {
namespace {

using maplib::FormationLayout;
using maplib::RandomPointAhead;

// Centre and a facing that is not of unit length: forward is +y, right +x.
const Vec3 kCentre(100.0f, 200.0f, 5.0f);
// The length of 2 shows whether the layout brings the facing to unit length: member 4 of 9 in type
// 0 belongs 50 to the right, and an unscaled facing would put it 100 away.
const Vec3 kFacing(0.0f, 2.0f, 0.0f);

// One expected place, relative to the centre: {0, 9, 4, 50, 50} stands for the point (150, 150,
// 5). The rows with types 13 and -1 expect the same places as type 0. Types 7 and 10 have no row,
// as their places are random and are tested by range further down.
struct Case {
  int32_t type, count, index;
  float right, back;  // the expected place: centre + right R - back F
};

// The cases of the layout's description, and a few more of each type.
const Case kCases[] = {
    {0, 9, 4, 50, 50},        {0, 9, 8, 100, 100},     {0, 2, 1, 0, 50},          {0, 9, 0, 0, 0},
    {13, 9, 4, 50, 50},       {-1, 2, 1, 0, 50},       {1, 5, 3, 0, 120},         {2, 9, 3, 22.5f, 35},
    {2, 9, 5, 112.5f, 35},    {2, 9, 7, 45, 70},       {3, 8, 0, 0, 0},           {3, 8, 4, 0, 114.5916f},
    {3, 8, 2, -57.2958f, 57.2958f},                    {4, 5, 1, 40, 40},         {4, 5, 2, -4, 9},
    {4, 5, 3, 80, 80},        {5, 4, 0, 0, 0},         {5, 4, 1, 84.8849f, 25.7495f},
    {5, 4, 2, -84.8849f, 25.7495f},                    {5, 6, 5, 211.7376f, 141.4785f},
    {6, 10, 0, 0, 0},         {6, 10, 4, 20, 50},      {6, 10, 9, 60, 100},       {6, 2, 0, 0, 100},
    {8, 7, 2, 40, 0},         {8, 7, 3, 0, 50},        {8, 7, 6, 60, 50},         {9, 20, 4, 100, 0},
    {9, 20, 5, 106.25f, 100}, {9, 20, 8, 106.25f, 25}, {9, 20, 9, 0, 106.25f},   {9, 20, 12, 75, 106.25f},
    {9, 20, 13, 0, 75},       {9, 20, 16, 0, 0},       {9, 20, 17, 32, 11},       {9, 20, 22, 93.5f, 64},
    {9, 16, 15, 0, 25},       {9, 16, 13, 0, 75},      {11, 6, 0, 0, 0},          {11, 6, 1, 50, 50},
    {11, 6, 2, 100, 50},      {12, 13, 12, 0, 50},     {12, 13, 11, 440, 0},      {12, 5, 4, 160, 0},
    {12, 30, 25, 40, 100},
};

class FormationTest : public SquadWorld {};

TEST_F(FormationTest, PlacesEachTypeAroundTheCentre) {
  for (const Case& c : kCases) {
    // The start value is no expected place, so a call that writes nothing fails the checks.
    Vec3 place(-1.0f, -1.0f, -1.0f);
    // A fresh copy for each row, because the layout may turn the facing it is given.
    Vec3 facing = kFacing;
    FormationLayout(place, c.type, c.count, kCentre, facing, c.index, 0);
    const std::string where = "type " + std::to_string(c.type) + " of " + std::to_string(c.count) + ", member " +
                              std::to_string(c.index);
    EXPECT_NEAR(place.x, kCentre.x + c.right, 1e-3) << where;
    // Forward is +y, so a place behind the centre has the smaller y: back 50 gives 200 - 50 = 150.
    EXPECT_NEAR(place.y, kCentre.y - c.back, 1e-3) << where;
    EXPECT_NEAR(place.z, kCentre.z, 1e-4) << where;
  }
}

TEST_F(FormationTest, TheHollowSquareTurnsEachSideOutwardAndPlacesNoOneBeyondItsRings) {
  struct Side {
    int32_t index;
    Vec3 facing;
  };
  // The facings go clockwise round the square and keep the length of 2: forward, right, back,
  // left, then forward and right again for members 18 and 24. The x of 0.0031853 is 2 sin(3.14),
  // what remains of a half turn made with 3.14 instead of pi; at a tolerance of 1e-4 a plain 0
  // would not match.
  const Side sides[] = {{2, {0, 2, 0}}, {6, {2, 0, 0}}, {10, {0.0031853f, -2.0f, 0}}, {14, {-2, 0, 0}},
                        {18, {0, 2, 0}}, {24, {2, 0, 0}}};
  for (const Side& s : sides) {
    Vec3 place, facing = kFacing;
    FormationLayout(place, maplib::Formation::HollowSquare, 40, kCentre, facing, s.index, 0);
    EXPECT_NEAR(facing.x, s.facing.x, 1e-4) << s.index;
    EXPECT_NEAR(facing.y, s.facing.y, 1e-4) << s.index;
    EXPECT_EQ(facing.z, 0.0f);
  }
  // A square of more than 34: the members from 34 on keep their place.
  for (int32_t index : {34, 35, 39}) {
    // Values far from the centre, compared exactly below: finding them again proves that the call
    // left the place alone.
    Vec3 place(7.0f, 8.0f, 9.0f), facing = kFacing;
    FormationLayout(place, maplib::Formation::HollowSquare, 40, kCentre, facing, index, 0);
    EXPECT_EQ(place.x, 7.0f) << index;
    EXPECT_EQ(place.y, 8.0f) << index;
    EXPECT_EQ(facing.y, kFacing.y) << index;
  }
  // No other type touches the facing.
  for (int32_t type = -1; type <= 13; ++type) {
    if (type == maplib::Formation::HollowSquare) continue;
    Vec3 place, facing = kFacing;
    FormationLayout(place, type, 20, kCentre, facing, 7, 0);
    EXPECT_EQ(facing.x, kFacing.x) << type;
    EXPECT_EQ(facing.y, kFacing.y) << type;
  }
}

TEST_F(FormationTest, LooseAndOpenLinesAreJitteredAnewAtEachCall) {
  struct Jittered {
    int32_t type;
    float across, deep;  // the largest shift of member 0 from the centre
  };
  // Type 10 shifts its members sideways alone: with deep at 0, member 0 must keep the centre's y
  // to within 1e-3.
  for (const Jittered j : {Jittered{7, 15.0f, 15.0f}, Jittered{10, 32.5f, 0.0f}}) {
    Vec3 first, facing = kFacing;
    FormationLayout(first, j.type, 9, kCentre, facing, 4, 0);
    bool moved = false;
    for (int call = 0; call < 50; ++call) {
      Vec3 again;
      FormationLayout(again, j.type, 9, kCentre, facing, 4, 0);
      // One differing call in 50 is enough to prove the jitter, so a draw that happens to repeat
      // the first does no harm.
      moved = moved || again.x != first.x || again.y != first.y;
      Vec3 leader;
      FormationLayout(leader, j.type, 9, kCentre, facing, 0, 0);
      EXPECT_LE(std::fabs(leader.x - kCentre.x), j.across + 1e-3) << j.type;
      EXPECT_LE(std::fabs(leader.y - kCentre.y), j.deep + 1e-3) << j.type;
    }
    EXPECT_TRUE(moved) << j.type;
  }
}

TEST_F(FormationTest, TheConsoleFlagTakesTheTypeFromTheFormationVariable) {
  struct Flagged {
    const char* text;  // null: no such variable
    float right, back;  // member 3 of 9, asked as type 2
  };
  // Type 1 puts member 3 at 120 back, and type 12 at 3 * 40 = 120 to the right. "11x" counts as
  // 11, and text without leading digits counts as type 0, whose rows of three put member 3 at 50
  // back.
  const Flagged cases[] = {{"1", 0, 120}, {"12", 120, 0}, {"abc", 0, 50}, {nullptr, 0, 50}, {"11x", 0, 100}};
  for (const Flagged& f : cases) {
    if (f.text != nullptr) host.SetVariable("Formation", f.text);
    Vec3 place, facing = kFacing;
    FormationLayout(place, maplib::Formation::Staggered, 9, kCentre, facing, 3, 1);
    EXPECT_NEAR(place.x, kCentre.x + f.right, 1e-3) << (f.text ? f.text : "none");
    EXPECT_NEAR(place.y, kCentre.y - f.back, 1e-3) << (f.text ? f.text : "none");
  }
  // Staggered puts member 3 at 22.5 to the right and type 1 at 0, so x alone tells which type was
  // used.
  host.SetVariable("Formation", "1");
  Vec3 place, facing = kFacing;
  FormationLayout(place, maplib::Formation::Staggered, 9, kCentre, facing, 3, 0);
  EXPECT_NEAR(place.x, kCentre.x + 22.5f, 1e-3) << "without the flag the variable is not read";
}

TEST_F(FormationTest, AFacingWithoutGroundLengthPutsEveryoneOnTheCentre) {
  for (int32_t type = 0; type <= 12; ++type) {
    Vec3 place, facing(0.0f, 0.0f, 0.0f);
    FormationLayout(place, type, 9, kCentre, facing, 5, 0);
    EXPECT_TRUE(std::isfinite(place.x) && std::isfinite(place.y) && std::isfinite(place.z)) << type;
  }
  // This facing has length, but none on the ground. The offset of member 5 must vanish exactly
  // instead of being divided by zero.
  Vec3 place, facing(0.0f, 0.0f, 3.0f);
  FormationLayout(place, maplib::Formation::Square, 9, kCentre, facing, 5, 0);
  EXPECT_EQ(place.x, kCentre.x);
  EXPECT_EQ(place.y, kCentre.y);
}

TEST_F(FormationTest, APointAheadLiesWithinOneRadianRightOfTheFacing) {
  Entity* e = Member(0, 7, Vec3(10.0f, 20.0f, 3.0f), Vec3(0.6f, 0.8f, 0.0f));
  // Both start outside the range of atan2, so the first draw replaces them.
  double least = 10.0, most = -10.0;
  for (int draw = 0; draw < 400; ++draw) {
    Vec3 out;
    RandomPointAhead(*e, out);
    const double dx = out.x - 10.0, dy = out.y - 20.0;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 256.0, 1e-2);
    EXPECT_NEAR(out.z, 3.0f, 1e-4);
    // The angle from the facing, counter-clockwise positive.
    const double angle = std::atan2(0.6 * dy - 0.8 * dx, 0.6 * dx + 0.8 * dy);
    least = std::min(least, angle);
    most = std::max(most, angle);
  }
  EXPECT_LE(most, 1e-6) << "never to the left";
  EXPECT_GE(least, -1.0 - 1e-6) << "never more than a radian to the right";
  // With 400 draws spread evenly over the radian, the chance that none falls in the outer tenth is
  // 0.9^400, about 5e-19, so these two bounds do not fail by luck.
  EXPECT_LT(least, -0.9);
  EXPECT_GT(most, -0.1);
}

}  // namespace
}  // namespace squads_test
