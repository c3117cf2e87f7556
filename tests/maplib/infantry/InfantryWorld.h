// A world for the foot-soldier tests: the infantry programs linked into the
// test with a mission that lists all of them, a stand-in squad controller
// "GroupSign" (ids 0 to 39) that records the commands it receives, and
// helpers to place soldiers and read their state.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "maplib/Infantry.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSignFields.h"
#include "tests/maplib/StandIns.h"
#include "tests/support/FakeHost.h"

namespace infantry_test {

using maplib::Infantry;
using maplib::InfantryCode;
using maplib::InfantryProgram;

using maplib_test::SignCall;
using maplib_test::SignCalls;

// The exports of the frame linked into the test.
const MissionLibraryExports& LinkedLibrary();

// Every program's code, by InfantryProgram.
const InfantryCode& CodeOf(InfantryProgram program);
using maplib::ProfileOf;
inline const char* NameOf(InfantryProgram program) { return ProfileOf(program).name; }
std::vector<InfantryProgram> AllPrograms();

constexpr int32_t kEngaged = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

using maplib_test::PlaceAt;
Vec3 FacingOf(const Entity& e);

// Gives the model index of the record's model in its program's list, or -1.
int ModelIndex(const Entity& e, InfantryProgram program);

class InfantryWorld : public ::testing::Test {
 protected:
  InfantryWorld();
  ~InfantryWorld() override;

  // A soldier of the program entered at once (born), facing `facing`.
  Entity* Soldier(InfantryProgram program, int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0});
  // A record of kind `kind` in `squad` that no program drives.
  Entity* Thing(int32_t kind, int32_t squad, Vec3 at = {0, 0, 0});
  Entity* Sign(int32_t squad) { return host.ById(static_cast<uint32_t>(squad)); }

  // The soldier engaged (code 6) against a target, as the controller leaves it.
  void Engage(Entity* s, const Entity* target);

  float Now() const { return host.gameTime; }

  fakehost::FakeHost host{LinkedLibrary()};
};

}  // namespace infantry_test
