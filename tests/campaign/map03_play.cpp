// 1805_4: Steinau attacked in two columns, its pickets already engaged.
// The winning player sets his squads free where they stand about the
// village, keeps his gun firing, lets the columns and the second line break
// on the village and then walks every idle squad up to stand and fire short
// of the enemy nearest to it (a click on a flag there could meet the hidden
// marker of trigger4, where its reserves gather, and send a squad after
// the marker for good). The losing player walks his squads into the enemy
// without ever ordering a fight.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kStandOff = 240.0f;
constexpr float kBatteryReach = 1100.0f;

const MissionPlay kPlay{
    .folder = "map03",
    .seconds = 120.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Turns() == 0) t.FreeAll();
          t.FireGuns(kBatteryReach);
          if (t.Turns() > 15) t.CloseIn(kStandOff);
        },
    .lose = [](CampaignMissionTest& t) { t.WalkIntoEnemy(); },
    .waves =
        {
            {.trigger = "trigger1", .point = 0, .movers = {17, 20}, .attacks = false},
            {.trigger = "trigger2", .point = 1, .movers = {19, 21}, .attacks = false},
            {.trigger = "trigger3", .point = 2, .gate = 16, .movers = {21, 22}, .attacks = false, .gateBusy = true},
            {.trigger = "trigger4", .point = 3, .gate = 25, .movers = {23, 22}, .attacks = false, .gateBusy = true},
        },
    .more = nullptr,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
