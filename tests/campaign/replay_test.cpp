// A battle played again in the same process is the battle a fresh process
// plays: the built map18 played to its end by the winning player, then
// unloaded and played again, and again after another mission in between;
// every entity's place is compared at every look. Only the state the game
// carries across missions on purpose (the one random sequence, the grid's
// re-filing rhythm, the detection sweep, the search debt, the water) is put
// back before each battle, as a new process has it (Play, FreshProcess.h);
// any other state a battle leaves behind changes the next one.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "tests/campaign/MissionPlay.h"
#include "world/MapLibraryHost.h"

namespace campaign_test {
namespace {

constexpr float kPlaySeconds = 40.0f;   // game time of each battle at most (map18 is won in about 30)
constexpr float kSnapEvery = 0.5f;      // game seconds between two snapshots

// Where every entity stood at one moment.
struct Spot {
  uint32_t id;
  std::string program;
  float x, y, z;
  bool operator==(const Spot& o) const {
    return id == o.id && program == o.program && x == o.x && y == o.y && z == o.z;
  }
};
struct Snapshot {
  float time;
  std::vector<Spot> places;
  int32_t exit = 0;  // of the last one: how the battle ended (0: still on)
};

std::vector<Spot> Spots() {
  std::vector<Spot> out;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e == nullptr) continue;
    const Vec3 p = EntityPosition(*e);
    out.push_back({e->Id, e->ProgramName, p.x, p.y, p.z});
  }
  return out;
}

tools::content::DemoMission MissionOf(const std::string& folder) {
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == folder) return m;
  return {};
}

// The first difference of two runs, or the empty text.
std::string FirstDifference(const std::vector<Snapshot>& a, const std::vector<Snapshot>& b) {
  std::ostringstream out;
  if (a.size() != b.size()) out << a.size() << " snapshots against " << b.size() << "; ";
  for (size_t s = 0; s < std::min(a.size(), b.size()); ++s) {
    const std::vector<Spot>& pa = a[s].places;
    const std::vector<Spot>& pb = b[s].places;
    if (pa == pb && a[s].exit == b[s].exit) continue;
    if (a[s].exit != b[s].exit) out << "exit " << a[s].exit << " against " << b[s].exit << "; ";
    out << "at " << a[s].time << " s: ";
    if (pa.size() != pb.size()) out << pa.size() << " entities against " << pb.size() << "; ";
    for (size_t i = 0; i < std::min(pa.size(), pb.size()); ++i)
      if (!(pa[i] == pb[i])) {
        out << "entity " << pa[i].id << " (" << pa[i].program << ") at " << pa[i].x << ", " << pa[i].y << ", "
            << pa[i].z << " against " << pb[i].id << " (" << pb[i].program << ") at " << pb[i].x << ", " << pb[i].y
            << ", " << pb[i].z;
        break;
      }
    return out.str();
  }
  return out.str();
}

class Replay : public CampaignMissionTest {
 protected:
  // The mission played by its winning player to its end or for
  // kPlaySeconds, a snapshot every kSnapEvery and one at the end, then
  // unloaded.
  std::vector<Snapshot> Battle(const std::string& folder) {
    std::vector<Snapshot> snaps;
    const MissionPlay* play = PlayOf(folder);
    const tools::content::DemoMission mission = MissionOf(folder);
    EXPECT_NE(play, nullptr) << folder;
    if (play == nullptr || mission.name.empty()) return snaps;
    Exit = 0;
    Play(mission, play->points);  // which puts back what the game carries across missions
    if (HasFatalFailure()) return snaps;
    float nextSnap = 0.0f;
    RunMission(kPlaySeconds, play->every, [&] {
      play->win(*this);
      if (Elapsed() >= nextSnap) {
        snaps.push_back({Elapsed(), Spots()});
        nextSnap += kSnapEvery;
      }
    });
    snaps.push_back({Elapsed(), Spots(), Exit});
    EndGame();
    Exit = 0;
    return snaps;
  }
};

TEST_F(Replay, SecondBattleInTheProcessIsTheFirst) {
  const std::vector<Snapshot> first = Battle("map18");
  ASSERT_GT(first.size(), 10u);
  EXPECT_EQ(first.back().exit, kWon);
  const std::vector<Snapshot> again = Battle("map18");
  EXPECT_EQ(FirstDifference(first, again), "");
  // Another battle in between, with other programs, squads and ground.
  (void)Battle("map07");
  const std::vector<Snapshot> after = Battle("map18");
  EXPECT_EQ(FirstDifference(first, after), "");
}

}  // namespace
}  // namespace campaign_test

