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

}  // namespace maplib_test
