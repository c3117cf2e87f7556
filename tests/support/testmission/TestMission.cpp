// The test mission library (see TestMission.h). It reaches the host only
// through the table handed to aiDllConnect and allocates only with its
// MemAlloc slot; a slot the host leaves null is not called.
#include "tests/support/testmission/TestMission.h"

#include <cstring>

#include "maplib/ProgInfo.h"
#include "world/Entity.h"

// A host drives this library by name: aiDllConnect stores the callback table, aiInitObject finds a
// row of kPrograms and runs its init, and the init puts Born and, for most programs, Load into the
// record. Born then fills in the record and installs the program's other handlers. Save and Load
// turn handler pointers into table indices and back, since addresses do not survive a reload.
// State lives in the entity records, apart from the table pointer and the count of selections, and
// aiDllConnect has to come first because the handlers work through that pointer.
#define EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using namespace testmission;

// Set by aiDllConnect and borrowed from the host: nothing here frees it, so the table must outlive
// every call made through it.
HostCallbacks* host = nullptr;
constexpr uint32_t kNoExcludedId = 0xFFFFFFFFu;  // an id no entity has

// GameTime is a pointer to the host's clock, so each call reads the current value. Without a table
// or a clock the time is 0.
float Now() { return host != nullptr && host->GameTime != nullptr ? *host->GameTime : 0.0f; }

// Clearing the whole field first leaves no old bytes behind the text, which matters because
// SaveWith writes the record out whole. The copy stops one byte short, so a longer text is cut and
// still ends with a zero.
void SetText(char (&field)[kEntityNameSize], const char* text) {
  std::memset(field, 0, sizeof field);
  std::strncpy(field, text, sizeof field - 1);
}

// The count sits in the record and not in a static, so it is saved with the entity, and a load,
// which does not go through Born, leaves it as it was.
void CountBorn(Entity* e) {
  SetEntityField<int32_t>(*e, kBornCountOffset, EntityField<int32_t>(*e, kBornCountOffset) + 1);
}

// ---- The saved form: 485 bytes with NextThink relative, then 15 indices ----

struct HandlerTable {
  const AnyHandler* functions;  // ends with a null entry
  // Also the index that stands for "no function" in the saved form.
  int32_t size;                 // entries before the null
};

template <class F>
AnyHandler Any(F f) {
  // Handlers differ in signature, so the tables hold them under one common pointer type. It serves
  // for comparing and storing; a call has to go through the handler's real type.
  return reinterpret_cast<AnyHandler>(f);
}

void SaveWith(Entity* e, HostFile* file, const HandlerTable& table) {
  // A copy is changed, so the live entity keeps its absolute NextThink. A think due at 12 and
  // saved at time 10 is written as 2.
  EntityState state = *e;
  state.NextThink -= Now();
  host->WriteData(&state, sizeof state, 1, file);
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    const AnyHandler f = GetHandlerSlot(*e, slot);
    // An empty slot, or a function the table does not list, keeps this value. A soldier's Command
    // is written as 3, and a slot it leaves empty as 6.
    int32_t index = table.size;
    for (int32_t i = 0; f != nullptr && i < table.size; ++i) {
      if (table.functions[i] == f) index = i;
    }
    host->WriteData(&index, sizeof index, 1, file);
  }
}

void LoadWith(Entity* e, HostFile* file, const HandlerTable& table) {
  EntityState state{};
  // Reading into a temporary means that a short read returns with the entity untouched.
  if (host->ReadData(&state, sizeof state, 1, file) != 1) return;
  static_cast<EntityState&>(*e) = state;
  // The names come from the file, so their last bytes are forced to zero before anything reads
  // them as strings.
  e->ProgramName[kEntityNameSize - 1] = 0;
  e->ModelName[kEntityNameSize - 1] = 0;
  // Undoes the subtraction in SaveWith against the clock of the running game: 2 loaded at time 50
  // becomes 52.
  e->NextThink += Now();
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    int32_t index = -1;
    // A short read here keeps the slots already set and leaves the later ones as they were.
    if (host->ReadData(&index, sizeof index, 1, file) != 1) return;
    // The range check turns the "no function" index into null, and likewise a negative or too
    // large one from the file.
    SetHandlerSlot(*e, slot, index >= 0 && index < table.size ? table.functions[index] : nullptr);
  }
}

// ---- Soldiers ----

void SoldierBorn(Entity* e);
void SoldierLoad(Entity* e, HostFile* file);
void SoldierSave(Entity* e, HostFile* file);
void SoldierCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);
void SoldierWalkOver(Entity* e);
void SoldierHurt(Entity* e, uint32_t attackerId, int32_t damage);
// The order is part of the saved form and must match SoldierHandler. Moving an entry would make
// existing saves load the wrong function; a new one goes before the null, with End raised by one.
const AnyHandler kSoldierFunctions[] = {Any(SoldierBorn),    Any(SoldierLoad),     Any(SoldierSave),
                                        Any(SoldierCommand), Any(SoldierWalkOver), Any(SoldierHurt), nullptr};
// End must equal the number of entries before the null, here 6, because both loops over the table
// trust it.
const HandlerTable kSoldierTable{kSoldierFunctions, SoldierHandler::End};

// ProgramName is not written here: SoldierInit has already set it, and this Born is shared by all
// soldier rows.
void SoldierBorn(Entity* e) {
  e->Kind = EntityKind::Unit;
  e->Category = EntityCategory::UnitOrBuilding;
  e->HitPoints = kSoldierHitPoints;
  e->Speed = kSoldierSpeed;
  e->ArrivalDistance = 2.0f;
  e->EventFrame = kNoEventFrame;
  SetText(e->ModelName, kSoldierModel);
  e->Save = SoldierSave;
  e->Command = SoldierCommand;
  e->WalkOver = SoldierWalkOver;
  e->Hurt = SoldierHurt;
  CountBorn(e);
}
void SoldierLoad(Entity* e, HostFile* file) { LoadWith(e, file, kSoldierTable); }
void SoldierSave(Entity* e, HostFile* file) { SaveWith(e, file, kSoldierTable); }

void SoldierCommand(Entity* e, int32_t code, intptr_t a, intptr_t) {
  if (code == kWalkTo && a != 0) {
    // The point is copied during the call, so the sender may pass the address of a local variable,
    // as ControllerCommand does.
    e->Points[0] = *reinterpret_cast<const Vec3*>(a);
    host->Log("Unit %u walks from %.0f %.0f to %.0f %.0f\n", static_cast<unsigned>(e->Id), double(e->Transform.m[12]),
              double(e->Transform.m[13]), double(e->Points[0].x), double(e->Points[0].y));
    e->TargetKind = TargetKind::ToPoint;
    e->MovementMode = MovementMode::Walk;
    e->PathState = PathState::New;
  } else if (code == kStop) {
    // Only the mode changes; the last destination stays in Points[0].
    e->MovementMode = MovementMode::Still;
  }
}
void SoldierWalkOver(Entity* e) {
  host->Log("Unit %u reached its point\n", static_cast<unsigned>(e->Id));
  SetEntityField<int32_t>(*e, kWalkOverCountOffset, EntityField<int32_t>(*e, kWalkOverCountOffset) + 1);
  // The mode has to be read before the next line sets Still, or the field could only ever show
  // Still.
  SetEntityField<int32_t>(*e, kWalkOverModeOffset, +e->MovementMode);
  e->MovementMode = MovementMode::Still;
}

// The damage is summed in full, even past 0 hit points. With 10 hit points and balls of 6, the
// first hit leaves 4 and the second leaves -2, marks the soldier Dead and brings the sum to 12.
void SoldierHurt(Entity* e, uint32_t, int32_t damage) {
  SetEntityField<int32_t>(*e, kDamageTakenOffset, EntityField<int32_t>(*e, kDamageTakenOffset) + damage);
  e->HitPoints -= damage;
  if (e->HitPoints <= 0) {
    e->Dead = 1;
    e->MovementMode = MovementMode::Still;
  }
}

// The init of a soldier under a row's name: the name is written here, so
// that Born serves every soldier row.
template <const char* const* Name>
void SoldierInit(Entity* e) {
  // The other handlers are not set here: they come from Born for a new entity and from the saved
  // indices for a loaded one.
  SetText(e->ProgramName, *Name);
  e->Born = SoldierBorn;
  e->Load = SoldierLoad;
}

// ---- The squad controller ----

void ControllerBorn(Entity* e);
void ControllerLoad(Entity* e, HostFile* file);
void ControllerSave(Entity* e, HostFile* file);
void ControllerSelect(Entity* e);
void ControllerCommand(Entity* e, int32_t code, intptr_t a, intptr_t b);
// The order must match ControllerHandler, as the saved indices point into this list.
const AnyHandler kControllerFunctions[] = {Any(ControllerBorn), Any(ControllerLoad), Any(ControllerSave),
                                           Any(ControllerSelect), Any(ControllerCommand), nullptr};
const HandlerTable kControllerTable{kControllerFunctions, ControllerHandler::End};

void ControllerBorn(Entity* e) {
  SetText(e->ProgramName, kController);
  e->Kind = EntityKind::GroupSign;
  e->Category = EntityCategory::Controller;
  // UnitClass holds the squad number, which Select and OrderMembers also read, so it must be in
  // the record before Born runs.
  e->Group = static_cast<uint32_t>(e->UnitClass);
  e->EventFrame = kNoEventFrame;
  SetText(e->ModelName, kFlagModel);
  e->Save = ControllerSave;
  e->Select = ControllerSelect;
  e->Command = ControllerCommand;
  CountBorn(e);
}
void ControllerLoad(Entity* e, HostFile* file) { LoadWith(e, file, kControllerTable); }
void ControllerSave(Entity* e, HostFile* file) { SaveWith(e, file, kControllerTable); }
// Selecting a squad declares its order buttons: 0 issued at once, 1 after
// two ground points, 2 after one entity. The library counts the selections
// it saw; a library loaded afresh counts from 1 again.
int32_t selections = 0;
// The position in the array is the button number, and the first value of each pair is its number
// of targets.
constexpr OrderSlot kButtonSlots[] = {{0, 1}, {2, 1}, {1, 0}};
void ControllerSelect(Entity* e) {
  ++selections;
  // Logged before the slot is tested, so a selection is counted and reported even when the host
  // takes no buttons.
  host->Log("Squad %d selected (%d)\n", e->UnitClass, selections);
  if (host->SetOrderSlot == nullptr) return;
  for (int32_t button = 0; button < static_cast<int32_t>(sizeof kButtonSlots / sizeof kButtonSlots[0]); ++button)
    host->SetOrderSlot(button, &kButtonSlots[button], 0);
}

// Every living member of the squad gets the order.
void OrderMembers(const Entity* e, int32_t code, const Vec3* point) {
  if (host->GroupSize == nullptr || host->GroupMember == nullptr) return;
  const int32_t squad = e->UnitClass;
  // The size is asked again on each pass, so a squad that shrinks while its members are handling
  // the order is not read past its end.
  for (int32_t i = 0; i < host->GroupSize(squad); ++i) {
    Entity* member = host->ObjectById(static_cast<uint32_t>(host->GroupMember(squad, i)));
    // An id may have no record, and an entity may have no Command; both are passed over, as are
    // the dead.
    if (member != nullptr && member->Dead == 0 && member->Command != nullptr) {
      // The point travels as an integer holding its address, valid only until Command returns. For
      // kStop it is 0.
      member->Command(member, code, reinterpret_cast<intptr_t>(point), 0);
    }
  }
}

// The player's orders (128 to 132) carry the mouse ray; every one of them
// moves the squad to where the ray meets the ground. 150 stops it.
void ControllerCommand(Entity* e, int32_t code, intptr_t a, intptr_t b) {
  // Here a and b are the addresses of the ray's two vectors. If either is 0, the code matches none
  // of the later branches and the order is dropped.
  if (code >= 128 && code <= 132 && a != 0 && b != 0 && host->RayHitPoint != nullptr) {
    Vec3 point;
    host->RayHitPoint(&point, reinterpret_cast<const Vec3*>(a), reinterpret_cast<const Vec3*>(b), 0, kNoExcludedId);
    OrderMembers(e, kWalkTo, &point);
  } else if (code == kStop) {
    OrderMembers(e, kStop, nullptr);
  } else if (code >= 0 && code < kOrderButtons) {
    // For a button, a is a plain number of targets and not an address.
    host->Log("Squad %d order %d with %d targets\n", e->UnitClass, code, static_cast<int32_t>(a));
  }
}

void ControllerInit(Entity* e) {
  e->Born = ControllerBorn;
  e->Load = ControllerLoad;
}

// ---- The trigger ----

void TriggerBorn(Entity* e);
void TriggerLoad(Entity* e, HostFile* file);
void TriggerSave(Entity* e, HostFile* file);
void TriggerThink(Entity* e);
// The order must match TriggerHandler; Think is listed so that a loaded trigger still fires.
const AnyHandler kTriggerFunctions[] = {Any(TriggerBorn), Any(TriggerLoad), Any(TriggerSave), Any(TriggerThink),
                                        nullptr};
const HandlerTable kTriggerTable{kTriggerFunctions, TriggerHandler::End};

void TriggerBorn(Entity* e) {
  SetText(e->ProgramName, kTrigger);
  e->Kind = EntityKind::Unit;
  e->UnitClass = 34;
  e->Category = EntityCategory::Controller;
  e->DrawFlags = kDrawHidden;
  // Think reads the code back from the record, so a value stored there after Born is the one that
  // reaches Exit.
  SetEntityField<int32_t>(*e, kTriggerExitCodeOffset, kTriggerDefaultExit);
  SetEntityField<float>(*e, kTriggerDelayOffset, kTriggerDefaultDelay);
  // A trigger born at time 5 is due at 7.
  e->NextThink = Now() + kTriggerDefaultDelay;
  e->Save = TriggerSave;
  e->Think = TriggerThink;
  CountBorn(e);
}
void TriggerLoad(Entity* e, HostFile* file) { LoadWith(e, file, kTriggerTable); }
void TriggerSave(Entity* e, HostFile* file) { SaveWith(e, file, kTriggerTable); }

// Its time has come (the host thinks for it from NextThink on): the mission
// ends, and where every squad's members stand then is logged.
void TriggerThink(Entity* e) {
  // Without these slots the positions are not logged, but the exit code is still written.
  const bool lists = host->GroupSize != nullptr && host->GroupMember != nullptr && host->ObjectById != nullptr;
  for (int32_t squad = 0; lists && squad < kSquadCount; ++squad)
    for (int32_t i = 0; i < host->GroupSize(squad); ++i) {
      const Entity* member = host->ObjectById(static_cast<uint32_t>(host->GroupMember(squad, i)));
      // Dead is not tested here, unlike in OrderMembers, so fallen members that still have a
      // record are logged too.
      if (member != nullptr)
        host->Log("Unit %u stands at %.0f %.0f\n", static_cast<unsigned>(member->Id), double(member->Transform.m[12]),
                  double(member->Transform.m[13]));
    }
  if (host->Exit != nullptr) *host->Exit = EntityField<int32_t>(*e, kTriggerExitCodeOffset);
  // Pushes the next think a million seconds away, so that the trigger does not write Exit again on
  // the following ticks.
  e->NextThink = Now() + 1.0e6f;
}

void TriggerInit(Entity* e) {
  e->Born = TriggerBorn;
  e->Load = TriggerLoad;
}

// ---- Scenery and the provoking programs ----

void SceneryLoad(Entity* e, HostFile* file);
void ScenerySave(Entity* e, HostFile* file);
void HouseBorn(Entity* e);
void TreeBorn(Entity* e);
const AnyHandler kHouseFunctions[] = {Any(HouseBorn), Any(SceneryLoad), Any(ScenerySave), nullptr};
// TreeBorn is not in this list, so a tree's Born is saved as 3, the end index, and is null after
// loading.
const HandlerTable kSceneryTable{kHouseFunctions, SceneryHandler::End};

void SceneryLoad(Entity* e, HostFile* file) { LoadWith(e, file, kSceneryTable); }
void ScenerySave(Entity* e, HostFile* file) { SaveWith(e, file, kSceneryTable); }

// The common part of several Borns. It sets no Think; programs that need one add it after this
// call.
void StandStill(Entity* e, const char* name, int32_t kind, int32_t category, const char* model) {
  SetText(e->ProgramName, name);
  e->Kind = kind;
  e->Category = category;
  e->EventFrame = kNoEventFrame;
  SetText(e->ModelName, model);
  e->Save = ScenerySave;
  CountBorn(e);
}
void HouseBorn(Entity* e) { StandStill(e, kHouse, EntityKind::Building, EntityCategory::UnitOrBuilding, kHouseModel); }
// Trees are loaded through the house's table, whose Born they never use again.
void TreeBorn(Entity* e) { StandStill(e, kTree, EntityKind::Tree, EntityCategory::NoSide, kTreeModel); }

void HouseInit(Entity* e) {
  e->Born = HouseBorn;
  e->Load = SceneryLoad;
}
void TreeInit(Entity* e) {
  e->Born = TreeBorn;
  e->Load = SceneryLoad;
}

void NoLoadBorn(Entity* e) { StandStill(e, kNoLoad, EntityKind::Stuff, EntityCategory::NoSide, ""); }
// Load is deliberately left out, while StandStill still installs Save, so such an entity can be
// written but has no function to read it back.
void NoLoadInit(Entity* e) { e->Born = NoLoadBorn; }

// Destroys itself and then writes its own record, as a careless program
// might: the host must keep the record until the end of the tick.
void SelfDestroyThink(Entity* e) {
  host->DestroyObject(e->Id);
  e->HitPoints = 99;
}
void SelfDestroyBorn(Entity* e) {
  StandStill(e, kSelfDestroying, EntityKind::Stuff, EntityCategory::NoSide, "");
  e->Think = SelfDestroyThink;
}
void SelfDestroyInit(Entity* e) { e->Born = SelfDestroyBorn; }

// Its Born spawns a soldier of its squad beside it, as the gun and horse
// programs spawn their crews and riders.
void SpawnerBorn(Entity* e) {
  StandStill(e, kSpawner, EntityKind::Stuff, EntityCategory::NoSide, "");
  // The record comes from the host's allocator because the host takes it over once CreateObject
  // succeeds. Until then it belongs to this function, which frees it on failure.
  auto* child = static_cast<Entity*>(host->MemAlloc(sizeof(Entity)));
  if (child == nullptr) return;
  child->Transform = static_cast<Matrix4>(e->Transform);
  if (host->CreateObject(kSoldier, child) == nullptr) {
    host->MemFree(child);
    return;
  }
  // SoldierBorn sets no group, so the child takes the spawner's.
  child->Group = e->Group;
}
void SpawnerInit(Entity* e) { e->Born = SpawnerBorn; }

// ---- The mortar and its balls ----

int32_t BallTouch(Entity* e, Entity* other) {
  if (other == nullptr) {
    // The count decides the return value: 1 while the ball lives on, 0 once it has destroyed
    // itself.
    const int32_t bounces = EntityField<int32_t>(*e, kBounceCountOffset) + 1;
    SetEntityField<int32_t>(*e, kBounceCountOffset, bounces);
    const Vec3 v = e->Velocity;
    // Each part keeps its sign; only the speed shrinks. A speed of 100 is 60 after one bounce and
    // 36 after two, and the third bounce removes the ball.
    e->Velocity = Vec3(v.x * kBounceKeep, v.y * kBounceKeep, v.z * kBounceKeep);
    if (bounces < kBallBounces) return 1;
    host->DestroyObject(e->Id);
    return 0;
  }
  // RelatedId is the mortar's id, set by MortarThink, so the damage is credited to the mortar.
  if (host->HurtObject != nullptr) host->HurtObject(other->Id, e->RelatedId, kBallDamage);
  if (host->ShowMessage != nullptr) host->ShowMessage("Ядро попало в %u\n", static_cast<unsigned>(other->Id));
  // The ball is not destroyed on a hit; changing its kind marks it as used up.
  e->Kind = EntityKind::SpentShot;
  return 1;
}

// Velocity and position are left alone, since MortarThink fills them in before the ball is
// created.
void BallBorn(Entity* e) {
  SetText(e->ProgramName, kBall);
  e->Kind = EntityKind::Shot;
  e->Category = EntityCategory::Projectile;
  e->MovementMode = MovementMode::Ballistic;
  e->MoveFlags = kMoveProjectileFlags;
  e->CollisionFlags = kCollisionGroundContact;
  e->EventFrame = kNoEventFrame;
  e->DrawFlags = kDrawHidden;
  e->Touch = BallTouch;
  CountBorn(e);
}
void BallInit(Entity* e) { e->Born = BallBorn; }

void MortarThink(Entity* e) {
  // Set before the early returns, so a mortar with no velocity or a failed allocation tries again
  // after the interval.
  e->NextThink = Now() + kMortarInterval;
  const Vec3 velocity = e->Points[1];
  if (velocity.x == 0.0f && velocity.y == 0.0f && velocity.z == 0.0f) return;
  auto* ball = static_cast<Entity*>(host->MemAlloc(sizeof(Entity)));
  if (ball == nullptr) return;
  Vec3 muzzle = EntityPosition(*e);
  muzzle.z += kMuzzleHeight;
  SetEntityPosition(*ball, muzzle);
  ball->Velocity = velocity;
  if (host->CreateObject(kBall, ball) == nullptr) {
    host->MemFree(ball);
    return;
  }
  // Written only once creation has succeeded, as the failing path has already freed the ball.
  ball->RelatedId = e->Id;
  ball->Group = e->Group;
}
void MortarBorn(Entity* e) {
  StandStill(e, kMortar, EntityKind::Stuff, EntityCategory::UnitOrBuilding, "");
  e->Think = MortarThink;
  // Due at once, so the first shot does not wait for an interval. If Points[1] is still zero by
  // then, that shot is skipped.
  e->NextThink = Now();
}
void MortarInit(Entity* e) { e->Born = MortarBorn; }

// ---- The program table ----

const char* const kSoldierModels[] = {kSoldierModel, nullptr};
const char* const kFlagModels[] = {kFlagModel, ""};
const char* const kHouseModels[] = {kHouseModel, nullptr};
const char* const kTreeModels[] = {kTreeModel, nullptr};
const char* const kNoModels[] = {nullptr};
const char* const kNoSounds[] = {nullptr};

// These pointers exist because a string literal cannot be a template argument, while the address
// of a static object can.
constexpr const char* kSoldierName = kSoldier;
constexpr const char* kGrenadierName = kGrenadier;
constexpr const char* kCossackName = kCossack;
constexpr const char* kHorseName = kHorse;
constexpr const char* kCannonName = kCannon;
constexpr const char* kWagonName = kWagon;
constexpr const char* kOfficerName = kOfficer;

// The first row with a matching name wins, so names must be unique. The row position is the index
// GetName takes, and new rows go before the last one, whose empty name ends the searches.
const ProgInfo kPrograms[] = {
    {kController, ControllerInit, kFlagModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kSoldier, SoldierInit<&kSoldierName>, kSoldierModels, kNoSounds, LossCategory::LightInfantry, 1, 0},
    {kGrenadier, SoldierInit<&kGrenadierName>, kSoldierModels, kNoSounds, LossCategory::HeavyInfantry, 2, 0},
    {kCossack, SoldierInit<&kCossackName>, kSoldierModels, kNoSounds, LossCategory::LightCavalry, 2, 0},
    {kHorse, SoldierInit<&kHorseName>, kSoldierModels, kNoSounds, LossCategory::HeavyCavalry, 3, 0},
    {kCannon, SoldierInit<&kCannonName>, kSoldierModels, kNoSounds, LossCategory::Guns, 5, 0},
    {kWagon, SoldierInit<&kWagonName>, kSoldierModels, kNoSounds, LossCategory::OtherToo, 1, 0},
    {kOfficer, SoldierInit<&kOfficerName>, kSoldierModels, kNoSounds, LossCategory::Other, 4, 0},
    {kTrigger, TriggerInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kHouse, HouseInit, kHouseModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kTree, TreeInit, kTreeModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kNoLoad, NoLoadInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kSelfDestroying, SelfDestroyInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kSpawner, SpawnerInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kMortar, MortarInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {kBall, BallInit, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
    {"", nullptr, kNoModels, kNoSounds, LossCategory::NotCounted, 0, 0},
};

}  // namespace

EXPORT int32_t NumProgs() {
  int32_t n = 0;
  while (kPrograms[n].name[0] != 0) ++n;
  return n;
}

EXPORT const char* GetName(uint32_t index) {
  // The unsigned index makes a negative number huge, so one comparison covers both ends: 15 gives
  // the ball's name, 16 gives null.
  return index < static_cast<uint32_t>(NumProgs()) ? kPrograms[index].name : nullptr;
}

EXPORT const char* aiGetInfo() { return "Tue Dec 15 08:00:00 2026"; }

EXPORT const ProgInfo* aiGetProgInfo(const char* name) {
  for (const ProgInfo& row : kPrograms) {
    // The result points into the static table, so it is valid only while the library stays loaded.
    if (std::strcmp(name, row.name) == 0) return &row;
    if (row.name[0] == 0) return nullptr;
  }
  return nullptr;
}

EXPORT int32_t aiInitObject(const char* name, Entity* record) {
  for (const ProgInfo& row : kPrograms) {
    // The end is tested before the name, so the last row's null init can never be called.
    if (row.name[0] == 0) return 0;
    if (std::strcmp(name, row.name) == 0) {
      row.init(record);
      return 1;
    }
  }
  return 0;
}

EXPORT void aiDllConnect(HostCallbacks* table) {
  // Stored before the first Log, which already goes through it.
  host = table;
  host->Log("AI library Connected.\n");
  host->Log("Entity size:%d.\n", static_cast<int>(kEntitySavedBytes));
}

EXPORT void aiDllDisConnect() { host->Log("AI library DisConnected:\n"); }
