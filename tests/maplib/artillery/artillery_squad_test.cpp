// A gun squad under its real squad controller on the fake host (map18's
// squad data), with stand-ins for the gun's horse and its shots: the
// player's gun squad is selected, freed, ordered to fire at an enemy squad
// and fires twice; a computer's gun picks its own target and fires.
#include <gtest/gtest.h>

#include "maplib/FieldGun.h"
#include "maplib/GunFields.h"
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/squads/GroupSign.h"
#include "platform/random.h"
#include "tests/maplib/StandIns.h"
#include "tests/maplib/artillery/ArtilleryStandIns.h"
#include "tests/support/FakeHost.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"mighty_horse", LossCategory::OtherToo, 0, 0, nullptr, nullptr, &artillery_test::kStandInTeam},
    {"canon", LossCategory::Guns, 10},
    {"canon_handler", LossCategory::HeavyInfantry, 2},
    {"ball", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInBall},
    {"BuckShot", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInBuckShot},
    {"Grenade", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &artillery_test::kStandInGrenade},
    {"Thing", LossCategory::NotCounted, 0, 0, nullptr, nullptr, &maplib_test::kThing},
    {"GroupSign", LossCategory::NotCounted, 0, 0, missions::map18::kFlags},
};

}  // namespace

extern const MissionDescription kMission = {
    .buildDate = "Mon Jan 01 00:00:00 2001",
    .endCategory = LossCategory::NotCounted,
    .rows = kRows,
    .squads = &missions::map18::kSquads,
    .masterTrigger = &missions::map18::kMasterTrigger,
};

}  // namespace maplib

namespace {

using artillery_test::Shots;
using maplib_test::PlaceAt;

constexpr float kStep = 0.002f;

class GunSquad : public ::testing::Test {
 protected:
  GunSquad() : host(fakehost::LinkedLibrary()) {
    platform::Rand15Restart();
    Shots().clear();
    host.Connect();
    for (int32_t g = 0; g < kSquadCount; ++g) host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
  }

  Entity* Gun(int32_t squad, Vec3 at, Vec3 facing) {
    Entity* gun = host.Place("canon", [&](Entity& e) {
      e.Group = static_cast<uint32_t>(squad);
      e.HitPoints = 20;
      PlaceAt(e, at, facing);
    });
    for (int32_t i = 0; i < 4; ++i) {
      host.Place("canon_handler", [&](Entity& e) {
        e.Group = static_cast<uint32_t>(squad);
        PlaceAt(e, Vec3(at.x + 20.0f * static_cast<float>(i), at.y - 40.0f, at.z), facing);
      });
    }
    return gun;
  }
  void Soldiers(int32_t squad, Vec3 at, int32_t count) {
    for (int32_t i = 0; i < count; ++i) {
      host.Place("Thing", [&](Entity& e) {
        e.Kind = EntityKind::Unit;
        e.UnitClass = 7;
        e.Group = static_cast<uint32_t>(squad);
        e.Category = EntityCategory::UnitOrBuilding;
        PlaceAt(e, Vec3(at.x, at.y + 30.0f * static_cast<float>(i), at.z), {-1, 0, 0});
      });
    }
  }
  // Born of every controller, as the host calls it once the mission is loaded.
  void Start() {
    for (int32_t g = 0; g < kSquadCount; ++g) {
      Entity* sign = host.ById(static_cast<uint32_t>(g));
      if (sign->Born != nullptr) sign->Born(sign);
    }
    host.Tick(kStep);
  }
  bool Run(size_t shots) {
    return host.RunUntil([&] { return Shots().size() >= shots; }, kStep, 40000);
  }

  fakehost::FakeHost host;
};

TEST_F(GunSquad, APlayersGunSquadOrderedToFireAtAnEnemySquadFiresTwice) {
  Entity* gun = Gun(0, {0, 0, 0}, {-1, 0, 0});
  Soldiers(20, {700, -60, 0}, 5);
  Start();
  Entity* sign = host.ById(0);
  ASSERT_NE(sign->Select, nullptr);
  sign->Select(sign);
  sign->Command(sign, maplib::SquadCode::Free, 0, 0);
  EXPECT_EQ(+gun->ControlState, 2);
  EXPECT_EQ(maplib::gun::Limbered::Get(*gun), 0);  // the horse was sent away
  ASSERT_TRUE(host.RunUntil([&] { return host.ById(host.Members(0)[4])->MovementMode == 0; }, kStep, 5000));
  const int32_t enemy = 20;
  sign->Command(sign, maplib::SquadCode::ClickAttack, 0, reinterpret_cast<intptr_t>(&enemy));
  EXPECT_EQ(+host.ById(gun->TargetId)->Group, 20u);
  ASSERT_TRUE(Run(2)) << "shots " << Shots().size();
  for (const auto& s : Shots()) {
    EXPECT_EQ(s.program, "ball");
    EXPECT_GT(s.velocity.x, 0.0f);  // toward the enemy
    const Entity* shot = host.ById(s.id);
    if (shot != nullptr) EXPECT_EQ(+shot->RelatedId, +gun->Id);
  }
  int32_t fireMessages = 0;
  for (const std::string& m : host.messages) fireMessages += m == "Ядром огонь!..\n" ? 1 : 0;
  EXPECT_EQ(fireMessages, 2);
}

TEST_F(GunSquad, AComputersGunPicksItsOwnTargetAndFires) {
  Entity* gun = Gun(20, {0, 0, 0}, {-1, 0, 0});
  gun->ControlState = 2;  // deployed, as its mission file leaves it
  Soldiers(3, {900, 0, 0}, 3);
  Soldiers(4, {500, 300, 0}, 3);
  Start();
  ASSERT_TRUE(Run(1));
  EXPECT_EQ(+host.ById(gun->TargetId)->Group, 4u);  // the nearer squad
  EXPECT_EQ(maplib::gun::ShotKind::Get(*gun), 3);  // 583 away: shell
  EXPECT_EQ(Shots()[0].program, "BuckShot");
  EXPECT_TRUE(host.messages.empty());  // the opponent's shots are not announced
}

}  // namespace
