// 1812_6: the columns that make for the bridges, each woken by the fight
// of the one before. The winning player sets his squads free where they
// stand, his battery firing, lets the columns break on his line, then
// takes the corps at whatever still stands. The losing player leaves the
// ground before the bridges to the columns (his corps marches off to the
// fields in the north-west), so that each comes up to its trigger's point
// and goes at his lowest squads; later his horse goes at the cuirassiers
// and, once they have fought a while, he walks each squad onto the
// standing enemy nearest to it, so that his men never fire. A player who
// gives no order wins: every column is sent through his line again and
// again until it is spent, and his corps, firing back, breaks the ten
// counted squads (the guards last, still at it when they flee).
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kOnTheFlag = 100.0f;  // a squad this near an enemy's flag has walked onto it
constexpr float kFallOnAfter = 45.0f;  // seconds after which the losing player's squads fall on it
constexpr float kRearguardWaits = 15.0f;  // seconds of the cuirassiers' fight before the foot follows

// The triggers' points in the order of the description.
constexpr size_t kFront = 0, kNorthFlank = 1, kNorthOfRoad = 2, kSouthOfRoad = 3, kRoad = 4, kMark36 = 5,
                 kNorthEast = 6, kMark38 = 7, kGathering = 8, kMark39 = 9;
constexpr float kBatteryReach = 1100.0f;
constexpr float kAdvanceAfter = 20.0f;  // seconds the line lets the columns come before it goes on
constexpr float kTurn = 0.5f;
constexpr float kArrival = 80.0f;  // the triggers' arrival radius
constexpr float kGathered = 150.0f;
constexpr int32_t kCuirassiers = 24;
const tools::content::Point kCuirassiersStart{2450.0f, 800.0f};
constexpr float kLeft = 300.0f;  // this far from their start the cuirassiers are out
const std::vector<int32_t> kHorse = {6, 7, 8, 9, 10};
// The losing player's corps leaves the ground before the bridges for the
// fields in the north-west, out of every column's way and sight: a block
// of places, four across and three deep.
constexpr tools::content::Point kWithdrawnCorner{450.0f, 100.0f};
constexpr float kWithdrawnSpacing = 150.0f, kWithdrawnRows = 130.0f;
constexpr int32_t kWithdrawnAcross = 4;
// The relays whose columns come up to their points only when the ground
// before the bridges is left to them, as in the losing run: trigger, point,
// the squad whose fight wakes it, the column.
struct Relay {
  const char* trigger;
  size_t point;
  int32_t gate, column;
};
const Relay kRelays[] = {
    {"trigger2", kNorthFlank, 19, 22}, {"trigger3", kNorthOfRoad, 22, 17}, {"trigger4", kSouthOfRoad, 17, 18}};

tools::content::Point WithdrawnPlace(size_t k) {
  return {kWithdrawnCorner.x + kWithdrawnSpacing * static_cast<float>(k % kWithdrawnAcross),
          kWithdrawnCorner.y + kWithdrawnRows * static_cast<float>(k / kWithdrawnAcross)};
}

// trigger1 looks out every 1.5 s until the battalion 20 is at its point,
// then at once for the second battalion; with a look of the observer's.
constexpr float kFirstColumnSeen = 1.5f + 0.1f + kLookSeconds;

// trigger1's second battalion goes at one of the player's squads while
// the first stands at its point; each relay, once its squad fights,
// brings its column to its point, and the column, once there, goes at one
// of the player's squads.
void CheckColumnsComeThrough(const Record& r) {
  const std::optional<float> first = r.Reached(20, kFront, kArrival);
  ASSERT_TRUE(first.has_value()) << "the battalion 20 never came to trigger1's point\n" << r.Timeline(1.0f);
  const std::optional<float> second = r.TookPlayerTarget(19, *first);
  EXPECT_TRUE(second.has_value() && *second <= *first + kFirstColumnSeen)
      << "the battalion 19 did not go at the player as 20 came up at " << *first << " s\n" << r.Timeline(1.0f);
  for (const Relay& relay : kRelays) {
    SCOPED_TRACE(relay.trigger);
    const std::optional<float> woken = r.Busy(relay.gate);
    ASSERT_TRUE(woken.has_value()) << r.Timeline(1.0f);
    const std::optional<float> came = r.Reached(relay.column, relay.point, kArrival, *woken);
    ASSERT_TRUE(came.has_value()) << "squad " << relay.column << " never came to its point\n" << r.Timeline(1.0f);
    EXPECT_TRUE(r.TookPlayerTarget(relay.column, *came).has_value())
        << "squad " << relay.column << " came at " << *came << " s and never attacked\n" << r.Timeline(1.0f);
  }
}

const MissionPlay kPlay{
    .folder = "map12",
    .seconds = 150.0f,
    .every = 0.25f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          // The cuirassiers 24, once trigger7 has brought them out, are met
          // by the horse; the rest waits for their fight (trigger8's
          // signal) before it goes on.
          const tools::content::Point at = t.FlagAt(kCuirassiers);
          const bool out = t.Size(kCuirassiers) > 0 &&
                           std::hypot(at.x - kCuirassiersStart.x, at.y - kCuirassiersStart.y) > kLeft;
          if (out && t.Once("horse"))
            for (int32_t g : kHorse) t.Attack(g, kCuirassiers);
          const bool fought = t.Size(kCuirassiers) == 0 || t.record().Busy(kCuirassiers).has_value();
          if (fought && t.Elapsed() > kAdvanceAfter && t.Each(kTurn)) t.MopUp();
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (t.Once("withdraw")) {
            const std::vector<int32_t> own = t.OwnSquads();
            for (size_t k = 0; k < own.size(); ++k) t.MoveTo(own[k], WithdrawnPlace(k));
          }
          // Once the columns are all up, each squad walks onto the
          // standing enemy nearest to it, so that his men never fire.
          if (t.Elapsed() < kFallOnAfter) return;
          // The horse goes at the cuirassiers, whose fight wakes trigger8;
          // the rest keeps its corner until they have fought a while, so
          // that the army lasts to see trigger8 send the guards (once all
          // of it falls on, it is broken within seconds).
          if (t.Size(kCuirassiers) > 0 && t.Once("horse"))
            for (int32_t g : kHorse) t.Attack(g, kCuirassiers);
          const std::optional<float> fought = t.record().Busy(kCuirassiers);
          const bool footGoes = t.Size(kCuirassiers) == 0 || (fought && GameTime > *fought + kRearguardWaits);
          if (footGoes) t.WalkIntoStandingEnemy();
          // A squad that has walked onto an enemy's flag falls on it: the
          // horse standing there was seen to take it for its target and
          // never strike, and the run stood still.
          for (int32_t g : t.OwnSquads()) {
            const tools::content::Point at = t.FlagAt(g);
            const int32_t enemy = t.NearestTarget(at);
            if (enemy < 0) continue;
            const tools::content::Point f = t.FlagAt(enemy);
            if (std::hypot(f.x - at.x, f.y - at.y) < kOnTheFlag &&
                t.Once("fall on " + std::to_string(enemy) + " " + std::to_string(g)))
              t.Attack(g, enemy);
          }
        },
    .waves =
        {
            {.trigger = "trigger1", .point = kFront, .movers = {20}, .radius = kArrival},
            {.trigger = "trigger9", .point = kMark39, .gate = 20, .movers = {18}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger2", .point = kNorthFlank, .gate = 19, .movers = {22}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger3", .point = kNorthOfRoad, .gate = 22, .movers = {17}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            // trigger4's column 18 is mostly in the fight already, brought
            // by trigger9, when 17 wakes it: it is seen in the losing run
            // (CheckColumnsComeThrough).
            {.trigger = "trigger5 (battery)", .point = kRoad, .gate = 17, .movers = {29}, .radius = kArrival,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger5 (guards)", .point = kMark36, .gate = 17, .movers = {15, 16}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger7", .point = kNorthEast, .gate = 17, .movers = {21, 23, 24}, .radius = kGathered,
             .attacks = false, .gateBusy = true},
            {.trigger = "trigger8", .point = kGathering, .gate = 24, .movers = {15}, .radius = kArrival,
             .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // trigger7, once its squads are in the north-east, sends the line
          // 21 on to the mark of squad 38 and the cuirassiers to the mark
          // of squad 39 (trigger9), both behind the corps: each comes to
          // its mark, or at least kApproach nearer to it (the corps may
          // break it on its way).
          const auto woken = r.Busy(17);
          ASSERT_TRUE(woken.has_value()) << r.Timeline(1.0f);
          const auto sentOn = [&r](int32_t g, size_t mark, float from) {
            return r.Reached(g, mark, kGathered, from).has_value() ||
                   r.Closest(g, mark, from) < r.At(from)->nearest[g][mark] - kApproach;
          };
          const auto lineIn = r.Reached(21, kNorthEast, kGathered, *woken);
          ASSERT_TRUE(lineIn.has_value()) << "the line 21 never came to the north-east\n" << r.Timeline(1.0f);
          EXPECT_TRUE(sentOn(21, kMark38, *lineIn)) << "the line 21 was not sent on to squad 38's mark\n"
                                                    << r.Timeline(1.0f);
          std::optional<float> there;
          for (int32_t g : {23, 24})
            if (const auto at = r.Reached(g, kNorthEast, kGathered, *woken); at && (!there || *at < *there)) there = at;
          ASSERT_TRUE(there.has_value()) << "neither cuirassier squad came to the north-east\n" << r.Timeline(1.0f);
          EXPECT_TRUE(sentOn(23, kMark39, *there) || sentOn(24, kMark39, *there))
              << "the cuirassiers were not sent on to squad 39's mark\n" << r.Timeline(1.0f);
          if (kind == RunKind::Lose) CheckColumnsComeThrough(r);
        },
    // The columns are thrown through the standing corps until they are
    // spent, and it fires back (see the file's head).
    .idleExit = kWon,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
