// The supply wagon: Born with its own horse, orders passed to the horse and
// the tow 40 behind it, damage through its armour, the wreck that kills the
// horse and reports to the master trigger when it is removed (not the wagon
// of map15, nor to a mission without one), the horse's death destroying the
// wagon, and a wagon without its horse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "maplib/squads/GroupSign.h"
#include "tests/maplib/gunteam/TeamWorld.h"

namespace gunteam_test {
namespace {

using namespace maplib::team;
using Codes = std::vector<int32_t>;

class WagonTest : public TeamWorld {
 protected:
  // Calls the handler directly with the wagon as its own sender, so the order itself is not in the
  // message trace. The point travels as its address in an integer, 0 when there is none.
  void Order(Entity* wagon, int32_t code, const Vec3* to = nullptr) {
    wagon->Command(wagon, code, 0, reinterpret_cast<intptr_t>(to));
  }
  // Code 8 sent to anybody since the trace was cleared.
  int LostReports() const {
    int n = 0;
    for (const Sent& s : SentMessages()) n += s.slot == HandlerSlot::Command && s.code == maplib::SquadReport::WagonLost;
    return n;
  }
};

TEST_F(WagonTest, BornWithItsHorseFortyAhead) {
  Entity* wagon = Wagon(20, {100, 100, 0});
  EXPECT_STREQ(wagon->ProgramName, "mhorse_truck");
  EXPECT_EQ(+wagon->UnitClass, 33);
  EXPECT_EQ(+wagon->HitPoints, 150);
  EXPECT_EQ(Armour::Get(*wagon), 90);
  EXPECT_EQ(+wagon->Kind, EntityKind::Unit);
  EXPECT_EQ(+wagon->MovementMode, MovementMode::Grounded);
  EXPECT_EQ(ModelIndex(*wagon, kWagonModels), WagonModel::Standing);
  Entity* horse = HorseOfWagon(*wagon);
  ASSERT_NE(horse, nullptr);
  EXPECT_STREQ(horse->ProgramName, "mighty_horse");
  EXPECT_FLOAT_EQ(EntityPosition(*horse).x, 140.0f);
  EXPECT_FLOAT_EQ(EntityPosition(*horse).y, 100.0f);
  EXPECT_EQ(+horse->RelatedId, +wagon->Id);
  EXPECT_EQ(+horse->Group, 20u);
  EXPECT_EQ(Hitched::Get(*horse), 1);
  EXPECT_EQ(host.Members(20), std::vector<uint32_t>{wagon->Id}) << "the wagon is a member, its horse not";
}

struct DamageCase {
  const char* what;
  int8_t armour;
  std::vector<int32_t> hits;
  int32_t left;  // hit points left, or below 1: destroyed
};

// A wagon has 150 hit points, so 149 leaves 1 and it stands, while 100 + 50 leaves exactly 0 and
// destroys it. Armour 90 takes nothing off; only the row with 100 stops a hit.
const DamageCase kDamage[] = {
    {"150 at once", 90, {150}, 0},
    {"150 in two hits", 90, {100, 50}, 0},
    {"149", 90, {149}, 1},
    {"negative armour takes it whole", -5, {150}, 0},
    {"armour 100 takes nothing", 100, {150}, 150},
};

class WagonDamage : public WagonTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(WagonDamage, ItsArmourNeverLessensTheDamage) {
  const DamageCase& c = GetParam();
  Entity* wagon = Wagon(20);
  // Birth gives armour 90, so the case's value has to be written afterwards.
  Armour::Set(*wagon, c.armour);
  for (int32_t hit : c.hits) host.Hurt(wagon->Id, 0, hit);
  EXPECT_EQ(+wagon->HitPoints, c.left);
  EXPECT_EQ(wagon->Dead != 0, c.left < 1);
}

// Tests are named by index because the texts in what hold spaces, which GoogleTest does not allow
// in test names.
INSTANTIATE_TEST_SUITE_P(Hits, WagonDamage, testing::ValuesIn(kDamage),
                         [](const testing::TestParamInfo<DamageCase>& info) { return std::to_string(info.index); });

struct LossCase {
  const char* what;
  const char* program;
  bool trigger;  // a master trigger in squad 30
  bool reports;
};

TEST_F(WagonTest, ADestroyedWagonKillsItsHorseAndReportsWhenRemoved) {
  const LossCase cases[] = {
      {"a wagon", "mhorse_truck", true, true},
      {"map15's wagon", "quiet_truck", true, false},
      {"no master trigger", "mhorse_truck", false, false},
  };
  for (const LossCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one world, so messages left from one would be counted in the next.
    SentMessages().clear();
    OwnerCalls().clear();
    Entity* trigger = c.trigger ? Owner(30, {5000, 5000, 0}) : nullptr;
    Entity* wagon = Wagon(2, {0, 0, 0}, c.program);
    // TeamId holds the horse's id. Both ids are copied before the hit, since the wagon's record is
    // gone by the end of the case and can then only be asked for by id.
    const uint32_t id = wagon->Id, horseId = static_cast<uint32_t>(TeamId::Get(*wagon));
    host.Hurt(id, 0, 150);
    EXPECT_EQ(ModelIndex(*wagon, kWagonModels), WagonModel::Destroyed);
    EXPECT_EQ(CodesTo(horseId), Codes{HorseOrder::Die});
    EXPECT_EQ(+host.ById(horseId)->Dead, 2);
    // AnimationOver turns null when the wreck's animation has ended; the wait of about 0.3 before
    // the removal is measured from there.
    RunUntil([&] { return wagon->AnimationOver == nullptr; });
    const float wrecked = Now();
    EXPECT_EQ(LostReports(), 0) << "not before the removal";
    RunUntil([&] { return host.ById(id) == nullptr; });
    EXPECT_NEAR(Now() - wrecked, 0.3f, 0.03f);
    EXPECT_EQ(LostReports(), c.reports ? 1 : 0);
    if (trigger != nullptr) {
      EXPECT_EQ(OwnerCodes(trigger->Id), c.reports ? Codes{8} : Codes{});
      // Otherwise the second case's trigger would still be there for the third, which needs a
      // mission without one.
      host.Destroy(trigger->Id);
    }
  }
}

// A hit of 700 on the horse frees its record, and when that call returns the wagon is already dead
// with its TeamId cleared to 0. The removal then reports once, as after a direct hit.
TEST_F(WagonTest, ItsHorsesDeathDestroysIt) {
  Owner(30, {5000, 5000, 0});
  Entity* wagon = Wagon(2);
  const uint32_t id = wagon->Id;
  const uint32_t horseId = HorseOfWagon(*wagon)->Id;
  host.Hurt(horseId, 0, 700);  // blown apart: the record is freed
  EXPECT_EQ(host.ById(horseId), nullptr);
  EXPECT_EQ(+wagon->Dead, 2);
  EXPECT_EQ(TeamId::Get(*wagon), 0);
  RunUntil([&] { return host.ById(id) == nullptr; });
  EXPECT_EQ(LostReports(), 1);
}

TEST_F(WagonTest, RollsFortyBehindItsHorse) {
  Entity* wagon = Wagon(2);
  const Entity* horse = HorseOfWagon(*wagon);
  const Vec3 to(0, 800, 0);
  Order(wagon, WagonOrder::Move, &to);
  EXPECT_EQ(CodesTo(horse->Id), Codes{WagonOrder::Move});
  EXPECT_FLOAT_EQ(static_cast<Vec3>(horse->Points[0]).y, 800.0f);
  EXPECT_EQ(+wagon->AnimDirection, AnimDirection::Forward);
  // Standing still alone could also match the horse before it sets out; y above 700 ties the wait
  // to the end of the way to 800.
  RunUntil([&] { return horse->MovementMode == MovementMode::Still && EntityPosition(*horse).y > 700.0f; });
  host.Tick(0.01f);
  EXPECT_NEAR(maplib::GroundDistance(*wagon, *horse), 40.0f, 0.5f);
  // m[1] is the y part of the facing, so above 0.9 is within about 26 degrees of the y axis. The
  // horse starts at x 40 and heads for x 0, so the line is not exact.
  EXPECT_GT(wagon->Transform.m[1], 0.9f) << "facing its horse";
}

// The missing point arrives as 0, and the wagon's own Points[0] is handed to the horse instead.
TEST_F(WagonTest, AMoveWithoutAPointTakesTheWagonsDestination) {
  Entity* wagon = Wagon(2);
  wagon->Points[0] = Vec3(-300, 0, 0);
  Order(wagon, WagonOrder::Run);
  EXPECT_FLOAT_EQ(static_cast<Vec3>(HorseOfWagon(*wagon)->Points[0]).x, -300.0f);
}

TEST_F(WagonTest, LoadedWithItsHorseItHearsTheArrivalAndStopsWithoutEcho) {
  // Only the id is kept across Reload; wagon and horse are looked up afresh after it.
  const uint32_t id = Wagon(2)->Id;
  Reload();
  Entity* wagon = host.ById(id);
  ASSERT_NE(wagon, nullptr);
  const Entity* horse = HorseOfWagon(*wagon);
  ASSERT_NE(horse, nullptr);
  EXPECT_NE(OwnerLink::Get(*horse), kNoEntity);
  const Vec3 to(300, 0, 0);
  Order(wagon, WagonOrder::Move, &to);
  RunUntil([&] { return wagon->AnimDirection == AnimDirection::Stopped; });
  EXPECT_EQ(CodesTo(id), (Codes{OwnerReport::StartTowing, OwnerReport::Arrived}));
  SentMessages().clear();
  Order(wagon, WagonOrder::Stop);
  // One Stop brings the horse code 1 twice. A third would mean that the two keep answering each
  // other.
  EXPECT_EQ(CodesTo(horse->Id), (Codes{1, 1})) << "one round and no more";
  EXPECT_EQ(+horse->MovementMode, 0);
}

TEST_F(WagonTest, WithoutItsHorseItStaysWhereItIs) {
  Entity* wagon = Wagon(2);
  host.Destroy(static_cast<uint32_t>(TeamId::Get(*wagon)));
  const Vec3 to(300, 0, 0);
  Order(wagon, WagonOrder::Move, &to);
  host.Tick(0.01f);
  host.Tick(0.01f);
  EXPECT_EQ(wagon->Think, nullptr);
  EXPECT_FLOAT_EQ(EntityPosition(*wagon).x, 0.0f);
}

TEST_F(WagonTest, AWreckTakesNoMovesAndIsStillRemovedWithItsReport) {
  Owner(30, {5000, 5000, 0});
  Entity* wagon = Wagon(2);
  const uint32_t id = wagon->Id;
  host.Hurt(id, 0, 150);
  RunUntil([&] { return wagon->AnimationOver == nullptr; });
  const Vec3 to(300, 0, 0);
  // These orders fall between the end of the animation and the removal. One that changed the
  // model, or put off the removal, would fail the checks below.
  for (int32_t code : {WagonOrder::Move, WagonOrder::Stop, WagonOrder::Run, WagonOrder::StopRolling}) {
    Order(wagon, code, &to);
  }
  EXPECT_EQ(ModelIndex(*wagon, kWagonModels), WagonModel::Destroyed);
  RunUntil([&] { return host.ById(id) == nullptr; }, 0.01f, 100);
  EXPECT_EQ(LostReports(), 1);
}

}  // namespace
}  // namespace gunteam_test
