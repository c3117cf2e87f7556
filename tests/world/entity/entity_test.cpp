/*
 * Pins down the byte layout of an entity record: 485 bytes of state, then fifteen handler pointers
 * from byte 488 on. The tests mostly write through a named member or an accessor and read the raw
 * bytes back, or compare the two ways of reaching a field, so a member that is moved or resized
 * fails here. Raw values are copied out with memcpy because many fields sit at odd offsets. The
 * last tests cover entity references, the table of host callbacks and the range of squad numbers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "core/services/Memory.h"
#include "world/Entity.h"

namespace {

// A record as the host and the libraries get one: a MemAlloc block.
struct Record {
  // No constructor of Entity runs; the block is simply cleared, and the tests rely on that when
  // they expect handlers to be null and hit points to start at 0. The Record owns the block, so it
  // must not be copied, or the block would be freed twice.
  Record() : e(static_cast<Entity*>(MemAlloc(kEntityRecordBytes))) { std::memset(e, 0, kEntityRecordBytes); }
  ~Record() { MemFree(e); }
  uint8_t* bytes() { return reinterpret_cast<uint8_t*>(e); }
  Entity* e;
};

// Two handlers with different signatures whose calls can be recognised, one by its result and one
// by the hit point it adds.
int32_t CallTouch(Entity*, Entity*) { return 7; }
void CallThink(Entity* e) { e->HitPoints += 1; }

TEST(EntityRecord, SizesOfStateSavedFormAndRecord) {
  EXPECT_EQ(sizeof(EntityState), 485u);
  EXPECT_EQ(kEntitySavedBytes, 545u);
  EXPECT_EQ(sizeof(Entity), kEntityRecordBytes);
  EXPECT_EQ(kEntityRecordBytes, 488u + 15u * sizeof(void*));
}

TEST(EntityRecord, HandlerSlotsFollowTheStateInSlotOrder) {
  Record r;
  const uint8_t* base = r.bytes();
  // The 8 is the size of a pointer, so these offsets hold for a 64-bit build. Touch is slot 4 and
  // therefore lies at 488 + 32 = 520.
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.e->Die) - base, 488);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.e->Touch) - base, 488 + 4 * 8);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.e->Think) - base, 488 + 7 * 8);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.e->Command) - base, 488 + 9 * 8);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&r.e->Load) - base, 488 + 14 * 8);
  EXPECT_EQ(static_cast<EntityState*>(r.e), reinterpret_cast<EntityState*>(r.e));
}

TEST(EntityRecord, FieldsLandAtTheirByteOffsets) {
  Record r;
  Entity& e = *r.e;
  e.Id = 0x11223344u;
  e.Kind = EntityKind::Unit;
  e.NextThink = 105.0f;
  e.Group = 17;
  SetEntityPosition(e, Vec3(1.5f, -2.0f, 8.0f));
  // The first point is the destination read at byte 341 below; its z is the third float there, 5.
  e.Points[0] = Vec3(3, 4, 5);
  std::strcpy(e.ModelName, "Trees\\tree_00.mdl");

  uint32_t id;
  std::memcpy(&id, r.bytes() + 62, 4);
  EXPECT_EQ(id, 0x11223344u);
  int32_t kind;
  std::memcpy(&kind, r.bytes() + 66, 4);
  EXPECT_EQ(kind, 128);
  float think;
  std::memcpy(&think, r.bytes() + 170, 4);
  EXPECT_EQ(think, 105.0f);
  float position[3];
  std::memcpy(position, r.bytes() + 305, 12);
  EXPECT_EQ(position[0], 1.5f);
  EXPECT_EQ(position[1], -2.0f);
  EXPECT_EQ(position[2], 8.0f);
  float destination[3];
  std::memcpy(destination, r.bytes() + 341, 12);
  EXPECT_EQ(destination[2], 5.0f);
  EXPECT_STREQ(reinterpret_cast<const char*>(r.bytes() + 206), "Trees\\tree_00.mdl");
  uint32_t group;
  std::memcpy(&group, r.bytes() + 421, 4);
  EXPECT_EQ(group, 17u);
}

TEST(EntityRecord, VectorAndMatrixFieldsCopyInAndOut) {
  // The fields sit at odd offsets; they are used by value (this runs under
  // the alignment sanitizer too).
  Record r;
  Matrix4 m;
  MatrixFromEuler(m, 0, 0, 0, 1, 1, 1, 10, 20, 30);
  r.e->Transform = m;
  const Matrix4 back = r.e->Transform;
  EXPECT_EQ(std::memcmp(back.m, m.m, sizeof m.m), 0);
  // The position is no field of its own but the translation inside Transform, so assigning the
  // matrix has moved the entity to (10, 20, 30).
  EXPECT_EQ(EntityPosition(*r.e).y, 20.0f);
  r.e->Heading = Vec3(0, 1, 0);
  const Vec3 heading = r.e->Heading;
  EXPECT_EQ(Vec3Dot(heading, r.e->Heading), 1.0f);  // a PackedVec3 passes as a Vec3 value
}

TEST(EntityRecord, ProgramFieldsByOffset) {
  Record r;
  SetEntityField<int32_t>(*r.e, 433, -1);
  SetEntityField<int32_t>(*r.e, 441, 22);
  SetEntityField<int8_t>(*r.e, 466, -3);
  EXPECT_EQ(EntityField<int32_t>(*r.e, 433), -1);
  EXPECT_EQ(EntityField<int32_t>(*r.e, 441), 22);
  EXPECT_EQ(EntityField<int8_t>(*r.e, 466), -3);
  // -1 has all its bits set, so its first byte is 0xFF; this also shows that ProgramData begins at
  // byte 433.
  EXPECT_EQ(r.e->ProgramData[0], 0xFF);
  // The last four bytes of the state are reachable; nothing beyond it is.
  SetEntityField<int32_t>(*r.e, 481, 0x01020304);
  EXPECT_EQ(EntityField<int32_t>(*r.e, 481), 0x01020304);
  // Four bytes from 482 would end at 486, one past the state. The write is dropped, the read gives
  // 0, and the handler after the state stays null.
  SetEntityField<int32_t>(*r.e, 482, 99);
  EXPECT_EQ(EntityField<int32_t>(*r.e, 482), 0);
  EXPECT_EQ(r.e->Die, nullptr);
}

TEST(EntityRecord, HandlerSlotsByIndex) {
  Record r;
  SetHandlerSlot(*r.e, HandlerSlot::Touch, reinterpret_cast<AnyHandler>(&CallTouch));
  SetHandlerSlot(*r.e, HandlerSlot::Think, reinterpret_cast<AnyHandler>(&CallThink));
  // Called through the member's own type, the one the function was defined with; AnyHandler serves
  // only to store the pointer.
  EXPECT_EQ(r.e->Touch(r.e, nullptr), 7);
  r.e->Think(r.e);
  const int32_t hitPoints = r.e->HitPoints;  // fields are read by value: they sit at odd offsets
  EXPECT_EQ(hitPoints, 1);
  EXPECT_EQ(GetHandlerSlot(*r.e, HandlerSlot::Think), reinterpret_cast<AnyHandler>(&CallThink));
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    if (slot == HandlerSlot::Touch || slot == HandlerSlot::Think) continue;
    EXPECT_EQ(GetHandlerSlot(*r.e, slot), nullptr) << slot;
  }
  // Every slot by index lands on its named member.
  for (int32_t slot = 0; slot < kEntityHandlerCount; ++slot) {
    // CallThink is a mere marker here. Most slots expect another signature, so the pointers are
    // compared and not called.
    SetHandlerSlot(*r.e, slot, reinterpret_cast<AnyHandler>(&CallThink));
    void* stored;
    std::memcpy(&stored, r.bytes() + kEntityHandlerOffset + slot * sizeof(void*), sizeof stored);
    EXPECT_EQ(stored, reinterpret_cast<void*>(&CallThink)) << slot;
  }
  EXPECT_EQ(GetHandlerSlot(*r.e, -1), nullptr);
  EXPECT_EQ(GetHandlerSlot(*r.e, 15), nullptr);
  SetHandlerSlot(*r.e, 15, nullptr);  // ignored
}

TEST(EntityRecord, KindMasksAndExactKinds) {
  Record r;
  // An exact comparison with Unit fails for 129, while a mask test still finds the unit bit. The
  // impact mask 0x83 is 128 + 2 + 1 and covers both bits set here.
  r.e->Kind = EntityKind::Unit | 1;  // 129, a mask combination
  const int32_t kind = r.e->Kind;
  EXPECT_NE(kind, EntityKind::Unit);
  EXPECT_NE(static_cast<uint32_t>(kind) & uint32_t{EntityKind::Unit}, 0u);
  EXPECT_NE(static_cast<uint32_t>(kind) & EntityKind::kImpactMask, 0u);
  EXPECT_EQ(EntityKind::kImpactMask, 0x83u);
}

TEST(EntityRecord, ReferencesAreIdPlusOne) {
  // Adding 1 keeps 0 out of the valid references, so entity 0 can be told from no entity.
  EXPECT_EQ(EntityRefOf(0), 1u);
  EXPECT_TRUE(EntityRefIsSet(EntityRefOf(0)));
  EXPECT_EQ(EntityRefId(EntityRefOf(0)), 0u);
  EXPECT_EQ(EntityRefId(EntityRefOf(539)), 539u);
  EXPECT_FALSE(EntityRefIsSet(kNoEntity));
}

TEST(HostCallbacks, UnfilledSlotsStayNull) {
  HostCallbacks table{};
  void* slots[kHostCallbackSlots];
  // Equal sizes make the copy into an array of pointers cover the table exactly, so slot 36 can be
  // checked by its position.
  static_assert(sizeof slots == sizeof table);
  std::memcpy(slots, &table, sizeof table);
  for (void* slot : slots) EXPECT_EQ(slot, nullptr);
  table.MemAlloc = &MemAlloc;
  std::memcpy(slots, &table, sizeof table);
  EXPECT_EQ(slots[36], reinterpret_cast<void*>(&MemAlloc));
}

TEST(SquadNumbers, OnlyZeroToThirtyNine) {
  EXPECT_TRUE(IsSquadNumber(0));
  EXPECT_TRUE(IsSquadNumber(39));
  EXPECT_FALSE(IsSquadNumber(40));
  EXPECT_FALSE(IsSquadNumber(-1));
  // What -1 becomes when it is read from an unsigned 32-bit field; it has to be refused like -1
  // itself.
  EXPECT_FALSE(IsSquadNumber(0xFFFFFFFFu));
}

}  // namespace
