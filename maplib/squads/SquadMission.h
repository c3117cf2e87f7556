// What a mission makes of the shared squad controller GroupSign and of its
// master trigger mtrigger: the per-mission data that each mission library
// compiles into the one code. A mission's folder defines its SquadMission
// and MasterTriggerRules (in maplib/missions/<mapNN>/Squads.cpp, declared in
// maplib/missions/SquadData.h) and names them in its kMission (.squads,
// .masterTrigger); its flag models are the model list of its GroupSign row.
// A mission without a SquadMission runs the shared form (bounds 15 and 30,
// no tuning tables, the shared start rules, search radii and Load); one
// without MasterTriggerRules has a master trigger that logs the lack and
// ignores every report. Everything here is constant data and plain function
// pointers: the hooks run inside the controller's handlers, on the main
// thread, with the controller's record.
#pragma once

#include <cstdint>
#include <limits>
#include <span>

#include "world/Entity.h"

namespace maplib {

// ---- The squad controller ----

// A value of a tuning range that the range leaves as the record holds it.
inline constexpr float kKeep = std::numeric_limits<float>::quiet_NaN();

// Squads first to last (both included) get this starting morale (byte 110)
// and RecoveryRate (byte 453, the morale regained per panic run x 0.001).
// Ranges are applied in order; a later one overrides an earlier one.
struct SquadTuning {
  int32_t first, last;
  float morale, recoveryRate;
};

// The radius in which a squad free to engage looks for enemies, by the unit
// class of its leader; kNoSearch: such a squad does not look.
inline constexpr float kNoSearch = -1.0f;
struct SearchRadius {
  int32_t leaderClass;
  float radius;
};
inline constexpr float kSharedSearchRadius = 200.0f;
inline constexpr SearchRadius kSharedSearchRadii[] = {{4, 250.0f}, {7, 270.0f}, {8, 350.0f}, {30, kNoSearch}};

// The engagement mode that Born gives a squad (byte 82).
enum class StartStance {
  ByBound,  // 8 below PlayerSquadBound and for squads 30 to 39, 2 for the others
  Kept,     // as the record holds it (a mission's init or Load hook sets it)
};

// A mission's own step inside the controller, on the controller's record.
using SquadHook = void (*)(Entity* controller);

struct SquadMission {
  // Squads below it are the player's commanded squads: selectable, reported
  // with the odd codes, announced, self-ordered with the click attack. The
  // sides themselves always split at 15.
  int32_t playerSquadBound = 15;
  // Squads from 15 up to below it are the opponent's reported squads; from
  // it to 29 squads fight without reports, messages or orders on contact.
  int32_t opponentSquadBound = 30;

  // Applied by the init. A squad that no range names starts with morale 1.0
  // and RecoveryRate 3.0 (a fresh record holds zeros).
  std::span<const SquadTuning> tuning = {};
  // The init's state (also the state that loadResetsState restores) holds
  // SpareWord 0 and SpareFlag 1 as well.
  bool resetSetsSpares = false;

  // Born: the engagement mode, and who gets a Select handler. The player's
  // commanded squads always do; squads 30 to 39 when missionSquadsSelectable.
  StartStance stance = StartStance::ByBound;
  bool missionSquadsSelectable = true;
  // The commanded squads get EngageSelect in place of HoldSelect when their
  // engagement mode is not 8.
  bool selectByStance = false;

  // WatchThink's search radius: the entry of the leader's class, else the default.
  float searchRadius = kSharedSearchRadius;
  std::span<const SearchRadius> searchRadii = kSharedSearchRadii;

  // Load, in this order once the record and its handler slots are read:
  // the links (Leader, MasterTrigger, TargetSign and the word after them)
  // cleared; loadTuning applied; the controller's state reset as the init
  // leaves it; squads 15 to 29 put under command (OrderState 1); afterLoad.
  bool loadClearsLinks = false;
  std::span<const SquadTuning> loadTuning = {};
  bool loadResetsState = false;
  bool loadCommandsOpponents = true;

  // A mission's own steps (null: none). afterInit ends the init (a stance
  // that Born keeps, say); afterLoad ends Load (a mission's fix-ups of
  // single squads). supportCall tells the mission's trigger entities of an
  // attack: Command calls it after code 10's own step whatever its outcome,
  // and after code 127 has taken an enemy squad with a living leader as its
  // target, in both cases before the members are served.
  SquadHook afterInit = nullptr;
  SquadHook afterLoad = nullptr;
  SquadHook supportCall = nullptr;
};

// ---- The master trigger ----

// How the master trigger turns reports into the mission's end.
enum class MasterTriggerForm {
  // Squads counted on each side: a side is beaten when all its counted
  // squads are destroyed or all it still has panic (codes 0 to 7).
  SquadCount,
  // Supply wagons to keep: each lost wagon (code 8) counts playerCount
  // down; the mission is lost at 0 (escortLostOnlyAtZero) or at 0 or below.
  WagonEscort,
  // The first opponent's squad destroyed wins, the first player's loses (codes 0 and 1).
  FirstLoss,
  // Wagons to destroy: code 8 counts opponentCount down and wins at 0 or
  // below; code 1 counts playerCount down and loses at 0 or below.
  WagonHunt,
};

// Which counters the init and Load set (the others keep the record's values).
enum class CountersSet { All, PlayerOnly, None };

struct MasterTriggerRules {
  MasterTriggerForm form = MasterTriggerForm::SquadCount;
  int32_t opponentCount = 0;  // OpponentSquadsLeft at the start
  int32_t playerCount = 0;    // PlayerSquadsLeft at the start
  CountersSet countersSet = CountersSet::All;
  bool escortLostOnlyAtZero = false;
};

}  // namespace maplib
