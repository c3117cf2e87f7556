// 1805_3: the columns out of the Grenzbach wood and the reserves the
// triggers send after them. The winning player sets his squads free and
// walks each idle one up to the enemy squad nearest to it, to stand and fire
// there; the columns' fights bring both reserves on. The losing player only
// ever clicks the ground: he walks each squad onto the standing enemy
// nearest to it, so that they stop answering fire at every click and, since
// they never break, are destroyed to the last squad (a remnant the enemy
// leaves alone never holds them up: it is not standing).
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kStandOff = 240.0f;  // inside every foot squad's sight, outside its bayonets
// A minute of the player's time at the fastest speed: the columns are still
// on their way round by the bridge.
constexpr float kOutOfSight = 6.0f;
// The triggers' first looks are over within this; an outpost that fought
// later was not in a fight when they first looked.
constexpr float kFirstLooks = 1.0f;
// How far a reserve may shift where it stands (its men turning, closing
// their ranks) before its trigger sends it.
constexpr float kStirred = 60.0f;

// Each trigger waited for its outpost: its reserves stood where they began
// until the squad it watches was in a fight (a watch that handed over on
// its first look, at a squad busy from the start, would send them at once).
void CheckWatchesWaited(const MissionPlay& play, const Record& r) {
  const float start = r.Looks().front().time;
  for (const Wave& w : play.waves) {
    SCOPED_TRACE(w.trigger);
    const std::optional<float> opened = r.Busy(w.gate);
    if (!opened) continue;
    EXPECT_GT(*opened, start + kFirstLooks) << "squad " << w.gate << " fought at once; " << r.Summary();
    const tools::content::Point point = r.Points()[w.point];
    for (int32_t g : w.movers)
      EXPECT_GE(r.ClosestTo(g, point, start, *opened), r.ClosestTo(g, point, start, start) - kStirred)
          << "squad " << g << " set out before squad " << w.gate << " fought; " << r.Summary();
  }
}

const MissionPlay kPlay{
    .folder = "map02",
    .seconds = 100.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Turns() == 0) t.FreeAll();
          t.CloseIn(kStandOff);
        },
    .lose = [](CampaignMissionTest& t) { t.WalkIntoStandingEnemy(); },
    .waves =
        {
            // trigger1 looks at squad 20 once, then at 21 until it fights.
            {.trigger = "trigger1", .point = 0, .gate = 21, .movers = {26, 27, 28}, .attacks = false, .gateBusy = true},
            // trigger2 looks at squad 15 once, then at 16.
            {.trigger = "trigger2", .point = 1, .gate = 16, .movers = {24, 25}, .attacks = false, .gateBusy = true},
        },
    .more = [](CampaignMissionTest& t, RunKind) { CheckWatchesWaited(*PlayOf("map02"), t.record()); },
    .points = {},
    .loseExit = kLost,
    .quiet = kOutOfSight,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
