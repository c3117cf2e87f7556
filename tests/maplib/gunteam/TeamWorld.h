// A world for the tests of the shots, the gun-team horse and the supply
// wagon: those programs linked into the test with a mission that lists them
// (and map15's wagon under the test's own name "quiet_truck"), a stand-in
// squad controller "GroupSign" (ids 0 to 39), "Thing" (a record no program
// drives) and "Owner", a record that keeps the commands it receives and can
// answer them (a gun or wagon as the horse sees it, or a master trigger), and
// a trace of every message between records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maplib/GunTeam.h"
#include "maplib/Projectile.h"
#include "tests/maplib/StandIns.h"
#include "tests/support/FakeHost.h"

namespace gunteam_test {

// A message one record sent another through the toolkit.
struct Sent {
  uint32_t from, to;
  int32_t slot, code;
  bool withB;
};
std::vector<Sent>& SentMessages();

// A command an Owner received.
struct Received {
  uint32_t owner;
  int32_t code;
  bool withB;
};
std::vector<Received>& OwnerCalls();
// Called for every command an Owner receives, after it is noted.
using OwnerAnswer = std::function<void(Entity* owner, int32_t code)>;
void SetOwnerAnswer(OwnerAnswer answer);

const MissionLibraryExports& LinkedLibrary();

constexpr uint32_t kNone = 0xFFFFFFFFu;

// The index of a record's model in a list, or -1.
int ModelIndex(const Entity& e, const char* const* list);

class TeamWorld : public ::testing::Test {
 protected:
  TeamWorld();
  ~TeamWorld() override;

  Entity* Thing(int32_t kind, int32_t squad, Vec3 at, int32_t side = 4);
  Entity* Owner(int32_t squad, Vec3 at = {0, 0, 0});
  // A horse made by an owner at run time, found at once (one tick run).
  Entity* HorseOf(const Entity& owner);
  // A wagon in `squad` and its horse, as Born leaves them; the horse is found.
  Entity* Wagon(int32_t squad, Vec3 at = {0, 0, 0}, const char* program = "mhorse_truck");
  Entity* HorseOfWagon(const Entity& wagon);
  // Saves the world and loads it back, as a mission file carries it; the
  // records are new.
  void Reload();

  // The codes sent to a record (Command slot only) since the trace was cleared.
  std::vector<int32_t> CodesTo(uint32_t id) const;
  std::vector<int32_t> OwnerCodes(uint32_t id) const;
  float Now() const { return host.gameTime; }
  // Ticks of `step` until the condition holds; fails the test after maxTicks.
  void RunUntil(const std::function<bool()>& condition, float step = 0.01f, int maxTicks = 5000);

  fakehost::FakeHost host{LinkedLibrary()};
};

}  // namespace gunteam_test
