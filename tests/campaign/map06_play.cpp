// 1805_7: the field of Brünfeld. The opponent's squads are marched to their
// four positions and held there, the cuirassiers brought onto the
// vanguard's flank once the vanguard's jägers fight. The winning player
// sets his corps free where it stands, keeps his battery firing, lets the
// vanguard and the cuirassiers come within reach of his corps and falls on
// them together, and then hunts down what is left, falling together on the
// nearest. The losing player stands
// until the cuirassiers are called, then sends his squads one by one
// walking into the enemy, where their men never fire.
#include <algorithm>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr size_t kKnoll = 0, kNorthWood = 1, kSouthHeight = 2, kVillageEdge = 3, kCuirassierPost = 4;
constexpr float kHeld = 120.0f;  // a held squad about its trigger's point (the offsets are 30 and 60)
constexpr float kBatteryReach = 1100.0f;
constexpr float kDefendFor = 10.0f;  // seconds of defence at most before the winning player goes over
constexpr float kFeedEvery = 1.0f;   // seconds between two squads the losing player throws in
constexpr float kTurn = 0.6f;        // seconds between two orders of the attack
// While it defends, the corps falls together on whatever comes within this
// of its middle: the vanguard on the knoll (300 off) and the cuirassiers,
// not yet the landwehr on the wings (420 and more from the corps' wings,
// further from its middle). Met only by the fire of the squads it reaches,
// the vanguard routs the centre's battalions one by one.
constexpr float kMeetWithin = 450.0f;
constexpr int32_t kVanguardJaegers = 15, kCuirassiers = 18;

constexpr float kAway = 200.0f;        // a squad this far from its place has left it
constexpr float kBack = 80.0f;         // a squad this much nearer to a place was moved toward it
constexpr float kReturnWithin = 10.0f; // seconds: the trigger looks every second
constexpr float kCalledWithin = 5.0f;  // seconds for the cuirassiers' ride to trigger5's place
struct Held {
  int32_t squad;
  size_t point;
};
const std::vector<Held> kHeldSquads = {{15, kKnoll}, {16, kKnoll}, {17, kKnoll}, {19, kNorthWood},
                                       {20, kNorthWood}, {22, kSouthHeight}, {23, kSouthHeight},
                                       {25, kVillageEdge}, {26, kVillageEdge}, {28, kVillageEdge},
                                       {18, kCuirassierPost}};

// The vanguard and the cuirassiers all gone or fleeing.
bool FirstOnslaughtBeaten(const Record& r) {
  for (int32_t g : {15, 16, 17, 18})
    if (!r.EmptiedOrRouted(g)) return false;
  return true;
}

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
          if (t.Once("free")) t.FreeAll();
          t.FireGuns(kBatteryReach);
          // The corps falls together on the vanguard and the cuirassiers as
          // they come; then on one position after the other.
          if (!FirstOnslaughtBeaten(t.record()) && t.Elapsed() < kDefendFor) {
            if (t.Each(kTurn)) t.AttackTogether(kMeetWithin);
            return;
          }
          if (t.Each(kTurn)) t.AttackTogether();
        },
    .lose =
        [](CampaignMissionTest& t) {
          // Once the cuirassiers are called, one squad more every second
          // walks into the enemy.
          static std::vector<int32_t> walkers;
          if (t.Turns() == 0) walkers.clear();
          if (!CuirassiersCalled(t.record())) return;
          if (t.Each(kFeedEvery))
            for (int32_t g : t.OwnSquads())
              if (std::find(walkers.begin(), walkers.end(), g) == walkers.end()) {
                walkers.push_back(g);
                break;
              }
          t.WalkIntoStandingEnemy(walkers);
        },
    .waves =
        {
            // Each held squad is marched to its place from the start.
            {.trigger = "trigger1 (15)", .point = kKnoll, .movers = {15}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger1 (16)", .point = kKnoll, .movers = {16}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger1 (17)", .point = kKnoll, .movers = {17}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger2 (19)", .point = kNorthWood, .movers = {19}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger2 (20)", .point = kNorthWood, .movers = {20}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger3 (22)", .point = kSouthHeight, .movers = {22}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger3 (23)", .point = kSouthHeight, .movers = {23}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (25)", .point = kVillageEdge, .movers = {25}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (26)", .point = kVillageEdge, .movers = {26}, .radius = kHeld, .attacks = false},
            {.trigger = "trigger4 (28)", .point = kVillageEdge, .movers = {28}, .radius = kHeld, .attacks = false},
            // The cuirassiers, once the vanguard's jägers fight.
            {.trigger = "trigger5", .point = kCuirassierPost, .gate = kVanguardJaegers, .movers = {kCuirassiers},
             .radius = kHeld, .attacks = false, .gateBusy = true},
        },
    .more =
        [](CampaignMissionTest& t, RunKind kind) {
          const Record& r = t.record();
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
          // squads walk in one at a time and break, shows it.
          if (kind == RunKind::Win) return;
          bool sentBack = false;
          for (const Held& h : kHeldSquads) sentBack = sentBack || SentBack(r, h).has_value();
          EXPECT_TRUE(sentBack) << "no held squad came back to its place after a fight\n" << r.Timeline(1.0f);
        },
};
const RegisterPlay kRegistered(kPlay);

}  // namespace
}  // namespace campaign_test
