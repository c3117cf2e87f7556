// 1805_6: the rear guard at Rittburg. The winning player draws his rear
// guard together about the bridge's east end before the column comes, sets
// it free, keeps his battery firing and falls with every squad at once on
// each wave that comes within reach; once the first waves are broken he
// drives off the jägers on his bank and then sends everything at the
// reserves left on the west bank.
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
constexpr float kOnward = 120.0f;
// Where the winning player draws his squads together: a block of rows
// kRank apart, kFiles squads to a row, about a point behind the bridge's
// east end.
constexpr tools::content::Point kGathering{1650.0f, 1300.0f};
constexpr float kRank = 90.0f;
constexpr int32_t kFiles = 4;
constexpr float kMeet = 500.0f;         // how near a wave comes before the whole rear guard falls on it
constexpr float kFirstWaves = 30.0f;    // seconds of defence before the winning player goes after the rest
constexpr float kStill = 30.0f, kSetOffWithin = 2.0f, kOnTheMarch = 200.0f;
const std::vector<int32_t> kColumn = {15, 16, 17};
const std::vector<int32_t> kFordJaegers = {18, 26};
// The game seconds for which an idle player is left alone, and those in
// which he loses no squad.
constexpr float kLeftAlone = 6.0f;
constexpr float kUnbroken = 20.0f;
// The squads that trigger1 and trigger3 lead, which stand till their
// triggers first look.
struct Led {
  int32_t squad;
  const char* trigger;
};
constexpr Led kLed[] = {{15, "trigger1"}, {16, "trigger1"}, {17, "trigger1"}, {21, "trigger3"}};
constexpr size_t kBridgeWest = 0, kNorthFordWest = 1, kSouthFordWest = 2, kLineCentre = 3, kLineNorth = 4,
                 kLineSouth = 5;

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
          if (t.Once("gather")) {
            int32_t k = 0;
            for (int32_t g : t.OwnSquads()) {
              t.MoveTo(g, {kGathering.x + kRank * static_cast<float>(k / kFiles - 1),
                           kGathering.y + kRank * (static_cast<float>(k % kFiles) - 1.5f)});
              ++k;
            }
            t.FreeAll();
          }
          t.FireGuns(kBatteryReach);
          if (t.Elapsed() < kFirstWaves) {
            t.AttackTogether(kMeet);
            return;
          }
          if (!t.AttackNear(t.ArmyMiddle(), kMeet)) ChargeFordJaegers(t);
          if (t.Size(18) == 0 && t.Size(26) == 0) t.MopUp();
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
            {.trigger = "trigger4", .point = kLineNorth, .gate = 18, .movers = {19, 20}, .attacks = false},
            {.trigger = "trigger5", .point = kLineNorth, .gate = 21, .movers = {25, 22}, .attacks = false,
             .gateBusy = true},
            {.trigger = "trigger5 (south)", .point = kLineSouth, .gate = 21, .movers = {23}, .attacks = false,
             .gateBusy = true},
            {.trigger = "trigger6", .point = kLineSouth, .gate = 26, .movers = {27, 29}, .attacks = false},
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
          for (int32_t g : kColumn) over = over || r.Reached(g, kLineCentre, kOnward, *arrived).has_value();
          EXPECT_TRUE(over) << "the column stayed at the bridge's west end after " << *arrived << " s; "
                            << r.Summary();
          // The mission file has trigger1 and trigger3 first look a while
          // into the battle: till then the column and the jägers 21 stand
          // where they stood at the start, and soon after they are on their
          // way.
          for (const Led& led : kLed) {
            const float wait = StoredWait("map05", led.trigger);
            const int32_t g = led.squad;
            const float before = r.MovedFromStart(g, 0.0f, wait);
            const float after = r.MovedFromStart(g, wait, wait + kSetOffWithin);
            EXPECT_LT(before, kStill) << "squad " << g << " set off before " << led.trigger << " looked";
            EXPECT_GT(after, kOnTheMarch) << "squad " << g << " stood after " << led.trigger << " looked";
          }
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kLeftAlone,
    // The column sets off a while into the battle: an idle rear guard
    // keeps every squad over three minutes at the fastest speed.
    .unbroken = kUnbroken,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
