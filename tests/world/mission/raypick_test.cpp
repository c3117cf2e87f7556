// Ray picking, point picking, the ground under roofs and the model store,
// over a generated terrain with a ridge, with box models read from a
// generated archive through the game's own drive space.
#include <cmath>

#include "Common/DataMgr/VirtualDrive.h"
#include "MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "world/Camera.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

namespace mission_test {
namespace {

// This model is in the archive but is not loaded by SetUp, so a test can ask for one that exists
// and has not taken a place in the store yet.
constexpr const char* kCommonOnlyModel = "common.mdl";
constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr float kRidgeHeight = 100.0f;

// Flat ground at 0 over 2000 x 2000 with a ridge of 100 between y 900 and 1100.
float Ridge(float, float y) { return y >= 900.0f && y <= 1100.0f ? kRidgeHeight : 0.0f; }

// SetUp has an order to keep: the archive is written and mounted before any model is loaded, and
// the ground and the grid's size are set before entities are placed. The mesh has 40 cells of 50
// units, which gives the 2000 that the grid is told.
class RayPickTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    PakWriter pak;
    pak.BeginSection(kMission);
    pak.BeginFolder("models");
    const std::vector<uint8_t> house = BoxModel(Vec3(-20, -20, 0), Vec3(20, 20, 30));
    const std::vector<uint8_t> soldier = BoxModel(Vec3(-3, -3, 0), Vec3(3, 3, 20));
    pak.AddItem(tm::kHouseModel, house.data(), house.size());
    pak.AddItem(tm::kSoldierModel, soldier.data(), soldier.size());
    pak.EndFolder();
    pak.BeginSection("common");
    pak.BeginFolder("models");
    const std::vector<uint8_t> tree = BoxModel(Vec3(-10, -10, 0), Vec3(10, 10, 60));
    pak.AddItem(tm::kTreeModel, tree.data(), tree.size());
    pak.AddItem(kCommonOnlyModel, tree.data(), tree.size());
    // The common folder's house is really the small soldier box, so a test can tell by size which
    // of the two was loaded.
    pak.AddItem(tm::kHouseModel, soldier.data(), soldier.size());  // the mission's own comes first
    pak.EndFolder();
    ASSERT_TRUE(pak.Ok()) << pak.Error();
    ASSERT_TRUE(pak.Write(folder_ / "data.pak"));
    TheDriveSpace = new VirtualDriveSpace();
    ASSERT_TRUE(TheDriveSpace->Mount("data.pak")) << log_.All();

    NewGame();
    ResetWorld();
    TheEarth = new Earth();
    const std::vector<uint8_t> mesh = MeshBody(40, 50.0f, Ridge);
    ASSERT_EQ(TheEarth->LoadCells(mesh.data(), mesh.size()), 1);
    TheObjectGrid->SetWorldSize(2000.0f, 2000.0f);
    for (const char* name : {tm::kHouseModel, tm::kSoldierModel, tm::kTreeModel}) LoadModel(name);
  }
  void TearDown() override {
    // The game ends while the drive space still exists, and the global is cleared after the delete
    // so that nothing later finds a dangling pointer.
    EndGame();
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    MissionTest::TearDown();
  }
  // An entity of the kind with the model at a place, in the table and the grid.
  Entity* Place(uint32_t id, int32_t kind, const char* model, float x, float y, float z = 0.0f) {
    // The identity matrix keeps the box parallel to the axes, so walls lie at the position plus or
    // minus the model's half width. The position is set before the entity enters the grid, which
    // files it by place.
    Entity* e = AllocateRecord();
    e->Id = id;
    e->Kind = kind;
    std::strncpy(e->ModelName, model, kEntityNameSize - 1);
    Matrix4 m;
    MatrixIdentity(m);
    e->Transform = m;
    SetEntityPosition(*e, Vec3(x, y, z));
    EXPECT_TRUE(EnterEntity(e));
    return e;
  }
  // The result is not normalised: from the eye used below to the front house it is (0, 400, -105).
  // The picking functions have to accept directions of any length.
  static Vec3 Toward(const Vec3& from, const Vec3& to) { return Vec3(to.x - from.x, to.y - from.y, to.z - from.z); }
};

TEST_F(RayPickTest, TheModelStoreLoadsFromTheMissionThenTheCommonFolder) {
  // SetUp asked for three names, and the house, although present in both folders, takes one place.
  ASSERT_EQ(ModelCount, 3);
  const Model* house = FindModel(tm::kHouseModel);
  ASSERT_NE(house, nullptr);
  ASSERT_NE(house->Frame(), nullptr);
  Matrix4 identity;
  MatrixIdentity(identity);
  // The point (15, 15, 25) is inside the mission's box, which is 20 to each side and 30 high, but
  // outside the common one, which is 3 to each side and 20 high.
  EXPECT_EQ(house->ContainsPoint(identity, Vec3(15, 15, 25)), 1);  // the mission's 40-unit house, not the common one
  EXPECT_NE(FindModel(tm::kTreeModel), nullptr);                     // only in the common folder
  LoadModel("missing.mdl");
  EXPECT_EQ(ModelCount, 4);
  EXPECT_EQ(FindModel("missing.mdl"), nullptr);  // kept by name, so it is not tried again
  LoadModel(tm::kHouseModel);
  EXPECT_EQ(ModelCount, 4);
  // The names are in strictly rising byte order, which also means that none is there twice. The
  // late "missing.mdl" had to be put in its sorted place.
  for (int32_t i = 1; i < ModelCount; ++i) EXPECT_LT(std::strcmp(ModelStore[i - 1].name, ModelStore[i].name), 0);
  EXPECT_EQ(FindModel("House.mdl"), nullptr);  // names compare by byte

  // A full store takes no more.
  for (int32_t i = ModelCount; i < kModelStoreSize; ++i) LoadModel(("m" + std::to_string(100000 + i)).c_str());
  EXPECT_EQ(ModelCount, kModelStoreSize);
  // The model could be read from the common folder, so only the full store can be the reason that
  // it is refused.
  LoadModel(kCommonOnlyModel);
  EXPECT_EQ(ModelCount, kModelStoreSize);
  EXPECT_EQ(FindModel(kCommonOnlyModel), nullptr);
}

// The nearest box along the ray wins, but only if it is met before the ground. The ray toward the
// house behind the ridge is at height 62.7 when it reaches y = 900, where the ridge is 100 high,
// so the ground stops it.
TEST_F(RayPickTest, RayPicksBeforeTheGround) {
  Entity* front = Place(100, EntityKind::Building, tm::kHouseModel, 1000, 700);
  Entity* behind = Place(101, EntityKind::Building, tm::kHouseModel, 1300, 1400);
  // Both houses stand on the same spot, so their distances are equal and the one met first must be
  // kept. Excluding it has to bring out the second.
  Entity* twinA = Place(102, EntityKind::Building, tm::kHouseModel, 400, 400);
  Entity* twinB = Place(103, EntityKind::Building, tm::kHouseModel, 400, 400);
  Entity* tree = Place(104, EntityKind::Tree, tm::kTreeModel, 1600, 300);
  // Sunk into the ridge just behind its flank: in a cell the march collects,
  // but farther along the ray than the ground.
  Place(106, EntityKind::Building, tm::kHouseModel, 300, 980, 70);
  // Its model was never loaded, so there is no box to hit and the ray must pass without failing.
  Place(105, EntityKind::Stuff, "nomodel.mdl", 1700, 300);
  // Hidden for a while (as a fleeing squad's flag is): picked all the same.
  Entity* hidden = Place(108, EntityKind::Building, tm::kHouseModel, 1800, 1500);
  hidden->DrawFlags = kDrawHidden;
  // Flags along a row at y 1700, each in front of a house at y 1800: of a
  // squad out of the player's sight (picked, as the ray meets it), of a
  // mission squad (a trigger's marker, never drawn) and of a squad without
  // members (hidden for good), and a trigger of that mission squad.
  constexpr int32_t kUnseen = 20, kMarker = 33, kEmptied = 22;
  Entity* unseen = Place(110, EntityKind::GroupSign, tm::kHouseModel, 1400, 1700);
  unseen->UnitClass = kUnseen;
  // The ids 1000 and 1001 belong to no entity here; they only keep both lists from being empty.
  // The marker's squad must have a member so that its number, not emptiness, is what lets the ray
  // through.
  game().groupLists.Append(kUnseen, 1000);
  game().groupLists.Append(kMarker, 1001);
  Place(111, EntityKind::GroupSign, tm::kHouseModel, 1300, 1700)->UnitClass = kMarker;
  Place(112, EntityKind::GroupSign, tm::kHouseModel, 1200, 1700)->UnitClass = kEmptied;
  Entity* trigger = Place(113, EntityKind::Unit, tm::kSoldierModel, 1100, 1700);
  // Membership is read from this field, since the squad's list holds another id.
  trigger->Group = kMarker;
  Entity* backdrop[4];
  // The houses stand at x = 1100, 1200, 1300 and 1400, one behind each entity of the row. A ray
  // that passes the row returns the house behind, which tells "passed through" apart from "hit
  // nothing".
  for (int k = 0; k < 4; ++k) backdrop[k] = Place(120 + k, EntityKind::Building, tm::kHouseModel, 1100.0f + 100.0f * k, 1800);
  // In the cases from outside the map, the falling ray loses 0.01 per unit and is still about 24
  // high at the tree's wall at y = 290. The map's diagonal is about 2828, so a start 3000 units
  // out finds nothing even though the tree is in line.
  const Vec3 eye(1000, 300, 120);
  struct Case {
    const char* what;
    Vec3 origin, direction;
    uint32_t mask, excluded;
    const Entity* picked;
  } cases[] = {
      {"down on an empty field", Vec3(200, 1500, 300), Vec3(0, 0, -1), kAll, kNoId, nullptr},
      {"a house in front of the ridge", eye, Toward(eye, Vec3(1000, 700, 15)), kAll, kNoId, front},
      {"a house behind the ridge", eye, Toward(eye, Vec3(1300, 1400, 15)), kAll, kNoId, nullptr},
      {"a box farther than the flank", Vec3(300, 300, 85), Vec3(0, 1, 0), kAll, kNoId, nullptr},
      {"the excluded house", eye, Toward(eye, Vec3(1000, 700, 15)), kAll, 100, nullptr},
      {"a mask without buildings", eye, Toward(eye, Vec3(1000, 700, 15)), EntityKind::Tree, kNoId, nullptr},
      {"two at one distance: the first met", Vec3(400, 100, 15), Vec3(0, 1, 0), kAll, kNoId, twinA},
      {"the second when the first is excluded", Vec3(400, 100, 15), Vec3(0, 1, 0), kAll, 102, twinB},
      {"a tree from outside the map", Vec3(1600, -300, 30), Vec3(0, 1, 0), kAll, kNoId, tree},
      {"a tree from outside, the ray falling", Vec3(1600, -300, 30), Vec3(0, 1, -0.01f), EntityKind::Tree, kNoId,
       tree},
      {"outside the map by more than its diagonal", Vec3(1600, -3000, 30), Vec3(0, 1, 0), kAll, kNoId, nullptr},
      {"never reaching the map", Vec3(-5000, -5000, 100), Vec3(-1, 0, 0), kAll, kNoId, nullptr},
      {"straight up", Vec3(1000, 1000, 500), Vec3(0, 0, 1), kAll, kNoId, nullptr},
      {"a zero direction", eye, Vec3(0, 0, 0), kAll, kNoId, nullptr},
      {"a direction not a number", eye, Vec3(std::nanf(""), 1, 0), kAll, kNoId, nullptr},
      {"an entity without a loaded model", Vec3(1700, 100, 15), Vec3(0, 1, 0), kAll, kNoId, nullptr},
      {"a house hidden for a while", Vec3(1800, 1300, 15), Vec3(0, 1, 0), kAll, kNoId, hidden},
      {"the flag of a squad out of sight", Vec3(1400, 1500, 15), Vec3(0, 1, 0), kAll, kNoId, unseen},
      {"through a trigger's marker to the house behind", Vec3(1300, 1500, 15), Vec3(0, 1, 0), kAll, kNoId, backdrop[2]},
      {"a trigger's marker, flags asked for", Vec3(1300, 1500, 15), Vec3(0, 1, 0), EntityKind::GroupSign, kNoId,
       nullptr},
      {"through a destroyed squad's flag", Vec3(1200, 1500, 15), Vec3(0, 1, 0), kAll, kNoId, backdrop[1]},
      {"through a mission squad's member", Vec3(1100, 1500, 10), Vec3(0, 1, 0), kAll, kNoId, backdrop[0]},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RayPickObject(c.origin, c.direction, c.mask, c.excluded), c.picked);
  }
  (void)behind;
}

// Hits on a box are exact: the wall is at x = 1000 - 20 = 980 and the roof at 30. Ground hits come
// from the march and get a tolerance of 1. Past the far edge the point expected is y = 1950, one
// cell of 50 short of the map's end.
TEST_F(RayPickTest, RayHitPointsOnBoxesAndOnTheGround) {
  Place(100, EntityKind::Building, tm::kHouseModel, 1000, 700);
  struct Case {
    const char* what;
    Vec3 origin, direction;
    uint32_t mask;
    Vec3 point;
    float tolerance;
  } cases[] = {
      {"the roof from above", Vec3(1000, 700, 200), Vec3(0, 0, -1), kAll, Vec3(1000, 700, 30), 1e-3f},
      {"the wall from the side", Vec3(900, 700, 10), Vec3(1, 0, 0), kAll, Vec3(980, 700, 10), 1e-3f},
      {"through the house when it is not asked for", Vec3(1000, 700, 200), Vec3(0, 0, -1), EntityKind::Tree,
       Vec3(1000, 700, 1), 1.0f},
      {"a zero direction gives the origin", Vec3(1, 2, 3), Vec3(0, 0, 0), kAll, Vec3(1, 2, 3), 0.0f},
      {"past the far edge: the last point inside", Vec3(1500, 1800, 150), Vec3(0, 1, 0), kAll,
       Vec3(1500, 1950, 150), 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Vec3 p = RayHitPoint(c.origin, c.direction, c.mask, kNoId);
    EXPECT_NEAR(p.x, c.point.x, c.tolerance);
    EXPECT_NEAR(p.y, c.point.y, c.tolerance);
    EXPECT_NEAR(p.z, c.point.z, c.tolerance);
  }
  // A rising ray ends (its march is bounded) above the map.
  const Vec3 up = RayHitPoint(Vec3(1000, 1000, 500), Vec3(0, 0, 1), kAll, kNoId);
  // The exact height depends on how long the march may be, so only a finite point above the start
  // is asked for.
  EXPECT_TRUE(std::isfinite(up.z));
  EXPECT_GT(up.z, 500.0f);
  // A level ray meets the ridge's flank, which rises from y 850 to 900.
  const Vec3 flank = RayHitPoint(Vec3(1500, 500, 50), Vec3(0, 1, 0), kAll, kNoId);
  EXPECT_GT(flank.y, 850.0f);
  EXPECT_LT(flank.y, 900.0f);
  EXPECT_EQ(flank.z, 50.0f);
  EXPECT_GE(flank.z, TheEarth->HeightAtPoint(flank));
}

// The result is 1 for a clear line. The last 10 units are not tested: the house's wall is at x =
// 480, and a line of 88 from x = 400 ends at 488 but is tested only to 478. A line no longer than
// 10 has nothing left to test and is clear even when it starts inside the ridge.
TEST_F(RayPickTest, LinesOfSight) {
  Place(100, EntityKind::Building, tm::kHouseModel, 500, 500);
  struct Case {
    const char* what;
    Vec3 origin, vector;
    int32_t clear;
  } cases[] = {
      {"open ground", Vec3(100, 100, 10), Vec3(300, 0, 0), 1},
      {"over the ridge", Vec3(300, 800, 10), Vec3(0, 400, 0), 0},
      {"through a house", Vec3(400, 500, 10), Vec3(200, 0, 0), 0},
      {"a house within the last 10 units", Vec3(400, 500, 10), Vec3(88, 0, 0), 1},
      {"no longer than 10", Vec3(300, 1000, 10), Vec3(0, 10, 0), 1},
      {"from outside the map", Vec3(-100, 100, 10), Vec3(300, 0, 0), 0},
      {"a zero vector", Vec3(300, 300, 10), Vec3(0, 0, 0), 1},
      {"the house excluded", Vec3(400, 500, 10), Vec3(200, 0, 0), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The exclusion hangs on the case's text. If the text is changed in the table alone, the house
    // blocks the line again and the case fails.
    const uint32_t excluded = std::strcmp(c.what, "the house excluded") == 0 ? 100 : kNoId;
    EXPECT_EQ(SegmentPickObject(c.origin, c.vector, EntityKind::Building | EntityKind::Tree, excluded), c.clear);
  }
}

// A living soldier is judged by distance and not by its box: less than 5 to the side and less than
// 20 above, with no limit below. That is why 4.9 counts although the box reaches only 3. Other
// kinds are judged by their model's box.
TEST_F(RayPickTest, WhatOccupiesAPoint) {
  Entity* soldier = Place(200, EntityKind::Unit, tm::kSoldierModel, 300, 300, 0);
  Entity* dead = Place(201, EntityKind::Unit, tm::kSoldierModel, 600, 300, 0);
  // The dead soldier is set apart from the others, so that nothing else can answer for the point.
  dead->Dead = 1;
  Entity* house = Place(202, EntityKind::Building, tm::kHouseModel, 900, 300);
  // A point 4 units beside it would count for a plain soldier but is outside the box of 3, while 2
  // units is inside. The two cases show that the extra building bit switches the test to the
  // model.
  Entity* mixed = Place(203, EntityKind::Unit | EntityKind::Building, tm::kSoldierModel, 1200, 300);
  struct Case {
    const char* what;
    Vec3 point;
    uint32_t mask, excluded;
    const Entity* found;
  } cases[] = {
      {"4.9 beside, 19 above", Vec3(304.9f, 300, 19), kAll, kNoId, soldier},
      {"5.0 beside", Vec3(305.0f, 300, 0), kAll, kNoId, nullptr},
      {"20 above", Vec3(300, 300, 20), kAll, kNoId, nullptr},
      {"far below counts", Vec3(300, 300, -500), kAll, kNoId, soldier},
      {"the excluded soldier", Vec3(301, 300, 5), kAll, 200, nullptr},
      {"a soldier outside the mask", Vec3(301, 300, 5), EntityKind::Building, kNoId, nullptr},
      {"a dead soldier", Vec3(600, 300, 5), kAll, kNoId, nullptr},
      {"inside a house", Vec3(915, 315, 25), kAll, kNoId, house},
      {"above a house", Vec3(900, 300, 31), kAll, kNoId, nullptr},
      {"a mixed kind is tested by its model", Vec3(1204, 300, 5), kAll, kNoId, nullptr},
      {"... inside its box", Vec3(1202, 300, 5), kAll, kNoId, mixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ObjectAtPoint(c.point, c.mask, c.excluded), c.found);
  }
}

// The result is the higher of the terrain and the roofs of buildings over the point's place, so 30
// over the house and 0 beside it. From inside the house at height 10 it is 10, not the roof above.
TEST_F(RayPickTest, TheGroundUnderAPointIsTheHighestRoof) {
  Entity* house = Place(300, EntityKind::Building, tm::kHouseModel, 700, 1500);
  Place(301, EntityKind::Tree, tm::kTreeModel, 800, 1500);  // trees are no roofs
  // Here -1 stands for "exclude nothing". Excluding the house itself uncovers the terrain at 0, as
  // is needed when a building's own ground height is asked for.
  struct Case {
    const char* what;
    Vec3 point;
    int32_t excluded;
    float height;
  } cases[] = {
      {"over the roof", Vec3(705, 1505, 200), -1, 30.0f},
      {"over the roof, the house excluded", Vec3(705, 1505, 200), static_cast<int32_t>(house->Id), 0.0f},
      {"beside the house", Vec3(760, 1505, 200), -1, 0.0f},
      {"over a tree", Vec3(800, 1500, 200), -1, 0.0f},
      {"inside the house: the point itself", Vec3(705, 1505, 10), -1, 10.0f},
      {"on the ridge", Vec3(300, 1000, 500), -1, kRidgeHeight},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_NEAR(GroundHeightAt(c.point, c.excluded), c.height, 1e-3f);
  }
}

}  // namespace
}  // namespace mission_test
