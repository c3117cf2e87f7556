// map18's seven triggers in a generated mission of its library on the game's
// own host: trigger1 gathers squads 15, 16 and 17 at its position, and once
// a soldier of squad 16 or 17 has arrived it throws the three of them at the
// lowest of the player's squads 0 to 6 that has members (here squad 2,
// squads 0 and 1 being empty), and every soldier of the three fires on it.
#include "LibraryMission.h"
#include "maplib/TrooperFields.h"
#include "maplib/squads/GroupSignFields.h"

namespace mission_test {
namespace {

constexpr float kPi = 3.14159265f;
constexpr float kArrival = 80.0f;  // trigger1's radius
constexpr int32_t kDefender = 2;
const Vec3 kTrigger1(1000.0f, 1000.0f, 0.0f);

struct Standing {
  const char* program;
  int32_t squad;
  float x, y;
};
// Each trigger in its own squad 31 to 37, far from each other.
constexpr Standing kTriggers[] = {
    {"trigger1", 31, 1000.0f, 1000.0f}, {"trigger2", 32, 1700.0f, 1700.0f}, {"trigger3", 33, 1700.0f, 300.0f},
    {"trigger4", 34, 300.0f, 1700.0f},  {"trigger5", 35, 300.0f, 300.0f},   {"trigger6", 36, 1000.0f, 1900.0f},
    {"trigger7", 37, 1900.0f, 1000.0f},
};

class LibraryTriggersTest : public Map18MissionTest {
 protected:
  std::vector<tools::ProgramEntity> Field() {
    std::vector<tools::ProgramEntity> list;
    for (const Standing& t : kTriggers) list.push_back(Placed(t.program, static_cast<uint32_t>(t.squad), t.x, t.y));
    // The three opponent's squads 600 west of trigger1; the player's squad
    // 2 south-east of it, beyond the sight of the gathered squads (270).
    const float rows[] = {1000.0f, 1100.0f, 900.0f};
    for (int32_t i = 0; i < 3; ++i)
      for (int32_t k = 0; k < 3; ++k)
        list.push_back(Placed("trooperus", static_cast<uint32_t>(15 + i), 400.0f, rows[i] + 25.0f * k, 0.0f));
    for (int32_t k = 0; k < 3; ++k)
      list.push_back(Placed("trooperf", kDefender, 1180.0f + 20.0f * k, 780.0f + 20.0f * k, 3.0f * kPi / 4));
    return list;
  }
  static float Distance(const Entity* e, const Vec3& p) {
    const Vec3 at = EntityPosition(*e);
    return std::hypot(at.x - p.x, at.y - p.y);
  }
  float Nearest(int32_t squad, const Vec3& p) {
    float best = 1e9f;
    for (uint32_t id : Members(squad))
      if (const Entity* e = ObjectById(id)) best = std::min(best, Distance(e, p));
    return best;
  }
  static int32_t TargetOf(int32_t squad) { return maplib::group_sign::TargetSquad::Get(*Sign(squad)); }
};

TEST_F(LibraryTriggersTest, SquadsFifteenToSeventeenGatherAtTrigger1AndAttack) {
  Start(Field());
  for (int32_t g : {15, 16, 17}) ASSERT_EQ(game().groupLists.Size(g), 3) << g;
  for (int32_t g = 31; g <= 37; ++g) ASSERT_EQ(game().groupLists.Size(g), 1) << "trigger of squad " << g;
  const float startDistance = Nearest(15, kTrigger1);

  // The gathering: the three squads walk to trigger1, and the first soldier
  // of 16 or 17 within 80 turns them all on squad 2.
  float arrivedAt = 0.0f;
  ASSERT_TRUE(RunUntil([&] {
    for (int32_t g : {15, 16, 17})
      if (TargetOf(g) != kDefender) return false;
    arrivedAt = std::min(Nearest(16, kTrigger1), Nearest(17, kTrigger1));
    return true;
  }, 6000)) << "targets " << TargetOf(15) << " " << TargetOf(16) << " " << TargetOf(17) << "; nearest "
            << Nearest(16, kTrigger1) << " " << Nearest(17, kTrigger1);
  EXPECT_LE(arrivedAt, kArrival + 10.0f) << "attacked before squad 16 or 17 arrived";
  EXPECT_LT(Nearest(15, kTrigger1), startDistance - 300.0f) << "squad 15 was gathered too";
  for (int32_t g : {0, 1, 3, 4, 5, 6, 7}) EXPECT_EQ(game().groupLists.Size(g), 0);

  // The attack: every soldier of the three takes a man of squad 2 as his
  // target and fires on him.
  const float ordered = GameTime;
  const std::vector<uint32_t> defenders = Members(kDefender);
  auto firedOnSquad2 = [&] {
    for (int32_t g : {15, 16, 17})
      for (uint32_t id : Members(g)) {
        const Entity* e = ObjectById(id);
        if (std::find(defenders.begin(), defenders.end(), e->TargetId) == defenders.end()) return false;
        if (maplib::trooper::LastVolleyTime::Get(*e) < ordered) return false;
      }
    return true;
  };
  ASSERT_TRUE(RunUntil(firedOnSquad2, 3000));
  for (int32_t g : {15, 16, 17})
    for (uint32_t id : Members(g)) EXPECT_EQ(+ObjectById(id)->ControlState, 2) << "engaged";
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

}  // namespace
}  // namespace mission_test
