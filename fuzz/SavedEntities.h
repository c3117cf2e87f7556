// The seeds of the mission targets: Objects chunk bodies made and saved by
// the linked mission library's own programs.
#pragma once

#include <string>
#include <vector>

#include "fuzz/MissionWorld.h"
#include "tools/world/ProgramObjects.h"
#include "world/MapFile.h"

namespace fuzz {

inline constexpr const char* kSavedPrograms[] = {"trooperf", "troopera", "Tree", "Building", "mtrigger", "mighty_horse"};

// The programs in a row at y 300 in squad 16, after the 40 squad
// controllers when asked for.
inline std::vector<uint8_t> ObjectsBody(bool withControllers) {
  std::vector<tools::ProgramEntity> list;
  for (int32_t squad = 0; withControllers && squad < kSquadCount; ++squad)
    list.push_back({kSquadControllerProgram, [squad](Entity& e) { e.UnitClass = squad; }, nullptr, {}});
  float x = 200.0f;
  for (const char* program : kSavedPrograms) {
    list.push_back({program, [x](Entity& e) {
                      SetEntityPosition(e, Vec3(x, 300.0f, 0.0f));
                      e.Group = 16;
                    },
                    nullptr, {}});
    x += 40.0f;
  }
  MakeGame();
  delete TheEarth;
  TheEarth = new Earth();
  std::string error;
  const auto made = tools::MakeProgramObjects(fakehost::LinkedLibrary(), 12.5f, list, error);
  CloseWorld();
  return made ? made->body : std::vector<uint8_t>{};
}

}  // namespace fuzz
