// A world for the gun and crew tests: the gun programs linked into the test
// with a mission whose artillery rules the test chooses, stand-ins that
// record what reaches them (the squad controllers 0 to 39, the gun's horse
// "mighty_horse", the shots "ball", "BuckShot" and "Grenade"), a record
// without a program ("Thing"), and a trace of every message between records.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "maplib/Artillery.h"
#include "maplib/EntityKit.h"
#include "maplib/FieldGun.h"
#include "maplib/GunFields.h"
#include "tests/maplib/StandIns.h"
#include "tests/maplib/artillery/ArtilleryStandIns.h"
#include "tests/support/FakeHost.h"

namespace artillery_test {

// What kMission names as its artillery; a test may change it before it builds its world.
extern maplib::ArtilleryMission gRules;

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// One message between records, with b read as an int32 and as a Vec3.
struct Sent {
  uint32_t from, to;
  int32_t code;
  bool withB;
  int32_t bInt;
  Vec3 bPoint;
  bool delivered;
};

std::vector<Sent>& SentMessages();

const MissionLibraryExports& LinkedLibrary();

class ArtilleryWorld : public ::testing::Test {
 protected:
  ArtilleryWorld();
  ~ArtilleryWorld() override;

  // A gun of the squad and `crew` crew members beside it, entered as a
  // mission file leaves them (the horse it creates entered by one tick).
  Entity* Gun(int32_t squad, Vec3 at = {0, 0, 0}, Vec3 facing = {1, 0, 0}, int32_t crew = 4);
  Entity* CrewMember(int32_t squad, Vec3 at);
  Entity* Crew(const Entity* gun, int32_t index) const;
  Entity* Horse(const Entity* gun) const;
  // A record of kind 128 (or `kind`) in a squad that no program drives.
  Entity* Thing(int32_t squad, Vec3 at, int32_t kind = EntityKind::Unit, int32_t unitClass = 7);

  // The gun deployed and told to fire at a target, as its controller does.
  void Deploy(Entity* gun);
  void FireAt(Entity* gun, const Entity* target);

  // Codes sent by one record to another (kNone: anyone).
  std::vector<int32_t> Codes(uint32_t from, uint32_t to) const;
  std::vector<int32_t> SignCodes(int32_t squad) const;
  void ClearRecords();

  bool Run(const std::function<bool()>& until, int maxTicks = 20000) { return host.RunUntil(until, kStep, maxTicks); }
  static constexpr float kStep = 0.002f;

  fakehost::FakeHost host{LinkedLibrary()};
};

std::string ModelOf(const Entity* e);
// The position of a handler in its row of the gun's or the crew's table, or -1.
int32_t ThinkOf(const Entity* e, const HandlerTable& table);
int32_t AnimationOverOf(const Entity* e, const HandlerTable& table);

}  // namespace artillery_test
