// A cavalry squad under its real squad controller on the fake host: six
// mounted hussars of the player (three of the long fight, which charge from
// afar, three of the short one, which close in), sent by a click on the
// opponent's flag, against sixteen line infantrymen, until one squad breaks
// (panics or is destroyed). The horses charge and their riders strike; a rider's death
// always takes its horse and a horse's its rider. The random sequence starts
// afresh, so the run is the same every time; the checks hold for either
// outcome.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "maplib/CavalryFields.h"
#include "maplib/EntityKit.h"
#include "maplib/MapLibrary.h"
#include "maplib/missions/SquadData.h"
#include "maplib/squads/GroupSign.h"
#include "maplib/squads/GroupSignFields.h"
#include "platform/random.h"
#include "tests/support/FakeHost.h"
#include "tests/maplib/StandIns.h"
#include "tests/support/LinkedLibrary.h"

namespace maplib {
namespace {

constexpr MissionRow kRows[] = {
    {"horse_7gusar", LossCategory::LightCavalry, 2},
    {"f7gusar"},
    {"horse_ahgusar", LossCategory::LightCavalry, 2},
    {"ahgusar"},
    {"trooperf", LossCategory::HeavyInfantry, 2},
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

using maplib_test::PlaceAt;

constexpr int32_t kPlayer = 0, kOpponent = 15;
constexpr int32_t kRiders = 6, kSoldiers = 16;

struct Message {
  uint32_t from, to;
  int32_t slot, code;
  bool withB, delivered;
};
std::vector<Message> gSent;

void Trace(const Entity* from, const Entity* to, const maplib::Message& m, bool delivered) {
  gSent.push_back({from ? from->Id : 0xFFFFFFFFu, to ? to->Id : 0xFFFFFFFFu, m.slot, m.code, m.b != 0, delivered});
}

bool Alive(const fakehost::FakeHost& host, uint32_t id) {
  const Entity* e = host.ById(id);
  return e != nullptr && e->Dead == 0;
}

struct Pair {
  uint32_t horse, rider;
};

class CavalryBattle : public ::testing::Test {
 protected:
  CavalryBattle() : host(fakehost::LinkedLibrary()) {
    platform::Rand15Restart();
    gSent.clear();
    host.Connect();
    host.gameTime = 10.0f;
    for (int32_t g = 0; g < kSquadCount; ++g) host.Place("GroupSign", [g](Entity& e) { e.UnitClass = g; });
    for (int32_t i = 0; i < kRiders; ++i) {
      const Vec3 at(0.0f, 40.0f * i, 0.0f);
      const bool charges = i % 2 == 0;
      Entity* horse = host.Place(charges ? "horse_7gusar" : "horse_ahgusar", [&](Entity& r) {
        r.Group = kPlayer;
        PlaceAt(r, at, Vec3(1, 0, 0));
        r.Points[0] = EntityPosition(r);  // as a horse read from a mission file stands
      });
      Entity* rider = host.Place(charges ? "f7gusar" : "ahgusar", [&](Entity& r) { r.Group = kPlayer; },
                                 [&](Entity& r) {
                                   r.Attached = 1;
                                   r.RelatedId = horse->Id;
                                   r.Transform = static_cast<Matrix4>(horse->Transform);
                                 });
      maplib::horse::RiderId::Set(*horse, static_cast<int32_t>(rider->Id));
      pairs.push_back({horse->Id, rider->Id});
    }
    for (int32_t i = 0; i < kSoldiers; ++i) {
      host.Place("trooperf", [&](Entity& r) {
        r.Group = kOpponent;
        PlaceAt(r, Vec3(700.0f, 30.0f * i, 0.0f), Vec3(-1, 0, 0));
        r.Points[0] = EntityPosition(r);
      });
    }
    for (int32_t g = 0; g < kSquadCount; ++g) {
      Entity* sign = host.ById(static_cast<uint32_t>(g));
      if (sign->Born != nullptr) sign->Born(sign);
    }
    host.SetHitVolume(kOpponent, 10.0f, 20.0f);
    host.Tick(0.005f);
    maplib::SetSendTrace(Trace);
  }
  ~CavalryBattle() override { maplib::SetSendTrace(nullptr); }

  // The player clicks the opponent's flag with the squad selected.
  void ClickOpponentFlag() {
    const Vec3 flag = EntityPosition(*host.ById(kOpponent));
    const Vec3 origin(flag.x, flag.y, flag.z + 200.0f), down(0.0f, 0.0f, -1.0f);
    Entity* sign = host.ById(kPlayer);
    sign->Select(sign);
    sign->Command(sign, maplib::SquadCode::ClickAttack, reinterpret_cast<intptr_t>(&origin),
                  reinterpret_cast<intptr_t>(&down));
  }

  bool Broken(int32_t squad) const {
    return host.GroupSize(squad) == 0 || maplib::group_sign::OrderState::Get(*host.ById(squad)) == -1;
  }

  fakehost::FakeHost host;
  std::vector<Pair> pairs;
};

TEST_F(CavalryBattle, AClickedAttackChargesStrikesAndFightsUntilASquadBreaks) {
  ASSERT_EQ(host.GroupSize(kPlayer), kRiders) << "the riders are no squad members";
  ASSERT_EQ(host.GroupSize(kOpponent), kSoldiers);
  ClickOpponentFlag();
  ASSERT_EQ(host.ById(kPlayer)->Think, &maplib::group_sign::EngageThink);
  for (const Pair& p : pairs) EXPECT_EQ(+host.ById(p.horse)->ControlState, 2);

  // Every tick: a pair lives or dies together.
  bool together = true;
  const bool ended = host.RunUntil(
      [&] {
        for (const Pair& p : pairs) together = together && Alive(host, p.horse) == Alive(host, p.rider);
        return Broken(kPlayer) || Broken(kOpponent);
      },
      0.002f, 200000);
  ASSERT_TRUE(ended) << "no squad broke; riders " << host.GroupSize(kPlayer) << ", soldiers "
                     << host.GroupSize(kOpponent);
  EXPECT_TRUE(together) << "a horse outlived its rider, or a rider its horse";

  // The horses galloped at the line: the long fight's riders were told to
  // strike with a charge factor, the short one's without, and blows fell on
  // the soldiers.
  std::vector<uint32_t> horses, riders;
  for (const Pair& p : pairs) {
    horses.push_back(p.horse);
    riders.push_back(p.rider);
  }
  auto isHorse = [&](uint32_t id) { return std::count(horses.begin(), horses.end(), id) > 0; };
  auto isRider = [&](uint32_t id) { return std::count(riders.begin(), riders.end(), id) > 0; };
  int charges = 0, strikes = 0;
  for (const Message& m : gSent) {
    if (m.slot != HandlerSlot::Command || m.code != maplib::RiderOrder::Strike || !isHorse(m.from) || !isRider(m.to)) {
      continue;
    }
    EXPECT_TRUE(m.delivered);
    const bool longFight = std::string(host.ById(m.from) ? host.ById(m.from)->ProgramName : "") == "horse_7gusar";
    if (host.ById(m.from) != nullptr) {
      EXPECT_EQ(m.withB, longFight) << "a charge only from the long fight";
    }
    (m.withB ? charges : strikes) += 1;
  }
  EXPECT_GT(charges, 0);
  EXPECT_GT(strikes, 0);
  int blows = 0;
  for (const fakehost::HurtCall& h : host.hurts) blows += isRider(h.attacker) ? 1 : 0;
  EXPECT_GT(blows, 0);
  EXPECT_EQ(host.messages.front(), "Отряд #0 вступил в бой.\n");

  // The dead are counted by their rows: horses as light cavalry, riders
  // not at all, soldiers as heavy infantry; every dead horse's rider died.
  int32_t horseLosses = 0;
  for (const fakehost::Loss& l : host.losses) horseLosses += l.program.rfind("horse_", 0) == 0 ? 1 : 0;
  EXPECT_EQ(host.stats[12 + 2 * 2], horseLosses);
  EXPECT_EQ(host.stats[12 + 2 * 2 + 1], -2 * horseLosses);
  const bool cavalryBroke = Broken(kPlayer);
  EXPECT_GT(cavalryBroke ? kRiders - host.GroupSize(kPlayer) : kSoldiers - host.GroupSize(kOpponent), 0);
  int deadPairs = 0;
  for (const Pair& p : pairs) deadPairs += Alive(host, p.horse) ? 0 : 1;
  EXPECT_EQ(deadPairs, kRiders - host.GroupSize(kPlayer));
  // The deaths went through the two messages of the pair.
  int told = 0;
  for (const Message& m : gSent) {
    const bool riderKillsHorse = m.slot == HandlerSlot::Command && m.code == maplib::HorseOrder::Die &&
                                 isRider(m.from) && isHorse(m.to);
    told += riderKillsHorse ? 1 : 0;
  }
  EXPECT_GE(told, deadPairs);
}

}  // namespace
