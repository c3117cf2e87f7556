// 1805_4: Steinau attacked in two columns from the far corners of the
// field. The winning player sets his squads free where they stand about the
// village, sends the voltigeurs at the jägers on the flanks, keeps his gun
// firing, lets the columns break on the village and
// then walks every idle squad up to stand and fire short of the enemy
// nearest to it (the skirmishers' fights on the way bring on their
// reserves). The losing player watches the columns come, then walks each
// squad onto the standing enemy nearest to it (the battery on the heights
// aside) without ever ordering a fight.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kStandOff = 240.0f;
constexpr float kBatteryReach = 1100.0f;
// The columns' wait and march from the corners to within sight of the
// village (the first man is hurt 7.0 s after the start).
constexpr float kColumnsMarch = 6.5f;
// A gun's crew never drives off a squad that walks about it.
constexpr int32_t kHeightsBattery = 18;
// The voltigeurs nearest each flank's jägers.
constexpr std::pair<int32_t, int32_t> kFlankPickets[] = {{9, 16}, {10, 25}};

const MissionPlay kPlay{
    .folder = "map03",
    .seconds = 120.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Turns() == 0) t.FreeAll();
          // The pickets go for the jägers on the flanks before the columns come.
          if (t.Turns() == 1)
            for (const auto& [picket, jaegers] : kFlankPickets) t.Attack(picket, jaegers);
          t.FireGuns(kBatteryReach);
          if (t.Turns() > 15) t.CloseIn(kStandOff);
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoStandingEnemy({}, {kHeightsBattery});
        },
    .waves =
        {
            {.trigger = "trigger1", .point = 0, .movers = {17, 20}, .attacks = false},
            {.trigger = "trigger2", .point = 1, .movers = {19, 21}, .attacks = false},
            {.trigger = "trigger3", .point = 2, .gate = 16, .movers = {21, 22}, .attacks = false, .gateBusy = true},
            {.trigger = "trigger4", .point = 3, .gate = 25, .movers = {23, 22}, .attacks = false, .gateBusy = true},
        },
    .more = nullptr,
    .points = {},
    .loseExit = kLost,
    .quiet = kColumnsMarch,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
