// What a click finds in every demo mission, on the game's own host with the
// demo's models: a flag that the frame never draws (a trigger's marker,
// whose squad is never seen, which stands where its trigger watches, often
// under the opponent's squads) is not picked by the mouse ray. A ray
// straight down through each such flag's box finds, with the kinds the
// player's selection and the squad controllers' attack order ask for,
// something else or nothing; a marker picked would send the squad the
// player sets on an enemy standing there after the marker for good. Nor is
// the flag a squad struck down leaves hanging where it fell: a click there
// is a march. A flag only out of the player's sight for now is picked as
// the ray meets it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/campaign/CampaignMission.h"
#include "world/HostServices.h"
#include "world/Model.h"
#include "world/ModelStore.h"
#include "world/RayPick.h"

namespace tools::content {
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace campaign_test {
namespace {

constexpr float kAbove = 2000.0f;  // the ray starts this high over the flag, above everything drawn
constexpr float kArrival = 20.0f;  // a leader sent to a point has it as his destination, this near

class HiddenPick : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // A flag nothing ever shows: a mission squad's (a trigger's marker), or
  // one of a squad without members.
  bool NeverShown(const Entity& flag) {
    const int32_t squad = flag.UnitClass;
    return squad >= tools::content::kFirstMissionSquad || Size(squad) == 0;
  }
};

TEST_P(HiddenPick, ARayThroughAFlagThatIsNeverDrawnFindsSomethingElse) {
  const tools::content::DemoMission& mission = GetParam();
  Play(mission);
  ASSERT_FALSE(HasFatalFailure());
  const Vec3 down(0.0f, 0.0f, -1.0f);
  int through = 0;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr || e->Kind != EntityKind::GroupSign || !NeverShown(*e)) continue;
    const Model* model = FindEntityModel(*e);
    if (model == nullptr) continue;
    const Vec3 at = EntityPosition(*e);
    const Vec3 origin(at.x, at.y, at.z + kAbove);
    float t = 0.0f;
    if (model->Intersect(origin, down, e->Transform, t) == 0) continue;  // its box lies beside its place
    ++through;
    for (uint32_t kinds : {static_cast<uint32_t>(EntityKind::GroupSign), 0xFFFFFFFFu}) {
      const Entity* picked = RayPickObject(origin, down, kinds, kNoId);
      EXPECT_TRUE(picked == nullptr || picked->Kind != EntityKind::GroupSign || !NeverShown(*picked))
          << "squad " << e->UnitClass << "'s flag, never drawn, picked at " << at.x << ", " << at.y << " (kinds "
          << std::hex << kinds << std::dec << "): " << picked->ProgramName << " of squad "
          << (picked->Kind == EntityKind::GroupSign ? static_cast<uint32_t>(picked->UnitClass) : picked->Group);
    }
  }
  // Every mission has its triggers' markers.
  EXPECT_GT(through, 0) << "no marker under a ray: nothing was checked";
}

// A squad of the player's struck down where it stands leaves its flag
// hanging there, drawn no more: a left click at that place with another
// squad selected marches that squad there, as a click on bare ground does.
// A ray that took the flag made the click an attack on a squad of nobody,
// and the squad stood.
TEST_P(HiddenPick, AClickWhereAFallenSquadsFlagHangsMarchesThere) {
  Play(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  int32_t walker = -1, fallen = -1;
  for (int32_t g : OwnSquads()) {
    if (walker < 0 && !IsGunSquad(g)) walker = g;
    else if (fallen < 0) fallen = g;
  }
  ASSERT_GE(walker, 0) << "no squad of the player's marches";
  ASSERT_GE(fallen, 0) << "the player has one squad";
  const std::vector<int32_t> enemies = LiveEnemies();
  ASSERT_FALSE(enemies.empty());
  ASSERT_TRUE(StrikeDown(fallen, enemies[0])) << "squad " << fallen << " still stands";
  ASSERT_EQ(Exit, 0) << "the battle ended with the fall";
  const Entity* flag = Sign(fallen);
  ASSERT_NE(flag, nullptr) << "no flag hangs where squad " << fallen << " fell";
  const Vec3 at = EntityPosition(*flag);
  const Entity* leader = ObjectById(static_cast<uint32_t>(Host().groupLists.Member(walker, 0)));
  ASSERT_NE(leader, nullptr);
  ASSERT_GT(std::hypot(leader->Points[0].x - at.x, leader->Points[0].y - at.y), kArrival) << "already bound there";
  ASSERT_TRUE(MoveTo(walker, {at.x, at.y}));
  EXPECT_EQ(TargetOf(walker), -1) << "the click attacks squad " << TargetOf(walker);
  EXPECT_LT(std::hypot(leader->Points[0].x - at.x, leader->Points[0].y - at.y), kArrival)
      << "squad " << walker << "'s leader is not sent to the fallen squad " << fallen << "'s flag at " << at.x << ", "
      << at.y;
}

INSTANTIATE_TEST_SUITE_P(Demo, HiddenPick, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace campaign_test

