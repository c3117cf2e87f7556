// 1805_3 played as a new player plays it: every squad holds while the
// columns come over the bridge, then all are set free, and most of them are
// worn down squad by squad. A squad's button is crossed out on the unit
// panel (the game's flag-face command with the emptied state) when its last
// man falls: at that very moment no man of the squad may still stand, ride
// or flee, the squad is crossed out once, and its destruction is the line
// the player reads for it. Every man lost is then on the losses table.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>

#include "core/shell/Game.h"
#include "core/window/MainWindow.h"
#include "tests/campaign/CampaignMission.h"
#include "world/HostServices.h"
#include "world/MapLibraryHost.h"

namespace campaign_test {
namespace {

constexpr int32_t kPlayerSquads = 12;  // 1805_3's army, squads 0 to 11
constexpr int32_t kRiders[] = {4, 10};
// The player holds for the minute the columns take to come over the bridge
// (at the fastest speed), then sets every squad free.
constexpr float kHeld = 8.0f;
constexpr float kBound = 60.0f;  // the fight is long over; every body is taken off
// The run wears down most of the army, as it did the player's.
constexpr int32_t kFewestCrossed = 5;

// A squad's men that still live (the riders on their horses, who are in no
// squad's list, among them).
int32_t LivingMen(int32_t squad) {
  int32_t n = 0;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && (e->Kind & EntityKind::Unit) != 0 && e->Dead == 0 && static_cast<int32_t>(e->Group) == squad)
      ++n;
  }
  return n;
}

struct Crossed {
  float time;
  int32_t living, orderState;
};
std::multimap<int32_t, Crossed> gCrossed;

int32_t SeeCrossedOut(int32_t target, int32_t code, intptr_t a, intptr_t b) {
  if (target != kFlagFaceTarget || code != kFlagStateCommand || b != kFlagEmptied) return -1;
  const int32_t squad = static_cast<int32_t>(a);
  const Entity* sign = ObjectById(static_cast<uint32_t>(squad));
  gCrossed.insert({squad, {GameTime, LivingMen(squad),
                           sign != nullptr ? maplib::group_sign::OrderState::Get(*sign) : 0}});
  return -1;
}

class LostSquads : public CampaignMissionTest {
 protected:
  void TearDown() override {
    TheMainWindowHooks.interfaceCommand = nullptr;
    CampaignMissionTest::TearDown();
  }
};

TEST_F(LostSquads, CrossedOutOnlyWhenItsLastManFell) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == "map02") Play(m);
  ASSERT_FALSE(HasFatalFailure());
  int32_t footMen = 0;
  for (int32_t g = 0; g < kPlayerSquads; ++g)
    if (g != kRiders[0] && g != kRiders[1]) footMen += LivingMen(g);
  gCrossed.clear();
  TheMainWindowHooks.interfaceCommand = SeeCrossedOut;
  RunMission(kBound, 0.5f, [&] {
    if (Elapsed() >= kHeld && Once("free")) FreeAll();
  });

  int32_t crossed = 0, footLeft = 0;
  for (int32_t g = 0; g < kPlayerSquads; ++g) {
    SCOPED_TRACE("squad " + std::to_string(g));
    const std::string destroyed = "Отряд #" + std::to_string(g) + " уничтожен.";
    const auto [first, last] = gCrossed.equal_range(g);
    const auto times = std::distance(first, last);
    EXPECT_LE(times, 1) << "crossed out again";
    for (auto it = first; it != last; ++it)
      EXPECT_EQ(it->second.living, 0) << "crossed out at " << it->second.time << " s with men alive (its state "
                                      << it->second.orderState << ")\n" << record().Timeline(2.0f);
    EXPECT_EQ(messages_.Count(destroyed), times) << messages_.All();
    EXPECT_EQ(Size(g) == 0, times == 1) << "its list holds " << Size(g);
    if (times == 1) ++crossed;
    if (g != kRiders[0] && g != kRiders[1]) footLeft += LivingMen(g);
  }
  EXPECT_GE(crossed, kFewestCrossed) << record().Timeline(2.0f);
  // The foot are line and light infantry on the table, one man a loss.
  EXPECT_EQ(MissionStats[kPlayerStatsOffset + 0] + MissionStats[kPlayerStatsOffset + 2], footMen - footLeft);
}

}  // namespace
}  // namespace campaign_test
