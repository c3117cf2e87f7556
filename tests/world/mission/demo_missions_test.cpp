// Each of the demo's nineteen battles on the game's own host: its mission
// file, written by the content builder's battle of the mission through the
// library's own programs, starts on the recording render with every listed
// squad standing (the 40 controllers, the master trigger in squad 30); the
// player sends his squads at the opponent's, and each that is left idle on
// at the next one, till the sides come to blows (both lose hit points); a
// while into the battle both still stand.
#include <cmath>

#include "LibraryMission.h"
#include "maplib/squads/GroupSignFields.h"
#include "world/Camera.h"
#include "maplib/squads/MasterTrigger.h"
#include "tools/content/Missions.h"

namespace tools::content {
// The mission's name in the test's messages.
inline void PrintTo(const DemoMission& m, std::ostream* out) { *out << m.folder << " " << m.name; }
}  // namespace tools::content

namespace mission_test {
namespace {

constexpr int32_t kFirstOpponent = 15, kMissionSquads = 30;
constexpr int32_t kMaxPasses = 6000;  // 0.06 s a pass: far more than a volley takes
constexpr float kBattleSeconds = 1.0f;  // game time
constexpr int32_t kEngageOrder = 128;   // a click with no modifier key
constexpr int32_t kOrdersEvery = 50;    // passes (3 s) between two looks of the player at his idle squads

class DemoMissionsTest : public LibraryMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {
 protected:
  // The hit points of one side's squad members, the dead left out.
  int32_t SideHitPoints(int32_t first, int32_t last) {
    int32_t total = 0;
    for (int32_t g = first; g <= last; ++g)
      for (uint32_t id : Members(g)) {
        const Entity* e = ObjectById(id);
        if (e != nullptr && e->Dead == 0) total += e->HitPoints;
      }
    return total;
  }
  // Each squad the player commands sent at the opponent's squad across from
  // it, the one still standing whose line is nearest his; only the idle
  // ones (neither target nor attacker) when asked, so that a squad whose
  // enemy is gone, broken or out of reach goes on to the next one.
  void SendAcross(const tools::BattleSpec& spec, bool idleOnly) {
    for (const tools::BattleSquad& s : spec.squads) {
      if (s.squad >= kFirstOpponent || Sign(s.squad)->Select == nullptr || game().groupLists.Size(s.squad) == 0)
        continue;
      if (idleOnly && (maplib::group_sign::TargetSquad::Get(*Sign(s.squad)) >= 0 ||
                       maplib::group_sign::AttackerSquad::Get(*Sign(s.squad)) >= 0))
        continue;
      const tools::BattleSquad* across = nullptr;
      for (const tools::BattleSquad& o : spec.squads)
        if (o.squad >= kFirstOpponent && game().groupLists.Size(o.squad) > 0 &&
            (across == nullptr || std::fabs(o.y - s.y) < std::fabs(across->y - s.y)))
          across = &o;
      if (across == nullptr) {
        EXPECT_TRUE(idleOnly) << "no opponent's squad for squad " << s.squad;
        return;
      }
      Attack(s.squad, across->squad, kEngageOrder);
    }
  }
  int32_t SideMembers(int32_t first, int32_t last) {
    int32_t n = 0;
    for (int32_t g = first; g <= last; ++g) n += game().groupLists.Size(g);
    return n;
  }
};

TEST_P(DemoMissionsTest, TheBattleStartsAndTheSidesFight) {
  const tools::content::DemoMission& mission = GetParam();
  UseMission(mission.name.c_str());
  std::string error;
  const auto spec = tools::content::DemoBattle(mission, error);
  ASSERT_TRUE(spec.has_value()) << error;
  const auto battle = tools::WriteBattle(*spec, error);
  ASSERT_TRUE(battle.has_value()) << error;
  tools::MissionFileWriter file;
  file.Bytes(battle->bytes);
  ASSERT_TRUE(file.Save(folder_ / ("maps/" + mission.name + ".map")));

  driver_ = std::make_unique<mission_driver::MissionDriver>(0.06);
  ASSERT_TRUE(StartGame()) << log_.All();
  game().Resume();
  // The camera's right is the view's right, so that the shifted right
  // arrow and the mouse at the screen's right edge move the view that way.
  const Vec3 viewRight(ViewMatrix.m[0], ViewMatrix.m[4], ViewMatrix.m[8]);
  EXPECT_GT(Vec3Dot(game().CameraRight, viewRight), 0.99f) << "the camera scrolls to the left for right";
  for (int32_t g = 0; g < kSquadCount; ++g) ASSERT_NE(Sign(g), nullptr) << "controller " << g;
  for (const tools::BattleSquad& s : spec->squads)
    EXPECT_GT(game().groupLists.Size(s.squad), 0) << "squad " << s.squad << " of " << s.program;
  ASSERT_EQ(game().groupLists.Size(kMissionSquads), 1) << "the master trigger";
  // The master trigger counts what the battle holds of the opponent's: its
  // squads, or in a mission about wagons the wagons to take (a count of 0:
  // a mission that counts none).
  // map12's squads 25 to 29 fight beside the opponent without reporting to
  // the master trigger (its library's opponent bound); elsewhere all do.
  const int32_t reportedBound = mission.folder == "map12" ? 25 : kSquadCount;
  int32_t squads = 0, wagons = 0, escorted = 0;
  for (const tools::BattleSquad& s : spec->squads) {
    if (s.kind == tools::SquadKind::Wagons && s.squad < kFirstOpponent) escorted += s.count;
    if (s.squad < kFirstOpponent || s.squad >= reportedBound) continue;
    ++squads;
    if (s.kind == tools::SquadKind::Wagons) wagons += s.count;
  }
  const Entity* master = ObjectById(Members(kMissionSquads).front());
  const int32_t counted = maplib::master_trigger::OpponentSquadsLeft::Get(*master);
  // A mission about the player's own wagons (an escort) is decided by
  // those wagons alone: its master trigger keeps them in the player's
  // count and never reads its opponent count, whatever that holds.
  if (escorted > 0) {
    EXPECT_EQ(maplib::master_trigger::PlayerSquadsLeft::Get(*master), escorted)
        << "the master trigger does not keep the convoy's wagons";
  } else if (counted != 0) {
    EXPECT_EQ(counted, wagons > 0 ? wagons : squads) << "the battle cannot be won as the library counts";
  }

  // The player sends each squad he commands at the opponent's squad across from it.
  SendAcross(*spec, false);
  const int32_t player = SideHitPoints(0, kFirstOpponent - 1), opponent = SideHitPoints(kFirstOpponent, 29);
  ASSERT_GT(player, 0);
  ASSERT_GT(opponent, 0);
  int32_t pass = 0;
  const bool fought = RunUntil([&] {
    if (++pass % kOrdersEvery == 0) SendAcross(*spec, true);
    return SideHitPoints(0, kFirstOpponent - 1) < player && SideHitPoints(kFirstOpponent, 29) < opponent;
  }, kMaxPasses);
  EXPECT_TRUE(fought) << "player " << player << " -> " << SideHitPoints(0, kFirstOpponent - 1) << ", opponent "
                      << opponent << " -> " << SideHitPoints(kFirstOpponent, 29) << "\n" << messages_.All();
  // Some seconds of the battle: both sides still stand.
  const float start = GameTime;
  ASSERT_TRUE(RunUntil([&] { return GameTime >= start + kBattleSeconds; }, kMaxPasses));
  EXPECT_GT(SideMembers(0, kFirstOpponent - 1), 0) << "the player's side is gone\n" << messages_.All();
  EXPECT_GT(SideMembers(kFirstOpponent, 29), 0) << "the opponent's side is gone";
  EXPECT_EQ(log_.All().find(">>>"), std::string::npos) << log_.All();
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoMissionsTest, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace mission_test
