// The commander: seated on the battlefield, an idle animation every 1.5 to
// 2.5 s, no orders (no Command handler), no fight. Every hit counts; its
// death removes it at once and loses the mission through the one writer of
// Exit, so a mission already decided stays decided.
#include "maplib/OfficerFigures.h"

namespace maplib::commander {
namespace {

constexpr int32_t kDeadMark = 2;
constexpr int32_t kUnitClass = 5;
constexpr int32_t kIdleEvent = 11;
constexpr float kIdleFrameTime = 0.015f;
constexpr float kBornThinkDelay = 0.01f;
constexpr double kSeatedBase = 1.5;  // the seated pose lasts this plus Random01 seconds
constexpr float kGoneThinkDelay = 1000.0f;

constexpr int32_t kCryPool = 3;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;

float Now() { return *Host().GameTime; }

void SetModel(Entity& e, int32_t entry) { SetModelName(&e, kModels[entry]); }

// The toolkit's saved form with this program's table, and nothing more.
constexpr auto Save = SaveWithHandlers<kHandlers>;
constexpr auto Load = LoadWithHandlers<kHandlers>;

}  // namespace

const char* const kModels[] = {"Ardelon\\ar_l1.mdl", "Ardelon\\ar_sit.mdl", ""};

void Born(Entity* self) {
  Entity& e = *self;
  SetProgramName(&e, "ardelon");
  ResetEntity(&e);
  e.Hurt = Hurt;
  e.Die = Die;
  e.Show = Show;
  e.Save = Save;
  SetModel(e, Model::Seated);
  e.Frame = 0;
  e.MovementMode = MovementMode::Still;
  BornOnFoot(&e, kUnitClass, kOfficerHitPoints, kBornThinkDelay);
  e.Think = IdleThink;
}

void IdleThink(Entity* self) {
  Entity& e = *self;
  PlayAnimation(&e, kModels[Model::Idle], kIdleEvent, kIdleFrameTime, IdleOver);
  e.MovementMode = MovementMode::Still;
  e.Think = nullptr;
}

void IdleOver(Entity* self) {
  Entity& e = *self;
  ShowPose(&e, kModels[Model::Seated], AnimDirection::Stopped);
  e.Think = IdleThink;
  e.NextThink = static_cast<float>(Now() + kSeatedBase + Random01());
}

void Hurt(Entity* self, uint32_t, int32_t damage) {
  Entity& e = *self;
  LoseHitPoints(e, damage);
  HitPuff(e);
  if (e.HitPoints < 1) {
    e.Dead = kDeadMark;
    Die(self);
  }
}

void Die(Entity* self) {
  Entity& e = *self;
  Host().PlaySoundAt(&e, kOfficerSounds[RandomRange(kOfficerFirstDeathSound, kOfficerDeathSoundCount)], kCryPool,
                     kSoundPriority, kSoundOnce);
  e.MovementMode = MovementMode::Still;
  e.AnimDirection = AnimDirection::Stopped;
  e.AnimationOver = nullptr;
  e.Hurt = nullptr;
  e.NextThink = Now() + kGoneThinkDelay;
  Host().DestroyObject(e.Id);
  // The record may be gone now: nothing of it is touched again.
  EndMission(MissionResult::Lost);
}

void Show(Entity*) {}

namespace {
void Init(Entity* e) {
  e->Born = Born;
  e->Load = Load;
}
}  // namespace

const HandlerTable kHandlers = {
    .Die = {{Die}},
    .Hurt = {{Hurt}},
    .Show = {{Show}},
    .Think = {{IdleThink}},
    .AnimationOver = {{IdleOver}},
    .Born = {{Born}},
    .Save = {{Save}},
    .Load = {{Load}},
};

const ProgramDef kProgram{"ardelon", Init, kModels, kOfficerSounds, &kHandlers};
MAPLIB_OFFER_PROGRAM(kProgram);

}  // namespace maplib::commander
