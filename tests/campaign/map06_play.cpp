// 1805_7: the field of Brünfeld. The opponent's squads wait a few seconds
// and are then marched to four positions round the player's corps and held
// there, the cuirassiers brought onto the vanguard's flank once the
// vanguard's jägers fight. The winning player pulls his corps together at
// once beside the neighbouring division in the north, out of the ring of
// positions, sets it free there, keeps his battery firing, falls together
// on whatever comes within reach of it and then on what is left, nearest
// first. The losing player sends his cavalry off behind the north-western
// wood and leaves the rest of his corps standing where it is, to be beaten
// as an idle player is; when it is gone, the cavalry rides into the enemy.
#include <algorithm>
#include <cmath>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr size_t kKnoll = 0, kNorthWood = 1, kSouthHeight = 2, kRearRise = 3, kCuirassierPost = 4;
const char* const kTriggerAt[] = {"trigger1", "trigger2", "trigger3", "trigger4", "trigger5"};
constexpr float kHeld = 120.0f;  // a held squad about its trigger's point (the offsets are 30 and 60)
constexpr float kBatteryReach = 1100.0f;
// Where the winning corps gathers: beside the neighbouring division, 430
// and more from every position the opponent makes for; the squads stand in
// rows of four, kFileGap apart.
const tools::content::Point kGathering{900.0f, 2250.0f};
constexpr float kFileGap = 90.0f;
constexpr int32_t kFiles = 4;
constexpr float kGatherFor = 3.0f;   // seconds of march before the corps is set free
constexpr float kDefendFor = 10.0f;  // seconds of defence after that before the winning player goes over
constexpr float kTurn = 0.6f;        // seconds between two orders of the attack
// While it defends, the corps falls together on whatever comes within this
// of its middle: the landwehr at the northern wood first, then what comes
// on from the knoll and the rise behind the corps' old place.
constexpr float kMeetWithin = 450.0f;
constexpr int32_t kVanguardJaegers = 15, kCuirassiers = 18;
// The losing player's cavalry, where it waits while the rest of his corps
// is beaten, and how long it looks on after that.
const std::vector<int32_t> kCavalry = {10, 11};
const std::vector<tools::content::Point> kBehindTheWood = {{150.0f, 2200.0f}, {250.0f, 2100.0f}};
constexpr float kLookOn = 12.0f;

constexpr float kAway = 200.0f;        // a squad this far from its place has left it
constexpr float kBack = 80.0f;         // a squad this much nearer to a place was moved toward it
constexpr float kReturnWithin = 10.0f; // seconds: the trigger looks every second
constexpr float kCalledWithin = 5.0f;  // seconds for the cuirassiers' ride to trigger5's place
constexpr float kStill = 30.0f;        // a flag that moved less stood where it was
constexpr float kSetOff = 1.0f;        // seconds for a squad to be on its way once its trigger looks
struct Held {
  int32_t squad;
  size_t point;
};
const std::vector<Held> kHeldSquads = {{15, kKnoll}, {16, kKnoll}, {17, kKnoll}, {19, kNorthWood},
                                       {20, kNorthWood}, {22, kSouthHeight}, {23, kSouthHeight},
                                       {25, kRearRise}, {26, kRearRise}, {28, kRearRise},
                                       {18, kCuirassierPost}};

std::optional<float> CuirassiersCalled(const Record& r) { return r.Busy(kVanguardJaegers); }

// The first time a held squad, away from its place, ended its fight (it
// chased an enemy, answered one or fled and rallied) and then walked back
// to its place within kReturnWithin without fighting on the way: its
// trigger sent it back, since a squad that has neither target nor attacker
// walks nowhere by itself.
std::optional<float> SentBack(const Record& r, const Held& h) {
  const std::vector<Look>& looks = r.Looks();
  const int32_t g = h.squad;
  auto idle = [g](const Look& l) { return l.target[g] < 0 && l.attacker[g] < 0 && l.freeMode[g] != -1; };
  for (size_t i = 1; i < looks.size(); ++i) {
    const Look &was = looks[i - 1], &now = looks[i];
    if (now.size[g] == 0 || idle(was) || !idle(now) || now.nearest[g][h.point] <= kAway) continue;
    for (size_t j = i; j < looks.size() && looks[j].time - now.time <= kReturnWithin; ++j) {
      if (looks[j].size[g] == 0 || !idle(looks[j])) break;
      if (looks[j].nearest[g][h.point] <= kHeld) return now.time;
    }
  }
  return std::nullopt;
}

const MissionPlay kPlay{
    .folder = "map06",
    .seconds = 180.0f,
    .every = 0.1f,
    .win =
        [](CampaignMissionTest& t) {
          if (t.Once("gather")) {
            int32_t k = 0;
            for (int32_t g : t.OwnSquads()) {
              const float file = static_cast<float>(k % kFiles) - 0.5f * static_cast<float>(kFiles - 1);
              t.MoveTo(g, {kGathering.x + kFileGap * file, kGathering.y - kFileGap * static_cast<float>(k / kFiles)});
              ++k;
            }
          }
          if (t.Elapsed() < kGatherFor) return;
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          if (t.Each(kTurn)) t.AttackTogether(t.Elapsed() < kGatherFor + kDefendFor ? kMeetWithin : 1e9f);
        },
    .lose =
        [](CampaignMissionTest& t) {
          static float alone = 0.0f;
          if (t.Turns() == 0) alone = 0.0f;
          if (t.Once("away"))
            for (size_t k = 0; k < kCavalry.size(); ++k) t.MoveTo(kCavalry[k], kBehindTheWood[k]);
          const std::vector<int32_t> left = t.OwnSquads();
          const bool onlyCavalry = std::all_of(left.begin(), left.end(), [](int32_t g) {
            return std::find(kCavalry.begin(), kCavalry.end(), g) != kCavalry.end();
          });
          if (!onlyCavalry) return;
          if (alone == 0.0f) alone = t.Elapsed();
          if (t.Elapsed() - alone >= kLookOn) t.WalkIntoStandingEnemy(kCavalry);
        },
    .waves =
        {
            // Each held squad is marched to its place once its trigger looks.
            {.trigger = "trigger1 (15)", .point = kKnoll, .movers = {15}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger1 (16)", .point = kKnoll, .movers = {16}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger1 (17)", .point = kKnoll, .movers = {17}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger2 (19)", .point = kNorthWood, .movers = {19}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger2 (20)", .point = kNorthWood, .movers = {20}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger3 (22)", .point = kSouthHeight, .movers = {22}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger3 (23)", .point = kSouthHeight, .movers = {23}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (25)", .point = kRearRise, .movers = {25}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (26)", .point = kRearRise, .movers = {26}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (28)", .point = kRearRise, .movers = {28}, .radius = kHeld, .attacks = false},
            // The cuirassiers, once the vanguard's jägers fight.
            {.trigger = "trigger5", .point = kCuirassierPost, .gate = kVanguardJaegers, .movers = {kCuirassiers},
             .radius = kHeld, .attacks = false, .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
          // The mission file has trigger1 to trigger4 first look a few
          // seconds into the battle: till then every squad they hold stands
          // where it stood at the start, and soon after it is on its way.
          for (const Held& h : kHeldSquads) {
            if (h.point == kCuirassierPost) continue;
            const float wait = StoredWait("map06", kTriggerAt[h.point]);
            const int32_t g = h.squad;
            const float before = r.MovedFromStart(g, 0.0f, wait), after = r.MovedFromStart(g, wait, wait + kSetOff);
            EXPECT_LT(before, kStill) << "squad " << g << " set off before " << kTriggerAt[h.point] << " looked";
            EXPECT_GT(after, kBack) << "squad " << g << " stood after " << kTriggerAt[h.point] << " looked";
          }
          // trigger5 keeps the cuirassiers behind Brünfeld until the
          // vanguard's jägers fight, then brings them to its place at once.
          const std::optional<float> called = CuirassiersCalled(r);
          ASSERT_TRUE(called.has_value()) << "the vanguard's jaegers never fought\n" << r.Timeline(2.0f);
          const float start = r.Looks().front().nearest[kCuirassiers][kCuirassierPost];
          float before = 1e9f;
          for (const Look& l : r.Looks())
            if (l.time < *called) before = std::min(before, l.nearest[kCuirassiers][kCuirassierPost]);
          EXPECT_GT(before, start - kBack) << "the cuirassiers came before they were called";
          const std::optional<float> came = r.Reached(kCuirassiers, kCuirassierPost, kHeld, *called);
          ASSERT_TRUE(came.has_value()) << "the cuirassiers never came\n" << r.Timeline(2.0f);
          EXPECT_LE(*came - *called, kCalledWithin) << "called at " << *called << " s";
          // A squad that left its place to fight is sent back to it. The
          // winning corps falls on every held squad until it is gone, so
          // none is left idle away from its place: the losing run, whose
          // corps is beaten while its cavalry looks on, shows it.
          if (kind == RunKind::Win) return;
          bool sentBack = false;
          for (const Held& h : kHeldSquads) sentBack = sentBack || SentBack(r, h).has_value();
          EXPECT_TRUE(sentBack) << "no held squad came back to its place after a fight\n" << r.Timeline(1.0f);
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
