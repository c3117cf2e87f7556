// 1813_2: the outpost that marches on the player's southern battalion by
// the ford, trigger1's counterattack once it fights or is destroyed (the
// battalions thrown at the player's squads 0 and 1, the Cossacks called to
// the road from the ford and set free there, the reserve marched onto the
// corps' rear), and the groups trigger2 and trigger3 bring onto the
// player's northern wing and his rear as the squads before them break.
// The winning player draws his foot and his battery up above the ford,
// where everything from the far bank must cross, sets them free to fire on
// what comes over, and after a while hunts down the rest, the garrison in
// Holzdorf with it. The losing player gives no order until the Cossacks
// that trigger2 brought are beaten (his squads answer only what attacks
// them: the triggers bring the whole fight to him, trigger3's group with
// it), then orders his army to hold and marches it into the enemy, where
// his men never fire.
#include <cmath>
#include <set>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description: trigger1's on the
// road from the ford, trigger2's off the northern wing, trigger3's behind
// the corps (trigger3 stands first in squad 34: it is the reserve's marker).
constexpr size_t kField = 0, kNorth = 1, kRear = 2;
constexpr float kArrival = 80.0f;      // every trigger's arrival radius
constexpr float kGathered = 250.0f;    // a called group about its trigger's point
constexpr float kHuntAfter = 45.0f, kTurn = 0.5f;
// Where the winning player draws up his squads, by squad number: the
// battalions in an arc some 300 units west of the ford on his own bank,
// the battery and the horse behind them.
const std::set<int32_t> kHorse = {3, 4, 5};
constexpr int32_t kFree = 0;           // the order button that sets a squad free
constexpr float kGunReach = 800.0f;    // the battery fires at what comes within its shells' reach
constexpr float kBatteryInLine = 4.0f;  // game seconds the battery takes to its place
const std::vector<tools::content::Point> kFordLine = {
    {850.0f, 450.0f}, {830.0f, 650.0f}, {830.0f, 250.0f}, {600.0f, 600.0f},
    {600.0f, 300.0f}, {550.0f, 450.0f}, {700.0f, 450.0f}, {700.0f, 330.0f}};
constexpr int32_t kCossacks = 23, kReserve = 29, kFlankCossacks = 22;

// The outpost marches some 2,800 units on the player's squad 2, by the
// ford: an idle player's first man is hurt no sooner.
constexpr float kLeftAlone = 6.0f;
constexpr int32_t kOutpost = 15;

// trigger1 watches the outpost: it calls the counterattack when the
// outpost is in a fight or destroyed.
std::optional<float> OutpostMet(const Record& r) {
  const auto a = r.Busy(kOutpost), b = r.Emptied(kOutpost);
  return a && (!b || *a < *b) ? a : b;
}

// trigger2 waits for squad 18 or 19 to be destroyed or to flee: the squad
// that broke first.
std::optional<int32_t> FirstBroken(const Record& r) {
  const auto a = r.EmptiedOrRouted(18), b = r.EmptiedOrRouted(19);
  if (!a && !b) return std::nullopt;
  return (a && (!b || *a <= *b)) ? 18 : 19;
}

// A squad took the given squad as its target after a time.
bool Targeted(const Record& r, int32_t squad, int32_t target, float from) {
  return r.First([=](const Look& l) { return l.size[squad] > 0 && l.target[squad] == target; }, from).has_value();
}

// The squad came no nearer to p before a time than kApproach short of where
// it stood at the first look: it had not set out for p.
bool StoodOffTill(const Record& r, int32_t squad, tools::content::Point p, float until) {
  const float first = r.Looks().front().time;
  return r.ClosestTo(squad, p, 0.0f, until) > r.ClosestTo(squad, p, first, first) - kApproach;
}

void CheckTrigger1(const Record& r) {
  SCOPED_TRACE("trigger1");
  const auto met = OutpostMet(r);
  ASSERT_TRUE(met.has_value()) << "the outpost never fought\n" << r.Timeline(1.0f);
  const float engaged = *met;
  const tools::content::Point field = r.Points()[kField], marker = r.Points()[kRear];
  // Before that the battalions, the Cossacks and the reserve stand.
  for (int32_t g : {18, 19, 20, 21})
    EXPECT_FALSE(r.First([=](const Look& l) { return l.target[g] >= 0; }).value_or(1e9f) < engaged)
        << "squad " << g << " attacked before the outpost fought";
  EXPECT_TRUE(StoodOffTill(r, kCossacks, field, engaged)) << "the Cossacks 23 set out before the outpost fought";
  EXPECT_TRUE(StoodOffTill(r, kReserve, marker, engaged)) << "the reserve 29 marched before the outpost fought";
  // The attack routines: 18 and 19 at squad 0, 20 and 21 at squad 1.
  for (int32_t g : {18, 19}) EXPECT_TRUE(Targeted(r, g, 0, engaged)) << "squad " << g << " not set on squad 0";
  for (int32_t g : {20, 21}) EXPECT_TRUE(Targeted(r, g, 1, engaged)) << "squad " << g << " not set on squad 1";
  // The arrival routine: the Cossacks come to the road from the ford and
  // are set free there; nothing else sets them free.
  const auto freed = r.First([](const Look& l) { return l.size[kCossacks] > 0 && l.freeMode[kCossacks] == 1; });
  ASSERT_TRUE(freed.has_value()) << "the Cossacks 23 were never set free\n" << r.Timeline(1.0f);
  const auto came = r.Reached(kCossacks, kField, kArrival, engaged);
  ASSERT_TRUE(came.has_value()) << "the Cossacks 23 never came to trigger1\n" << r.Timeline(1.0f);
  EXPECT_GE(*freed, *came) << "the Cossacks 23 were free before they came to trigger1";
  // The reserve routine: the reserve marches to squad 34's first member,
  // trigger3 behind the corps; it goes on past trigger1's own place, where
  // it would stop were squad 34 empty.
  const float was = r.ClosestTo(kReserve, marker, engaged, engaged);
  const float best = r.ClosestTo(kReserve, marker, engaged);
  const float beyondField = std::hypot(marker.x - field.x, marker.y - field.y) - kApproach;
  EXPECT_TRUE(best <= kGathered || (best < was - kApproach && best < beyondField))
      << "the reserve 29 was not marched onto squad 34's marker; came within " << best << "\n" << r.Timeline(1.0f);
}

// trigger2: once 18 or 19 breaks, 22, 25 and 26 come out of the northern
// wood onto the player's northern wing (the wave from whichever broke first).
void CheckTrigger2(const Record& r) {
  MissionPlay flank{.folder = "map15", .seconds = 0.0f, .every = 0.0f, .win = {}, .lose = {}, .waves = {}, .more = {}, .points = {}};
  const std::optional<int32_t> broken = FirstBroken(r);
  flank.waves = {{.trigger = "trigger2", .point = kNorth, .gate = broken.value_or(18), .gateRouted = true,
                  .movers = {22, 25, 26}, .radius = kGathered, .attacks = false, .fromGateFlag = std::nullopt}};
  CheckWaves(flank, r);
}

const MissionPlay kPlay{
    .folder = "map15",
    .seconds = 150.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          // The battalions and the battery drawn up above the ford, where
          // every group from the far bank must cross, and set free to fire
          // on what comes over; the horse held behind them.
          if (t.Once("draw up")) {
            for (size_t g = 0; g < kFordLine.size(); ++g) {
              const int32_t squad = static_cast<int32_t>(g);
              if (!t.IsGunSquad(squad) && kHorse.count(squad) == 0) t.PressButton(squad, kFree);
              t.MoveTo(squad, kFordLine[g]);
            }
          }
          if (!t.Each(kTurn)) return;
          if (t.Elapsed() <= kHuntAfter) {
            // The battery unlimbers once it stands in the line.
            if (t.Elapsed() > kBatteryInLine && t.Once("unlimber"))
              for (int32_t g : t.OwnSquads())
                if (t.IsGunSquad(g)) t.PressButton(g, kFree);
            t.FireGuns(kGunReach);
            return;
          }
          if (t.Once("free")) t.FreeAll();
          t.MopUp();
        },
    .lose =
        [](CampaignMissionTest& t) {
          if (!t.record().EmptiedOrRouted(kFlankCossacks)) return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves =
        {
            // trigger3: once the Cossacks 22 break, 24, 27 and 28 come over
            // the ford to the corps' rear.
            {.trigger = "trigger3", .point = kRear, .gate = kFlankCossacks, .gateRouted = true, .movers = {24, 27, 28},
             .radius = kGathered, .attacks = false, .fromGateFlag = std::nullopt},
        },
    .more =
        [](CampaignMissionTest& t, RunKind) {
          const Record& r = t.record();
          CheckTrigger1(r);
          CheckTrigger2(r);
          // Both flank triggers are called in either run: the groups they
          // bring stand within sight of the player's wings, so the Cossacks
          // 22 that trigger3 waits for are drawn into the fight.
          EXPECT_TRUE(FirstBroken(r).has_value()) << "squads 18 and 19 both stood: trigger2 never called\n"
                                                  << r.Timeline(5.0f);
          EXPECT_TRUE(r.EmptiedOrRouted(kFlankCossacks).has_value())
              << "the Cossacks 22 stood: trigger3 never called\n" << r.Timeline(5.0f);
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
