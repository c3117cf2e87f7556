// A world for the trigger tests: the frame, the program families, the real
// squad controller and a mission's triggers linked into the test, whose own
// kMission lists a probe member ("Member": a unit that stands where it is
// put, stops on order 1 and saves its record), the master trigger, GroupSign
// and the triggers. The 40 controllers are made first (ids 0 to 39); every
// Command that a trigger or a controller sends is seen with what it carried.
// Ticks are 1/128 s, so that delays of whole and half seconds land on ticks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"
#include "maplib/squads/TriggerEngine.h"
#include "tests/support/FakeHost.h"

namespace triggers_test {

inline constexpr float kTick = 1.0f / 128.0f;
inline constexpr float kStartTime = 10.0f;
inline constexpr int32_t kLineInfantry = 7;

// One Command sent, with what its b pointed at.
struct Sent {
  uint32_t from = 0, to = 0;
  int32_t code = 0;
  bool delivered = false;
  bool hasB = false;
  int32_t squad = -1;  // *b as a squad number (code 127)
  Vec3 point;          // *b as a point (code 126, and code 0 with b)
  float time = 0.0f;
};

const MissionLibraryExports& LinkedLibrary();

// (trigger, position of its Think) pairs, as saved.
using SavedRoutines = std::set<std::pair<std::string, int32_t>>;
// Every wanted pair was seen.
void ExpectSavedIn(const SavedRoutines& saved, const SavedRoutines& wanted);

// An upright transform at a point.
void PlaceAt(Entity& e, const Vec3& at);
// A point moved in the ground plane.
inline Vec3 Off(const Vec3& p, float dx, float dy) { return Vec3(p.x + dx, p.y + dy, p.z); }
void ExpectPoint(const Vec3& got, const Vec3& want);

// The description and handler table of a trigger program linked into this
// test (the mission's own programs), by name; null when none.
const maplib::trigger::TriggerProgram* DescriptionOf(const char* name);
const HandlerTable* TableOf(const char* name);

class TriggerWorld {
 public:
  TriggerWorld();
  ~TriggerWorld();
  TriggerWorld(const TriggerWorld&) = delete;
  TriggerWorld& operator=(const TriggerWorld&) = delete;

  Entity* Sign(int32_t squad) const { return host.ById(static_cast<uint32_t>(squad)); }
  // A trigger placed at a point in a squad, as a mission file places it.
  Entity* Trigger(const char* program, int32_t squad, Vec3 at);
  Entity* Member(int32_t squad, Vec3 at, int32_t unitClass = kLineInfantry);
  // count probe members 30 apart along x from `at`.
  void Squad(int32_t squad, int32_t count, Vec3 at);
  // Born of the 40 controllers, as the host calls it after loading.
  void Rebirth();
  void Kill(int32_t squad);
  // Member i of a squad put at a point.
  void MoveMember(int32_t squad, int32_t index, Vec3 at);
  // The controller told it was attacked by another squad (code 10).
  void Attacked(int32_t squad, int32_t by);

  // A mission's triggers "trigger<n>" at their points in their squads, the
  // opponent's squads 15 to 29 in a row far from them (two members 30 apart,
  // squads 300 apart), the listed player's squads far from both; then the
  // controllers are born.
  struct Placement {
    int32_t n;
    int32_t squad;
    Vec3 at;
  };
  void Lay(std::initializer_list<Placement> triggers, std::initializer_list<int32_t> playerSquads);
  static Vec3 OpponentRow(int32_t squad) { return Vec3(1000.0f + 300.0f * static_cast<float>(squad - 15), -3000, 0); }
  // Where such a squad's flag stands while its leader has not moved: 60 above it.
  static Vec3 OpponentFlag(int32_t squad) {
    const Vec3 row = OpponentRow(squad);
    return Vec3(row.x, row.y, row.z + 60.0f);
  }
  // Trigger n as laid, null once it is gone; its Think's position, -2 gone.
  Entity* T(int32_t n) const { return host.ById(laid[n]); }
  int32_t Index(int32_t n) const { return T(n) != nullptr ? ThinkIndex(*T(n)) : -2; }
  uint32_t laid[10] = {};

  void Advance(float seconds);
  // Ticks until the condition holds; false after `seconds`.
  bool RunUntil(const std::function<bool()>& condition, float seconds);

  // The Commands sent from one entity (or any: kAnyone), to one, of a code, in order.
  static constexpr uint32_t kAnyone = 0xFFFFFFFFu;
  std::vector<Sent> Orders(uint32_t from, uint32_t to, int32_t code) const;
  // Exactly `count` move orders from one entity to a squad's controller,
  // `every` seconds apart (within a tick), each to the point `at`.
  void ExpectCalls(uint32_t from, uint32_t squad, size_t count, float every, const Vec3& at) const;
  // The position of a routine of an entity's Think slot in its program's row, -1 none.
  int32_t ThinkIndex(const Entity& e) const;
  int32_t RoutineOf(const char* program, const char* routine) const;
  std::string LogText() const { return host.LogText(); }

  // The world saved as a mission file's objects and read back.
  void Reload();
  // Reload, checking that every trigger keeps its id, its routine (or takes
  // the one its Load installs), its next think time, points and fields;
  // the routines the triggers were saved in.
  std::vector<int32_t> ReloadKeepingEveryTrigger();
  // Random moments of a mission: each moment a member of one of `squads` is
  // put at one of `places`, or the squad is told `attacker` attacked it, or
  // (late on) it is emptied; time runs on and the world is reloaded with
  // ReloadKeepingEveryTrigger. The (trigger, routine) pairs seen when saved.
  SavedRoutines ReloadAtRandomMoments(uint32_t seed, int moments, const std::vector<int32_t>& squads,
                                      const std::vector<Vec3>& places, int32_t attacker);
  // A trigger placed over a record whose +433 and +465 already hold values,
  // to see which of them its set-up keeps.
  Entity* PlaceOverFields(const char* program, int32_t remembered, int32_t flag);

  fakehost::FakeHost host;
  std::vector<Sent> sent;
};

}  // namespace triggers_test
