// 1812_7: the relays of the pursuit fall on the rearguard. The winning
// player sets his squads free where they stand, his battery firing, and lets
// the first relay and the hussars and Cossacks that follow it break on his
// line; then he sends what he has at the Cossack party across the road (its
// fall brings the second relay, the Cossacks 26 and the flank), lets those
// come onto his fire too, and takes the field at whatever still stands. The
// losing player gives no order at all: the relays ride down his holding
// squads one after the other, the battery first.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description.
constexpr size_t kSecondGather = 0, kSecondSent = 1, kFirstGather = 2, kFirstSent = 3, kTrigger5 = 4,
                 kTrigger8 = 6, kFlank = 7;
constexpr int32_t kParty = 27;
constexpr float kBatteryReach = 600.0f;  // the relays as they come, not the party 650 behind it
constexpr float kAdvanceAfter = 15.0f;  // seconds after the party's fall the line lets the relays come
constexpr float kTurn = 0.5f;
constexpr float kArrival = 80.0f;   // the triggers' arrival radius
constexpr float kFlankArrival = 100.0f;
constexpr float kQuiet = 6.0f;      // the idle player's first man is hurt no sooner
constexpr float kGathered = 150.0f;  // a squad gathered at a trigger's place (its second squad stands off it)

// The squads that come while the party stands: the first relay (22, 23),
// trigger7's (24, 25, 17) and trigger8's first (15; 16 follows only once
// 15 has come to trigger8's place).
const std::vector<int32_t> kFirstWaves = {22, 23, 24, 25, 17, 15};

bool FirstWavesBeaten(CampaignMissionTest& t) {
  for (int32_t g : kFirstWaves)
    if (t.Size(g) > 0 && !t.Routed(g)) return false;
  return true;
}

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
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          if (!FirstWavesBeaten(t)) return;
          if (t.Size(kParty) > 0) {
            // The whole rearguard at the party on the road, once.
            if (t.Once("road"))
              for (int32_t g : t.OwnSquads()) t.Attack(g, kParty);
            return;
          }
          const Record& r = t.record();
          const auto fell = r.Emptied(kParty);
          if (fell && r.Looks().back().time > *fell + kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose = nullptr,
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
    .quiet = kQuiet,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
