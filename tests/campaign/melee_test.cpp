// 1805_2's horsemen charging: one of the player's cavalry squads is ridden
// over the bridge towards a squad of the opponent's cavalry waiting east of
// the river and sent at it by a click on its flag once the flag shows. The
// melee must come to an end as the player sees it: one squad breaks, its
// survivors ride off until no winner is near them, and the winners (a squad
// of this mission holds as it is stored, so it lets a fleeing squad go) draw
// off and stand again rather than staying heaped on the men they beat.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/campaign/CampaignMission.h"

namespace campaign_test {
namespace {

using tools::content::Point;

constexpr float kApproachShort = 300.0f;  // the ride ends this far west of the enemy's flag
constexpr float kChargeReach = 600.0f;    // the click comes once the flag is this near
constexpr float kDecideSeconds = 10.0f;   // of game time after the click: one squad breaks
constexpr float kSettleSeconds = 5.0f;    // after the break: the field is quiet again
constexpr float kFleeRadius = 200.0f;     // a panicking squad flees again while an enemy is this near
constexpr float kBound = 30.0f;           // game seconds every run stays within
constexpr float kLookEvery = 0.1f;
constexpr int kPassBound = 1000000;       // passes: the game seconds bound every run

struct Charge {
  const char* name;
  int32_t charger;  // the player's
  int32_t enemy;    // the opponent's
};

// Cuirassiers beat both the player's hussars and his cuirassiers here.
const Charge kCharges[] = {{"hussars_into_cuirassiers", 3, 19}, {"cuirassiers_into_cuirassiers", 4, 19}};

class Melee : public CampaignMissionTest, public ::testing::WithParamInterface<Charge> {
 protected:
  std::vector<Point> MenOf(int32_t squad) {
    std::vector<Point> men;
    for (uint32_t id : Members(squad)) {
      const Entity* e = ObjectById(id);
      if (e == nullptr || e->Dead != 0) continue;
      const Vec3 p = EntityPosition(*e);
      men.push_back({p.x, p.y});
    }
    return men;
  }
  // The least distance between a man of one squad and a man of the other.
  float Gap(int32_t a, int32_t b) {
    float least = 1e9f;
    for (const Point& p : MenOf(a))
      for (const Point& q : MenOf(b)) least = std::min(least, std::hypot(p.x - q.x, p.y - q.y));
    return least;
  }
  int32_t Walking(int32_t squad) {
    int32_t n = 0;
    for (uint32_t id : Members(squad))
      if (const Entity* e = ObjectById(id); e != nullptr && e->Dead == 0 && e->MovementMode != 0) ++n;
    return n;
  }
  // Plays, looking every kLookEvery of game time, until the look says done
  // or the seconds pass.
  void RunFor(float seconds, const std::function<bool()>& done) {
    const float end = GameTime + seconds;
    float next = GameTime;
    driver_->RunUntil([&] {
      if (Exit != 0 || GameTime >= end) return true;
      if (GameTime < next) return false;
      next = GameTime + kLookEvery;
      return done();
    }, kPassBound);
  }
  bool Broken(int32_t squad) { return Size(squad) == 0 || Routed(squad); }
  std::string State(int32_t squad) {
    std::ostringstream out;
    out << "squad " << squad << ": " << Size(squad) << " men, order state " << FreeModeOf(squad) << ", target "
        << TargetOf(squad) << ", attacker " << AttackerOf(squad) << ", " << Walking(squad) << " walking";
    return out.str();
  }
};

TEST_P(Melee, TheBeatenSquadRidesOffAndTheWinnersDrawOffAndStand) {
  const Charge& c = GetParam();
  Play({"map01", "1805_2"});
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_GT(Size(c.charger), 0);
  ASSERT_GT(Size(c.enemy), 0);

  std::optional<float> clicked, broke;
  int32_t loser = -1, winner = -1;
  float gapAtBreak = 0.0f;
  const Point start = FlagAt(c.enemy);
  ASSERT_TRUE(MoveTo(c.charger, {start.x - kApproachShort, start.y}));
  RunFor(kBound, [&] {
    const Point own = FlagAt(c.charger), enemy = FlagAt(c.enemy);
    if (!clicked && FlagShown(c.enemy) && std::hypot(own.x - enemy.x, own.y - enemy.y) < kChargeReach) {
      if (!Attack(c.charger, c.enemy)) return true;
      clicked = Elapsed();
    }
    if (clicked && !broke && (Broken(c.charger) || Broken(c.enemy))) {
      broke = Elapsed();
      loser = Broken(c.charger) ? c.charger : c.enemy;
      winner = loser == c.charger ? c.enemy : c.charger;
      gapAtBreak = Gap(loser, winner);
    }
    return broke && Elapsed() >= *broke + kSettleSeconds;
  });
  ASSERT_TRUE(clicked) << "the charger never came within " << kChargeReach << " of the enemy's shown flag\n"
                       << record().Field(1.0f);
  ASSERT_TRUE(broke && *broke - *clicked <= kDecideSeconds)
      << "no squad broke within " << kDecideSeconds << " s of the charge\n"
      << State(c.charger) << "\n"
      << State(c.enemy);
  ASSERT_FALSE(Broken(winner)) << "both squads broke\n" << State(winner);
  SCOPED_TRACE(State(loser) + "\n" + State(winner));

  // The beaten squad's survivors got away: some are left, none where a
  // winner could turn it back, and they are farther from the winners than
  // at the break.
  ASSERT_GT(Size(loser), 0) << "the winners cut the beaten squad down to the last man";
  {
    const float gap = Gap(loser, winner);
    EXPECT_GT(gap, kFleeRadius) << "the beaten squad stayed among the winners";
    EXPECT_GT(gap, gapAtBreak) << "the beaten squad did not ride off";
  }
  // The winners let them go, and stand again instead of milling after them.
  EXPECT_EQ(TargetOf(winner), -1) << "the winners still fight the beaten squad";
  EXPECT_EQ(AttackerOf(winner), -1);
  EXPECT_EQ(Walking(winner), 0) << "the winners are still on the move";
  {
    const Point flag = FlagAt(loser);
    for (const Point& m : MenOf(winner))
      EXPECT_GT(std::hypot(m.x - flag.x, m.y - flag.y), kFleeRadius) << "a winner stays at the beaten squad's flag";
  }
}

INSTANTIATE_TEST_SUITE_P(Map01, Melee, ::testing::ValuesIn(kCharges),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace campaign_test
