// 1813_3: the churchyard's garrison kept in it, the two columns called
// onto the player's wings, and the battery brought to the churchyard's gate
// once an allied battalion is beaten. The winning player waits as an idle
// one would until the columns have beaten an allied battalion (so the
// battery is called), then lets his squads fight on their own where they
// stand, his batteries with shells, so the columns break on his line; then
// he storms the churchyard. The losing player first waits as an idle one
// would (the columns wait before they set out), then fights until the
// battery has come to the gate, then orders his army to hold and marches it
// into the enemy, where his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr size_t kChurchyard = 0, kNorth = 1, kSouth = 2, kGate = 3;  // the triggers' points
constexpr int32_t kShells = 3;
constexpr float kKept = 200.0f, kCalled = 250.0f, kAtTheGate = 200.0f;
constexpr float kStormAfter = 14.0f, kTurn = 0.5f;
constexpr int32_t kBattery = 29;
// The columns set out when trigger2's first look is due and reach the
// player's north wing some 2.5 s later: an idle player's first man is hurt
// no sooner.
constexpr float kToTheNorthWing = 2.0f;
const float kLeftAlone = StoredWait("map16", "trigger2") + kToTheNorthWing;

// When the allied battalion 12 or 13 was first beaten.
std::optional<float> AlliesBeaten(const Record& r) {
  const auto a = r.EmptiedOrRouted(12), b = r.EmptiedOrRouted(13);
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

const MissionPlay kPlay{
    .folder = "map16",
    .seconds = 60.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (!AlliesBeaten(t.record())) return;
          if (t.Once("free")) {
            t.FreeAll();
            t.ArmGuns(kShells);
          }
          if (t.Elapsed() > kStormAfter && t.Each(kTurn)) t.AttackTogether();
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          const auto beaten = AlliesBeaten(t.record());
          if (!beaten || !t.record().Reached(kBattery, kGate, kAtTheGate, *beaten)) return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves =
        {
            // trigger1 keeps its four squads in the churchyard.
            {.trigger = "trigger1", .point = kChurchyard, .movers = {23, 28, 18, 27}, .radius = kKept, .attacks = false},
            // trigger2 and trigger3 call their columns to the village's edges.
            {.trigger = "trigger2", .point = kNorth, .movers = {15, 16, 17, 19, 20}, .radius = kCalled, .attacks = false},
            {.trigger = "trigger3", .point = kSouth, .movers = {21, 22, 24, 25, 26}, .radius = kCalled, .attacks = false},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger4: once battalion 12 or 13 is beaten the battery comes to
          // the churchyard's gate, and, set free there, it fires on the
          // player's squads.
          const auto beaten = AlliesBeaten(r);
          ASSERT_TRUE(beaten.has_value()) << "neither allied battalion fell\n" << r.Timeline(5.0f);
          const auto came = r.Reached(kBattery, kGate, kAtTheGate, *beaten);
          const float start = r.Closest(kBattery, kGate, 0.0f);
          EXPECT_TRUE(came.has_value() || r.Closest(kBattery, kGate, *beaten) < start - kApproach)
              << "the battery was not brought to the gate\n" << r.Timeline(5.0f);
          // Freed, it fires (seen in the lost run; the winner storms it at once).
          if (!came || kind == RunKind::Win) return;
          EXPECT_TRUE(r.First([](const Look& l) {
                        for (int32_t g = 0; g < kFirstOpponent; ++g)
                          if (l.size[g] > 0 && l.attacker[g] == kBattery) return true;
                        return false;
                      }, *came).has_value())
              << "the battery never fired on the player's side\n" << r.Timeline(5.0f);
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
