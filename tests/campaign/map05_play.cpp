// 1805_6: the rear guard at Rittburg. The winning player sets his squads
// free on the east bank, keeps his battery firing, lets the waves break on
// the bank, drives off the jägers on his bank once the first waves are
// over and then sends everything at the reserves left on the west bank.
// The losing player looks on while the column marches, then fights as well
// until the jägers on his bank are gone (every idle squad charges the
// nearer of them) and the jägers 21 are engaged, then orders his rear
// guard to hold and marches it into the enemy that still stands, where his
// men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kBatteryReach = 1100.0f;
constexpr float kArrival = 80.0f;
constexpr float kDefendFor = 45.0f;  // seconds of defence before the winning player goes over
constexpr float kFirstWaves = 15.0f;
constexpr float kOnward = 120.0f;
const std::vector<int32_t> kColumn = {15, 16, 17};
const std::vector<int32_t> kFordJaegers = {18, 26};
// The column's march from the south-west corner to within sight of the
// bridge's east end.
constexpr float kColumnMarch = 4.5f;
constexpr size_t kBridgeWest = 0, kNorthFordWest = 1, kSouthFordWest = 2, kBridgeEast = 3, kNorthFordEast = 4,
                 kSouthFordEast = 5;

bool GatesOpened(CampaignMissionTest& t) {
  const Record& r = t.record();
  return r.Emptied(18) && r.Emptied(26) && r.Busy(21);
}

// Every idle squad of the player goes for the nearer of the ford jägers
// that still stand (they wait out of his sight, on his bank).
void ChargeFordJaegers(CampaignMissionTest& t) {
  for (int32_t g : t.OwnSquads()) {
    if (!t.Idle(g) || t.Routed(g)) continue;
    const tools::content::Point at = t.FlagAt(g);
    int32_t best = -1;
    float distance = 1e9f;
    for (int32_t j : kFordJaegers) {
      if (t.Size(j) == 0) continue;
      const tools::content::Point f = t.FlagAt(j);
      const float d = std::hypot(f.x - at.x, f.y - at.y);
      if (d < distance) distance = d, best = j;
    }
    if (best >= 0) t.Attack(g, best);
  }
}

const MissionPlay kPlay{
    .folder = "map05",
    .seconds = 150.0f,
    .every = 1.0f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Turns() == 0) t.FreeAll();
          t.FireGuns(kBatteryReach);
          if (t.Elapsed() > kFirstWaves) ChargeFordJaegers(t);
          if (t.Elapsed() > kDefendFor) t.MopUp();
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          // The ford jägers are charged by every squad that has nothing to
          // do, till both are gone.
          ChargeFordJaegers(t);
          if (!GatesOpened(t)) return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoStandingEnemy();
        },
    .waves =
        {
            // The column to the bridge, then over it.
            {.trigger = "trigger1", .point = kBridgeWest, .movers = kColumn, .radius = kArrival,
             .attacks = false},
            {.trigger = "trigger2", .point = kNorthFordWest, .movers = {19, 20}, .attacks = false},
            {.trigger = "trigger3", .point = kSouthFordWest, .movers = {21}, .attacks = false},
            {.trigger = "trigger4", .point = kNorthFordEast, .gate = 18, .movers = {19, 20}, .attacks = false},
            {.trigger = "trigger5", .point = kNorthFordEast, .gate = 21, .movers = {25, 22}, .attacks = false,
             .gateBusy = true},
            {.trigger = "trigger5 (south)", .point = kSouthFordEast, .gate = 21, .movers = {23}, .attacks = false,
             .gateBusy = true},
            {.trigger = "trigger6", .point = kSouthFordEast, .gate = 26, .movers = {27, 29}, .attacks = false},
        },
    .more =
        [](CampaignMissionTest& t, RunKind) {
          // Once at the bridge's west end, the column is led on over the
          // bridge to trigger4's post (the marker of squad 34).
          const Record& r = t.record();
          std::optional<float> arrived;
          for (int32_t g : kColumn) {
            const std::optional<float> at = r.Reached(g, kBridgeWest, kArrival);
            if (at && (!arrived || *at < arrived)) arrived = at;
          }
          ASSERT_TRUE(arrived.has_value()) << r.Summary();
          bool over = false;
          for (int32_t g : kColumn) over = over || r.Reached(g, kBridgeEast, kOnward, *arrived).has_value();
          EXPECT_TRUE(over) << "the column stayed at the bridge's west end after " << *arrived << " s; "
                            << r.Summary();
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kColumnMarch,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
