// A mission of 2,000 entities on a 4,000-unit map, with the test mission
// library, on the recording render: the whole mission start (library,
// terrain, mission file, entities, navigation grid, first camera update) and
// its end; a camera update with its visible-cell pass. Each prints its time
// as a multiple of a peer beside it: reading the mission file's bytes and
// copying 2,000 records for the start, the terrain's draw-list rebuild alone
// for the camera.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "core/shell/Game.h"
#include "core/shell/ShellValues.h"
#include "platform/files.h"
#include "tests/support/RecordingEntryPoints.h"
#include "tests/support/testmission/TestMission.h"
#include "tools/world/MissionFileWriter.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Camera.h"
#include "world/Earth.h"
#include "world/MapFile.h"
#include "world/MapLibraryHost.h"

namespace {

namespace tm = testmission;
using Clock = std::chrono::steady_clock;

// The first kSquadCount of these are group signs and the rest are soldiers, so the total loaded
// can be checked against this one number.
constexpr int32_t kEntities = 2000;
constexpr int32_t kCells = 100;
constexpr float kCellSize = 40.0f;  // 4,000 units a side

void Quiet(const char*) {}

// Rolling ground, through the terrain writer.
std::vector<uint8_t> MeshBody() {
  tools::TerrainSpec spec = tools::FlatTerrain(kCells, kCellSize, 0.0f);
  // Two waves added together: the columns give up to 20 units and the rows up to 15, so heights
  // stay within 35 of zero. At i 0 and j 0 the height is 15.
  spec.height = [](int32_t i, int32_t j) { return static_cast<float>(20.0 * std::sin(i * 0.2) + 15.0 * std::cos(j * 0.15)); };
  Earth earth;
  tools::MakeTerrain(earth, spec);
  return tools::MeshBody(earth);
}

EntityState Record(const char* name, uint32_t id, int32_t kind, uint32_t squad, float x, float y) {
  EntityState s = tools::EntityAt(name, id, kind, squad, x, y);
  // A group sign carries its squad's number in UnitClass; a record of another kind gets 1.
  s.UnitClass = kind == EntityKind::GroupSign ? static_cast<int32_t>(squad) : 1;
  return s;
}

// A folder holding the test library and the mission file; the game folder
// while it lives.
struct MissionFolder {
  MissionFolder() {
    path = std::filesystem::temp_directory_path() / "ostrel-mission-bench";
    std::filesystem::create_directories(path / "maps");
    // The library, the map file saved below and MissionName share the stem 1900_1. Overwriting
    // lets a run start on a folder that an interrupted one left behind, where a plain copy would
    // throw.
    std::filesystem::copy_file(TEST_MISSION_LIBRARY, path / "maps/1900_1.so",
                               std::filesystem::copy_options::overwrite_existing);
    tools::ObjectsWriter objects(0.0f);
    tools::HandlerIndices controller(kEntityHandlerCount, tm::ControllerHandler::End);
    controller[HandlerSlot::Born] = tm::ControllerHandler::Born;
    tools::HandlerIndices soldier(kEntityHandlerCount, tm::SoldierHandler::End);
    soldier[HandlerSlot::Command] = tm::SoldierHandler::Command;
    for (uint32_t g = 0; g < kSquadCount; ++g) {
      objects.Entity(tm::kController, Record(tm::kController, g, EntityKind::GroupSign, g, 200.0f + 90 * g, 300.0f),
                     controller);
    }
    // Ids carry on from those of the group signs, so none repeats. Soldiers stand 60 to a row, 60
    // units apart, with 110 between rows: number 1999 falls in column 19 of row 33, at x 1240 and
    // y 3730, still on the map.
    for (uint32_t i = kSquadCount; i < kEntities; ++i) {
      objects.Entity(tm::kSoldier,
                     Record(tm::kSoldier, i, EntityKind::Unit, i % kSquadCount, 100.0f + (i % 60) * 60, 100.0f + (i / 60) * 110),
                     soldier);
    }
    tools::MissionFileWriter file;
    file.Chunk(ChunkId::Mesh, MeshBody());
    file.Chunk(ChunkId::Tiles, std::vector<uint8_t>(kTilesBodyBytes, 0));
    file.Chunk(ChunkId::Objects, objects.Body());
    file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(2000.0f, 2000.0f, 450.0f)));
    file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(4000.0f, 4000.0f, 5,
                                                           tools::BlockedRects({{1800, 1800, 2200, 2300}})));
    file.Save((path / "maps/1900_1.map").string());
    platform::SetGameFolder(path.string());
    std::strcpy(MissionName, "1900_1");
    recording_render::Install();
    LogConsoleHook = Quiet;
  }
  // Both benchmarks delete CurrentGame before their folder leaves scope, so the render and the
  // files outlast the game. The error_code form of remove_all reports a file system error instead
  // of throwing it out of a destructor.
  ~MissionFolder() {
    LogConsoleHook = nullptr;
    recording_render::Uninstall();
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The peer: the file's bytes read and 2,000 records copied out of them.
void ReadAndCopy(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  std::vector<uint8_t> records(static_cast<size_t>(kEntities) * kEntityRecordBytes);
  // The share of each record is capped by the file's size, so the last copy ends inside the bytes
  // read: a file of 1,000,000 bytes allows at most 500 a record.
  const size_t each = std::min<size_t>(kEntitySavedBytes, bytes.size() / kEntities);
  for (int32_t i = 0; i < kEntities; ++i) std::memcpy(&records[i * kEntityRecordBytes], &bytes[i * each], each);
  benchmark::DoNotOptimize(records.data());
}

void BM_MissionStartAndEnd(benchmark::State& state) {
  MissionFolder folder;
  double subject = 0.0, peer = 0.0;
  for (auto _ : state) {
    const auto a = Clock::now();
    CurrentGame = new Game();
    if (!CurrentGame->StartMission()) state.SkipWithError("the mission did not start");
    // Read while the mission is still loaded; the comparison waits until the timing is paused.
    const int32_t entities = EntityTable.count;
    delete CurrentGame;
    CurrentGame = nullptr;
    const auto b = Clock::now();
    // The benchmark's own clock stops here, so the peer adds nothing to the reported time. Its
    // share is measured by hand from b on.
    state.PauseTiming();
    ReadAndCopy(folder.path / "maps/1900_1.map");
    peer += Seconds(Clock::now() - b);
    subject += Seconds(b - a);
    recording_render::ClearCalls();
    if (entities != kEntities) state.SkipWithError("not every entity was loaded");
    state.ResumeTiming();
  }
  state.counters["x_peer"] = subject / peer;
  state.SetItemsProcessed(state.iterations() * kEntities);
}

void BM_CameraUpdate(benchmark::State& state) {
  MissionFolder folder;
  CurrentGame = new Game();
  CurrentGame->StartMission();
  Game& game = *CurrentGame;
  double subject = 0.0, peer = 0.0;
  float angle = 0.01f;
  int64_t n = 0;
  for (auto _ : state) {
    const auto a = Clock::now();
    Camera::Rotate(angle);
    game.CameraPoint.x += angle * 100.0f;
    Camera::Update();
    const auto b = Clock::now();
    state.PauseTiming();
    TheEarth->Build();
    peer += Seconds(Clock::now() - b);
    subject += Seconds(b - a);
    // The sign flips on each pass: one turns the camera by 0.01 and moves it 1 unit along x, the
    // next applies the opposite, so the view does not drift off the map however many passes run.
    angle = -angle;
    // Dropping the recorded calls every 256 passes bounds how many pile up, and the paused clock
    // leaves the clearing out.
    if (++n % 256 == 0) recording_render::ClearCalls();
    state.ResumeTiming();
  }
  delete CurrentGame;
  CurrentGame = nullptr;
  state.counters["x_peer"] = subject / peer;
}

BENCHMARK(BM_MissionStartAndEnd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
