// 1805_3: the outposts of the Grenzbach wood and their reserves. The
// winning player sets his squads free and walks each idle one up to the
// enemy squad nearest to it, to stand and fire there; the outposts' fights
// bring both reserves on. The losing player only ever clicks the ground:
// he walks each squad onto the standing enemy nearest to it, so that they
// stop answering fire at every click and, since they never break, are
// destroyed to the last squad (a remnant the enemy leaves alone never
// holds them up: it is not standing).
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kStandOff = 240.0f;  // inside every foot squad's sight, outside its bayonets
// A minute of the player's time at the fastest speed: no outpost sees his
// squads where they stand.
constexpr float kOutOfSight = 6.0f;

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
    .more = nullptr,
    .points = {},
    .loseExit = kLost,
    .quiet = kOutOfSight,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
