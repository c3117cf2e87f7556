// A world for the cavalry tests: the horse and rider programs (and the foot
// programs, as targets) linked into the test with a mission that lists them
// all, a stand-in squad controller "GroupSign" (ids 0 to 39) that records the
// commands it receives, a record without a program ("Thing"), a trace of
// every message between records, and helpers to mount a rider on its horse
// as a mission file pairs them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "maplib/CavalryFields.h"
#include "maplib/Horse.h"
#include "maplib/Rider.h"
#include "maplib/squads/GroupSignFields.h"
#include "tests/maplib/StandIns.h"
#include "tests/support/FakeHost.h"

namespace cavalry_test {

using maplib::HorseCode;
using maplib::HorseProgram;
using maplib::RiderCode;
using maplib::RiderProgram;

using maplib_test::SignCall;
using maplib_test::SignCalls;

// A message one record sent another through the toolkit.
struct Sent {
  uint32_t from, to;  // -1 for none
  int32_t slot, code;
  bool withB;
  float b;  // what b points to, read as a float (a charge factor)
  bool delivered;
};
std::vector<Sent>& SentMessages();

const MissionLibraryExports& LinkedLibrary();

const HorseCode& CodeOf(HorseProgram program);
const RiderCode& CodeOf(RiderProgram program);
using maplib::ProfileOf;
inline const char* NameOf(HorseProgram program) { return ProfileOf(program).name; }
inline const char* NameOf(RiderProgram program) { return ProfileOf(program).name; }
std::vector<HorseProgram> AllHorses();
std::vector<RiderProgram> AllRiders();
// The horse each rider program rides in its missions.
HorseProgram HorseFor(RiderProgram rider);

constexpr int32_t kFighting = 2;
constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

using maplib_test::PlaceAt;
Vec3 FacingOf(const Entity& e);
// The model index of a record's model in a list, or -1.
int ModelIndex(const Entity& e, const char* const* list);
// The horse's model role (index from its coat), or -1.
int HorseModelOf(const Entity& horse);

struct Mounted {
  Entity* horse;
  Entity* rider;
};

class CavalryWorld : public ::testing::Test {
 protected:
  CavalryWorld();
  ~CavalryWorld() override;

  // A horse and its rider entered as a mission file leaves them: both born,
  // the rider attached to the horse, the horse knowing the rider's id.
  Mounted Mount(HorseProgram h, RiderProgram r, int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0});
  Mounted Mount(RiderProgram r, int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0}) {
    return Mount(HorseFor(r), r, squad, at, facing);
  }
  // A record of kind `kind` in `squad` that no program drives.
  Entity* Thing(int32_t kind, int32_t squad, Vec3 at = {0, 0, 0});
  Entity* Sign(int32_t squad) { return host.ById(static_cast<uint32_t>(squad)); }

  // The horse in a fight (code 6) against a target, as the controller leaves it.
  void Engage(Entity* horse, const Entity* target);

  // The messages sent to a record since the trace was cleared.
  std::vector<Sent> SentTo(uint32_t id) const;
  // The codes the horse sent its rider.
  std::vector<int32_t> RiderCodes(const Mounted& m) const;

  float Now() const { return host.gameTime; }

  fakehost::FakeHost host{LinkedLibrary()};
};

}  // namespace cavalry_test
