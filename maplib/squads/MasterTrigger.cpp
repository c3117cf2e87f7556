/*
 * Decides when a mission is won or lost from the reports that squads and wagons send. Init sets up
 * a hidden record with no Think, so it acts only when its Command is called. Command picks the
 * mission's rule form, which adjusts counters kept in the record and ends the mission when its
 * test holds. The starting counts come from the mission's rules, both at Init and again after a
 * Load.
 */
#include "maplib/squads/MasterTrigger.h"

#include "maplib/squads/GroupSign.h"

namespace maplib::master_trigger {
namespace {

constexpr int32_t kTriggerSide = 6;
constexpr int32_t kDeadMark = 2;  // searches and member loops pass it by

const MasterTriggerRules* Rules() { return kMission.masterTrigger; }

void SetCounters(Entity* e) {
  const MasterTriggerRules* rules = Rules();
  // None leaves all four counters as they are; PlayerOnly below writes just the player's count and
  // leaves the other three.
  if (rules == nullptr || rules->countersSet == CountersSet::None) return;
  PlayerSquadsLeft::Set(*e, rules->playerCount);
  if (rules->countersSet == CountersSet::PlayerOnly) return;
  OpponentSquadsLeft::Set(*e, rules->opponentCount);
  OpponentSquadsPanicking::Set(*e, 0);
  PlayerSquadsPanicking::Set(*e, 0);
}

template <class Field>
int32_t Add(Entity* e, int32_t delta) {
  // Returns the value after the change, so callers test the new count directly.
  const int32_t value = Field::Get(*e) + delta;
  Field::Set(*e, value);
  return value;
}

// A panic counter is never taken below 0.
template <class Field>
void Lower(Entity* e) {
  if (Field::Get(*e) > 0) Add<Field>(e, -1);
}

void WonWhen(bool condition) {
  if (condition) EndMission(MissionResult::Won);
}
void LostWhen(bool condition) {
  if (condition) EndMission(MissionResult::Lost);
}

// Each side is beaten when all its counted squads are gone, or when every
// squad it still has panics.
void SquadCount(Entity* e, const MasterTriggerRules& rules, int32_t code) {
  using R = SquadReport;
  switch (code) {
    case R::OpponentDestroyed: {
      const int32_t left = Add<OpponentSquadsLeft>(e, -1);
      // The loss of a steady squad can leave only panicking ones: with 3 left and 2 panicking,
      // left becomes 2, equals 2, and the mission is won.
      WonWhen(left <= 0 || left == OpponentSquadsPanicking::Get(*e));
      break;
    }
    case R::PlayerDestroyed: {
      const int32_t left = Add<PlayerSquadsLeft>(e, -1);
      LostWhen(left <= 0 || left == PlayerSquadsPanicking::Get(*e));
      break;
    }
    case R::OpponentPanics: {
      const int32_t panicking = Add<OpponentSquadsPanicking>(e, 1);
      // With 5 squads at the start, 3 left and 2 already panicking, one more panic gives 3, which
      // matches the squads left though not the 5.
      WonWhen(panicking == rules.opponentCount || panicking == OpponentSquadsLeft::Get(*e));
      break;
    }
    case R::PlayerPanics: {
      const int32_t panicking = Add<PlayerSquadsPanicking>(e, 1);
      LostWhen(panicking == rules.playerCount || panicking == PlayerSquadsLeft::Get(*e));
      break;
    }
    case R::OpponentRecovers: Lower<OpponentSquadsPanicking>(e); break;
    case R::PlayerRecovers: Lower<PlayerSquadsPanicking>(e); break;
    case R::OpponentDestroyedPanicking: {
      const int32_t left = Add<OpponentSquadsLeft>(e, -1);
      // Both counts drop together, so 3 left with 1 panicking becomes 2 and 0; the gap between
      // them stays, and testing for zero is enough.
      Lower<OpponentSquadsPanicking>(e);
      WonWhen(left <= 0);
      break;
    }
    case R::PlayerDestroyedPanicking: {
      const int32_t left = Add<PlayerSquadsLeft>(e, -1);
      Lower<PlayerSquadsPanicking>(e);
      LostWhen(left <= 0);
      break;
    }
    default: break;
  }
}

}  // namespace

void Init(Entity* e) {
  ResetEntity(e);
  e->Kind = EntityKind::Unit;
  e->UnitClass = kTriggerClass;
  e->Category = kTriggerSide;
  e->MovementMode = MovementMode::Still;
  e->Dead = kDeadMark;
  SetProgramName(e, kName);
  SetModelName(e, "");
  e->DrawFlags = kDrawHidden;
  e->AnimDirection = AnimDirection::Stopped;
  e->Think = nullptr;
  // Without rules the record is still set up, but Command returns at once.
  if (Rules() == nullptr) Host().Log(">>>Significant Error! The mission has no master-trigger rules: no report ends it.\n");
  SetCounters(e);
  e->Die = Die;
  e->Command = Command;
  e->Save = Save;
  e->Load = Load;
}

void Die(Entity* e) {
  e->HitPoints = 0;
  Host().DestroyObject(e->Id);  // the record is gone
}

void Command(Entity* e, int32_t code, intptr_t, intptr_t) {
  const MasterTriggerRules* rules = Rules();
  if (rules == nullptr) return;
  switch (rules->form) {
    case MasterTriggerForm::SquadCount: SquadCount(e, *rules, code); break;
    case MasterTriggerForm::WagonEscort:
      if (code == SquadReport::WagonLost) {
        const int32_t left = Add<PlayerSquadsLeft>(e, -1);
        // From 1, the first loss gives 0 and both tests hold; a further report gives -1, which
        // only the second test accepts.
        LostWhen(rules->escortLostOnlyAtZero ? left == 0 : left <= 0);
      }
      break;
    case MasterTriggerForm::FirstLoss:
      // No counter is used here: a single report decides.
      WonWhen(code == SquadReport::OpponentDestroyed);
      LostWhen(code == SquadReport::PlayerDestroyed);
      break;
    case MasterTriggerForm::WagonHunt:
      if (code == SquadReport::PlayerDestroyed) LostWhen(Add<PlayerSquadsLeft>(e, -1) <= 0);
      // Here a lost wagon lowers the opponent's count and leads to a win, whereas in WagonEscort
      // the same report lowers the player's.
      if (code == SquadReport::WagonLost) WonWhen(Add<OpponentSquadsLeft>(e, -1) <= 0);
      break;
  }
}

void Save(Entity* e, HostFile* file) { SaveWithHandlers<kHandlers>(e, file); }

// The stored counters are never used: the counts start again.
void Load(Entity* e, HostFile* file) {
  LoadEntityData(e, file);
  LoadHandlers(e, kHandlers, file);
  // Must follow the reading of the record, which would otherwise overwrite the fresh counts.
  SetCounters(e);
}

const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Command = {{Command}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{kName, Init, kNoNames, kNoNames, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::master_trigger
