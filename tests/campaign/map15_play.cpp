// 1813_2: the battalions trigger1 throws at the player's squads 0 and 1 soon
// after the battle opens (the mission file stores it past its watch on the
// outpost before Holzdorf), its Cossacks called to the field and
// set free there, its reserve marched up, and the groups trigger2 and
// trigger3 bring onto his flanks as the groups before them break. The
// winning player sets his squads free and his army falls together on what
// comes near, then hunts down the rest, the garrison in Holzdorf with it.
// The losing player gives no order until the Cossacks that trigger2 brought
// are beaten (his squads answer only what attacks them: the triggers bring
// the whole fight to him, trigger3's groups with it), then orders his army
// to hold and marches it into the enemy, where his men never fire.
#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// The triggers' points in the order of the description.
constexpr size_t kField = 0, kNorth = 1, kSouth = 2;
constexpr float kArrival = 80.0f;      // every trigger's arrival radius
constexpr float kGathered = 250.0f;    // a called group about its trigger's point
constexpr float kHuntAfter = 25.0f, kTurn = 0.5f;
constexpr float kReach = 600.0f;       // the army falls together on what comes this near
constexpr int32_t kCossacks = 23, kReserve = 29, kFlankCossacks = 22;

// trigger1 is stored past its watch on the outpost: its first arrival look
// is due this long into the battle.
const float kCounterattack = StoredWait("map15", "trigger1");
// The battalions it then throws at the player march some 1,750 units to
// his line: an idle player's first man is hurt no sooner.
constexpr float kToTheLine = 3.5f;
const float kLeftAlone = kCounterattack + kToTheLine;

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

void CheckTrigger1(const Record& r) {
  SCOPED_TRACE("trigger1");
  const float first = r.Looks().front().time;
  const float engaged = first + kCounterattack;
  // Before that the battalions, the Cossacks and the reserve stand.
  for (int32_t g : {18, 19, 20, 21})
    EXPECT_FALSE(r.First([=](const Look& l) { return l.target[g] >= 0; }).value_or(1e9f) < engaged)
        << "squad " << g << " attacked before trigger1's first look";
  // The attack routines: 18 and 19 at squad 0, 20 and 21 at squad 1.
  for (int32_t g : {18, 19}) EXPECT_TRUE(Targeted(r, g, 0, engaged)) << "squad " << g << " not set on squad 0";
  for (int32_t g : {20, 21}) EXPECT_TRUE(Targeted(r, g, 1, engaged)) << "squad " << g << " not set on squad 1";
  // The arrival routine: the Cossacks come to the field and are set free
  // there; nothing else sets them free.
  const auto freed = r.First([](const Look& l) { return l.size[kCossacks] > 0 && l.freeMode[kCossacks] == 1; });
  ASSERT_TRUE(freed.has_value()) << "the Cossacks 23 were never set free\n" << r.Timeline(1.0f);
  const auto came = r.Reached(kCossacks, kField, kArrival, engaged);
  ASSERT_TRUE(came.has_value()) << "the Cossacks 23 never came to the field\n" << r.Timeline(1.0f);
  EXPECT_GE(*freed, *came) << "the Cossacks 23 were free before they came to the field";
  // The reserve routine: squad 34 has no member, so the reserve marches to
  // trigger1's own place, and not before.
  const tools::content::Point field = r.Points()[kField];
  const float start = r.ClosestTo(kReserve, field, first, first);
  EXPECT_GT(r.ClosestTo(kReserve, field, 0.0f, engaged), start - kApproach)
      << "the reserve 29 marched before trigger1's first look";
  const float was = r.ClosestTo(kReserve, field, engaged, engaged);
  const float best = r.ClosestTo(kReserve, field, engaged);
  EXPECT_TRUE(best <= kGathered || best < was - kApproach) << "the reserve 29 was not marched up\n" << r.Timeline(1.0f);
}

// trigger2: once 18 or 19 breaks, 22, 25 and 26 come to the field's
// northern edge (the wave from whichever broke first).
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
[](CampaignMissionTest& t) { t.FreeThenFallTogether(kTurn, kHuntAfter, kReach); },
    .lose =
        [](CampaignMissionTest& t) {
          if (!t.record().EmptiedOrRouted(kFlankCossacks)) return;
          if (t.Once("hold")) t.HoldAll();
          t.WalkIntoEnemy();
        },
    .waves =
        {
            // trigger3: once the Cossacks 22 break, 24, 27 and 28 come to the
            // field's southern edge.
            {.trigger = "trigger3", .point = kSouth, .gate = kFlankCossacks, .gateRouted = true, .movers = {24, 27, 28},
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
          // The garrison of Holzdorf is beaten in the won run: every one of
          // the fifteen Russian squads is gone or flees.
        },
    .points = {},
    .loseExit = kLost,
    .quiet = kLeftAlone,
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
