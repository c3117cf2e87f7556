// 1805_5: the heights of Olmen. The winning player sets his squads free,
// keeps his battery firing, lets the outposts and their reserves break on
// his grenadiers, then throws them at the two battalions covering the
// battery and, once those are broken, marches them onto the battery. The
// losing player orders his army to hold, so that his men never fire, and
// walks each grenadier battalion onto the nearest enemy that still stands
// in front of the crest, never onto the crest's battalions and guns, so
// that no grenadier comes near the battery (which would win), until both
// battalions are broken.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kBatteryReach = 1100.0f;
constexpr float kNearby = 700.0f;  // an enemy this near the army is fought before the march
constexpr float kArrival = 80.0f;  // trigger1's and the patrol triggers' arrival radius
constexpr int32_t kMarchTurn = 40;
constexpr float kShortOfTrigger = 50.0f;
constexpr float kBesideFlag = 40.0f;  // a click beside a flag meets the ground  // the march starts at the latest on this turn
constexpr int32_t kBattery = 0, kFirstGrenadiers = 1, kSecondGrenadiers = 2;
constexpr size_t kBatteryPoint = 0, kDragoonPost = 1, kCuirassierPost = 2, kCrestBack = 3;
constexpr int32_t kDragoons = 20, kCuirassiers = 19;
constexpr int32_t kFirstCover = 15, kSecondCover = 16;
// What stands on the crest: the cover, the battalion behind it, the guns.
const std::vector<int32_t> kCrest = {kFirstCover, kSecondCover, 26, 27, 28, 29};

bool EnemyNear(CampaignMissionTest& t) {
  const tools::content::Point army = t.ArmyMiddle();
  for (int32_t e : t.LiveEnemies()) {
    const tools::content::Point f = t.FlagAt(e);
    if (!t.Routed(e) && std::hypot(f.x - army.x, f.y - army.y) < kNearby) return true;
  }
  return false;
}

// A patrol went to its flank post, then to the back of the crest, then
// back to its post: trigger2 or trigger3 led it out, trigger4 turned it.
void CheckPatrol(const Record& r, int32_t squad, size_t post) {
  SCOPED_TRACE("patrol of squad " + std::to_string(squad));
  const std::optional<float> out = r.Reached(squad, post, kArrival);
  ASSERT_TRUE(out.has_value()) << r.Summary();
  const std::optional<float> turned = r.Reached(squad, kCrestBack, kArrival, *out);
  ASSERT_TRUE(turned.has_value()) << "never came to trigger4 after " << *out << " s; " << r.Summary();
  EXPECT_TRUE(r.Reached(squad, post, kArrival, *turned).has_value())
      << "never sent back after " << *turned << " s; " << r.Summary();
}

const MissionPlay kPlay{
    .folder = "map04",
    .seconds = 120.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Turns() == 0) t.FreeAll();
          t.FireGuns(kBatteryReach);
          // Once the field before the heights is clear, the march goes on.
          static bool marching = false;
          if (t.Turns() == 0) marching = false;
          marching = marching || t.Turns() >= kMarchTurn || !EnemyNear(t);
          if (!marching) return;
          // The battalions covering the battery are charged first.
          for (int32_t cover : {kFirstCover, kSecondCover}) {
            if (t.Size(cover) == 0 || t.Routed(cover)) continue;
            for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers})
              if (t.Size(g) > 0 && !t.Routed(g) && t.Idle(g)) t.Attack(g, cover);
            return;
          }
          {
            // Short of trigger1 itself, whose squad's flag a click there
            // would pick as an enemy.
            const tools::content::Point battery = t.record().Points()[kBatteryPoint];
            const tools::content::Point before{battery.x - kShortOfTrigger, battery.y};
            for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers})
              if (t.Size(g) > 0 && !t.Routed(g)) t.MoveTo(g, before);
          }
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoStandingEnemy({kFirstGrenadiers, kSecondGrenadiers}, kCrest);
        },
    .waves =
        {
            {.trigger = "trigger2", .point = kDragoonPost, .movers = {kDragoons}, .radius = kArrival, .attacks = false},
            {.trigger = "trigger3", .point = kCuirassierPost, .movers = {kCuirassiers}, .radius = kArrival,
             .attacks = false},
            {.trigger = "trigger5 (jaegers)", .point = 4, .gate = 21, .movers = {25}, .attacks = false, .gateBusy = true,
             .fromGateFlag = tools::content::Point{40.0f, 40.0f}},
            {.trigger = "trigger5 (uhlans)", .point = 4, .gate = 21, .movers = {22}, .attacks = false,
             .gateBusy = true, .fromGateFlag = tools::content::Point{-40.0f, -40.0f}},
            {.trigger = "trigger6", .point = 5, .gate = 18, .movers = {17}, .attacks = false, .gateBusy = true,
             .fromGateFlag = tools::content::Point{40.0f, 40.0f}},
            {.trigger = "trigger7", .point = 6, .gate = 23, .movers = {24}, .attacks = false, .gateBusy = true,
             .fromGateFlag = tools::content::Point{40.0f, 40.0f}},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          CheckPatrol(r, kDragoons, kDragoonPost);
          CheckPatrol(r, kCuirassiers, kCuirassierPost);
          const Look& last = r.Looks().back();
          if (kind == RunKind::Win) {
            // trigger1 ended it: a grenadier at the battery, Austrians left.
            EXPECT_TRUE(last.nearest[kFirstGrenadiers][kBatteryPoint] <= kArrival ||
                        last.nearest[kSecondGrenadiers][kBatteryPoint] <= kArrival)
                << r.Summary();
          } else {
            // Lost in the fight: both grenadier battalions were broken
            // (destroyed or put to flight) before the end, by trigger1's
            // rule or the squad count's.
            for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers})
              EXPECT_TRUE(r.EmptiedOrRouted(g).has_value()) << "squad " << g << "; " << r.Summary();
            // trigger1's rule: both battalions destroyed; the squad count's:
            // the battery broken as well.
            const bool bothDestroyed = last.size[kFirstGrenadiers] == 0 && last.size[kSecondGrenadiers] == 0;
            EXPECT_TRUE(bothDestroyed || r.EmptiedOrRouted(kBattery).has_value()) << r.Summary();
          }
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
