// A world for the squad tests: the frame, the program families and the squad
// controller linked into the test with a mission whose squad description and
// master-trigger rules the test chooses (map18's at the start), the 40
// controllers made first (ids 0 to 39), a probe member program "Member" whose
// unit class the test gives, and every Send seen with the receiver's order
// fields as the controller left them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "maplib/EntityKit.h"
#include "maplib/missions/SquadData.h"
#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"
#include "maplib/squads/MasterTrigger.h"
#include "tests/support/FakeHost.h"

namespace squads_test {

// What kMission names; a test may change them before it builds its world.
extern maplib::SquadMission gSquads;
extern maplib::MasterTriggerRules gRules;

inline constexpr uint32_t kNoTarget = 0xFFFFFFFFu;

// One Send, with what the receiver's record held at that moment.
struct Sent {
  uint32_t from = 0, to = 0;
  int32_t code = 0;
  intptr_t a = 0, b = 0;
  bool delivered = false;
  int32_t bSquad = -1;  // *b read as an int32, when b is set
  Vec3 bPoint;          // *b read as a Vec3, when b is set
  int32_t engagement = 0;
  Vec3 destination, attack, facing;
  uint32_t target = 0;
  int32_t charge = 0;
  int8_t hold = 0;
  float turnProgress = 0.0f;
  uint32_t moveFlags = 0;
};

const MissionLibraryExports& LinkedLibrary();

// An upright transform at a point, facing a direction.
void PlaceAt(Entity& e, const Vec3& at, const Vec3& facing);

class SquadWorld : public ::testing::Test {
 public:
  // The world with map18's squad data, or the given data.
  SquadWorld();
  explicit SquadWorld(const maplib::SquadMission& mission);
  ~SquadWorld() override;

  Entity* Sign(int32_t squad) const { return host.ById(static_cast<uint32_t>(squad)); }
  // A probe member of the squad, of a unit class.
  Entity* Member(int32_t squad, int32_t unitClass, Vec3 at, Vec3 facing = {1, 0, 0});
  // count probe members in a line 30 apart along y from `at`, facing +x.
  void Squad(int32_t squad, int32_t unitClass, int32_t count, Vec3 at);
  // The master trigger, member 0 of squad 30.
  Entity* Trigger();
  // Born of all 40 controllers, as the host calls it after loading a mission.
  void Rebirth();
  // Removes every member of a squad beyond the first `keep`.
  void Kill(int32_t squad, int32_t keep);

  // The Sends to records of a squad, in order.
  std::vector<Sent> SentToSquad(int32_t squad) const;
  // The codes that reached the master trigger.
  std::vector<int32_t> Reports() const;
  // The flag-mark values set for a squad (SetOrderSlot 128 + squad).
  std::vector<int32_t> Marks(int32_t squad) const;
  // The order-button states set, as (button, state).
  std::vector<std::pair<int32_t, int32_t>> Buttons() const;
  void ClearRecords();

  fakehost::FakeHost host;
  std::vector<Sent> sent;
};

}  // namespace squads_test
