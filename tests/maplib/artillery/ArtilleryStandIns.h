// Stand-ins for the gun's partners in the artillery tests: the gun's horse
// "mighty_horse" and the shots "ball", "BuckShot" and "Grenade" record what
// reaches them and do nothing else. A test's mission names them in its rows
// ({"ball", ..., &artillery_test::kStandInBall}).
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"

namespace artillery_test {

// A shot as it was created (the stand-in's Born).
struct Shot {
  std::string program;
  uint32_t id;
  Vec3 velocity, position;
  size_t sentBefore;  // the messages traced before it was made
};

// What the stand-in horse was told.
struct TeamCall {
  uint32_t horse;
  int32_t code;
  bool withB;
  Vec3 b;
};

inline std::vector<Shot>& Shots() {
  static std::vector<Shot> shots;
  return shots;
}
inline std::vector<TeamCall>& TeamCalls() {
  static std::vector<TeamCall> calls;
  return calls;
}
// The count of traced messages, for Shot::sentBefore (0 without a trace).
inline size_t (*gTracedCount)() = nullptr;

inline void TeamCommand(Entity* e, int32_t code, intptr_t, intptr_t b) {
  Vec3 point(0, 0, 0);
  if (b != 0) std::memcpy(&point, reinterpret_cast<const void*>(b), sizeof point);
  TeamCalls().push_back({e->Id, code, b != 0, point});
}
inline void TeamBorn(Entity* e) {
  maplib::SetProgramName(e, "mighty_horse");
  e->Kind = EntityKind::Unit;
  e->UnitClass = 10;
  e->Category = EntityCategory::UnitOrBuilding;
  e->Command = TeamCommand;
}
inline void TeamInit(Entity* e) { e->Born = TeamBorn; }
inline const maplib::ProgramDef kStandInTeam{"mighty_horse", TeamInit};

inline constexpr const char* kBall = "ball";
inline constexpr const char* kBuckShot = "BuckShot";
inline constexpr const char* kGrenade = "Grenade";
template <const char* const& name>
void ShotBorn(Entity* e) {
  maplib::SetProgramName(e, name);
  e->Kind = EntityKind::Shot;
  Shots().push_back({name, e->Id, e->Velocity, EntityPosition(*e), gTracedCount ? gTracedCount() : 0});
}
template <const char* const& name>
void ShotInit(Entity* e) {
  e->Born = ShotBorn<name>;
}
inline const maplib::ProgramDef kStandInBall{kBall, ShotInit<kBall>};
inline const maplib::ProgramDef kStandInBuckShot{kBuckShot, ShotInit<kBuckShot>};
inline const maplib::ProgramDef kStandInGrenade{kGrenade, ShotInit<kGrenade>};

}  // namespace artillery_test
