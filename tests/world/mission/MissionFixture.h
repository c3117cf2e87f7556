// Helpers of the host and mission tests: a game folder holding the test
// mission library as maps/<mission>.so and the mission file a test writes,
// a game object over the recording render, captured log lines, and the
// saved states of the test library's programs.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/input/Input.h"
#include "core/input/Mouse.h"
#include "core/services/Memory.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "tests/DataMgr/ArchiveTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tests/support/testmission/TestMission.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/texture/TextureWriter.h"
#include "tools/world/ModelWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"
#include "world/MapLibraryHost.h"

namespace mission_test {

using LogCapture = GameLogCapture;
namespace tm = testmission;

inline constexpr const char* kMission = "1900_1";
inline constexpr const char* kLibraryPath = "maps/1900_1.dll";
inline constexpr const char* kMapPath = "maps/1900_1.map";

// A Mesh body through the terrain writer: cells x cells cells of the given
// size, each vertex at height(x, y) of its world position.
inline std::vector<uint8_t> MeshBody(int32_t cells, float cellSize,
                                     const std::function<float(float, float)>& height = nullptr) {
  tools::TerrainSpec spec = tools::FlatTerrain(cells, cellSize, 0.0f);
  if (height) spec.height = [=](int32_t i, int32_t j) { return height(i * cellSize, j * cellSize); };
  Earth earth;
  if (!tools::MakeTerrain(earth, spec)) return {};
  return tools::MeshBody(earth);
}

inline std::vector<uint8_t> TilesBody() {
  Earth earth;
  return tools::TilesBody(earth);
}

// A model file of one collision box (model space), on its coarsest level.
inline std::vector<uint8_t> BoxModel(const Vec3& low, const Vec3& high) {
  tools::ModelSpec spec;
  spec.levels.resize(kModelLevels);
  spec.levels[1].present = spec.levels[2].present = false;
  tools::FrameSpec frame;
  frame.boxes.push_back(tools::BoxMatrix(low, high));
  spec.levels[0].records.push_back(frame);
  return tools::WriteModel(spec);
}

// A mission's water picture: a 256 x 256 palette texture of grey stripes.
inline std::vector<uint8_t> WaterPicture() {
  std::vector<uint8_t> indices(256 * 256);
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = static_cast<uint8_t>(i % 97);
  tools::Palette palette{};
  for (int i = 0; i < 256; ++i) palette[i] = static_cast<uint32_t>(i * 0x010101);
  return tools::WritePaletteTexture(256, 256, indices, palette);
}

inline tools::HandlerIndices Indices(std::initializer_list<std::pair<int32_t, int32_t>> slots, int32_t end) {
  tools::HandlerIndices out(kEntityHandlerCount, end);
  for (auto [slot, index] : slots) out[slot] = index;
  return out;
}

// A saved state as the program's Born would have left it.
inline EntityState SavedState(const char* name, uint32_t id, int32_t kind, int32_t category, uint32_t squad,
                              const char* model, float x, float y) {
  EntityState s = tools::EntityAt(name, id, kind, squad, x, y);
  s.Category = category;
  std::strncpy(s.ModelName, model, kEntityNameSize - 1);
  return s;
}

inline EntityState SoldierState(const char* name, uint32_t id, uint32_t squad, float x, float y) {
  EntityState s = SavedState(name, id, EntityKind::Unit, EntityCategory::UnitOrBuilding, squad, tm::kSoldierModel, x, y);
  s.HitPoints = 10;
  s.Speed = tm::kSoldierSpeed;
  return s;
}
inline tools::HandlerIndices SoldierHandlers() {
  using H = tm::SoldierHandler;
  return Indices({{HandlerSlot::Born, H::Born},
                  {HandlerSlot::Load, H::Load},
                  {HandlerSlot::Save, H::Save},
                  {HandlerSlot::Command, H::Command},
                  {HandlerSlot::WalkOver, H::WalkOver},
                  {HandlerSlot::Hurt, H::Hurt}},
                 H::End);
}

inline EntityState ControllerState(uint32_t squad, float x, float y) {
  EntityState s = SavedState(tm::kController, squad, EntityKind::GroupSign, EntityCategory::Controller, squad,
                             tm::kFlagModel, x, y);
  s.UnitClass = static_cast<int32_t>(squad);
  return s;
}
inline tools::HandlerIndices ControllerHandlers() {
  using H = tm::ControllerHandler;
  return Indices({{HandlerSlot::Born, H::Born},
                  {HandlerSlot::Load, H::Load},
                  {HandlerSlot::Save, H::Save},
                  {HandlerSlot::Select, H::Select},
                  {HandlerSlot::Command, H::Command}},
                 H::End);
}

// The test library's trigger, which writes the exit code into Exit at the
// saved time (NextThink) after the mission file's time.
inline EntityState TriggerState(uint32_t id, int32_t exitCode, float at) {
  EntityState trigger{};
  std::strncpy(trigger.ProgramName, tm::kTrigger, kEntityNameSize - 1);
  trigger.Id = id;
  trigger.Kind = EntityKind::Unit;
  trigger.UnitClass = 34;
  trigger.Group = 30;
  trigger.DrawFlags = kDrawHidden;
  trigger.NextThink = at;
  SetEntityField<int32_t>(trigger, tm::kTriggerExitCodeOffset, exitCode);
  return trigger;
}
inline tools::HandlerIndices TriggerHandlers() {
  using T = tm::TriggerHandler;
  return Indices({{HandlerSlot::Born, T::Born}, {HandlerSlot::Load, T::Load}, {HandlerSlot::Save, T::Save},
                  {HandlerSlot::Think, T::Think}},
                 T::End);
}

inline int32_t BornCount(const Entity* e) { return EntityField<int32_t>(*e, tm::kBornCountOffset); }

// A game folder with the test library, the mission name set, the recording
// render in place, and the memory counters checked when the test ends.
class MissionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recording_render::Install();
    std::strncpy(MissionName, kMission, kMissionNameSize - 1);
    std::filesystem::create_directories(folder_ / "maps");
    InstallLibrary(TEST_MISSION_LIBRARY);
    bytes_ = CurrentBytes;
    blocks_ = CurrentBlocks;
  }
  void TearDown() override {
    EndGame();
    EXPECT_EQ(CurrentBlocks, blocks_) << "blocks left allocated";
    EXPECT_EQ(CurrentBytes, bytes_) << "bytes left allocated";
    recording_render::Uninstall();
    MissionName[0] = 0;
  }

  void InstallLibrary(const std::string& built) {
    std::filesystem::copy_file(built, folder_ / "maps/1900_1.so", std::filesystem::copy_options::overwrite_existing);
  }
  void WriteMap(const tools::MissionFileWriter& writer) { ASSERT_TRUE(writer.Save(folder_ / "maps/1900_1.map")); }

  // A game object, its library loaded and its world reset, as the mission
  // start leaves them before the mission file is read.
  void OpenHost() {
    NewGame();
    ASSERT_TRUE(MapLibraryHost::Load(kLibraryPath));
    ResetWorld();
    TheEarth = new Earth();
  }
  void NewGame() {
    EndGame();
    CurrentGame = new Game();
  }
  // A whole mission start on the map the test wrote.
  bool StartGame() {
    NewGame();
    return CurrentGame->StartMission();
  }
  void EndGame() {
    delete CurrentGame;
    CurrentGame = nullptr;
  }
  Game& game() { return *CurrentGame; }

  // An input handler with no key down, an 800 x 600 screen and the mouse in
  // its middle, as the camera keys read them.
  void StartInput() {
    TheInput = new iohandler(nullptr);
    ScreenWidth = 800.0f;
    ScreenHeight = 600.0f;
    MouseX = 400;
    MouseY = 300;
    KeyboardScrollSpeed = kDefaultKeyboardScrollSpeed;
  }
  void StopInput() {
    delete TheInput;
    TheInput = nullptr;
  }

  // Creates an entity of a program at a place, as a library would.
  Entity* Spawn(const char* program, float x = 100.0f, float y = 100.0f, uint32_t squad = 20) {
    Entity* record = AllocateRecord();
    SetEntityPosition(*record, Vec3(x, y, 0.0f));
    record->Group = squad;
    Entity* made = CreateObject(program, record);
    if (made == nullptr) MemFree(record);
    return made;
  }

  archive_test::GameFolder folder_;
  LogCapture log_;
  int32_t bytes_ = 0, blocks_ = 0;
};

}  // namespace mission_test
