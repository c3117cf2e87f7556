// Stand-ins for the tests of the program families, in a test program that
// links the frame itself: a squad controller "GroupSign" that only records
// the commands it receives, "Thing", a record that no program drives, of
// whatever kind and class the test gives it, and PlaceAt to stand a record. A test's mission names them in
// its rows ({"GroupSign", ..., &maplib_test::kStandInSign}); the test places
// the controllers 0 to 39 first, so that their ids are their squads.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/TrooperFields.h"

namespace maplib_test {

// A command the stand-in controller received; b read as a squad number.
struct SignCall {
  uint32_t controller;
  int32_t code;
  int32_t squad;  // what b points to, or -1 for a null b
};
inline std::vector<SignCall>& SignCalls() {
  static std::vector<SignCall> calls;
  return calls;
}

inline void SignCommand(Entity* e, int32_t code, intptr_t, intptr_t b) {
  int32_t squad = -1;
  if (b != 0) std::memcpy(&squad, reinterpret_cast<const void*>(b), sizeof squad);
  SignCalls().push_back({e->Id, code, squad});
}
inline void SignSave(Entity* e, HostFile* file);
inline void SignLoad(Entity* e, HostFile* file);
inline void SignBorn(Entity* e) {
  maplib::SetProgramName(e, "GroupSign");
  e->Kind = EntityKind::GroupSign;
  e->Category = EntityCategory::Controller;
  e->Command = SignCommand;
  e->Save = SignSave;
}
inline const HandlerTable kSignTable = {
    .Command = {{SignCommand}}, .Born = {{SignBorn}}, .Save = {{SignSave}}, .Load = {{SignLoad}}};
inline void SignSave(Entity* e, HostFile* file) { maplib::SaveWithHandlers<kSignTable>(e, file); }
inline void SignLoad(Entity* e, HostFile* file) { maplib::LoadWithHandlers<kSignTable>(e, file); }
inline void SignInit(Entity* e) {
  e->Born = SignBorn;
  e->Load = SignLoad;
}
inline const maplib::ProgramDef kStandInSign{"GroupSign", SignInit, maplib::kNoNames, maplib::kNoNames, &kSignTable};

inline void ThingSave(Entity* e, HostFile* file) { maplib::SaveEntityData(e, file); }
inline void ThingLoad(Entity* e, HostFile* file) { maplib::LoadEntityData(e, file); }
inline void ThingInit(Entity* e) {
  maplib::SetProgramName(e, "Thing");
  e->Save = ThingSave;
  e->Load = ThingLoad;
}
inline const maplib::ProgramDef kThing{"Thing", ThingInit};

// A record standing upright at a point, facing a direction on the ground.
inline void PlaceAt(Entity& e, const Vec3& at, const Vec3& facing) {
  Matrix4 m;
  MatrixIdentity(m);
  m.m[0] = facing.x, m.m[1] = facing.y, m.m[2] = 0.0f;
  m.m[4] = -facing.y, m.m[5] = facing.x, m.m[6] = 0.0f;
  m.m[12] = at.x, m.m[13] = at.y, m.m[14] = at.z;
  e.Transform = m;
}

// The part of a record that a round trip keeps exactly: all but the
// next-think time (kept relative to the game time), and for a unit on foot
// the destination and the squad reference, which its Load sets anew.
inline bool SameKeptState(const Entity& a, const Entity& b, bool onFoot) {
  const auto* pa = reinterpret_cast<const uint8_t*>(&a);
  const auto* pb = reinterpret_cast<const uint8_t*>(&b);
  constexpr size_t kSquadSign = maplib::trooper::SquadSign::kOffset;
  for (size_t i = 0; i < kEntityStateBytes; ++i) {
    if (i >= 170 && i < 174) continue;
    if (onFoot && ((i >= 341 && i < 353) || (i >= kSquadSign && i < kSquadSign + 4))) continue;
    if (pa[i] != pb[i]) return false;
  }
  return std::memcmp(static_cast<const EntityHandlers*>(&a), static_cast<const EntityHandlers*>(&b),
                     sizeof(EntityHandlers)) == 0;
}

}  // namespace maplib_test
