// The shared kit of the demo's battle descriptions (tools/content/battles/,
// one file per mission): a battle is told as data, the way a mission is
// described to a player: the landscape (gentle rolling ground, heights,
// rivers with their bridges and fords, roads, woods, villages), every squad
// with its number, make, place, facing, formation and regiment name, every
// trigger in its squad at its point with what the mission file stores for
// it, and any further scenery. BuildBattle turns a description into the
// writer's BattleSpec: the terrain (water only in the rivers' beds, dry
// decks where they are crossed, a bridge's model over each bridge's deck), the houses blocked for walking, the master
// trigger in squad 30, the start camera looking over the player's army
// towards the opponent. SquadsOf answers, without any library, which squads
// a mission has (number, arm, name, side) for the unit panel.
// Everything is deterministic: the same description, the same bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tools/world/BattleWriter.h"
#include "tools/world/ModelWriter.h"

namespace tools::content {

// The demo battlefields: 64 by 64 cells of 40 units.
inline constexpr int32_t kBattleCells = 64;
inline constexpr float kBattleCellSize = 40.0f;
inline constexpr float kBattleMapSize = kBattleCells * kBattleCellSize;
// The Building kind of a bridge (the list's last model, "builds\build_26.mdl"),
// which no house takes.
inline constexpr int32_t kBridgeKind = 38;
// The player's squads are 0 to 14 unless a mission narrows them (allies
// from its bound to 14); the opponent's are 15 to 29, the mission's 30 to 39.
inline constexpr int32_t kSharedOwnSideBound = 15;
inline constexpr int32_t kFirstOpponentSquad = 15;
inline constexpr int32_t kFirstMissionSquad = 30;
inline constexpr int32_t kMasterTriggerSquad = 30;
// The start camera's height above the ground (the camera code tilts the
// view the more the lower it flies).
inline constexpr float kStartCameraHeight = 300.0f;

struct Point {
  float x = 0.0f, y = 0.0f;
};

// What a squad is to the unit panel.
enum class Arm { Infantry, Cavalry, Artillery, Wagons, Other };
enum class Side { Player, Ally, Opponent };

// What a squad is made of.
struct Troop {
  SquadKind kind = SquadKind::Foot;
  std::string program;  // the member's (the rider's, the gun's)
  std::string second;   // the horse of a rider, the crew of a gun
  int32_t count = 0;    // men, pairs, guns or wagons
  Arm arm = Arm::Infantry;
};
// One gun to a squad: every crew member reports its death to the squad's
// first gun, so a second gun never learns it has lost its crew and stands
// for good once the men about it have fallen, a squad that can be neither
// destroyed nor counted out.
inline constexpr int32_t kFootCompany = 12, kCavalryTroop = 6, kBattery = 1, kCivilians = 10;
Troop Foot(const char* program, int32_t men = kFootCompany);
Troop Civilians(const char* program, int32_t people = kCivilians);
// A lone figure: an officer, a commander.
Troop Figure(const char* program);
Troop Riders(const char* rider, const char* horse, int32_t pairs = kCavalryTroop);
Troop Guns(int32_t guns = kBattery);
Troop Wagons(int32_t wagons);

// East is +x, north +y; facings in radians from +x.
inline constexpr float kEast = 0.0f, kNorth = 1.5707963f, kWest = 3.1415927f, kSouth = -1.5707963f;

struct Squad {
  int32_t number = 0;
  Troop troop;
  Point at;  // the middle of its front
  float facing = kEast;
  Formation formation = Formation::Line;
  const char* name = "";  // the regiment, in Russian, for the unit panel
};

// A foot squad already marching on a squad of the other side to attack it
// when the battle opens.
struct Attack {
  int32_t squad = 0, attacked = 0;
};

// A trigger entity, first member of its squad (31 to 39 for triggerN as
// a rule) at its point; what the mission file stores beyond the set-up:
// a TargetPoint and a SecondPoint, a Think index into the trigger's row
// (-1: as the set-up leaves it), and the game seconds after the start at
// which that Think is first due (unset: as the set-up has it, or at once).
struct TriggerPlace {
  std::string program;
  int32_t squad = 31;
  Point at;
  std::optional<Point> targetPoint, secondPoint;
  int32_t thinkIndex = -1;
  std::optional<float> thinkAfter;
};
TriggerPlace Trigger(const char* program, int32_t squad, Point at);

// A height: a round hill of the given top above the rolling ground.
struct Hill {
  Point at;
  float radius = 300.0f, height = 40.0f;
};
// A place where a river is crossed: a bridge's deck or a ford's bar, dry
// ground across the bed, halfWidth along the river each side of the point.
struct Crossing {
  Point at;
  float halfWidth = 60.0f;
  bool bridge = true;
};
// A river along its course, water in its bed, banks sloping out.
struct River {
  std::vector<Point> course;
  float halfWidth = 55.0f;
  std::vector<Crossing> crossings;
};
struct Road {
  std::vector<Point> course;
};
struct Wood {
  Point at;
  float radius = 200.0f;
  int32_t trees = 24;
};
// Houses about a middle, blocked for walking.
struct Village {
  Point at;
  int32_t houses = 6;
  float spread = 110.0f;
};

struct Battle {
  std::string folder;  // "map01"
  int32_t seed = 1;    // what varies from map to map: the rolling ground, the house kinds
  float rolling = 14.0f;
  int32_t ownSideBound = kSharedOwnSideBound;
  std::vector<Hill> heights;
  std::vector<River> rivers;
  std::vector<Road> roads;
  std::vector<Wood> woods;
  std::vector<Village> villages;
  std::vector<Squad> squads;
  std::vector<Attack> attacks;         // under way at the start (none as a rule)
  std::vector<TriggerPlace> triggers;  // triggerN; the master trigger is added
  std::vector<BattleProp> props;       // further scenery
  bool ambient = true;                 // the field's sound (every library but map08 has it)
  // Allies' and opponent's squads whose controllers the mission file stores
  // under command (BattleSpec::underCommand): none as a rule.
  std::vector<int32_t> underCommand;
};

// The writer's battle of a description, for the library (a game-folder
// name, "maps/<mission>.dll").
BattleSpec BuildBattle(const Battle& battle, const std::string& library);

// The start camera over the army's middle (the view's middle is the ground
// there), facing toward the point (the opponent's middle); ground gives the
// height under a point.
CameraChunk CameraOver(Point army, Point toward, const std::function<float(Point)>& ground);

// The ground of a description alone (for a look at it, and for the tests).
TerrainSpec BattleGround(const Battle& battle);

// The bridge of the battle's crossings: spanning the widest river bed into
// both banks, walked on as wide as the widest crossing's dry ground (the
// cell of ground its terrain dries beyond the crossing's half width
// included), planked over all of it; nullopt for a battle
// without a bridge.
std::optional<BridgeSize> BridgeOf(const Battle& battle);

struct SquadInfo {
  int32_t number = 0;
  Arm arm = Arm::Infantry;
  std::string name;
  Side side = Side::Player;
  std::string program;  // the members' (the rider's, the gun's): its army dresses the squad
};
// The squads of a description in number order.
std::vector<SquadInfo> SquadsOf(const Battle& battle);

// The description of a mission folder; nullopt for a folder that has none.
std::optional<Battle> DescribedBattle(const std::string& folder);

}  // namespace tools::content
