// The seeds of the mission targets: Objects chunk bodies made and saved by
// a linked mission library's own programs.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/MissionWorld.h"
#include "tools/world/BattleWriter.h"
#include "tools/world/ProgramObjects.h"
#include "world/MapFile.h"

namespace fuzz {

// A seed that cannot be made is a fault of the writers, never an empty seed.
[[noreturn]] inline void RefuseSeed(const char* what, const std::string& error) {
  std::fprintf(stderr, "%s: %s\n", what, error.c_str());
  std::abort();
}

// One entity of each program of the library but the squad controller, in a
// row at y 300 in squad 16, after the 40 squad controllers when asked for.
inline std::vector<uint8_t> ObjectsBody(const LinkedMission& mission, bool withControllers) {
  std::string error;
  MakeGame();
  const std::vector<std::string> programs = tools::LibraryPrograms(mission.exports, error);
  if (programs.empty()) RefuseSeed(mission.name, error);
  std::vector<tools::ProgramEntity> list;
  for (int32_t squad = 0; withControllers && squad < kSquadCount; ++squad)
    list.push_back({kSquadControllerProgram, [squad](Entity& e) { e.UnitClass = squad; }, nullptr, {}});
  float x = 200.0f;
  for (const std::string& program : programs) {
    if (program == kSquadControllerProgram) continue;
    list.push_back({program, [x](Entity& e) {
                      SetEntityPosition(e, Vec3(x, 300.0f, 0.0f));
                      e.Group = 16;
                    },
                    nullptr, {}});
    x += 40.0f;
  }
  delete TheEarth;
  TheEarth = new Earth();
  const auto made = tools::MakeProgramObjects(mission.exports, 12.5f, list, error);
  CloseWorld();
  if (!made) RefuseSeed(mission.name, error);
  return made->body;
}

// The input of a mission target: the byte that chooses the mission, then the bytes.
inline std::string ForMission(size_t index, const std::vector<uint8_t>& bytes) {
  return MissionChoice(index) + std::string(bytes.begin(), bytes.end());
}

}  // namespace fuzz
