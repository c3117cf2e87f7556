// 1805_5: the heights of Olmen. The three outposts come down from the crest
// round by the bridge onto the player's squads at its east end, and the
// triggers send each one's reserves to where it met them. The winning
// player sets his squads free and his battery firing at whatever comes
// within its reach, so that his grenadiers meet the outposts and their
// reserves together as they come over the bridge and hunt the broken ones
// back up the heights (a hunt that carries a grenadier onto the battery
// wins there and then); when none of them is left standing, he throws the
// grenadiers at the two battalions covering the battery and then marches
// them onto it. The losing player looks on for a minute, in which nothing
// reaches him, then orders his army to hold, so that his men never fire,
// and walks each grenadier battalion onto the nearest enemy that still
// stands in front of the crest, never onto the crest's battalions and guns,
// so that no grenadier comes near the battery (which would win), until both
// battalions are broken; then his battery goes in as well.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The battery opens on what has come over the bridge, not on the far bank,
// so that the outposts meet the grenadiers in a fight of their squads.
constexpr float kBatteryReach = 600.0f;
constexpr float kArrival = 80.0f;  // trigger1's and the patrol triggers' arrival radius
// How far a man walks between two looks of the observer: the last look may
// fall a tick before the one in which trigger1 saw him arrive.
constexpr float kLookStride = 40.0f;
constexpr int32_t kMarchTurn = 40;  // the march starts at the latest on this turn
// A minute of the player's time at the fastest speed: the outposts are
// still on their way round by the bridge.
constexpr float kOutOfSight = 6.0f;
constexpr float kShortOfTrigger = 50.0f;
constexpr int32_t kBattery = 0, kFirstGrenadiers = 1, kSecondGrenadiers = 2;
constexpr size_t kBatteryPoint = 0, kDragoonPost = 1, kCuirassierPost = 2, kCrestBack = 3;
constexpr int32_t kDragoons = 20, kCuirassiers = 19;
constexpr int32_t kFirstCover = 15, kSecondCover = 16;
// What stands on the crest: the cover, the battalion behind it, the guns.
const std::vector<int32_t> kCrest = {kFirstCover, kSecondCover, 26, 27, 28, 29};

// The outposts and the reserves their triggers send: what the player lets
// come on and break on his bank before he marches.
const std::vector<int32_t> kForward = {21, 23, 18, 25, 22, 24, 17};
// Each outpost and the reserves its trigger sends once it fights.
const std::vector<std::pair<int32_t, std::vector<int32_t>>> kWatched = {{21, {25, 22}}, {18, {17}}, {23, {24}}};
// The triggers' first looks are over within this: an outpost that fought
// later was not in a fight when they first looked.
constexpr float kFirstLooks = 1.0f;
// How far a reserve's flag may shift where it stands (its men turning,
// closing their ranks) before its trigger sends it.
constexpr float kStirred = 60.0f;

bool ForwardBroken(CampaignMissionTest& t) {
  for (int32_t e : kForward)
    if (t.Size(e) > 0 && !t.Routed(e)) return false;
  return true;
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

// The outposts march from the start, their men already engaged, but each
// of trigger5 to trigger7 waits until its own outpost's squad takes up a
// fight: that comes only after the triggers' first looks, and until then
// the reserves stood where they began.
void CheckWatchesWaited(const Record& r) {
  const float start = r.Looks().front().time;
  for (const auto& [outpost, reserves] : kWatched) {
    SCOPED_TRACE("the watch on squad " + std::to_string(outpost));
    const std::optional<float> fought = r.Busy(outpost);
    if (!fought) continue;
    EXPECT_GT(*fought, start + kFirstLooks) << "squad " << outpost << " fought at once; " << r.Summary();
    for (int32_t g : reserves)
      EXPECT_LE(r.MovedFromStart(g, 0.0f, *fought - start), kStirred)
          << "squad " << g << " set out before squad " << outpost << " fought at " << *fought << " s\n"
          << r.Timeline(1.0f);
  }
}

const MissionPlay kPlay{
    .folder = "map04",
    .seconds = 120.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          static bool marching = false;
          if (t.Turns() == 0) {
            marching = false;
            t.FreeAll();
          }
          t.FireGuns(kBatteryReach);
          marching = marching || t.Turns() >= kMarchTurn || ForwardBroken(t);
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
            const tools::content::Point before{battery.x + kShortOfTrigger, battery.y};
            for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers})
              if (t.Size(g) > 0 && !t.Routed(g)) t.MoveTo(g, before);
          }
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoStandingEnemy({kFirstGrenadiers, kSecondGrenadiers}, kCrest);
          // With no grenadier left on his feet, the battery goes in too.
          bool broken = true;
          for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers}) broken = broken && (t.Size(g) == 0 || t.Routed(g));
          if (broken) t.WalkIntoStandingEnemy({kBattery});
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
          CheckWatchesWaited(r);
          const Look& last = r.Looks().back();
          if (kind == RunKind::Win) {
            // trigger1 ended it: a grenadier at the battery, Austrians left.
            EXPECT_TRUE(last.nearest[kFirstGrenadiers][kBatteryPoint] <= kArrival + kLookStride ||
                        last.nearest[kSecondGrenadiers][kBatteryPoint] <= kArrival + kLookStride)
                << r.Summary();
          } else {
            // Lost in the fight: both grenadier battalions were broken
            // (destroyed or put to flight) before the end, by trigger1's
            // rule or the squad count's.
            for (int32_t g : {kFirstGrenadiers, kSecondGrenadiers})
              EXPECT_TRUE(r.EmptiedOrRouted(g).has_value()) << "squad " << g << "; " << r.Summary();
            // trigger1's rule: both battalions destroyed; the squad count's:
            // the battery broken as well (perhaps in the tick that ended
            // the mission, after the observer's last look: the host says).
            const bool bothDestroyed = last.size[kFirstGrenadiers] == 0 && last.size[kSecondGrenadiers] == 0;
            const bool batteryBroken =
                r.EmptiedOrRouted(kBattery).has_value() || t.Size(kBattery) == 0 || t.Routed(kBattery);
            EXPECT_TRUE(bothDestroyed || batteryBroken) << r.Summary();
          }
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kOutOfSight,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
