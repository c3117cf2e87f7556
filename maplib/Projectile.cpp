/*
 * Runs three kinds of shot from creation to removal. Each init sets only Born and Load; Born
 * resets the record, fills the shared fields through BornShot and takes Touch, Save and Load from
 * the program's handler table. After that the shot lives through its record's slots: Touch deals
 * hit damage, or slows the shot at ground contact, and Think ends it. Canister and shell are born
 * with Think already timed, while a ball gets its Think from a ground contact. A burst emits
 * particles, hurts what is around it, then plays a sound and destroys the record.
 */
#include "maplib/Projectile.h"

namespace maplib::projectile {
namespace {

constexpr float kNoSpin = 0.0f;
constexpr float kHalfSphere = 3.14f;  // every descriptor's spread
// The burst sound plays in pool 1 (always heard), with the two further
// arguments the libraries always pass.
constexpr int32_t kBurstSoundPool = 1;
constexpr int32_t kSoundPriority = 2;
constexpr uint8_t kSoundOnce = 0;
constexpr int32_t kBurstSoundCount = 4;
constexpr float kShellFrameSeconds = 0.01f;

// The fields every descriptor shares: from the shot's own origin, straight
// up, scattered over the half sphere; a value not given is 0.
constexpr ParticlePreset Preset(int32_t count, float speed, float speedJitter, float fall, float fallJitter,
                                float size, float growth, float spin, float spinJitter, Vec3 colour,
                                Vec3 colourChange, int32_t endRule, float threshold, int32_t cell,
                                int32_t emitter) {
  ParticlePreset p{};
  p.position = Vec3(0.0f, 0.0f, 0.0f);
  p.direction = Vec3(0.0f, 0.0f, 1.0f);
  p.spread = kHalfSphere;
  p.count = count;
  p.speed = speed;
  p.speedSpread = speedJitter;
  p.fall = fall;
  p.fallSpread = fallJitter;
  p.size = size;
  p.sizeSpread = 0.0f;
  p.growth = growth;
  p.spin = spin;
  p.spinSpread = spinJitter;
  p.colour = colour;
  p.unused22 = Vec3(0.0f, 0.0f, 0.0f);
  p.colourChange = colourChange;
  p.endMode = endRule;
  p.limit = threshold;
  p.textureCell = cell;
  p.emitter = emitter;
  return p;
}

constexpr Vec3 kWhite(255.0f, 255.0f, 255.0f);
constexpr Vec3 kFade(-1.0f, -1.0f, -1.0f);
constexpr Vec3 kSmokeFade(-3.0f, -3.0f, -3.0f);
constexpr int32_t kEndByAge = 1, kEndByDarkness = 5;
constexpr int32_t kFlashCell = 6, kSmokeCell = 5;
constexpr int32_t kFlashEmitter = 0, kSmokeEmitter = 2;

void Emit(const Entity* e, const ParticlePreset& preset) {
  // The host gets the address of a local copy, so the pointer is good only during the call and the
  // record's own Transform is not exposed.
  const Matrix4 at = e->Transform;
  Host().EmitParticlePreset(&preset, &at);
}

// Scales all three components and keeps their signs, so the fall is damped but not turned upward
// here: (100, 0, -20) becomes (30, 0, -6). Repeated contacts compound, leaving 0.09 of the
// velocity after two.
void Slow(Entity* e) {
  const Vec3 v = e->Velocity;
  e->Velocity = Vec3(v.x * kGroundBounce, v.y * kGroundBounce, v.z * kGroundBounce);
}

// Hurts every living record with a side within the radius, buildings
// included. A hit may remove the record hit, so the search goes on after
// its id, never through it.
void HurtAround(Entity* e, float radius, int32_t damage, int32_t spread) {
  uint32_t after = 0;
  while (const Entity* found = Host().FindObject(e, kBurstKinds, kBurstRelation, radius, after)) {
    after = found->Id;
    // Each living record gets its own draw. With non-negative draws a canister deals 10 to 39 and
    // a shell 39 to 58; a draw of 65 makes a canister hit 10 + 65 % 30 = 15.
    if (found->Dead == 0) Host().HurtObject(after, e->Id, damage + RandomDraw() % spread);
  }
}

// The end of every burst: one of the four sounds, then the host removes the
// shot (which must not be touched afterwards).
void EndBurst(Entity* e) {
  const char* sound = ListEntry(e, kBurstSounds, RandomRange(0, kBurstSoundCount), "sound");
  Host().PlaySoundAt(e, sound, kBurstSoundPool, kSoundPriority, kSoundOnce);
  Host().DestroyObject(e->Id);
}

// ---- Handlers ----

void ShotDie(Entity* e) {
  // Written before DestroyObject, because the record must not be touched once the host has been
  // told to remove it.
  e->HitPoints = 0;
  Host().DestroyObject(e->Id);
}

void ShotShow(Entity*) {}

void BallRemove(Entity* e) { Host().DestroyObject(e->Id); }

int32_t BallTouch(Entity* e, Entity* other) {
  if (other == nullptr) {
    Slow(e);
    // Only a contact that finds Think empty starts the timer, so later contacts slow the ball
    // without postponing its removal. A first contact at time 10 sets removal for 12, and another
    // at 11 leaves it at 12.
    if (e->Think == nullptr) {
      e->Think = BallRemove;
      e->NextThink = *Host().GameTime + kBallRollSeconds;
    }
  } else if (other->Dead == 0) {
    Host().HurtObject(other->Id, e->Id, kBallDamage);
  }
  return 1;
}

// A canister or shell on the ground is spent: it hits no more records, but
// its fuse still burns.
int32_t BurstingShotTouch(Entity* e, Entity* other) {
  if (other == nullptr) {
    Slow(e);
    e->Kind = EntityKind::SpentShot;
  } else if (other->Dead == 0) {
    Host().HurtObject(other->Id, e->Id, kBurstingShotHitDamage);
  }
  return 1;
}

// The two touches are one rule with two damages; each program lists its own
// function, so the canister and the shell each get theirs.
int32_t BuckShotTouch(Entity* e, Entity* other) { return BurstingShotTouch(e, other); }
int32_t GrenadeTouch(Entity* e, Entity* other) { return BurstingShotTouch(e, other); }

// EndBurst has to stay last: Emit reads the record's Transform and HurtAround searches with the
// record and passes its id, and both need it to exist still.
void CanisterBurst(Entity* e) {
  Emit(e, kCanisterFlash);
  Emit(e, kCanisterSmoke);
  HurtAround(e, kCanisterRadius, kCanisterDamage, kCanisterDamageSpread);
  EndBurst(e);
}

void ShellBurst(Entity* e) {
  Emit(e, kShellFlash);
  Emit(e, ShellSecondFlash());
  Emit(e, kShellSmoke);
  HurtAround(e, kShellRadius, kShellDamage, kShellDamageSpread);
  EndBurst(e);
}

// ---- Born ----

void BornShot(Entity* e, const char* name, const HandlerTable& table) {
  // The reset comes first so that it cannot wipe the fields set below. Think is not assigned here:
  // BallTouch relies on finding it empty, and the bursting shots set it through Fuse afterwards.
  ResetEntity(e);
  e->Kind = EntityKind::Shot;
  SetProgramName(e, name);
  e->Category = EntityCategory::Projectile;
  SetModelName(e, kShotModels[0]);
  e->MovementMode = MovementMode::Ballistic;
  e->MoveFlags = kMoveProjectileFlags;
  e->CollisionFlags |= kCollisionGroundContact;
  e->Die = ShotDie;
  e->Show = ShotShow;
  e->Touch = table.Touch.functions[0];
  e->Save = table.Save.functions[0];
  e->Load = table.Load.functions[0];
}

// Called after BornShot, so its reset cannot undo the timer. The sum is made in double and cut to
// float once: at time 100 with r = 0.5 a canister is due at 100 + 0.17 + 0.1 = 100.27.
void Fuse(Entity* e, EntityHandler burst, double base, double spread) {
  e->Think = burst;
  e->NextThink = static_cast<float>(*Host().GameTime + base + spread * Random01());
}

void BallBorn(Entity* e) { BornShot(e, "ball", kBallHandlers); }

void BuckShotBorn(Entity* e) {
  BornShot(e, "BuckShot", kBuckShotHandlers);
  Fuse(e, CanisterBurst, kCanisterFuse, kCanisterFuseSpread);
}

void GrenadeBorn(Entity* e) {
  BornShot(e, "Grenade", kGrenadeHandlers);
  e->EventFrame = kNoEventFrame;
  e->FrameSeconds = kShellFrameSeconds;
  Fuse(e, ShellBurst, kShellFuse, kShellFuseSpread);
}

void BallInit(Entity* e) {
  e->Born = BallBorn;
  // The table is a template argument, so each program has a Load of its own, bound to its table at
  // compile time.
  e->Load = LoadWithHandlers<kBallHandlers>;
}
void BuckShotInit(Entity* e) {
  e->Born = BuckShotBorn;
  e->Load = LoadWithHandlers<kBuckShotHandlers>;
}
void GrenadeInit(Entity* e) {
  e->Born = GrenadeBorn;
  e->Load = LoadWithHandlers<kGrenadeHandlers>;
}

}  // namespace

const ParticlePreset kCanisterFlash =
    Preset(250, 0.1f, 10.0f, 0.1f, 0.0f, 0.5f, 0.0f, kNoSpin, 0.0f, kWhite, kFade, kEndByAge, 50.0f, kFlashCell,
           kFlashEmitter);
const ParticlePreset kCanisterSmoke = Preset(60, 0.02f, 10.0f, -0.001f, 10.0f, 2.0f, 0.1f, 0.009f, 20.0f, kWhite,
                                             kSmokeFade, kEndByDarkness, 10.0f, kSmokeCell, kSmokeEmitter);
const ParticlePreset kShellFlash =
    Preset(250, 4.4f, 0.1f, 0.3f, 0.1f, 0.5f, 0.0f, kNoSpin, 1.0f, Vec3(255.0f, 155.0f, 155.0f), kFade, kEndByAge,
           90.0f, kFlashCell, kFlashEmitter);
const ParticlePreset kShellSmoke = Preset(90, 0.2f, 0.1f, -0.001f, 0.1f, 2.0f, 0.1f, 0.009f, 10.0f, kWhite,
                                          kSmokeFade, kEndByDarkness, 10.0f, kSmokeCell, kSmokeEmitter);

ParticlePreset ShellSecondFlash() {
  // Works on a copy, so kShellFlash stays unchanged and any later edit to it carries over here.
  // Speed goes from 4.4 to 6.6, fall from 0.3 to 0.9 and size from 0.5 to 0.9, while spread,
  // otherwise 3.14, becomes 1.
  ParticlePreset p = kShellFlash;
  p.colour = Vec3(0.0f, 255.0f, 0.0f);
  p.speed *= 1.5f;
  p.fall *= 3.0f;
  p.size *= 1.8f;
  p.spread = 1.0f;
  return p;
}

const char* const kShotModels[] = {"ball\\ball.mdl", ""};
// EndBurst draws its index using kBurstSoundCount, so that constant must change together with the
// number of sounds. The empty text ends the list and is not a sound.
const char* const kBurstSounds[] = {"sound\\exp01.wav", "sound\\exp02.wav", "sound\\exp03.wav", "sound\\exp04.wav",
                                    ""};

// BornShot takes entry 0 of Touch, Save and Load, so the wanted function must come first in those
// slots. BallRemove is listed under Think although Born does not set it, since BallTouch installs
// it later.
const HandlerTable kBallHandlers = {
    .Die = {{ShotDie}},
    .Touch = {{BallTouch}},
    .Show = {{ShotShow}},
    .Think = {{BallRemove}},
    .Born = {{BallBorn}},
    .Save = {{SaveWithHandlers<kBallHandlers>}},
    .Load = {{LoadWithHandlers<kBallHandlers>}},
};
const HandlerTable kBuckShotHandlers = {
    .Die = {{ShotDie}},
    .Touch = {{BuckShotTouch}},
    .Show = {{ShotShow}},
    .Think = {{CanisterBurst}},
    .Born = {{BuckShotBorn}},
    .Save = {{SaveWithHandlers<kBuckShotHandlers>}},
    .Load = {{LoadWithHandlers<kBuckShotHandlers>}},
};
const HandlerTable kGrenadeHandlers = {
    .Die = {{ShotDie}},
    .Touch = {{GrenadeTouch}},
    .Show = {{ShotShow}},
    .Think = {{ShellBurst}},
    .Born = {{GrenadeBorn}},
    .Save = {{SaveWithHandlers<kGrenadeHandlers>}},
    .Load = {{LoadWithHandlers<kGrenadeHandlers>}},
};

// The name must equal the mission row's name byte for byte, and BallBorn writes the same text into
// the record. A ball never bursts, so it has no sound list.
const ProgramDef kBall{"ball", BallInit, kShotModels, kNoNames, &kBallHandlers};
const ProgramDef kBuckShot{"BuckShot", BuckShotInit, kShotModels, kBurstSounds, &kBuckShotHandlers};
const ProgramDef kGrenade{"Grenade", GrenadeInit, kShotModels, kBurstSounds, &kGrenadeHandlers};

// Puts a pointer to the definition into the section that OfferedPrograms walks. Without it
// FindOfferedProgram would not find the shot, and a row relying on that lookup would be left out
// of the table.
MAPLIB_OFFER_PROGRAM(kBall);
MAPLIB_OFFER_PROGRAM(kBuckShot);
MAPLIB_OFFER_PROGRAM(kGrenade);

}  // namespace maplib::projectile
