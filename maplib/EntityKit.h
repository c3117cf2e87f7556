// EntityKit: the plain functions every program uses on its Entity record:
// random numbers (the platform's generator, the game's own sequence),
// turning, a shot's launch, the burst of a body blown apart, the reset every
// Born starts with, the saved form of a record and of its handler slots, and
// Send, the one way into another record's handler. Saved slots are positions
// in the program's HandlerTable rows: rows are part of the file format and
// are only ever appended to. A record refers to another by EntityRef,
// resolved at each use, never by a kept pointer. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>

#include "world/Entity.h"

// ---- Handler tables ----

// A row holds at most this many functions; the positions are what files store.
inline constexpr int kHandlerRowCapacity = 20;

template <class Function>
struct HandlerRow {
  Function functions[kHandlerRowCapacity] = {};  // in a fixed order, then nulls
};

// The functions a program may store in each of its 15 slots, one row per
// slot in slot order. A program defines one as a constant with designated
// rows, e.g. { .Die = {{Remove}}, .Save = {{StuffSave}}, .Load = {{StuffLoad}} }.
struct HandlerTable {
  HandlerRow<EntityHandler> Die = {};
  HandlerRow<HurtHandler> Hurt = {};
  HandlerRow<EntityHandler> ObjBeside = {};
  HandlerRow<EntityHandler> Attack = {};
  HandlerRow<TouchHandler> Touch = {};
  HandlerRow<EntityHandler> Captured = {};
  HandlerRow<EntityHandler> Show = {};
  HandlerRow<EntityHandler> Think = {};
  HandlerRow<EntityHandler> Select = {};
  HandlerRow<CommandHandler> Command = {};
  HandlerRow<EntityHandler> AnimationOver = {};
  HandlerRow<EntityHandler> WalkOver = {};
  HandlerRow<EntityHandler> Born = {};
  HandlerRow<FileHandler> Save = {};
  HandlerRow<FileHandler> Load = {};
};

namespace maplib {

// The 15 event names in slot order, as the messages name them.
inline constexpr const char* kEventNames[kEntityHandlerCount] = {
    "Die",     "Hurt",    "ObjBeside",     "Attack",   "Touch", "Captured", "Show", "Think",
    "Select",  "Command", "AnimationOver", "WalkOver", "Born",  "Save",     "Load"};

// The function at a position of a slot's row; null past its last function
// and outside the row.
AnyHandler HandlerRowEntry(const HandlerTable& table, int32_t slot, int32_t position);
// The number of functions in a slot's row.
int32_t HandlerRowSize(const HandlerTable& table, int32_t slot);

// ---- Random numbers ----

// a when n is 0 (nothing is drawn); else a + (draw mod n), C's remainder.
int32_t RandomRange(int32_t a, int32_t n);
// draw / 32767: 0.0 to 1.0, both included.
double Random01();
// The next draw of the shared generator, 0 to 32767 (the system's rand()).
int32_t RandomDraw();

// ---- Motion ----

// One turning step of the facing and side rows toward a direction about the
// vertical axis: 0.07 rad the shorter way, nothing within 0.14 rad.
void TurnTowards(Entity* e, const Vec3& direction);

// A launch velocity from `from` to `to` at a speed drawn between speedB and
// speedA under the host's gravity: the flat solution for flag 0, the high one
// otherwise, about 45 degrees when the target cannot be reached. A target
// straight above or below gives a vertical launch at the drawn speed.
void AimBallistic(const Vec3& from, const Vec3& to, float speedA, float speedB, Vec3& out, int flag);

// Five particle bursts at the entity, then the host destroys it: the record
// must not be touched afterwards.
void DeathBurst(Entity* e);

// A unit program counts the hits on all its units together (one countdown per
// program, not saved): every kHitsPerPuff-th hit shows a puff 15 above the
// unit hit, and the count starts again.
inline constexpr int32_t kHitsPerPuff = 22;
void CountHit(int32_t& countdown, const EntityState& hit);
// The puff of one hit, 15 above the unit hit: what CountHit shows, and what
// the civilians and the officer figures show at every hit.
void HitPuff(const EntityState& hit);

// What a hit of `damage` costs a unit through its armour: the damage times
// (1 - armour / 100) in whole numbers (so an armour of 0 to 99 takes it
// whole), at least 1; the whole damage for a negative armour.
int64_t ArmouredLoss(int32_t damage, int8_t armour);
// Hit points lowered by a loss, held within the int32 range.
void LoseHitPoints(EntityState& e, int64_t loss);
// Whom a unit in a fight turns on when hit: a shot's shooter, else the attacker.
uint32_t Assailant(uint32_t attackerId);

// The end of a unit's fall: it lies still, takes no more hits, and its
// program's remover is due after `delay` seconds.
void LieDead(Entity* e, EntityHandler remove, float delay);
// A body's removal, the remover's work: the next think far off, then the
// host destroys the record (which must not be touched afterwards).
void RemoveBody(Entity* e);

// The facing (row 0 of the transform) on the ground plane, z 0.
Vec3 GroundFacing(const EntityState& e);
// From one position to another on the ground plane, z 0.
Vec3 GroundOffset(const EntityState& from, const EntityState& to);
float GroundDistance(const EntityState& a, const EntityState& b);

// ---- Animation ----

// A model's animation from its first frame, forward, with its event frame
// and the handler the host calls there (null: none).
void PlayAnimation(Entity* e, const char* model, int32_t eventFrame, float frameSeconds, EntityHandler atEvent);
// A model from frame 0 without an event or an AnimationOver, running in a
// direction (stopped: a pose).
void ShowPose(Entity* e, const char* model, int32_t direction);

// What the Born of every unit on foot writes besides its own fields: a group
// member of its class and hit points, taking part in sides, its animation
// stopped without an event, out of a fight (engagement mode 8), alive, with a
// foot soldier's view ranges, its next think `delay` from now.
void BornOnFoot(Entity* e, int32_t unitClass, int32_t hitPoints, float delay);
// A body that lies dead with its collision flags cleared; see LieDead.
void LieDeadStill(Entity* e, EntityHandler remove, float delay);

// Clears what a fresh Born must not inherit: the handler slots, motion,
// animation, draw and flag words, the link fields, view ranges and the path
// state; seconds per frame become 1.0. Everything else stays.
void ResetEntity(Entity* e);

// ---- Names and lists ----

// Writes a text into a 31-byte field (program name, model or sound file),
// cut to fit, the rest of the field zeroed.
void SetNameField(char (&field)[kEntityNameSize], const char* text);
void SetProgramName(Entity* e, const char* name);
void SetModelName(Entity* e, const char* file);

// The entry of a name list at a computed index. An index outside the list
// takes entry 0 (the empty text for a list without names) and is logged with
// the program name; `what` names the list in the log ("model", "sound").
const char* ListEntry(const Entity* e, const char* const* list, int32_t index, const char* what);

// ---- Saved form ----

void SaveEntityData(Entity* e, HostFile* file);
// Reads the 485 bytes (id and name included) and makes NextThink absolute.
// The name and model fields are cut at their ends; a short read is logged.
void LoadEntityData(Entity* e, HostFile* file);
// Writes the 15 slot positions; a slot holding a function that its row does
// not list is logged in two lines and saved as empty.
void SaveHandlers(Entity* e, const HandlerTable& table, HostFile* file);
// Restores the 15 slots. A position outside its row, or a short read, leaves
// the slot (and after a short read the rest) empty and is logged.
void LoadHandlers(Entity* e, const HandlerTable& table, HostFile* file);
// What every program's Save writes: the record, then its slots by the
// table; and what its Load reads back first.
void SaveRecord(Entity* e, const HandlerTable& table, HostFile* file);
void LoadRecord(Entity* e, const HandlerTable& table, HostFile* file);
// The Save and Load of a program whose state is its record and its slots
// (no fix-ups after loading): store them in the table's own Save and Load
// rows, e.g. .Save = {{SaveWithHandlers<kStuffHandlers>}}.
template <const HandlerTable& table>
void SaveWithHandlers(Entity* e, HostFile* file) {
  SaveRecord(e, table, file);
}
template <const HandlerTable& table>
void LoadWithHandlers(Entity* e, HostFile* file) {
  LoadRecord(e, table, file);
}
// An int32 as its index in a zero-terminated table (the terminator's index
// when absent), and back.
void SaveTableIndex(int32_t value, const int32_t* table, HostFile* file);
void LoadTableIndex(int32_t& destination, const int32_t* table, HostFile* file);

// ---- Orders ----

// A point handed with an order (b of a Command: a Vec3, or 0 to keep the
// point the record holds) copied into one of the record's points.
void TakePoint(EntityState& e, size_t which, intptr_t point);

// ---- Other records ----

inline EntityRef RefTo(const Entity* e) { return e ? EntityRefOf(e->Id) : kNoEntity; }
// The record of a reference, or null when none or gone.
Entity* Resolve(EntityRef ref);
// The record of an id, or null (-1, gone, or not yet entered by the host).
Entity* EntityById(uint32_t id);
// The same, but null also when its dead flag is set.
Entity* LivingById(uint32_t id);

// A record a program makes at run time (a horse, a shot, a wreck): a fresh
// zeroed block from the host's MemAlloc, or null (logged); the program fills
// it and hands it to CreateRecord.
Entity* NewRecord();
// CreateObject with such a record: the record, which the host owns from now
// on, or null when the library has no program of the name. The host then
// leaves the block with the library, which gives it back (MemFree): the one
// kind of block a library frees.
Entity* CreateRecord(const char* program, Entity* record);

// A fighter's look around: the first living enemy group member within
// `radius` of `e` in id order, when it is not the current target and lies
// nearer than `distance`; a gun found first is weighed by the next living
// enemy within `coverRadius` after it in id order instead. The one found, its
// ground distance in `nearer`, or null (the target stays).
Entity* NearerEnemy(Entity* e, float distance, float radius, float coverRadius, float& nearer);

// What one record asks of another: a handler slot and its arguments. Command
// takes code, a and b; Hurt takes the attacker id in a and the damage in b;
// the other slots of the form void(Entity*) take nothing. Touch, Save and
// Load are never sent.
struct Message {
  int32_t slot = HandlerSlot::Command;
  int32_t code = 0;
  intptr_t a = 0;
  intptr_t b = 0;
};

// Calls the handler of `to` that the message names, when `to` is not null
// and the slot is set; true when it was called. Every call of a program into
// another record's handler goes through here. `from` may be null (a caller
// outside any record). `to` may be gone when this returns.
bool Send(const Entity* from, Entity* to, const Message& message);
inline bool SendCommand(const Entity* from, Entity* to, int32_t code, intptr_t a = 0, intptr_t b = 0) {
  return Send(from, to, Message{HandlerSlot::Command, code, a, b});
}

// Tests see every Send before the handler runs (delivered: it will be called).
using SendTrace = void (*)(const Entity* from, const Entity* to, const Message& message, bool delivered);
void SetSendTrace(SendTrace trace);

}  // namespace maplib
