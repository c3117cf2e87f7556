// Mounted hussars of map18's library on the game's own host: a squad of six
// pairs (three of the long fight, which charge from afar, three of the short
// one), each rider saved attached to its horse, sent by the player at a
// squad of line infantry, which it charges, strikes and fights until one of
// the two squads breaks (panics or is destroyed). Every tick the host carries
// each rider on its horse: the rider's transform is the horse's; and a pair
// lives or dies together.
#include <algorithm>

#include "LibraryMission.h"
#include "maplib/CavalryFields.h"
#include "maplib/squads/GroupSignFields.h"

namespace mission_test {
namespace {

constexpr int32_t kCavalry = 0, kInfantry = 15;
constexpr int32_t kPairs = 6, kSoldiers = 12;
constexpr float kPi = 3.14159265f;

struct Pair {
  size_t horse, rider;  // positions in the list
  bool charges;
};

class LibraryCavalryTest : public Map18MissionTest {
 protected:
  // A horse and its rider in the list, the rider saved after its horse or
  // before it, as a mission file may hold them.
  void Mount(std::vector<tools::ProgramEntity>& list, const char* horseProgram, const char* riderProgram,
             int32_t squad, float x, float y, bool charges, bool riderFirst = false) {
    const size_t horse = list.size() + (riderFirst ? 1 : 0), rider = riderFirst ? list.size() : list.size() + 1;
    tools::ProgramEntity h = Placed(horseProgram, static_cast<uint32_t>(squad), x, y);
    auto placeHorse = h.after;
    h.after = [=](Entity& r, const std::vector<uint32_t>& ids) {
      placeHorse(r, ids);
      maplib::horse::RiderId::Set(r, static_cast<int32_t>(ids[kSquadCount + rider]));
    };
    tools::ProgramEntity on;
    on.program = riderProgram;
    on.before = [=](Entity& r) { r.Group = static_cast<uint32_t>(squad); };
    on.after = [=](Entity& r, const std::vector<uint32_t>& ids) {
      r.Group = static_cast<uint32_t>(squad);
      r.Attached = 1;
      r.RelatedId = ids[kSquadCount + horse];
      r.Transform = Facing(x, y, 0.0f);
    };
    if (riderFirst) list.push_back(std::move(on));
    list.push_back(std::move(h));
    if (!riderFirst) list.push_back(std::move(on));
    pairs_.push_back({horse, rider, charges});
  }
  // The horses, each followed by its rider, in a file at x 500; the line
  // infantry 700 east, facing them.
  std::vector<tools::ProgramEntity> Field() {
    std::vector<tools::ProgramEntity> list;
    for (int32_t i = 0; i < kPairs; ++i) {
      const bool charges = i % 2 == 0;
      Mount(list, charges ? "horse_7gusar" : "horse_sumgusar", charges ? "f7gusar" : "sumgusar", kCavalry, 500.0f,
            700.0f + 40.0f * i, charges);
    }
    for (int32_t i = 0; i < kSoldiers; ++i) {
      soldiers_.push_back(list.size());
      list.push_back(Placed("trooperus", kInfantry, 1200.0f, 620.0f + 30.0f * i, kPi));
    }
    return list;
  }
  Entity* At(size_t position) const { return ObjectById(ids_[position]); }
  bool Alive(size_t position) const {
    const Entity* e = At(position);
    return e != nullptr && e->Dead == 0;
  }
  bool Broken(int32_t squad) {
    return game().groupLists.Size(squad) == 0 || maplib::group_sign::OrderState::Get(*Sign(squad)) == -1;
  }

  std::vector<Pair> pairs_;
  std::vector<size_t> soldiers_;
};

TEST_F(LibraryCavalryTest, AnOrderedAttackChargesStrikesAndFightsUntilASquadBreaks) {
  Start(Field());
  ASSERT_EQ(game().groupLists.Size(kCavalry), kPairs) << "the riders are no squad members";
  ASSERT_EQ(game().groupLists.Size(kInfantry), kSoldiers);
  for (const Pair& p : pairs_) {
    const Entity* horse = At(p.horse);
    const Entity* rider = At(p.rider);
    ASSERT_NE(horse, nullptr);
    ASSERT_NE(rider, nullptr);
    EXPECT_EQ(maplib::horse::RiderId::Get(*horse), static_cast<int32_t>(rider->Id));
    EXPECT_EQ(+rider->RelatedId, +horse->Id);
    EXPECT_NE(rider->Attached, 0);
  }
  std::vector<int32_t> fullHitPoints;
  for (size_t s : soldiers_) fullHitPoints.push_back(At(s)->HitPoints);

  Attack(kCavalry, kInfantry, 128);
  bool carried = true, together = true, charged = false, galloped = false;
  std::string carriedFault;
  const bool ended = RunUntil([&] {
    for (const Pair& p : pairs_) {
      const Entity* horse = At(p.horse);
      const Entity* rider = At(p.rider);
      together = together && Alive(p.horse) == Alive(p.rider);
      if (horse == nullptr || rider == nullptr) continue;
      // A living rider rides; a fallen one's body is left where it fell.
      const bool offTheHorse = rider->Attached == 0 ? rider->Dead == 0
                                                    : std::memcmp(&rider->Transform, &horse->Transform, sizeof(Matrix4)) != 0;
      if (offTheHorse) {
        if (carried) carriedFault = "rider " + std::to_string(rider->Id) + " at " + std::to_string(driver_->passes());
        carried = false;
      }
      galloped = galloped || maplib::rider::Galloping::Get(*rider) == 1;
      charged = charged || (p.charges && maplib::rider::ChargeStrike::Get(*rider) == 1);
    }
    return Broken(kCavalry) || Broken(kInfantry);
  }, 20000);
  ASSERT_TRUE(ended) << "no squad broke; pairs " << game().groupLists.Size(kCavalry) << ", soldiers "
                     << game().groupLists.Size(kInfantry);
  EXPECT_TRUE(carried) << "a rider was not where its horse is: " << carriedFault;
  EXPECT_TRUE(together) << "a horse outlived its rider, or a rider its horse";
  EXPECT_TRUE(galloped) << "no horse broke into a gallop";
  EXPECT_TRUE(charged) << "no rider of the long fight struck with a charge";
  EXPECT_GE(messages_.Count("Отряд #0 вступил в бой."), 1) << messages_.All();

  // Blows fell on the line, and the losses are counted by their rows: the
  // horses as light cavalry, the riders not at all, the soldiers as heavy
  // infantry.
  int32_t struck = 0, soldiersGone = 0;
  for (size_t i = 0; i < soldiers_.size(); ++i) {
    const Entity* s = At(soldiers_[i]);
    struck += s == nullptr || s->HitPoints < fullHitPoints[i];
    soldiersGone += s == nullptr;
  }
  EXPECT_GT(struck, 0);
  int32_t horsesGone = 0;
  for (const Pair& p : pairs_) horsesGone += At(p.horse) == nullptr;
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 2 * 2], horsesGone);
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 2 * 2 + 1], -2 * horsesGone);
  EXPECT_EQ(MissionStats[2], soldiersGone);
  EXPECT_EQ(MissionStats[3], 2 * soldiersGone);
  const bool cavalryBroke = Broken(kCavalry);
  int32_t deadPairs = 0;
  for (const Pair& p : pairs_) deadPairs += Alive(p.horse) ? 0 : 1;
  EXPECT_GT(cavalryBroke ? deadPairs : kSoldiers - game().groupLists.Size(kInfantry), 0);
  // A horse that falls with its rider leaves the squad's list when it is
  // taken off the field; until then it lies in it.
  const std::vector<uint32_t> listed = Members(kCavalry);
  for (const Pair& p : pairs_) {
    if (Alive(p.horse)) {
      EXPECT_NE(std::find(listed.begin(), listed.end(), ids_[p.horse]), listed.end());
    }
  }
  EXPECT_LE(kPairs - horsesGone - deadPairs, game().groupLists.Size(kCavalry));
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

// The host carries a rider in id order: one saved after its horse is moved
// with the horse in the same tick; one saved before it takes the horse's
// place of the tick before (the horse has not moved yet when the rider's turn
// comes), and never loses it.
TEST_F(LibraryCavalryTest, ARiderIsCarriedWhicheverWayTheFileOrdersThePair) {
  std::vector<tools::ProgramEntity> list;
  Mount(list, "horse_7gusar", "f7gusar", kCavalry, 500.0f, 700.0f, false, /*riderFirst=*/false);
  Mount(list, "horse_7gusar", "f7gusar", kCavalry, 500.0f, 760.0f, false, /*riderFirst=*/true);
  Start(list);
  ASSERT_EQ(game().groupLists.Size(kCavalry), 2);
  const Pair after = pairs_[0], before = pairs_[1];
  ASSERT_GT(ids_[after.rider], ids_[after.horse]);
  ASSERT_LT(ids_[before.rider], ids_[before.horse]);
  for (const Pair& p : pairs_) EXPECT_EQ(+At(p.rider)->RelatedId, +At(p.horse)->Id);

  const Vec3 to(1500.0f, 730.0f, 0.0f);
  Entity* sign = Sign(kCavalry);
  sign->Command(sign, 126, 0, reinterpret_cast<intptr_t>(&to));
  Matrix4 lastPlace = static_cast<Matrix4>(At(before.horse)->Transform);
  float travelled = 0.0f;
  for (int pass = 0; pass < 300; ++pass) {
    Pass();
    const Entity* horse = At(after.horse);
    ASSERT_NE(At(after.rider)->Attached, 0);
    ASSERT_NE(At(before.rider)->Attached, 0);
    ASSERT_EQ(std::memcmp(&At(after.rider)->Transform, &horse->Transform, sizeof(Matrix4)), 0) << pass;
    ASSERT_EQ(std::memcmp(&At(before.rider)->Transform, &lastPlace, sizeof(Matrix4)), 0) << pass;
    lastPlace = static_cast<Matrix4>(At(before.horse)->Transform);
    travelled = EntityPosition(*horse).x - 500.0f;
  }
  EXPECT_GT(travelled, 100.0f) << "the horses rode off";
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

}  // namespace
}  // namespace mission_test
