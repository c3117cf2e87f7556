// Missions of a real mission library (build/testgame/maps/<mission>.so)
// played on the game's own host as the mission loop plays them
// (Game::RenderFrame, then Game::Tick) on the recording render. The mission
// file is generated: a flat 2,000-unit map, and its entities made and saved by
// the library's own programs (tools/world/ProgramObjects.h): the 40 squad
// controllers first (ids 0 to 39), then what the test lists. The on-screen
// messages the programs show are kept as they come (MessageLog), so a run is
// checked on every line however quickly the list moves on.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SimulationFixture.h"
#include "platform/random.h"
#include "tests/support/MissionDriver.h"
#include "tools/world/ProgramObjects.h"

namespace mission_test {

inline constexpr float kMapSize = 2000.0f;
inline constexpr float kSavedGameTime = 10.0f;  // past every program's first pause

// An entity of a program in a squad at a place, standing where it was put.
inline tools::ProgramEntity Placed(const char* program, uint32_t squad, float x, float y, float angle = 0.0f) {
  tools::ProgramEntity e;
  e.program = program;
  e.before = [=](Entity& r) {
    r.Group = squad;
    r.Transform = Facing(x, y, angle);
  };
  e.after = [=](Entity& r, const std::vector<uint32_t>&) {
    r.Group = squad;
    r.Transform = Facing(x, y, angle);
    r.Points[0] = EntityPosition(r);
  };
  return e;
}

// The 40 squad controllers as the mission editor saves them.
inline std::vector<tools::ProgramEntity> Controllers() {
  std::vector<tools::ProgramEntity> list;
  for (int32_t g = 0; g < kSquadCount; ++g) {
    tools::ProgramEntity e;
    e.program = kSquadControllerProgram;
    e.before = [g](Entity& r) { r.UnitClass = g; };
    list.push_back(std::move(e));
  }
  return list;
}

// Every line the running mission shows, in order: the lines that came since
// the last look are those after the ones still shown from then (lines leave
// the list only at its front).
class MessageLog {
 public:
  void Look(const Game& game) {
    std::vector<std::string> now;
    for (int32_t k = 0; k < game.messageCount; ++k) now.emplace_back(game.messageLines[k]);
    size_t kept = std::min(shown_.size(), now.size());
    while (kept > 0 && !std::equal(shown_.end() - static_cast<std::ptrdiff_t>(kept), shown_.end(), now.begin())) --kept;
    lines_.insert(lines_.end(), now.begin() + static_cast<std::ptrdiff_t>(kept), now.end());
    shown_ = std::move(now);
  }
  const std::vector<std::string>& Lines() const { return lines_; }
  int32_t Count(const std::string& line) const {
    return static_cast<int32_t>(std::count(lines_.begin(), lines_.end(), line));
  }
  std::string All() const {
    std::string text;
    for (const std::string& l : lines_) text += l + "\n";
    return text;
  }

 private:
  std::vector<std::string> shown_, lines_;
};

class LibraryMissionTest : public SimulationTest {
 protected:
  void SetUp() override {
    SimulationTest::SetUp();
    platform::Rand15Restart();  // the same run whatever ran before
    Exit = 0;
    recording_render::SetResult("gfxSeenByCamera", 1);  // the camera sees the whole map
  }
  void TearDown() override {
    EndGame();
    driver_.reset();
    Exit = 0;
    SimulationTest::TearDown();
  }

  // The mission's library in the game folder under its own name.
  void UseMission(const char* mission) {
    std::strncpy(MissionName, mission, kMissionNameSize - 1);
    const std::string file = std::string(mission) + ".so";
    std::filesystem::copy_file(std::string(OSTREL_TEST_GAME_DIR) + "/maps/" + file, folder_ / ("maps/" + file),
                               std::filesystem::copy_options::overwrite_existing);
  }
  std::string LibraryPath() const { return std::string("maps/") + MissionName + ".dll"; }

  // The mission file with the controllers and then the entities listed, the
  // move tree blocked in the rectangles given, started on the driver's clock,
  // and one pass; ids_[i] is the id of the entity listed at i.
  void Start(const std::vector<tools::ProgramEntity>& entities, std::vector<tools::BlockedRect> blocked = {}) {
    std::vector<tools::ProgramEntity> all = Controllers();
    all.insert(all.end(), entities.begin(), entities.end());
    std::string error;
    const auto objects = tools::MakeProgramObjects(LibraryPath().c_str(), kSavedGameTime, all, error);
    ASSERT_TRUE(objects.has_value()) << error;
    ids_.assign(objects->ids.begin() + kSquadCount, objects->ids.end());
    tools::MissionFileWriter file;
    file.Chunk(ChunkId::Mesh, MeshBody(50, kMapSize / 50.0f));
    file.Chunk(ChunkId::Tiles, TilesBody());
    file.Chunk(ChunkId::Objects, objects->body);
    file.Chunk(ChunkId::Camera, tools::CameraBody(tools::CameraAt(kMapSize / 2, kMapSize / 2, 450.0f)));
    file.Chunk(ChunkId::MoveTree, tools::BuildMoveTreeBody(kMapSize, kMapSize, 6, tools::BlockedRects(std::move(blocked))));
    ASSERT_TRUE(file.Save(folder_ / ("maps/" + std::string(MissionName) + ".map")));
    driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
    ASSERT_TRUE(StartGame()) << log_.All();
    game().Resume();
    Pass();
  }
  // One pass, the new messages kept.
  void Pass() {
    driver_->Pass();
    messages_.Look(game());
  }
  bool RunUntil(const std::function<bool()>& condition, int maxPasses) {
    return driver_->RunUntil([&] {
      messages_.Look(game());
      return condition();
    }, maxPasses);
  }

  static Entity* Sign(int32_t squad) { return ObjectById(static_cast<uint32_t>(squad)); }
  std::vector<uint32_t> Members(int32_t squad) {
    std::vector<uint32_t> ids;
    for (int32_t i = 0; i < game().groupLists.Size(squad); ++i)
      ids.push_back(static_cast<uint32_t>(game().groupLists.Member(squad, i)));
    return ids;
  }
  // The controller's own order, as the player's click gives it when the
  // squad is picked by its number (a 0, b the squad).
  static void Attack(int32_t squad, int32_t target, int32_t code) {
    Entity* sign = Sign(squad);
    ASSERT_NE(sign, nullptr);
    ASSERT_NE(sign->Command, nullptr);
    sign->Command(sign, code, 0, reinterpret_cast<intptr_t>(&target));
  }

  std::unique_ptr<mission_driver::MissionDriver> driver_;
  MessageLog messages_;
  std::vector<uint32_t> ids_;
};

// The missions of map18's library.
class Map18MissionTest : public LibraryMissionTest {
 protected:
  void SetUp() override {
    LibraryMissionTest::SetUp();
    UseMission("1813_5");
  }
};

}  // namespace mission_test
