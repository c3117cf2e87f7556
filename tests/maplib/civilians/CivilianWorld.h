// A world for the tests of the civilians and the officer figures: their
// programs linked into the test with a mission that lists them beside a foot
// soldier, a record that no program drives ("Thing") and the real squad
// controller "GroupSign" (ids 0 to 39); every command sent between records
// is recorded with what b pointed at.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "maplib/Civilian.h"
#include "maplib/OfficerFigures.h"
#include "maplib/TrooperFields.h"
#include "tests/support/FakeHost.h"

namespace civilians_test {

using maplib::Civilian;
using maplib::CivilianCode;
using maplib::CivilianProgram;
using maplib::ProfileOf;

const MissionLibraryExports& LinkedLibrary();
const CivilianCode& CodeOf(CivilianProgram program);
inline const char* NameOf(CivilianProgram program) { return ProfileOf(program).name; }
inline constexpr CivilianProgram kAllPrograms[] = {CivilianProgram::Peasant, CivilianProgram::Peasant2,
                                                   CivilianProgram::Peasant3};

constexpr int32_t kEngaged = 2;
constexpr int32_t kFree = 8;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// One command sent from a record to another.
struct Sent {
  uint32_t from, to;
  int32_t code;
  int32_t squad;  // what b points to, or -1 for a null b
  bool delivered;
};

Vec3 FacingOf(const Entity& e);
// The model index of the record's model in a list, or -1.
int ModelIndex(const Entity& e, const char* const* models);

class CivilianWorld : public ::testing::Test {
 protected:
  CivilianWorld();
  ~CivilianWorld() override;

  // A born record of a program in a squad, standing at `at`, facing `facing`.
  Entity* Unit(const char* program, int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0});
  Entity* Peasant(CivilianProgram program, int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0}) {
    return Unit(NameOf(program), squad, at, facing);
  }
  // A group member that no program drives.
  Entity* Thing(int32_t squad, Vec3 at = {0, 0, 0});
  Entity* Sign(int32_t squad) { return host.ById(static_cast<uint32_t>(squad)); }
  // Born of all 40 controllers, as the host calls it after loading a mission.
  void Rebirth();
  // The commands sent with a code.
  std::vector<Sent> SentWith(int32_t code) const;
  // Saves the whole world and loads it back; the load must log nothing.
  void RoundTrip();

  float Now() const { return host.gameTime; }

  fakehost::FakeHost host{LinkedLibrary()};
  std::vector<Sent> sent;
};

}  // namespace civilians_test
