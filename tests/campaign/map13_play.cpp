// 1812_7: the relays of the pursuit fall on the rearguard. The winning
// player sets his squads free where they stand, his battery firing, sends
// his horse chasseurs and a battalion west at the Cossack party across the
// road, lets each relay break on his line, then takes the whole rearguard
// at whatever still stands. The losing player also clears the road (the
// party's fall brings the later relays), then orders his squads to hold
// and walks them into the enemy, where his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description.
constexpr size_t kSecondGather = 0, kSecondSent = 1, kFirstGather = 2, kFirstSent = 3, kTrigger5 = 4,
                 kTrigger8 = 6, kFlank = 7;
constexpr int32_t kParty = 27;
constexpr int32_t kChasseurs = 7, kRoadBattalion = 6;
constexpr float kBatteryReach = 1100.0f;
constexpr float kAdvanceAfter = 25.0f;  // seconds the line lets the relays come before it goes on
constexpr float kTurn = 0.5f;
constexpr float kArrival = 80.0f;   // the triggers' arrival radius
constexpr float kFlankArrival = 100.0f;
constexpr float kGathered = 150.0f;  // a squad gathered at a trigger's place (its second squad stands off it)

// The first of the dragoons 22 and 23 destroyed: trigger7's signal.
std::optional<float> FirstRelayBroken(const Record& r) {
  const auto a = r.Emptied(22), b = r.Emptied(23);
  if (a && b) return std::min(*a, *b);
  return a ? a : b;
}

const MissionPlay kPlay{
    .folder = "map13",
    .seconds = 150.0f,
    .every = 0.25f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) {
            t.FreeAll();
            t.Attack(kChasseurs, kParty);
            t.Attack(kRoadBattalion, kParty);
          }
          t.FireGuns(kBatteryReach);
          if (t.Elapsed() > kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) {
            t.FreeAll();
            t.Attack(kChasseurs, kParty);
            t.Attack(kRoadBattalion, kParty);
          }
          if (t.Size(kParty) > 0) return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoStandingEnemy();
        },
    .waves =
        {
            // trigger3 gathers the first relay from the start and hands it
            // to trigger4, which gathers it again and sends it.
            {.trigger = "trigger3", .point = kFirstGather, .movers = {22, 23}, .radius = kGathered, .attacks = false},
            {.trigger = "trigger4", .point = kFirstSent, .movers = {22, 23}, .radius = kGathered},
            // The party's fall: trigger1 gathers the second relay and hands
            // it to trigger2; trigger5 brings the Cossacks 26.
            {.trigger = "trigger1", .point = kSecondGather, .gate = kParty, .movers = {20, 21}, .radius = kGathered,
             .attacks = false},
            {.trigger = "trigger2", .point = kSecondSent, .gate = kParty, .movers = {20, 21}, .radius = kGathered},
            {.trigger = "trigger5", .point = kTrigger5, .gate = kParty, .movers = {26}, .radius = kArrival},
            // The hussars 24 with a target: trigger8 brings the Cossacks 15.
            {.trigger = "trigger8", .point = kTrigger8, .gate = 24, .movers = {15}, .radius = kArrival,
             .gateBusy = true},
            // The dragoons 20 fighting: trigger9 brings 18 and 19 to the flank.
            {.trigger = "trigger9", .point = kFlank, .gate = 20, .movers = {18, 19}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind) {
          const Record& r = t.record();
          // trigger7: once 22 or 23 is destroyed, 24, 25 and 17 go at the
          // player's squads, and not before.
          const auto broken = FirstRelayBroken(r);
          ASSERT_TRUE(broken.has_value()) << "the first relay was never broken\n" << r.Timeline(1.0f);
          for (int32_t g : {24, 25, 17}) {
            EXPECT_FALSE(r.TookPlayerTarget(g).value_or(1e9f) < *broken) << "squad " << g << " went before trigger7";
            const Look* at = r.At(*broken);
            if (at->size[g] == 0) continue;
            EXPECT_TRUE(r.TookPlayerTarget(g, *broken).has_value()) << "squad " << g << "\n" << r.Timeline(1.0f);
          }
          // trigger8 sends 16 only after 15 arrived at its place.
          const auto arrived = r.Reached(15, kTrigger8, kArrival);
          ASSERT_TRUE(arrived.has_value()) << r.Timeline(1.0f);
          EXPECT_FALSE(r.TookPlayerTarget(16).value_or(1e9f) < *arrived) << "16 went before 15 arrived";
          if (r.At(*arrived)->size[16] > 0) EXPECT_TRUE(r.TookPlayerTarget(16, *arrived).has_value());
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
