// 1805_2: the waves over the bridge and the fords. The winning player
// keeps his squads together and sends every idle one at the enemy squad
// nearest to his army; the losing one leaves his army standing where it
// was put, and the waves beat it squad by squad.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr tools::content::Point kBridge{1250.0f, 1300.0f};

const MissionPlay kPlay{
    .folder = "map01",
    .seconds = 200.0f,
    .every = 2.0f,
    .win =
        [](CampaignMissionTest& t) {
          // Whatever comes near the bridge is met there with every squad;
          // once the last wave has come, the army hunts down the rest.
          if (t.AttackNear(kBridge, 850.0f) || t.Size(17) > 0) return;
          t.AttackTogether();
        },
    .lose = nullptr,
    .waves =
        {
            // The vanguard is driven to the bridge from the start.
            {.trigger = "trigger1 (vanguard)", .point = 0, .movers = {15}, .radius = 400.0f, .attacks = false},
            {.trigger = "trigger1", .point = 0, .gate = 15, .gateRouted = true, .movers = {16, 18}},
            {.trigger = "trigger2", .point = 1, .gate = 16, .movers = {20}},
            {.trigger = "trigger3", .point = 2, .gate = 20, .movers = {17, 19}},
            {.trigger = "trigger4", .point = 3, .gate = 17, .movers = {21}},
        },
    .more = nullptr,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
