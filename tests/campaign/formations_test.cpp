// The order bar's formation buttons in the demo's 1805_2, as the player met
// them: squad 1 (the grenadiers, twelve men on the heights, in two ranks
// from the start) selected by its button and given each formation button at
// the game's default and its fastest speed forms that layout where it
// stands; formed in a block and sent by a click to the crossroads below the
// heights, it keeps its places on the way and stands there as the block,
// until the opponent's vanguard, driven to the same crossroads, attacks it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/shell/Settings.h"
#include "core/shell/ShellValues.h"
#include "maplib/squads/GroupSignFields.h"
#include "tests/campaign/CampaignMission.h"
#include "tests/support/FormationPlaces.h"

namespace campaign_test {
namespace {

using formation_places::FormationCase;
using formation_places::Offset;

constexpr int32_t kGrenadiers = 1, kVanguard = 15;
constexpr float kPlaceTolerance = 8.0f;   // a soldier stops within 5 of his place, the ground may carry him on
constexpr float kMarchTolerance = 30.0f;  // half a move-grid cell aside on the way
constexpr float kFormSeconds = 2.0f;      // of game time: the block forms in about 0.7
constexpr float kMarchSeconds = 4.0f;
constexpr float kAttackSeconds = 20.0f;   // the vanguard reaches the crossroads
constexpr int kPassBound = 1000000;       // passes: the game seconds bound every run

struct Speed {
  const char* name;
  int32_t gamespeed;
};
const Speed kSpeeds[] = {{"the default speed", GameSettings{}.gamespeed}, {"the fastest speed", kMaxGameSpeed}};

class Formations : public CampaignMissionTest {
 protected:
  void TearDown() override {
    GameSpeedDivisor = kDefaultGameSpeedDivisor;
    CampaignMissionTest::TearDown();
  }
  void Start(int32_t gamespeed) {
    GameSpeedDivisor = GameSpeedDivisorFor(gamespeed);
    Play({"map01", "1805_2"});
  }
  // Plays until the condition holds or the game seconds pass; false then.
  bool RunFor(float seconds, const std::function<bool()>& done) {
    const float end = GameTime + seconds;
    bool held = false;
    driver_->RunUntil([&] { return (held = done()) || Exit != 0 || GameTime >= end; }, kPassBound);
    return held;
  }
  // The crossroads below the heights, where trigger1 gathers the vanguard.
  tools::content::Point Crossroads() {
    const auto battle = tools::content::DescribedBattle("map01");
    for (const tools::content::TriggerPlace& t : battle->triggers)
      if (t.program == "trigger1") return t.at;
    ADD_FAILURE() << "map01 has no trigger1";
    return {};
  }
  bool Standing() {
    for (uint32_t id : Members(kGrenadiers))
      if (ObjectById(id)->MovementMode != 0) return false;
    return true;
  }
  Vec3 At(size_t member) { return EntityPosition(*ObjectById(Members(kGrenadiers)[member])); }
  // A member's offset to the right of and behind a point facing f.
  static Offset OffsetOf(const Vec3& p, const Vec3& centre, const Vec3& f) {
    const float dx = p.x - centre.x, dy = p.y - centre.y;
    return {dx * f.y - dy * f.x, -(dx * f.x + dy * f.y)};
  }
  static float Off(const Offset& o, const Offset& place) { return std::hypot(o.right - place.right, o.back - place.back); }
};

TEST_F(Formations, EachButtonFormsItsLayoutWhereTheSquadStandsAtTheDefaultAndTheFastestSpeed) {
  for (const Speed& speed : kSpeeds)
    for (const FormationCase& c : formation_places::kFormationButtons) {
      SCOPED_TRACE(std::string(speed.name) + ", button " + std::to_string(c.button) + ": " + c.shape);
      Start(speed.gamespeed);
      ASSERT_FALSE(HasFatalFailure());
      ASSERT_EQ(Size(kGrenadiers), formation_places::kMembers);
      const Entity* leader = ObjectById(Members(kGrenadiers)[0]);
      const Vec3 centre = EntityPosition(*leader);
      const float length = std::hypot(leader->Transform.m[0], leader->Transform.m[1]);
      const Vec3 f(leader->Transform.m[0] / length, leader->Transform.m[1] / length, 0.0f);
      ASSERT_TRUE(PressButton(kGrenadiers, c.button));
      ASSERT_FALSE(Standing()) << "the button sets the men walking";
      ASSERT_TRUE(RunFor(kFormSeconds, [&] { return Standing(); })) << "the squad stands formed";
      for (size_t i = 0; i < formation_places::kMembers; ++i)
        EXPECT_LT(Off(OffsetOf(At(i), centre, f), c.places[i]), kPlaceTolerance) << "member " << i;
      EndGame();
      driver_.reset();
    }
}

TEST_F(Formations, ABlockSentToTheCrossroadsKeepsItsPlacesUntilTheVanguardAttacksIt) {
  const FormationCase& block = formation_places::kFormationButtons[0];
  Start(kMaxGameSpeed);
  ASSERT_FALSE(HasFatalFailure());
  const tools::content::Point crossroads = Crossroads();
  ASSERT_TRUE(PressButton(kGrenadiers, block.button));
  ASSERT_TRUE(RunFor(kFormSeconds, [&] { return Standing(); }));

  ASSERT_TRUE(MoveTo(kGrenadiers, crossroads));
  const Vec3 from = At(0);
  Vec3 f(crossroads.x - from.x, crossroads.y - from.y, 0.0f);
  const float length = std::hypot(f.x, f.y);
  f = Vec3(f.x / length, f.y / length, 0.0f);
  // Each man heads to his place in the block about the clicked point: none
  // ever strays much further from it than he stood when the click came.
  const Vec3 point(crossroads.x, crossroads.y, 0.0f);
  const auto away = [&](size_t i) { return Off(OffsetOf(At(i), point, f), block.places[i]); };
  std::vector<float> atClick;
  for (size_t i = 0; i < formation_places::kMembers; ++i) atClick.push_back(away(i));
  float worst = 0.0f;
  size_t worstMember = 0;
  ASSERT_TRUE(RunFor(kMarchSeconds, [&] {
    for (size_t i = 0; i < formation_places::kMembers; ++i) {
      const float off = away(i) - atClick[i];
      if (off > worst) worst = off, worstMember = i;
    }
    return Standing();
  })) << "the squad stands at the crossroads";
  EXPECT_LT(worst, kMarchTolerance) << "member " << worstMember << " walked away from his place";
  ASSERT_EQ(AttackerOf(kGrenadiers), -1) << "the march met no enemy";
  for (size_t i = 0; i < formation_places::kMembers; ++i) EXPECT_LT(away(i), kPlaceTolerance) << "member " << i << " at the point";

  // The block stands until the vanguard falls on it; then its men fight
  // each his own enemy and leave their places (the player's crowd).
  float strayed = 0.0f;
  ASSERT_TRUE(RunFor(kAttackSeconds, [&] {
    if (AttackerOf(kGrenadiers) == kVanguard) return true;
    for (size_t i = 0; i < formation_places::kMembers; ++i) strayed = std::max(strayed, away(i));
    return false;
  })) << "the vanguard attacks the squad at the crossroads";
  EXPECT_LT(strayed, kPlaceTolerance) << "the block kept its places until it was attacked";
  EXPECT_TRUE(RunFor(kFormSeconds, [&] {
    for (size_t i = 0; i < formation_places::kMembers; ++i)
      if (away(i) > 2 * kPlaceTolerance) return true;
    return false;
  })) << "attacked, the men leave the block to fight";
}

}  // namespace
}  // namespace campaign_test
