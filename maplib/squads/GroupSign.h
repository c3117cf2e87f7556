// GroupSign, the squad controller: one entity per squad 0 to 39 (its id is
// the squad number) that shows the squad's flag above the leader, turns the
// player's and the triggers' orders into an order for every living member at
// its formation place, keeps the squad's morale (panic and recovery), sets the
// squad's flag marks and order buttons, prints the squad messages and
// reports destruction, panic and recovery to the mission's master trigger.
// One program for all missions; what a mission changes is its SquadMission
// (maplib/squads/SquadMission.h). The controller owns its program fields
// (GroupSignFields.h) and writes the order fields of its members, then calls
// their Command; it keeps no pointer to another record (Leader, MasterTrigger
// and TargetSign are ids resolved at each use). Its order centre and
// direction are shared by every controller of the library: an order handler
// must never be entered again while one runs. Main thread only.
#pragma once

#include <cstdint>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/squads/SquadMission.h"

namespace maplib {

inline constexpr const char* kGroupSignName = "GroupSign";

// The sides split here in every mission; squads from kMissionSquads on are
// the mission's own (member 0 of kMasterTriggerSquad the master trigger).
inline constexpr int32_t kSideBound = 15;
inline constexpr int32_t kMissionSquads = 30;
inline constexpr int32_t kMasterTriggerSquad = 30;

// The orders and reports a controller takes in Command.
struct SquadCode {
  enum : int32_t {
    Free = 0,            // order button 0: fight on your own
    Hold = 1,            // order button 1: hold; a gun that has reloaded
    FormationA = 2,      // order buttons 2 to 4: formation, or a gun's ammunition
    FormationB = 3,
    FormationC = 4,
    LeaveFight = 5,      // from a gun: no target
    Attacked = 10,       // from a hurt member: b points to the attacker's squad
    Panic = 11,          // to itself
    FightOver = 12,      // to itself
    Release = 13,        // the members drop their targets
    TriggerMove = 126,   // b points to a Vec3
    TriggerAttack = 127, // a 0 and b a squad number, or a ray
    ClickAttack = 128,   // a left click: a ray; or a 0 and b a squad number
    ClickTurn = 129,     // with Shift
    ClickRun = 130,      // with Space
    ClickControl = 131,  // with Control: nothing
    ClickAlt = 132,      // with Alt: nothing
    StopArmy = 150,      // the console command
  };
};

// The reports a controller sends the master trigger (even: the opponent's
// squads, odd: the player's).
struct SquadReport {
  enum : int32_t {
    OpponentDestroyed = 0,
    PlayerDestroyed = 1,
    OpponentPanics = 2,
    PlayerPanics = 3,
    OpponentRecovers = 4,
    PlayerRecovers = 5,
    OpponentDestroyedPanicking = 6,
    PlayerDestroyedPanicking = 7,
    WagonLost = 8,  // from a supply wagon, not from a controller
  };
};

// The unit orders a controller sends its members.
struct MemberOrder {
  enum : int32_t {
    Walk = 0,     // to the place just written (b: a point, for a gun's drive)
    Stop = 1,
    Run = 2,
    Turn = 3,     // to the facing just written
    Engage = 6,   // the target just written
    Return = 9,   // to the stand point; a gun reloads
    GunOrder = 100,  // b points to 0 (deploy) or 1 (aim and fire)
  };
};

// Engagement mode (byte 82) as the controller writes it.
struct Engagement {
  enum : int32_t { Engaged = 2, Holding = 8 };
};

// The flag marks of SetOrderSlot(128 + squad, ...).
struct FlagMark {
  enum : int32_t { PanicOff = 0, BattleOff = 1, PanicOn = 128, BattleOn = 129 };
};

namespace group_sign {

extern const ProgramDef kProgram;
extern const HandlerTable kHandlers;

// The description in force: the mission's, or the shared form.
const SquadMission& Mission();

// 1 when one squad number is below 15 and the other 15 or more.
int32_t IsEnemyGroup(int32_t a, int32_t b);
// The controller's Command to the master trigger, when it has one.
void ForwardCommand(Entity* controller, int32_t code, intptr_t a, intptr_t b);
// The morale step of the fighting Thinks.
void UpdateMorale(Entity* controller);
// The controller of a squad number, or null when the number is outside 0 to
// 39 or the record of that id is not a squad controller.
Entity* ControllerOf(int64_t squad);
// The flag where the controller shows it: on the leader's transform, lifted
// (inline: the mission tools place the flags of the files they write so too).
inline constexpr float kFlagLift = 60.0f;
inline void PlaceOverLeader(Entity* controller, const Entity& leader) {
  Matrix4 m = leader.Transform;
  m.m[14] += kFlagLift;
  controller->Transform = m;
}
// Idle: the controller targets no squad and no squad attacked it (the
// triggers give their orders only then).
bool IsIdle(const Entity& controller);

// The handlers, for the tests and the mission hooks.
void Init(Entity* e);
void Born(Entity* e);
void Die(Entity* e);
void WatchThink(Entity* e);
void EngageThink(Entity* e);
void DefendThink(Entity* e);
void PanicThink(Entity* e);
void HoldSelect(Entity* e);
void EngageSelect(Entity* e);
void HoldSelectByOrder(Entity* e);  // installed by code 1; behaves as HoldSelect
void PanicSelect(Entity* e);
void Command(Entity* e, int32_t code, intptr_t a, intptr_t b);
void PanicCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);
void Save(Entity* e, HostFile* file);
void Load(Entity* e, HostFile* file);
// The init's state: counts 0, holding, formation 0, no target or attacker.
void ResetState(Entity* e);

}  // namespace group_sign
}  // namespace maplib
