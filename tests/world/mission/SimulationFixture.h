// Helpers of the simulation tests: a running world made without a mission
// file (a game object, the test library, a terrain, the object grid and the
// navigation grid over blocked rectangles, every squad's route state ready),
// records entered at once with handlers of the test itself, and a log of
// the handler calls those handlers make.
#pragma once

#include <cmath>
#include <string>
#include <vector>

#include "Common/DataMgr/VirtualDrive.h"
#include "MissionFixture.h"
#include "tools/archive/PakWriter.h"
#include "tools/world/BattleWriter.h"
#include "world/ModelStore.h"
#include "core/sound/Sound.h"
#include "core/sound/SoundEngine.h"
#include "tools/sound/WavWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/EntityUpdate.h"
#include "world/GridNavigation.h"
#include "world/MoveTree.h"
#include "world/ObjectGrid.h"

namespace mission_test {

// One call of a test handler: its name, the entity and what it saw.
struct HandlerCall {
  std::string handler;
  uint32_t id;
  int32_t movementMode;
  int32_t frame;
};

inline std::vector<HandlerCall>& HandlerCalls() {
  static std::vector<HandlerCall> calls;
  return calls;
}
inline void Note(const char* handler, const Entity* e) {
  HandlerCalls().push_back({handler, e->Id, e->MovementMode, e->Frame});
}
inline int32_t CallCount(const std::string& handler, uint32_t id) {
  int32_t n = 0;
  for (const HandlerCall& c : HandlerCalls()) n += c.handler == handler && c.id == id;
  return n;
}

// Handlers that only note their call.
inline void NoteWalkOver(Entity* e) { Note("WalkOver", e); }
inline void NoteThink(Entity* e) { Note("Think", e); }
inline void NoteAnimationOver(Entity* e) { Note("AnimationOver", e); }
inline int32_t NoteTouch(Entity* e, Entity* other) {
  Note(other == nullptr ? "TouchGround" : "TouchObject", e);
  return 1;
}

inline constexpr float kFlagHeight = 30.0f;  // a flag's point stands this high
inline constexpr float kFastSoldier = 300.0f;

// A squad of soldiers: its flag, and the soldiers in a row of files 20
// apart beside it.
struct Army {
  uint32_t squad;
  int32_t soldiers;
  float x, y;
};

// An upright transform at a point, facing the angle (radians from +x).
inline Matrix4 Facing(float x, float y, float angle) { return tools::Facing(x, y, 0.0f, angle); }

class SimulationTest : public MissionTest {
 protected:
  void SetUp() override {
    MissionTest::SetUp();
    HandlerCalls().clear();
    ShadowsOn = 1;
  }
  void TearDown() override {
    EndGame();
    delete TheDriveSpace;
    TheDriveSpace = nullptr;
    SoundShutdown();
    ShadowsOn = 1;
    MissionTest::TearDown();
  }

  // The sound system on the null device, with these sounds ("sound\\<file>")
  // written into the game folder.
  void StartSound(std::initializer_list<const char*> names) {
    std::vector<int16_t> samples(4000);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(1000 + (i * 37) % 20000);
    for (const char* name : names) {
      const std::string file = std::string(name).substr(std::string("sound\\").size());
      archive_test::WriteFile(folder_ / ("Sound/" + file), tools::sound::MakeWav(samples));
    }
    ASSERT_TRUE(SoundInit(nullptr, ".\\"));
  }
  // The test library's models in the mission's folder of a data archive,
  // loaded into the model store (after MakeWorld).
  void LoadModels() {
    PakWriter pak;
    pak.BeginSection(kMission);
    pak.BeginFolder("models");
    const std::pair<const char*, tools::ModelSpec> models[] = {
        {tm::kSoldierModel, tools::SoldierModel()}, {tm::kHouseModel, tools::HouseModel()},
        {tm::kTreeModel, tools::TreeModel()}, {tm::kFlagModel, tools::SoldierModel()}};
    for (const auto& [name, spec] : models) {
      const std::vector<uint8_t> bytes = tools::WriteModel(spec);
      pak.AddItem(name, bytes.data(), bytes.size());
    }
    pak.EndFolder();
    ASSERT_TRUE(pak.Write(folder_ / "data.pak")) << pak.Error();
    delete TheDriveSpace;  // the one of an earlier mission of the test
    TheDriveSpace = new VirtualDriveSpace();
    ASSERT_TRUE(TheDriveSpace->Mount("data.pak"));
    for (const auto& [name, spec] : models) {
      LoadModel(name);
      ASSERT_NE(FindModel(name), nullptr) << name;
    }
  }
  // The mission file: a 2,000-unit map blocked over the rectangles, the
  // flags of every squad (those without an army in a row along the north
  // edge), and the armies' soldiers (fast walkers), ids from 40 on.
  void WriteArmies(const std::vector<Army>& armies, std::vector<tools::BlockedRect> blocked) {
    tools::ObjectsWriter objects(0.0f);
    for (uint32_t g = 0; g < kSquadCount; ++g) {
      float x = 60.0f + 45.0f * static_cast<float>(g), y = 1950.0f;
      for (const Army& a : armies)
        if (a.squad == g) x = a.x, y = a.y;
      EntityState flag = ControllerState(g, x, y);
      flag.Transform.m[14] = kFlagHeight;
      objects.Entity(tm::kController, flag, ControllerHandlers());
    }
    uint32_t id = kSquadCount;
    for (const Army& a : armies) {
      for (int32_t i = 0; i < a.soldiers; ++i) {
        EntityState s = SoldierState(tm::kSoldier, id++, a.squad, a.x + 20.0f * static_cast<float>(i % 2),
                                     a.y + 20.0f * static_cast<float>(i / 2));
        s.Speed = kFastSoldier;
        s.ArrivalDistance = 2.0f;  // as the soldier's Born sets it
        objects.Entity(tm::kSoldier, s, SoldierHandlers());
      }
    }
    extraObjects_(objects);
    tools::MissionFileWriter file;
    file.Chunk(ChunkId::Mesh, MeshBody(50, 40.0f));
    file.Chunk(ChunkId::Tiles, TilesBody());
    file.Chunk(ChunkId::Objects, objects.Body());
    file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(1000.0f, 1000.0f, 450.0f)));
    file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(2000.0f, 2000.0f, 6, tools::BlockedRects(std::move(blocked))));
    WriteMap(file);
  }
  // More objects of the next WriteArmies after the soldiers (triggers, scenery).
  std::function<void(tools::ObjectsWriter&)> extraObjects_ = [](tools::ObjectsWriter&) {};

  // The names of the sounds playing in a pool, in slot order.
  static std::vector<std::string> Playing(int32_t pool) {
    std::vector<std::string> names;
    for (int32_t i = 0; i < kSlotsPerPool[pool]; ++i) {
      const SoundSlot& slot = TheSoundEngine().pools[pool][i];
      if (slot.state == kSlotPlayingOnce || slot.state == kSlotPlayingLooped) names.emplace_back(slot.name);
    }
    return names;
  }

  // A game object with the test library and a world of cells x cells
  // terrain cells of cellSize (flat at height 0 unless a height is given),
  // the object grid over it, and the navigation grid blocked over the
  // rectangles; every squad's route state is ready (0).
  void MakeWorld(int32_t cells = 50, float cellSize = 40.0f, std::vector<tools::BlockedRect> blocked = {},
                 std::function<float(int32_t, int32_t)> height = nullptr) {
    OpenHost();
    tools::TerrainSpec spec = tools::FlatTerrain(cells, cellSize, 0.0f);
    if (height) spec.height = height;
    ASSERT_TRUE(tools::MakeTerrain(*TheEarth, spec));
    const float size = static_cast<float>(TheEarth->WorldWidth);
    TheObjectGrid->SetWorldSize(size, static_cast<float>(TheEarth->WorldHeight));
    const std::vector<uint8_t> tree = tools::BuildMoveTreeBody(size, size, 6, tools::BlockedRects(std::move(blocked)));
    game().moveTree = LoadMoveTreeChunk(tree.data(), tree.size());
    BuildBlockedCells(size, size, TheEarth->WorldWidth / kGridCellUnits, TheEarth->WorldHeight / kGridCellUnits,
                      game().moveTree);
    for (int32_t g = 0; g < kSquadCount; ++g) SetGroupRoute(g, kGroupRouteReady);
    for (int32_t g = 0; g < kSquadCount; ++g) game().seenTicks[g] = 200;
  }

  // A record entered into the table and the grid at once, as the loader
  // enters one: the next id, the kind, the squad, a place facing +x, the
  // terrain under it; no event frame. The test sets its handlers.
  Entity* Place(int32_t kind, float x, float y, uint32_t squad = 20) {
    Entity* e = AllocateRecord();
    e->Id = NextId++;
    e->Kind = kind;
    e->Category = EntityCategory::UnitOrBuilding;
    e->Group = squad;
    e->EventFrame = kNoEventFrame;
    Matrix4 m;
    MatrixIdentity(m);
    m.m[12] = x;
    m.m[13] = y;
    m.m[14] = TheEarth != nullptr ? TheEarth->HeightAt(x, y) : 0.0f;
    e->Transform = m;
    EXPECT_TRUE(EnterEntity(e));
    return e;
  }
  // A soldier of the squad that walks to the point at the speed.
  Entity* Walker(float x, float y, uint32_t squad, const Vec3& to, float speed = 200.0f) {
    Entity* e = Place(EntityKind::Unit, x, y, squad);
    e->UnitClass = 1;
    e->Speed = speed;
    e->ArrivalDistance = 5.0f;
    e->Points[0] = to;
    e->TargetKind = TargetKind::ToPoint;
    e->MovementMode = MovementMode::Walk;
    e->WalkOver = NoteWalkOver;
    return e;
  }
  // Ticks of the update with the step, the game time advancing as in a tick.
  void Update(int32_t ticks, float step = 0.006f) {
    for (int32_t i = 0; i < ticks; ++i) {
      UpdateEntities(step);
      GameTime += step;
    }
  }
  // Updates until the condition holds (checked before each); false after maxTicks.
  bool UpdateUntil(const std::function<bool()>& condition, int32_t maxTicks, float step = 0.006f) {
    for (int32_t i = 0; i < maxTicks; ++i) {
      if (condition()) return true;
      Update(1, step);
    }
    return condition();
  }
  static float GroundDistance(const Entity* e, const Vec3& p) {
    const Vec3 at = EntityPosition(*e);
    return std::hypot(at.x - p.x, at.y - p.y);
  }
};

}  // namespace mission_test
