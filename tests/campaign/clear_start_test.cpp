// Every battle of the demo as the game opens it (the built library and
// mission file): no man of a squad stands where a soldier of another squad
// blocks his steps. A walker's probe is blocked by any such soldier within
// the blocking radius of the point ahead, so a man who starts inside that
// circle can never step towards him, and his squad, which waits for its
// men, stands for good. And when every squad is then sent off ahead of
// itself, every man of every squad steps within the first seconds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <sstream>
#include <utility>

#include "tests/campaign/CampaignMission.h"
#include "world/EntityMovement.h"
#include "world/GridNavigation.h"
#include "world/RayPick.h"

namespace tools::content {
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

constexpr float kSentAhead[] = {150.0f, 120.0f, 180.0f};  // how far ahead of its leader each squad is sent
constexpr float kFirstSeconds = 4.0f;  // game time in which every man has stepped
constexpr float kStepped = 3.0f;       // the least distance that counts as a step
constexpr float kNoTurns = 1e9f;       // the player takes no turn of his own

float Apart(const Entity& a, const Entity& b) {
  return std::hypot(a.Transform.m[12] - b.Transform.m[12], a.Transform.m[13] - b.Transform.m[13]);
}

class ClearStart : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // The walkers: every soldier on his feet of the player's and the
  // opponent's squads, a gun's crew too.
  static std::vector<const Entity*> Walkers() {
    std::vector<const Entity*> out;
    for (int32_t i = 0; i < EntityTable.count; ++i) {
      const Entity* e = EntityTable.pairs[i].entity;
      if (e != nullptr && BlocksWalkers(*e) && e->Group < static_cast<uint32_t>(kSquads)) out.push_back(e);
    }
    return out;
  }
  // A point ahead of the squad's leader (or behind him when the way ahead
  // is blocked) where a click is a move: on ground a man can stand on and
  // on no flag, which would make it an attack or nothing; nullopt when
  // there is none.
  std::optional<tools::content::Point> Ahead(int32_t squad) {
    const Entity* leader = ObjectById(static_cast<uint32_t>(game().groupLists.Member(squad, 0)));
    if (leader == nullptr) return std::nullopt;
    const Vec3 at = EntityPosition(*leader);
    for (float way : {1.0f, -1.0f})
      for (float reach : kSentAhead) {
        const float x = at.x + way * reach * leader->Transform.m[0], y = at.y + way * reach * leader->Transform.m[1];
        const Vec3 ground(x, y, TheEarth->HeightAt(x, y));
        const Vec3 origin(x, y, ground.z + kClickHeight), down(0.0f, 0.0f, -1.0f);
        if (!IsBlockedCell(ground) &&
            RayPickObject(origin, down, static_cast<uint32_t>(EntityKind::GroupSign), kNoId) == nullptr)
          return tools::content::Point{x, y};
      }
    return std::nullopt;
  }
  // A click's move order on the ground at p, sent as the player's click
  // sends it to the selected squad; the opponent's flags take no selection,
  // so the squad is made the selected one by hand.
  void SendTo(int32_t squad, tools::content::Point p) {
    game().selectedSquad = squad;
    const Vec3 origin(p.x, p.y, TheEarth->HeightAt(p.x, p.y) + kClickHeight), down(0.0f, 0.0f, -1.0f);
    game().IssueOrder(kOrderClick, reinterpret_cast<intptr_t>(&origin), &down);
  }
};

TEST_P(ClearStart, NoManStandsInTheWayOfAnotherSquadsMan) {
  Play(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  // The nearest pair of men of each two squads that stand too near.
  struct Nearest {
    const Entity *walker, *blocker;
    float apart;
  };
  std::map<std::pair<uint32_t, uint32_t>, Nearest> tooNear;
  for (const Entity* walker : Walkers())
    for (int32_t i = 0; i < EntityTable.count; ++i) {
      const Entity* o = EntityTable.pairs[i].entity;
      if (o == nullptr || !BlocksWalkers(*o) || o->Group == walker->Group) continue;
      const float d = Apart(*walker, *o);
      if (d >= kBlockingRadius) continue;
      const auto key = std::make_pair(std::min(walker->Group, o->Group), std::max(walker->Group, o->Group));
      const auto found = tooNear.find(key);
      if (found == tooNear.end() || d < found->second.apart) tooNear[key] = {walker, o, d};
    }
  std::ostringstream pairs;
  for (const auto& [squads, n] : tooNear)
    pairs << "\n  squad " << n.walker->Group << "'s man " << n.walker->Id << " at " << n.walker->Transform.m[12] << ", "
          << n.walker->Transform.m[13] << " and squad " << n.blocker->Group << "'s " << n.blocker->Id << " at "
          << n.blocker->Transform.m[12] << ", " << n.blocker->Transform.m[13] << ": " << n.apart << " apart";
  EXPECT_TRUE(tooNear.empty()) << "men stand within " << kBlockingRadius << " of another squad's:" << pairs.str();
}

TEST_P(ClearStart, EverySquadSentOffStepsAtOnce) {
  Play(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  std::map<uint32_t, Vec3> start;
  for (const Entity* e : Walkers()) start[e->Id] = EntityPosition(*e);
  for (int32_t g = 0; g < kSquads; ++g) {
    if (Size(g) == 0) continue;
    const std::optional<tools::content::Point> to = Ahead(g);
    ASSERT_TRUE(to.has_value()) << "squad " << g << " has no free ground ahead or behind";
    SendTo(g, *to);
  }
  RunMission(kFirstSeconds, kNoTurns, nullptr);
  for (const auto& [id, at] : start) {
    const Entity* e = ObjectById(id);
    if (e == nullptr || e->Dead != 0) continue;
    const Vec3 now = EntityPosition(*e);
    EXPECT_GE(std::hypot(now.x - at.x, now.y - at.y), kStepped)
        << "squad " << e->Group << "'s man " << id << " at " << at.x << ", " << at.y << " never stepped";
  }
}

INSTANTIATE_TEST_SUITE_P(Demo, ClearStart, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test
