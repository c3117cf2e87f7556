// The fallen of a real library (map18's) on the game's own host: a man
// killed by a blow falls where he stood and lies there, dead and drawn in
// his dying figure, through his fall and his program's removal delay (a
// foot soldier none, a gun crew half a second), longer when hit again as he
// falls (a gunner takes no more hits once he falls); then the host takes him off and counts his loss once, by his
// program's row: a line soldier and a jaeger of the opponent's, and a
// gunner of the player's battery, whose loss counts with the line infantry.
#include <strings.h>

#include <cmath>
#include <cstring>

#include "LibraryMission.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"

namespace mission_test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr int32_t kGunSquad = 0, kLineSquad = 15, kJaegerSquad = 16;
constexpr float kFall = 10 * 0.011f;  // ten frames of the dying figure
constexpr float kLate = 0.02f;        // a removal this late after its time is on time
constexpr int32_t kMaxPasses = 2000;
constexpr uint32_t kNoAttacker = 0xFFFFFFFFu;
constexpr int32_t kHeavyInfantry = 2, kLightInfantry = 0;  // statistics pairs (count, points)

struct DeathCase {
  const char* who;
  size_t listed;        // the victim's place in the entity list below
  int32_t pair;         // the statistics pair the loss counts in
  bool player;          // the player's side: points subtracted
  int32_t points;
  float removalDelay;   // after the fall
  bool fallsAgain;      // a hit as he falls starts the fall over (a gunner takes no more hits)
};

// The gun and its four crew (listed 0 to 4), three line soldiers (5 to 7)
// and three jaegers (8 to 10).
const DeathCase kCases[] = {
    {"a line soldier of the opponent's", 5, kHeavyInfantry, false, 2, 0.0f, true},
    {"a jaeger of the opponent's", 9, kLightInfantry, false, 1, 0.0f, true},
    {"a gunner of the player's battery", 2, kHeavyInfantry, true, 2, 0.5f, false},
};

class LibraryDeathTest : public Map18MissionTest {
 protected:
  std::vector<tools::ProgramEntity> Field() {
    std::vector<tools::ProgramEntity> list;
    list.push_back(Placed("canon", kGunSquad, 500.0f, 1000.0f, kPi));
    for (int32_t k = 0; k < 4; ++k)
      list.push_back(Placed("canon_handler", kGunSquad, 500.0f + 30.0f * static_cast<float>(k), 960.0f));
    for (int32_t k = 0; k < 3; ++k)
      list.push_back(Placed("trooperus", kLineSquad, 1400.0f, 900.0f + 30.0f * static_cast<float>(k), kPi));
    for (int32_t k = 0; k < 3; ++k)
      list.push_back(Placed("egerus", kJaegerSquad, 1400.0f, 1200.0f + 30.0f * static_cast<float>(k), kPi));
    list.push_back(Placed("mtrigger", 30, 50.0f, 50.0f));
    return list;
  }
  static bool DyingFigure(const Entity& e) {
    const size_t n = strnlen(e.ModelName, sizeof e.ModelName);
    if (n < 7) return false;
    const char* tail = e.ModelName + n - 7;
    return strcasecmp(tail, "_d1.mdl") == 0 || strcasecmp(tail, "_d2.mdl") == 0 || strcasecmp(tail, "_d3.mdl") == 0;
  }
};

TEST_F(LibraryDeathTest, TheFallenLieWhereTheyFellTillTakenOffAndTheirLossCountsOnce) {
  for (const DeathCase& c : kCases) {
    SCOPED_TRACE(c.who);
    Start(Field());
    ASSERT_FALSE(HasFatalFailure());
    for (int i = 0; i < 20; ++i) Pass();  // past the programs' first thinks
    const uint32_t id = ids_[c.listed];
    Entity* victim = ObjectById(id);
    ASSERT_NE(victim, nullptr);
    const int32_t squad = static_cast<int32_t>(victim->Group);
    const int32_t members = game().groupLists.Size(squad);
    int32_t before[kMissionStatsValues];
    std::memcpy(before, MissionStats, sizeof before);
    const Vec3 where = EntityPosition(*victim);

    HurtObject(id, kNoAttacker, victim->HitPoints);  // a blow that kills, short of blowing him apart
    ASSERT_EQ(victim->Dead, 2);
    const float firstHit = GameTime;
    float lastHit = GameTime;
    bool hitAgain = false;
    std::string fault;
    ASSERT_TRUE(RunUntil([&] {
      const Entity* e = ObjectById(id);
      if (e == nullptr) return true;
      if (e->Dead != 2) fault = "alive again";
      if (std::hypot(EntityPosition(*e).x - where.x, EntityPosition(*e).y - where.y) > 1.0f) fault = "moved";
      if (e->DrawFlags == kDrawHidden || !DyingFigure(*e)) fault = std::string("not drawn dying: ") + e->ModelName;
      if (!fault.empty()) return true;
      if (!hitAgain && GameTime - lastHit > 0.5f * kFall) {
        HurtObject(id, kNoAttacker, 1);  // hit again as he falls: the fall starts over
        hitAgain = true;
        lastHit = GameTime;
      }
      return false;
    }, kMaxPasses));
    EXPECT_EQ(fault, "");
    const float lay = GameTime - (c.fallsAgain ? lastHit : firstHit);
    EXPECT_GE(lay, kFall + c.removalDelay - kLate) << "taken off too soon";
    EXPECT_LE(lay, kFall + c.removalDelay + kLate) << "left lying too long";
    EXPECT_EQ(game().groupLists.Size(squad), members - 1);
    for (int i = 0; i < 200; ++i) Pass();

    // Counted once, in his row's category and on his side.
    const int32_t side = c.player ? kPlayerStatsOffset : 0;
    for (int32_t k = 0; k < kMissionStatsValues; ++k) {
      int32_t expected = before[k];
      if (k == side + c.pair) expected += 1;
      if (k == side + c.pair + 1) expected += c.player ? -c.points : c.points;
      EXPECT_EQ(MissionStats[k], expected) << "statistics value " << k;
    }
    EndGame();
    driver_.reset();
  }
}

}  // namespace
}  // namespace mission_test
