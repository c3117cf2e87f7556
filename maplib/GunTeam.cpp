/*
 * Drives a horse that walks or gallops to ordered points, and a wagon that the horse pulls. Orders
 * enter through a record's Command handler, which sets the movement and installs the Think,
 * AnimationOver and WalkOver callbacks; these then install one another from stride to arrival to
 * idling. The wagon hands its moves to its horse and, in its own think, keeps itself at a fixed
 * distance behind. News flows back from horse to owner, and the death of either one brings down
 * the other while they are hitched. The hit countdown and the stop relay flag are shared by all
 * horses.
 */
#include "maplib/GunTeam.h"

#include "maplib/Math3D.h"
#include "maplib/squads/GroupSign.h"

namespace maplib::team {
namespace {

// kEngaged holds from HeadFor until the full stride and again while dying, kMoving from the full
// stride until the horse idles, and kFree while it idles or turns at rest.
constexpr int32_t kEngaged = 0, kMoving = 4, kFree = 8;
constexpr int32_t kSide = 4;
constexpr float kHorseBornSpeed = 150.0f;
constexpr float kGallopStartSpeed = 500.0f;
constexpr float kFrameSeconds = 0.01f;
constexpr float kFirstStrideFrameSeconds = 0.009f;
constexpr float kIdleFrameSeconds = 0.015f;
constexpr float kDeathFrameSeconds = 0.008f;
constexpr int32_t kFirstStrideEventFrame = 6;
constexpr int32_t kToGallopEventFrame = 8;
// Indexed by the same number as the idle models, entries 0 to 2 of kHorseModels.
constexpr int32_t kIdleEventFrames[3] = {9, 17, 13};
constexpr int32_t kRollingEventFrame = 9;
constexpr int32_t kWreckEventFrame = 9;
// Cosine of about 10 degrees: a horse turned nearer than that to its rest facing counts as faced.
constexpr float kFaced = 0.9848f;
// Thinks: the words in t of the programs.
constexpr float kSoon = 0.001f;
constexpr float kShortly = 0.01f;
constexpr float kIdlePause = 1.0f;
constexpr double kStopIdle = 0.03, kStopIdleSpread = 0.04;
constexpr float kDyingThink = 100.0f;
constexpr float kHorseRemoval = 0.5f;
constexpr float kWreckRemoval = 0.3f;
constexpr float kNeverAgain = 1000.0f;
// Sounds: pain and death are the first seven entries, played once in pool
// 3; the hoofs of the idle animation are entry 7, in pool 5.
constexpr int32_t kPainSounds = 7;
constexpr int32_t kHoofSound = 7;
constexpr int32_t kPainPool = 3, kHoofPool = 5;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

// The one countdown of all horses of the library (not saved).
int32_t gHitCountdown = kHitsPerPuff;
// True while a horse passes a stop to its owner: an owner that stops its
// horse in turn would otherwise send the order round for ever.
bool gRelayingStop = false;

float Now() { return *Host().GameTime; }
// NextThink is an absolute game time, so the delay counts from now. The Think handler itself is
// set separately, before or after.
void ThinkIn(Entity& e, float t) { e.NextThink = Now() + t; }

// Restarts the animation at frame 0. Stride sets its model by SetModelName instead and does not
// touch Frame.
void ShowModel(Entity& e, const char* const* list, int32_t entry) {
  SetModelName(&e, ListEntry(&e, list, entry, "model"));
  e.Frame = 0;
}

void PlaySound(Entity& e, int32_t entry, int32_t pool) {
  Host().PlaySoundAt(&e, ListEntry(&e, kHorseSounds, entry, "sound"), pool, kSoundPriority, kSoundOnce);
}

// ---- The horse ----

// The owner that the stop, towing and arrival reports go to: the one linked
// at loading, while it exists.
Entity* LinkedOwner(const Entity& e) { return Resolve(OwnerLink::Get(e)); }

void ReportToOwner(const Entity& e, int32_t code) {
  SendCommand(&e, LinkedOwner(e), code);
}

void TeamIdleThink(Entity* e);
void TeamIdleOver(Entity* e);
void TeamStrideOver(Entity* e);
void TeamGallopOver(Entity* e);
void TeamArrive(Entity* e);
void TeamDeathOver(Entity* e);
void TeamRemoveThink(Entity* e);
void TeamRestTurnThink(Entity* e);
void TeamSave(Entity* e, HostFile* file);

// Begins with the standing model; TeamStrideOver then brings the walking model and the walking
// speed. Until that happens Speed keeps its earlier value. TurnProgress goes to 0, below kFaced,
// so that a RestTurn after this walk really measures and turns instead of trusting the facing from
// before it.
void StartTeamWalk(Entity& e) {
  TurnProgress::Set(e, 0.0f);
  e.MovementMode = MovementMode::Walk;
  ShowModel(e, kHorseModels, HorseModel::Stand);
  Galloping::Set(e, 0);
  e.AnimDirection = AnimDirection::Forward;
  e.EventFrame = kFirstStrideEventFrame;
  e.FrameSeconds = kFirstStrideFrameSeconds;
  e.AnimationOver = TeamStrideOver;
  e.WalkOver = TeamStrideOver;
  e.Think = nullptr;
}

void StartTeamGallop(Entity& e) {
  e.MovementMode = MovementMode::Walk;
  ShowModel(e, kHorseModels, HorseModel::ToGallop);
  Galloping::Set(e, 1);
  e.AnimDirection = AnimDirection::Forward;
  e.EventFrame = kToGallopEventFrame;
  e.FrameSeconds = kFrameSeconds;
  e.AnimationOver = TeamGallopOver;
  // A walk that ends during the change to gallop continues through TeamStrideOver, so with the
  // walking stride.
  e.WalkOver = TeamStrideOver;
  e.Think = nullptr;
}

// The stride after the first (or a walk that ended within it): full pace.
void Stride(Entity& e, int32_t model, float speed) {
  e.MovementMode = MovementMode::Walk;
  SetModelName(&e, ListEntry(&e, kHorseModels, model, "model"));
  e.FrameSeconds = kFrameSeconds;
  e.EventFrame = kNoEventFrame;
  // From here on the end of the walk means arrival, so WalkOver changes to TeamArrive, and no
  // animation callback is left to restart the stride.
  e.Speed = speed;
  e.ControlState = kMoving;
  e.AnimationOver = nullptr;
  e.WalkOver = TeamArrive;
}
void TeamStrideOver(Entity* e) { Stride(*e, HorseModel::Walk, kWalkSpeed); }
void TeamGallopOver(Entity* e) { Stride(*e, HorseModel::Gallop, kGallopSpeed); }

// A walk to b (or to the destination the record holds).
void HeadFor(Entity& e, intptr_t b) {
  // The point goes into Points[0] during this call, so a caller may pass the address of a local
  // variable.
  TakePoint(e, 0, b);
  e.TargetKind = TargetKind::ToPoint;
  e.ArrivalDistance = kArrivalRadius;
  e.ControlState = kEngaged;
  e.Think = nullptr;
  ThinkIn(e, kSoon);
}

void StandStill(Entity& e) {
  ShowModel(e, kHorseModels, HorseModel::Stand);
  e.EventFrame = kNoEventFrame;
  e.AnimDirection = AnimDirection::Stopped;
  e.AnimationOver = nullptr;
}

void TeamStop(Entity& e) {
  e.AnimDirection = AnimDirection::Stopped;
  e.MovementMode = MovementMode::Still;
  ShowModel(e, kHorseModels, HorseModel::Idle0);
  e.Think = TeamIdleThink;
  // The wait is spread at random so that horses stopped together do not idle in step: a Random01
  // of 0.5 gives 0.03 + 0.04 * 0.5 = 0.05.
  e.NextThink = static_cast<float>(Now() + kStopIdle + kStopIdleSpread * Random01());
  // The horse is already still at this point; a nested stop skips only the report. The flag is
  // common to all horses, so a stop given to another horse during the relay is not reported
  // either.
  if (gRelayingStop) return;
  gRelayingStop = true;
  ReportToOwner(e, OwnerReport::Stop);
  gRelayingStop = false;
}

void TeamCommand(Entity* self, int32_t code, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  switch (code) {
    case HorseOrder::Tow:
    case HorseOrder::TowFast:
      // The owner hears of the start before the horse's point and callbacks change, so whatever it
      // sends back at once is overridden by this order. Tow and TowFast are handled alike here,
      // both at a walk.
      ReportToOwner(e, OwnerReport::StartTowing);
      HeadFor(e, b);
      StartTeamWalk(e);
      break;
    case HorseOrder::Stop: TeamStop(e); break;
    case HorseOrder::RestTurn:
      ThinkIn(e, kShortly);
      ShowModel(e, kHorseModels, HorseModel::Walk);
      e.EventFrame = kNoEventFrame;
      e.AnimDirection = AnimDirection::Forward;
      e.AnimationOver = nullptr;
      e.Think = TeamRestTurnThink;
      break;
    // Walks back to the stored stand point without reporting a start of towing. It ends in
    // TeamArrive like other walks, so the arrival is reported.
    case HorseOrder::Return:
      e.Think = nullptr;
      e.Points[0] = static_cast<Vec3>(e.Points[kStandPoint]);
      e.TargetKind = TargetKind::ToPoint;
      e.ArrivalDistance = kArrivalRadius;
      ThinkIn(e, kSoon);
      e.MoveFlags = 0;
      Galloping::Set(e, 0);
      StartTeamWalk(e);
      break;
    case HorseOrder::Die:
      // HitPoints stay as they are, so a horse killed by order bursts only if they were already
      // below kBurstBelow; otherwise it falls with an animation.
      if (e.Die != nullptr) e.Die(&e);
      break;
    case HorseOrder::Walk:
      HeadFor(e, b);
      StartTeamWalk(e);
      break;
    case HorseOrder::Gallop:
      HeadFor(e, b);
      // Speed for the change to gallop only; TeamGallopOver replaces it with kGallopSpeed. It has
      // to be set here because StartTeamGallop leaves Speed alone.
      e.Speed = kGallopStartSpeed;
      StartTeamGallop(e);
      break;
    default: break;
  }
}

// The walk's end. The horse is settled before the owner hears of it, since
// the owner may send it off again at once.
void TeamArrive(Entity* self) {
  Entity& e = *self;
  StandStill(e);
  ThinkIn(e, kShortly);
  e.Think = TeamIdleThink;
  e.WalkOver = nullptr;
  ReportToOwner(e, OwnerReport::Arrived);
}

// One half of the idle loop: it plays an animation once, TeamIdleOver stands the horse still for
// kIdlePause, and then this runs again. It is also where a horse that has arrived becomes kFree
// and Still.
void TeamIdleThink(Entity* self) {
  Entity& e = *self;
  e.ControlState = kFree;
  // Has to stay within 0 to 2, since it picks both the model and its event frame: 1 shows the
  // second idle model with event frame 17.
  const int32_t r = RandomRange(0, 3);
  ShowModel(e, kHorseModels, r);
  e.EventFrame = kIdleEventFrames[r];
  PlaySound(e, kHoofSound, kHoofPool);
  e.AnimDirection = AnimDirection::Forward;
  e.FrameSeconds = kIdleFrameSeconds;
  e.AnimationOver = TeamIdleOver;
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void TeamIdleOver(Entity* self) {
  Entity& e = *self;
  StandStill(e);
  e.Think = TeamIdleThink;
  ThinkIn(e, kIdlePause);
}

void TeamRestTurnThink(Entity* self) {
  Entity& e = *self;
  ThinkIn(e, kSoon);
  e.ControlState = kFree;
  // Tests the cosine stored by the previous think, which was measured before that think's turn.
  // With 0.97 stored the horse measures again; if that gives 0.99 it stores it and turns once
  // more, and the next think stops. The ThinkIn above then serves the idle think.
  if (TurnProgress::Get(e) >= kFaced) {
    StandStill(e);
    e.Think = TeamIdleThink;
    return;
  }
  const Vec3 rest = e.Points[kRestFacing];
  TurnProgress::Set(e, GroundCosine(GroundFacing(e), rest));
  TurnTowards(&e, rest);
}

// Listed for the saved form; nothing installs it.
void TeamStopOver(Entity* self) {
  Entity& e = *self;
  e.ControlState = kFree;
  e.MovementMode = MovementMode::Still;
  e.AnimDirection = AnimDirection::Stopped;
  e.Think = nullptr;
  ThinkIn(e, kShortly);
  e.WalkOver = nullptr;
  ShowModel(e, kHorseModels, HorseModel::Idle0);
}

void TeamDie(Entity* self);

// A dead horse takes no more hits: it would die and report again.
void TeamHurt(Entity* self, uint32_t, int32_t damage) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  LoseHitPoints(e, damage);
  // Must come before CountHit, which is handed the countdown to change. Hits on different horses
  // run down the same count, so the cry comes from whichever horse takes the hit at 1.
  if (gHitCountdown == 1) PlaySound(e, RandomRange(0, kPainSounds), kPainPool);
  CountHit(gHitCountdown, e);
  if (e.HitPoints < 1 && e.Die != nullptr) e.Die(&e);
}

void TeamDie(Entity* self) {
  Entity& e = *self;
  PlaySound(e, RandomRange(0, kPainSounds), kPainPool);
  // Set before the report below, so that orders and hits arriving while the owner reacts are
  // dropped by TeamCommand and TeamHurt, and the horse cannot die twice.
  e.Dead = 2;
  // Goes by RelatedId and not by OwnerLink, which TeamBorn clears, so the death does not depend on
  // the link. A horse that is not hitched has no owner to tell.
  if (Hitched::Get(e) == 1) SendCommand(&e, EntityById(e.RelatedId), OwnerReport::HorseDied);
  if (e.HitPoints < kBurstBelow) {
    DeathBurst(&e);
    return;
  }
  if (e.MovementMode == MovementMode::Still) {
    ShowModel(e, kHorseModels, HorseModel::DieStanding);
    e.EventFrame = 11;
  } else if (Galloping::Get(e) == 0) {
    ShowModel(e, kHorseModels, HorseModel::DieWalking);
    e.EventFrame = 9;
  } else {
    ShowModel(e, kHorseModels, HorseModel::DieGalloping);
    e.EventFrame = 12;
  }
  e.ControlState = kEngaged;
  e.FrameSeconds = kDeathFrameSeconds;
  e.AnimDirection = AnimDirection::Forward;
  e.AnimationOver = TeamDeathOver;
  // Neither the idle think nor the end of a walk may interrupt the fall, so both callbacks are
  // cleared. TeamDeathOver later installs the removal think.
  e.Think = nullptr;
  ThinkIn(e, kDyingThink);
  e.WalkOver = nullptr;
}

void TeamDeathOver(Entity* self) {
  self->Dead = 2;
  LieDead(self, TeamRemoveThink, kHorseRemoval);
  self->CollisionFlags = 0;
}

void TeamRemoveThink(Entity* self) { RemoveBody(self); }

void TeamShow(Entity*) {}

void TeamBorn(Entity* self) {
  Entity& e = *self;
  SetProgramName(&e, "mighty_horse");
  ResetEntity(&e);
  e.Hurt = TeamHurt;
  e.Die = TeamDie;
  e.Show = TeamShow;
  e.Command = TeamCommand;
  e.Save = TeamSave;
  e.Kind = EntityKind::Unit;
  SetModelName(&e, ListEntry(&e, kHorseModels, HorseModel::Stand, "model"));
  e.HitPoints = kHorseHitPoints;
  e.EventFrame = kNoEventFrame;
  e.Category = kSide;
  e.Speed = kHorseBornSpeed;
  e.AnimDirection = AnimDirection::Stopped;
  e.FrameSeconds = kFrameSeconds;
  e.ControlState = kFree;
  e.Dead = 0;
  e.ViewFront = 210.0f;
  e.ViewSide = 90.0f;
  e.ViewRear = 210.0f;
  Galloping::Set(e, 0);
  // Counts as faced, so a RestTurn before the first walk merely stands the horse still.
  TurnProgress::Set(e, 1.0f);
  Hitched::Set(e, 0);
  OwnerLink::Set(e, kNoEntity);
  e.Points[kRestFacing] = Vec3(EntityPosition(e).x);
  e.UnitClass = kHorseClass;
  e.Think = TeamIdleThink;
  ThinkIn(e, kSoon);
}

void TeamSave(Entity* e, HostFile* file) { SaveRecord(e, kHorseHandlers, file); }

void TeamLoad(Entity* self, HostFile* file) {
  Entity& e = *self;
  LoadRecord(&e, kHorseHandlers, file);
  // The loaded reference is dropped and rebuilt from the owner's id, and only for a hitched horse,
  // as RelatedId names an owner only there.
  OwnerLink::Set(e, kNoEntity);
  if (Hitched::Get(e) == 1) OwnerLink::Set(e, RefTo(LivingById(e.RelatedId)));
}

void TeamInit(Entity* e) {
  e->Born = TeamBorn;
  e->Load = TeamLoad;
}

// ---- The wagon ----

// The wagon's horse while it lives; TeamId 0 means none (id 0 is squad 0's
// controller, never a horse).
Entity* WagonHorse(const Entity& e) {
  const int32_t id = TeamId::Get(e);
  return id != 0 ? LivingById(static_cast<uint32_t>(id)) : nullptr;
}

void Standing(Entity& e) {
  e.AnimDirection = AnimDirection::Stopped;
  ShowModel(e, kWagonModels, WagonModel::Standing);
}

// Runs again every kSoon while there is a horse, turning towards it and then sliding along the
// line between them. At 10 units beyond kWagonDistance the wagon moves 10 forward, at 10 units
// short of it 10 back. Height is left unchanged. UnitVector fails when both stand on the same
// spot, which gives no direction to move in.
void WagonTowThink(Entity* self) {
  Entity& e = *self;
  ThinkIn(e, kSoon);
  const Entity* horse = WagonHorse(e);
  if (horse == nullptr) {
    e.Think = nullptr;
    return;
  }
  const Vec3 d = GroundOffset(e, *horse);
  TurnTowards(&e, d);
  const float distance = GroundLength(d);
  Vec3 n;
  if (distance == kWagonDistance || !UnitVector(n, d)) return;
  const float by = distance - kWagonDistance;
  Vec3 p = EntityPosition(e);
  p.x += n.x * by;
  p.y += n.y * by;
  SetEntityPosition(e, p);
}

// A wreck takes the loss of its horse, but no more moves: a move would put
// the tow in place of its removal, and it would never go nor report.
void WagonCommand(Entity* self, int32_t code, intptr_t, intptr_t b) {
  Entity& e = *self;
  if (e.Dead != 0 && code != WagonOrder::LoseHorse && code != WagonOrder::HorseDied) return;
  switch (code) {
    case WagonOrder::Move:
    case WagonOrder::Run: {
      const Vec3 destination = e.Points[0];
      // Without a point in the order the wagon's own destination is sent, since the horse would
      // otherwise use the one in its own record. The local copy lives until the end of this block,
      // long enough for the horse to take it.
      const intptr_t to = b != 0 ? b : reinterpret_cast<intptr_t>(&destination);
      // The code is passed on unchanged, so the numbers of Move and Run must also be orders that
      // TeamCommand knows.
      SendCommand(&e, WagonHorse(e), code, 0, to);
      ThinkIn(e, kSoon);
      e.Think = WagonTowThink;
      ShowModel(e, kWagonModels, WagonModel::Standing);
      e.AnimDirection = AnimDirection::Forward;
      e.FrameSeconds = kFrameSeconds;
      e.EventFrame = kRollingEventFrame;
      e.AnimationOver = nullptr;
      break;
    }
    case WagonOrder::Stop:
      SendCommand(&e, WagonHorse(e), HorseOrder::Stop);
      Standing(e);
      e.Think = nullptr;
      break;
    case WagonOrder::LoseHorse:
    case WagonOrder::HorseDied:
      // Cleared before Die, so that the death order Die sends finds no horse and the two do not
      // keep killing each other.
      TeamId::Set(e, 0);
      Standing(e);
      e.Think = nullptr;
      if (e.Die != nullptr) e.Die(&e);
      break;
    // Stops only the rolling picture. Unlike Stop it leaves the tow think in place, so the wagon
    // still follows its horse.
    case WagonOrder::StopRolling: Standing(e); break;
    default: break;
  }
}

// The whole damage for armour 0 to 99 (whole-number division), and for a
// negative armour.
void WagonHurt(Entity* self, uint32_t, int32_t damage) {
  Entity& e = *self;
  if (e.Dead != 0) return;
  const int8_t armour = Armour::Get(e);
  // Armour 50 with damage 30 gives 30 * (1 - 0) = 30. From 100 up to 127, the most the field
  // holds, the factor is 0 and nothing is lost. The 64-bit product cannot overflow.
  LoseHitPoints(e, armour < 0 ? int64_t{damage} : int64_t{damage} * (1 - armour / 100));
  if (e.HitPoints < 1 && e.Die != nullptr) e.Die(&e);
}

// What the wagon of a mission does when it is destroyed: whether its
// removal reports to the master trigger.
template <bool Reports>
struct Wagon {
  // Each variant has its own Die, Born and think functions, so saving and loading must use the
  // table that lists that variant's.
  static const HandlerTable& Table() { return Reports ? kWagonHandlers : kQuietWagonHandlers; }

  static void LostThink(Entity* self) {
    ThinkIn(*self, kNeverAgain);
    if (Reports) {
      // A negative id means the squad has no member 0, and then nobody is told. The report
      // precedes DestroyObject because the wagon is its sender.
      const int32_t trigger = Host().GroupMember(kMasterTriggerSquad, 0);
      if (trigger >= 0) SendCommand(self, EntityById(static_cast<uint32_t>(trigger)), SquadReport::WagonLost);
    }
    Host().DestroyObject(self->Id);
  }

  static void WreckOver(Entity* self) {
    LieDead(self, LostThink, kWreckRemoval);
    self->CollisionFlags = 0;
  }

  static void Die(Entity* self) {
    Entity& e = *self;
    e.Dead = 2;
    // Dead is already 2, but the horse's own death report still passes WagonCommand, which clears
    // TeamId and calls Die again. That inner call finds no horse and so goes no further.
    SendCommand(&e, WagonHorse(e), HorseOrder::Die);
    ShowModel(e, kWagonModels, WagonModel::Destroyed);
    e.AnimDirection = AnimDirection::Forward;
    e.FrameSeconds = kFrameSeconds;
    e.EventFrame = kWreckEventFrame;
    e.MovementMode = MovementMode::Still;
    e.AnimationOver = WreckOver;
  }

  static void Born(Entity* self) {
    Entity& e = *self;
    e.Kind = EntityKind::Unit;
    e.Category = kSide;
    e.MovementMode = MovementMode::Grounded;
    e.Dead = 0;
    SetProgramName(&e, "mhorse_truck");
    e.AnimDirection = AnimDirection::Stopped;
    e.Die = Die;
    e.Hurt = WagonHurt;
    e.Command = WagonCommand;
    Armour::Set(e, kWagonArmour);
    e.Think = nullptr;
    ShowModel(e, kWagonModels, WagonModel::Standing);
    e.EventFrame = kNoEventFrame;
    e.HitPoints = kWagonHitPoints;
    e.ControlState = kFree;
    e.UnitClass = kWagonClass;
    e.Save = Save;
    TeamId::Set(e, 0);
    const int32_t horse = SpawnTeamHorse(e, kWagonDistance);
    // A failed spawn gives -1 and leaves TeamId at 0. Such a wagon stays where it is: its first
    // tow think finds no horse and clears itself.
    if (horse >= 0) TeamId::Set(e, horse);
  }

  static void Save(Entity* e, HostFile* file) { SaveRecord(e, Table(), file); }
  static void Load(Entity* e, HostFile* file) { LoadRecord(e, Table(), file); }

  static void Init(Entity* e) {
    ResetEntity(e);
    e->Born = Born;
    e->Load = Load;
  }
};

}  // namespace

// Returns the new horse's id, or -1 if no record is free or the program cannot be created. The
// position is set before CreateRecord because TeamBorn reads it; an owner at x 100 with ahead 50
// puts the horse at x 150.
int32_t SpawnTeamHorse(const Entity& owner, float ahead) {
  Entity* horse = NewRecord();
  if (horse == nullptr) return -1;
  horse->Transform = static_cast<Matrix4>(owner.Transform);
  Vec3 at = EntityPosition(owner);
  at.x += ahead;
  SetEntityPosition(*horse, at);
  if (CreateRecord("mighty_horse", horse) == nullptr) {
    Host().Log("no mighty_horse for %s %u\n", owner.ProgramName, owner.Id);
    return -1;
  }
  // These follow CreateRecord because TeamBorn sets Hitched to 0; set earlier, the mark would be
  // lost and the owner would never hear of the horse's death.
  horse->RelatedId = owner.Id;
  horse->Group = owner.Group;
  Hitched::Set(*horse, 1);
  return static_cast<int32_t>(horse->Id);
}

void ResetHorseHits() { gHitCountdown = kHitsPerPuff; }

// The order is fixed by HorseModel, and the three idle models must stay first because
// TeamIdleThink uses its random number directly as the entry.
const char* const kHorseModels[] = {"MHorse\\H_L1.mdl",  "MHorse\\H_L2.mdl", "MHorse\\H_L3.mdl",
                                    "MHorse\\H_StoW.mdl", "MHorse\\H_W.mdl",  "MHorse\\H_WtoH.mdl",
                                    "MHorse\\H_H.mdl",   "MHorse\\H_S_D.mdl", "MHorse\\H_W_D.mdl",
                                    "MHorse\\H_H_D.mdl", ""};
const char* const kHorseSounds[] = {"Sound\\hs01.wav",  "Sound\\hs02.wav",  "Sound\\hs03.wav",  "Sound\\hs04.wav",
                                    "Sound\\hs05.wav",  "Sound\\hs06.wav",  "Sound\\hs07.wav",  "Sound\\hst01.wav",
                                    "Sound\\hst02.wav", "Sound\\hst01.wav", "Sound\\hst02.wav", "Sound\\hst01.wav",
                                    "Sound\\hst01.wav", ""};
const char* const kWagonModels[] = {"truck\\oboz_m.mdl", "truck\\oboz_d.mdl", ""};

// The first stride's end also ends a walk that arrives within it, so the
// walk-over row holds it after the arrival.
const HandlerTable kHorseHandlers = {
    .Die = {{TeamDie}},
    .Hurt = {{TeamHurt}},
    .Show = {{TeamShow}},
    .Think = {{TeamRestTurnThink, TeamIdleThink, TeamRemoveThink}},
    .Command = {{TeamCommand}},
    .AnimationOver = {{TeamStrideOver, TeamDeathOver, TeamGallopOver, TeamStopOver, TeamIdleOver}},
    .WalkOver = {{TeamArrive, TeamStrideOver}},
    .Born = {{TeamBorn}},
    .Save = {{TeamSave}},
    .Load = {{TeamLoad}},
};

// SaveRecord and LoadRecord work from this table, so a handler that a wagon can hold when it is
// saved has to be listed here.
template <bool Reports>
constexpr HandlerTable WagonTable() {
  using W = Wagon<Reports>;
  return {
      .Die = {{W::Die}},
      .Hurt = {{WagonHurt}},
      .Think = {{W::LostThink, WagonTowThink}},
      .Command = {{WagonCommand}},
      .AnimationOver = {{W::WreckOver}},
      .Born = {{W::Born}},
      .Save = {{W::Save}},
      .Load = {{W::Load}},
  };
}
const HandlerTable kWagonHandlers = WagonTable<true>();
const HandlerTable kQuietWagonHandlers = WagonTable<false>();

const ProgramDef kHorse{"mighty_horse", TeamInit, kHorseModels, kHorseSounds, &kHorseHandlers};
const ProgramDef kWagon{"mhorse_truck", Wagon<true>::Init, kWagonModels, kNoNames, &kWagonHandlers};
// Carries the same program name as kWagon and differs in sending no loss report; of the two, only
// kWagon is offered below.
const ProgramDef kQuietWagon{"mhorse_truck", Wagon<false>::Init, kWagonModels, kNoNames, &kQuietWagonHandlers};

MAPLIB_OFFER_PROGRAM(kHorse);
MAPLIB_OFFER_PROGRAM(kWagon);

}  // namespace maplib::team
