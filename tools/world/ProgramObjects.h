// The Objects chunk body of a mission made by its own library's programs, as
// the mission editor makes one: the library is loaded into the game's host,
// each entity is created as a program creates one (the caller's fields set on
// the fresh record, the program's init and Born, then the caller's fields set
// after Born), and every entity is then written behind its program name by
// its own Save. The record layout, the handler positions and the program
// fields are therefore exactly those the library reads back, whatever the
// program. Ids are the positions in the list (the 40 squad controllers, when
// listed, come first with ids 0 to 39). It uses the host's world: call it only
// while no mission runs; it unloads the library before it returns.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maplib/ProgInfo.h"
#include "world/Entity.h"

namespace tools {

struct ProgramEntity {
  std::string program;
  // On the zero-filled record before the init (the squad number, the place).
  std::function<void(Entity&)> before;
  // After every entity of the list is created and entered, in list order,
  // with the ids of the whole list (ids[i] that of entry i); the others are
  // found by id through ObjectById.
  std::function<void(Entity&, const std::vector<uint32_t>& ids)> after;
  // Handler slots saved with these indices into the program's handler table
  // (slot, index) in place of what the record holds: a routine the mission
  // file starts the entity in, which no set-up installs.
  std::vector<std::pair<int32_t, int32_t>> storedHandlers;
};

struct ProgramObjects {
  std::vector<uint8_t> body;  // the Objects chunk body
  std::vector<uint32_t> ids;  // the id of each entry of the list
};

// The body at the saved game time and the ids; nullopt, with the reason in error, when the
// library (a game-folder name, "maps/<mission>.dll") does not load or has no
// program of a listed name.
std::optional<ProgramObjects> MakeProgramObjects(const char* libraryPath, float gameTime,
                                                 const std::vector<ProgramEntity>& entities, std::string& error);
// The same with a library linked into the program (MapLibraryHost::Connect),
// where none can be loaded (the fuzz targets' seeds).
std::optional<ProgramObjects> MakeProgramObjects(const MissionLibraryExports& linked, float gameTime,
                                                 const std::vector<ProgramEntity>& entities, std::string& error);

}  // namespace tools
