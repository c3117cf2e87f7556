// A whole mission start and end on a generated mission with the test
// library: the library connects, the entities are created, loaded and born,
// the soldiers take an order, the camera moves over the map, the trigger
// ends the mission, and deleting the game object gives back every block.
#include <cmath>

#include "Common/DataMgr/VirtualDrive.h"
#include "MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/Camera.h"
#include "world/EnemyDetection.h"
#include "world/MapFile.h"
#include "world/MoveTree.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/ObjectGrid.h"
#include "world/RayPick.h"

namespace mission_test {
namespace {

constexpr float kSavedTime = 12.0f;
constexpr int32_t kSoldiers = 300;

tools::MissionFileWriter BattleFile() {
  tools::ObjectsWriter objects(kSavedTime);
  for (uint32_t g = 0; g < kSquadCount; ++g) {
    objects.Entity(tm::kController, ControllerState(g, 300.0f + 30 * g, 1500.0f), ControllerHandlers());
  }
  for (int32_t i = 0; i < kSoldiers; ++i) {
    const uint32_t squad = i < 150 ? 1 : 20;
    const float y = squad == 1 ? 600.0f : 1400.0f;
    objects.Entity(tm::kSoldier, SoldierState(tm::kSoldier, 40 + i, squad, 400.0f + (i % 75) * 15, y + (i / 75) * 15),
                   SoldierHandlers());
  }
  EntityState trigger{};
  std::strncpy(trigger.ProgramName, tm::kTrigger, kEntityNameSize - 1);
  trigger.Id = 40 + kSoldiers;
  trigger.Kind = EntityKind::Unit;
  trigger.UnitClass = 34;
  trigger.Group = 30;
  trigger.NextThink = kSavedTime + 3.0f;
  SetEntityField<int32_t>(trigger, tm::kTriggerExitCodeOffset, 6);
  using T = tm::TriggerHandler;
  objects.Entity(tm::kTrigger, trigger,
                 Indices({{HandlerSlot::Born, T::Born}, {HandlerSlot::Load, T::Load}, {HandlerSlot::Save, T::Save},
                          {HandlerSlot::Think, T::Think}},
                         T::End));

  // A gentle slope with a blocked lake in the middle.
  tools::MissionFileWriter file;
  file.Chunk(ChunkId::Mesh, MeshBody(50, 40.0f, [](float x, float y) { return 0.01f * x + 0.02f * y; }));
  file.Chunk(ChunkId::Tiles, TilesBody());
  file.Chunk(ChunkId::Objects, objects.Body());
  file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(1000.0f, 1000.0f, 450.0f)));
  file.Chunk(ChunkId::MoveTree,
             tools::BuildMoveTreeBody(2000.0f, 2000.0f, 4, tools::BlockedRects({{900, 900, 1100, 1100}})));
  return file;
}

class MissionIntegrationTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    StartInput();
    TickStep = 0.004f;
    // The mission's models in its own folder of a data archive, the flag in the common one.
    PakWriter pak;
    pak.BeginSection(kMission);
    pak.BeginFolder("models");
    AddModel(pak, tm::kSoldierModel, tools::SoldierModel());
    AddModel(pak, tm::kHouseModel, tools::HouseModel());
    AddModel(pak, tm::kTreeModel, tools::TreeModel());
    pak.EndFolder();
    pak.BeginSection("common");
    pak.BeginFolder("models");
    const std::vector<uint8_t> flag = BoxModel(Vec3(-2, -2, 0), Vec3(2, 2, 40));
    pak.AddItem(tm::kFlagModel, flag.data(), flag.size());
    pak.EndFolder();
    ASSERT_TRUE(pak.Write(folder_ / "data.pak")) << pak.Error();
    TheDriveSpace = new VirtualDriveSpace();
    ASSERT_TRUE(TheDriveSpace->Mount("data.pak"));
  }
  void TearDown() override {
    EndGame();
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    StopInput();
    MissionTest::TearDown();
  }
  static void AddModel(PakWriter& pak, const char* name, const tools::ModelSpec& spec) {
    const std::vector<uint8_t> bytes = tools::WriteModel(spec);
    pak.AddItem(name, bytes.data(), bytes.size());
  }
  // What the update will do for the trigger: think when its time has come.
  void ThinkDue() {
    for (int32_t i = 0; i < EntityTable.count; ++i) {
      Entity* e = EntityTable.pairs[i].entity;
      if (e != nullptr && e->Think != nullptr && e->NextThink <= GameTime) e->Think(e);
    }
  }
};

TEST_F(MissionIntegrationTest, AGeneratedMissionLoadsPlaysAndGivesBackItsMemory) {
  WriteMap(BattleFile());
  const int32_t blocks = CurrentBlocks, bytes = CurrentBytes;  // the archive mounted
  for (int run = 0; run < 2; ++run) {  // twice: the second start gets a freshly loaded library
    SCOPED_TRACE(run);
    log_.Clear();
    ASSERT_TRUE(StartGame()) << log_.All();
    EXPECT_TRUE(log_.Has("AI library Connected.\n"));
    EXPECT_TRUE(log_.Has("-=-=-=-=-= Game Init Complete =-=-=-=-=-\n"));

    // Created, loaded and born.
    EXPECT_EQ(EntityTable.count, 40 + kSoldiers + 1);
    EXPECT_EQ(NextId, static_cast<uint32_t>(40 + kSoldiers + 1));
    for (uint32_t g = 0; g < kSquadCount; ++g) EXPECT_EQ(BornCount(ObjectById(g)), 1);
    EXPECT_EQ(game().groupLists.Size(1), 150);
    EXPECT_EQ(game().groupLists.Size(20), 150);
    EXPECT_EQ(game().groupLists.Size(30), 1);  // the trigger counts in the squad the file puts it in
    EXPECT_EQ(GameTime, kSavedTime);
    EXPECT_EQ(TheEarth->WorldWidth, 2000);
    EXPECT_NE(game().moveTree, nullptr);
    EXPECT_EQ(GroupRouteOf(1), kGroupRouteNone);

    // Every model the library lists is in the store, read from the archive.
    EXPECT_EQ(ModelCount, 4);
    for (const char* name : {tm::kSoldierModel, tm::kHouseModel, tm::kTreeModel, tm::kFlagModel}) {
      EXPECT_NE(FindModel(name), nullptr) << name;
    }
    // A soldier is picked by a ray from above as a mouse pick would, once
    // his squad is in sight.
    const Entity* first = ObjectById(40);
    game().seenTicks[first->Group] = kSeenTicks;
    const Vec3 at = EntityPosition(*first);
    const Vec3 eye(at.x, at.y + 150.0f, 400.0f);
    const Entity* picked = RayPickObject(eye, Vec3(at.x - eye.x, at.y - eye.y, at.z + 10.0f - eye.z), EntityKind::Unit, kNoId);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(+picked->Kind, EntityKind::Unit);

    // A soldier takes an order through its own handler.
    Entity* soldier = ObjectById(45);
    ASSERT_NE(soldier, nullptr);
    ASSERT_NE(soldier->Command, nullptr);
    const Vec3 target(1500.0f, 500.0f, 0.0f);
    soldier->Command(soldier, tm::kWalkTo, reinterpret_cast<intptr_t>(&target), 0);
    EXPECT_EQ(+soldier->MovementMode, MovementMode::Walk);
    EXPECT_EQ(+soldier->Points[0].x, 1500.0f);

    // The camera moves over the map with the shifted arrows and follows the slope.
    const Vec3 start = game().CameraPoint;
    const size_t views = recording_render::CallsTo("gfxSetViewMatrix").size();
    TheInput->Event(kInputKeyDown, 42, 0);
    TheInput->Event(kInputKeyDown, 72, 0);  // ShiftUp: forward
    for (int frame = 0; frame < 20; ++frame) Camera::KeyboardControl(0.05f);
    TheInput->Event(kInputKeyUp, 72, 0);
    TheInput->Event(kInputKeyUp, 42, 0);
    for (int frame = 0; frame < 200 && game().CameraVelocity.y != 0.0f; ++frame) {
      Camera::KeyboardControl(0.05f);
    }
    EXPECT_LT(game().CameraPoint.y, start.y - 100.0f);  // forward is -y
    EXPECT_EQ(game().CameraPoint.x, start.x);
    EXPECT_GT(recording_render::CallsTo("gfxSetViewMatrix").size(), views);
    const float ground = TheEarth->HeightAt(game().CameraPoint.x, game().CameraPoint.y);
    EXPECT_GT(game().CameraPoint.z, ground + kCameraMinAltitude - 1.0f);

    // The trigger ends the mission when its time has come.
    Exit = 0;
    ThinkDue();
    EXPECT_EQ(Exit, 0);
    GameTime = kSavedTime + 3.0f;
    ThinkDue();
    EXPECT_EQ(Exit, 6);
    Exit = 0;

    EndGame();
    EXPECT_TRUE(log_.Has("Closing Game\n"));
    EXPECT_TRUE(log_.Has("AI library DisConnected:\nClosing AI OK\n"));
    EXPECT_EQ(CurrentBlocks, blocks) << "run " << run;
    EXPECT_EQ(CurrentBytes, bytes);
    EXPECT_EQ(TheEarth, nullptr);
    EXPECT_EQ(TheObjectGrid, nullptr);
    EXPECT_EQ(EntityTable.count, 0);
  }
}

}  // namespace
}  // namespace mission_test
