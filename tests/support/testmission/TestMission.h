// The test mission library: a small mission library built like the real
// ones (seven exports, a version script, its own static state), with the
// programs the host's tests need: the squad controller "GroupSign", a
// soldier that walks where it is told and can be hurt, a trigger that writes
// Exit after a time, scenery that stands still, a mortar that fires balls
// which bounce on the ground and hurt the soldiers they hit, and a few
// programs that exist to provoke the host (one without Load, one that
// destroys itself in its Think). This header is what the tests know of it:
// the program names, the loss rows, the handler-table indices of the saved
// form, and the program fields.
#pragma once

#include <cstddef>
#include <cstdint>

namespace testmission {

// Program names.
inline constexpr const char* kController = "GroupSign";
inline constexpr const char* kSoldier = "soldier";
inline constexpr const char* kTrigger = "trigger";
inline constexpr const char* kHouse = "house";      // a Building with a roof model
inline constexpr const char* kTree = "tree";        // a Tree
inline constexpr const char* kNoLoad = "noload";    // stores Born only
inline constexpr const char* kSelfDestroying = "selfdestroy";  // its Think destroys it, then writes its record
inline constexpr const char* kSpawner = "spawner";  // its Born creates a soldier
inline constexpr const char* kMortar = "mortar";    // its Think fires a ball every kMortarInterval
inline constexpr const char* kBall = "ball";        // a shot in ballistic flight
// Soldiers under other names, with their loss rows; two carry unit-class fix-ups.
inline constexpr const char* kGrenadier = "grenadier";
inline constexpr const char* kCossack = "kazak2";
inline constexpr const char* kHorse = "horse_eger";
inline constexpr const char* kCannon = "cannon";
inline constexpr const char* kWagon = "wagon";
inline constexpr const char* kOfficer = "officer";

// Models the programs list (the host preloads them in this order).
inline constexpr const char* kSoldierModel = "soldier.mdl";
inline constexpr const char* kFlagModel = "flag.mdl";
inline constexpr const char* kHouseModel = "house.mdl";
inline constexpr const char* kTreeModel = "tree.mdl";

// Unit orders a controller sends its soldiers through Command.
inline constexpr int32_t kWalkTo = 1;  // a: address of the Vec3 destination
inline constexpr int32_t kStop = 150;
// The controller's order buttons: Select declares 0 (no targets), 1 (two
// ground points) and 2 (one entity); an order of a button is logged as
// "Squad %d order %d with %d targets\n", a selection as
// "Squad %d selected (%d)\n" with the library's count of selections.
inline constexpr int32_t kOrderButtons = 7;

// The trigger's fields: the code it writes into Exit, and its delay.
inline constexpr size_t kTriggerExitCodeOffset = 433;  // int32, 6 when Born made it
inline constexpr size_t kTriggerDelayOffset = 437;     // float game seconds
inline constexpr int32_t kTriggerDefaultExit = 6;
inline constexpr float kTriggerDefaultDelay = 2.0f;
// Every record counts its Born calls here.
inline constexpr size_t kBornCountOffset = 441;  // int32
// A soldier's walking speed and hit points.
inline constexpr float kSoldierSpeed = 20.0f;
inline constexpr int32_t kSoldierHitPoints = 10;
// A soldier's WalkOver counts its calls and keeps the MovementMode it found.
inline constexpr size_t kWalkOverCountOffset = 445;  // int32
inline constexpr size_t kWalkOverModeOffset = 449;   // int32
// A soldier's Hurt counts the damage it took; at 0 hit points it is Dead.
inline constexpr size_t kDamageTakenOffset = 453;    // int32

// The mortar: every kMortarInterval of game time its Think fires a ball from
// kMuzzleHeight above itself with the velocity in Points[1] (a zero velocity
// fires nothing).
inline constexpr float kMortarInterval = 1.0f;
inline constexpr float kMuzzleHeight = 10.0f;
// A ball bounces on the ground (Touch without another entity), keeping
// kBounceKeep of its velocity; at its kBallBounces-th bounce it removes
// itself (Touch returns 0). Touching a building, tree or unit hurts it by
// kBallDamage, reports "Ядро попало в %u\n" with the id through ShowMessage,
// and the ball is spent. It counts its bounces here.
inline constexpr float kBounceKeep = 0.6f;
inline constexpr int32_t kBallBounces = 3;
inline constexpr int32_t kBallDamage = 6;
inline constexpr size_t kBounceCountOffset = 445;  // int32

// The handler tables of the saved form: a slot is saved as the index of its
// function in its program's table, or the index of the table's end (its
// terminating null) when it has none.
struct SoldierHandler {
  enum : int32_t { Born = 0, Load = 1, Save = 2, Command = 3, WalkOver = 4, Hurt = 5, End = 6 };
};
struct ControllerHandler {
  enum : int32_t { Born = 0, Load = 1, Save = 2, Select = 3, Command = 4, End = 5 };
};
struct TriggerHandler {
  enum : int32_t { Born = 0, Load = 1, Save = 2, Think = 3, End = 4 };
};
struct SceneryHandler {
  enum : int32_t { Born = 0, Load = 1, Save = 2, End = 3 };
};

}  // namespace testmission
