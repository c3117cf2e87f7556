// Writer of whole battles: a mission file (terrain, tiles, the entities,
// camera, move tree) from a battle told as data. The entities are made and
// saved by the mission library's own programs (ProgramObjects.h): the 40
// squad controllers first (ids 0 to 39), then the squads in the order given
// (foot soldiers; horses each followed by its rider, saved attached to it;
// guns each followed by its crew; wagons; any single-program figures), then
// the scenery, then the triggers. The terrain comes from TerrainWriter, and
// the move tree blocks water, the map's edge and the given rectangles
// (buildings, woods). Everything is deterministic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "maplib/ProgInfo.h"
#include "tools/world/MoveTreeWriter.h"
#include "tools/world/TerrainWriter.h"
#include "world/Camera.h"

namespace tools {

enum class SquadKind {
  Foot,       // one program a member: infantry, civilians, officers
  Cavalry,    // horse and rider pairs (program the rider, mount the horse)
  Artillery,  // guns (program) with their crews (crew, crewPerGun of them)
  Wagons,     // supply wagons, each making its own horse
};

enum class Formation {
  Line,    // two ranks across the facing
  Column,  // four abreast along the facing
  Block,   // a square as wide as deep
};

inline constexpr int32_t kBornCoat = -1, kEveryCoat = -2;
inline constexpr int32_t kHorseCoatCount = 3;

struct BattleSquad {
  int32_t squad = 0;  // 0 to 14 the player's, 15 to 29 the opponent's
  SquadKind kind = SquadKind::Foot;
  std::string program;  // the member's (the rider's, the gun's)
  std::string mount;    // Cavalry: the horse's program
  std::string crew;     // Artillery: the crew's program
  int32_t count = 0;    // members (pairs, guns, wagons)
  int32_t crewPerGun = 4;
  float x = 0.0f, y = 0.0f;  // the middle of its front
  float facing = 0.0f;       // radians from +x
  Formation formation = Formation::Line;
  // Cavalry: the coat every horse of the squad wears (0 bay, 1 black, 2
  // grey: the three coats of the horses' model list), kEveryCoat for the
  // three by turns, kBornCoat to leave each horse the coat its Born picks
  // at random.
  int32_t horseCoat = kBornCoat;
};

// An infantry squad already on the march to attack a squad of the other side
// when the battle opens: every member is engaged with its man of it (its own
// index, the last man past the end, the crew's first for a gun's leader) and
// walks on him from the first tick, while its controller watches as usual
// and takes up the fight when it sees the enemy.
struct BattleAttack {
  int32_t squad = 0, attacked = 0;
};

// Scenery and other placed single entities (Tree, Building, Stuff, Ambient):
// subKind becomes the unit class, which picks the model or sound.
struct BattleProp {
  std::string program;
  int32_t subKind = 0;
  float x = 0.0f, y = 0.0f, facing = 0.0f;
};

// A trigger entity in its squad (the master trigger in 30, triggerN in 30 + N),
// and what its record keeps beyond the program's set-up: a TargetPoint
// (+341) and a SecondPoint (+353), the index of the Think routine stored
// for it (-1: the one the set-up installs, if any), and how long after the
// mission starts its first Think is due (unset: when the set-up makes it
// due; a trigger of the armed form, which has no think time, at once).
struct BattleTrigger {
  std::string program;
  int32_t squad = 30;
  float x = 0.0f, y = 0.0f;
  std::optional<Vec3> targetPoint, secondPoint;
  int32_t thinkIndex = -1;
  std::optional<float> thinkAfter;
};
// A trigger at a place, keeping what its set-up gives it.
inline BattleTrigger TriggerAt(std::string program, int32_t squad, float x, float y) {
  BattleTrigger t;
  t.program = std::move(program);
  t.squad = squad;
  t.x = x;
  t.y = y;
  return t;
}

struct BattleSpec {
  std::string library;  // the game-folder name of the library, "maps/<mission>.dll"
  // A library linked into the program, used in place of library (the fuzz
  // targets' seeds, where none can be loaded).
  const MissionLibraryExports* linked = nullptr;
  float gameTime = 10.0f;  // the saved game time, past every program's first pause
  TerrainSpec terrain;
  CameraChunk camera{};
  std::vector<BlockedRect> blocked;  // besides the water
  int32_t moveTreeDepth = 7;
  std::vector<BattleSquad> squads;
  std::vector<BattleAttack> attacks;
  std::vector<BattleProp> props;
  std::vector<BattleTrigger> triggers;
  // Squads the player does not command (listed, from commandedBound to 29:
  // allies and the opponent's) whose controllers are stored under command
  // (OrderState 1), as such a squad comes back from panic: in a fight it
  // holds on to an enemy squad that flees until none of it is left, where a
  // squad in the set-up's state (0) lets him go. What a library's Load does
  // with the stored state is its own (most set 1 for every opponent's squad;
  // map07 and map19 keep it).
  std::vector<int32_t> underCommand;
  // The player commands the squads below it; those from it to 14 are allies.
  int32_t commandedBound = 15;
};

// What a written battle holds, entry by entry after the 40 controllers.
struct BattleEntry {
  std::string program;
  int32_t squad = -1;  // -1 for scenery
};

struct BattleFile {
  std::vector<uint8_t> bytes;        // the whole mission file
  std::vector<BattleEntry> entries;  // the list after the controllers, in id order
  std::vector<uint32_t> ids;         // the id of each entry
};

// An upright transform at a point, facing the angle (radians from +x).
Matrix4 Facing(float x, float y, float z, float angle);

// The places of a formation's members, front middle at (x, y) facing the
// angle, members spacing apart.
struct FormationPlace {
  float x, y;
};
std::vector<FormationPlace> FormationPlaces(Formation formation, int32_t count, float x, float y, float facing,
                                            float spacing);
// Where the squad's first member stands, the leader its flag flies over
// when the battle opens.
FormationPlace LeaderPlace(const BattleSquad& squad);

// The mission file of the battle; nullopt with the reason in error when the
// terrain is refused, an entity (a squad's member, a rider's horse, a gun's
// crew, scenery, a trigger) would stand on a water cell, the library does not load or lacks a listed program,
// a squad is out of range or lacks its horses' or crew's program, a squad's
// attack is not an infantry squad's on a listed squad of the other side, or the
// battle has more records than the host's entity table holds. Uses the host's world like MakeProgramObjects.
std::optional<BattleFile> WriteBattle(const BattleSpec& spec, std::string& error);
// The same written to path; false (no file made) on any failure.
bool SaveBattle(const BattleSpec& spec, const std::string& path, std::string& error);

// The program names of the library (its table order); empty with the reason
// in error when it does not load. Uses the host like MakeProgramObjects.
std::vector<std::string> LibraryPrograms(const char* libraryPath, std::string& error);
// The same of a library linked into the program.
std::vector<std::string> LibraryPrograms(const MissionLibraryExports& linked, std::string& error);

}  // namespace tools
