// 1812_1, 1805_2 and 1813_1 played on the game's host as the campaign e2e plays
// them with the mouse: every squad set free at once; after a wait where it
// stands the whole army is sent, again and again, where the map panel
// shows the opponent's squad nearest to the middle of the player's flags
// (where it shows none, to the next of the places the briefing names): the
// camera's target put there as a click on the map puts it, then each squad
// that still stands and is not fleeing selected and given the left click in
// the middle of the view, along the camera's own ray (a move to the ground
// there, or an attack on a flag that the ray meets). The real game's pace
// differs from one run to the next (the frames come slower on a loaded
// machine), so the wait, the time between two hunts and the frame's real
// time vary here; whatever they are, the battle must come to its end, and
// be won.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/campaign/MissionPlay.h"
#include "world/Camera.h"
#include "world/HostServices.h"

namespace campaign_test {
namespace {

using tools::content::Point;

// The longest a run may take.
constexpr float kBound = 150.0f;
// Game seconds between two looks of the player: the e2e looks for the
// victory screen twice a real second, a twentieth of a game second.
constexpr float kLookEvery = 0.05f;
constexpr int32_t kHolding = 0;    // a squad's OrderState while it holds
constexpr int32_t kFreeButton = 0;  // the order button that sets a squad free

// The places the hunt goes to where the map shows no opponent, one after
// another and round again: where the opponent's squads stood at the start
// (in 1812_1 the post, its reserves behind the wood, the second reserve,
// Sosnovka's garrison about the village), as the briefing names them.
std::vector<Point> OpponentPlaces(const std::string& folder) {
  std::vector<Point> places;
  if (const auto battle = tools::content::DescribedBattle(folder))
    for (const tools::content::Squad& s : battle->squads)
      if (s.number >= kFirstOpponent) places.push_back(s.at);
  return places;
}

struct Pace {
  const char* folder;  // the mission's battle, "map07"
  float hold;          // game seconds the army holds its ground before the first hunt
  float every;         // game seconds from one hunt to the next
  double frame;        // real seconds a frame takes
};

std::string NameOf(const Pace& p) {
  const auto tenths = [](double v) { return std::to_string(static_cast<int>(std::lround(v * 10.0))); };
  return "hold" + tenths(p.hold) + "_every" + tenths(p.every) + "_frame" +
         std::to_string(static_cast<int>(std::lround(p.frame * 1000.0)));
}

class HuntingPlayer : public CampaignMissionTest, public ::testing::WithParamInterface<Pace> {
 protected:
  // The opponent's squad whose marker the map shows nearest to the middle
  // of the player's markers; -1 when it shows none.
  int32_t NearestMarker() {
    std::vector<int32_t> unmarked;
    for (int32_t e : LiveEnemies())
      if (!SquadSeen(static_cast<uint32_t>(e))) unmarked.push_back(e);
    return NearestEnemy(ArmyMiddle(), unmarked);
  }

  Point NextGoal() {
    const int32_t marked = NearestMarker();
    if (marked >= 0) return FlagAt(marked);
    return places_[placesHunted_++ % places_.size()];
  }

  // The camera's target put on the goal, as the map panel's click puts it,
  // and the left click in the middle of the view given to every squad that
  // can be selected: the ray from the eye along the camera's look.
  void Hunt() {
    const Point goal = NextGoal();
    Game& game = Host();
    game.CameraPoint.x = goal.x;
    game.CameraPoint.y = goal.y;
    game.CameraPoint.z = GroundHeightAt(game.CameraPoint, -1) + game.CameraHeight;
    Camera::Update();
    const Vec3 origin = ViewEye, direction = game.CameraLook;
    for (int32_t g : OwnSquads()) {
      if (Routed(g) || !Select(g)) continue;
      // A squad that has come back from a flight holds; its first order
      // button shows it unlit, and a click on it sets it free again.
      if (FreeModeOf(g) == kHolding && !PressButton(g, kFreeButton)) continue;
      game.IssueOrder(kOrderClick, reinterpret_cast<intptr_t>(&origin), &direction);
    }
    ++hunts_;
  }

  const std::vector<Point> places_ = OpponentPlaces(GetParam().folder);
  size_t placesHunted_ = 0;
  int32_t hunts_ = 0;
};

TEST_P(HuntingPlayer, TheHuntEndsTheBattleWon) {
  const Pace& pace = GetParam();
  for (const tools::content::DemoMission& m : tools::content::DemoMissions())
    if (m.folder == pace.folder) Play(m);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(places_.empty());
  driver_->SetPassSeconds(pace.frame);
  float nextHunt = Elapsed() + pace.hold;
  // RunMission's passes count the longest frame's time; a shorter frame
  // takes more of them to the bound.
  const int32_t exit = RunMission(kBound * static_cast<float>(kPassSeconds / pace.frame), kLookEvery, [&] {
    if (Once("free")) FreeAll();
    if (Elapsed() < nextHunt) return;
    Hunt();
    nextHunt = Elapsed() + pace.every;
  });
  std::printf("%s: exit %d at %.1f s after %d hunts\n", NameOf(pace).c_str(), exit, Elapsed(), hunts_);
  EXPECT_EQ(exit, kWon) << "after " << Elapsed() << " s and " << hunts_ << " hunts\n"
                        << record().Summary() << "\n"
                        << record().Field(10.0f);
}

std::vector<Pace> Paces(const char* folder, std::initializer_list<float> holds, std::initializer_list<float> everies) {
  std::vector<Pace> paces;
  for (float hold : holds)
    for (float every : everies)
      for (double frame : {0.06, 0.03}) paces.push_back({folder, hold, every, frame});
  return paces;
}

// The e2e's road in real time waits five seconds of the machine's clock
// and hunts every five: half a game second or less, however slowly its
// frames come, so the table goes down to hardly any wait and hunts in
// quick succession.
INSTANTIATE_TEST_SUITE_P(Map07, HuntingPlayer,
                         ::testing::ValuesIn(Paces("map07", {0.2f, 0.5f, 2.0f, 4.0f, 6.0f},
                                                   {0.3f, 0.6f, 1.0f, 2.0f, 3.0f, 4.0f})),
                         [](const auto& info) { return NameOf(info.param); });
// 1805_2's army holds its heights a while first: sent off within two
// seconds of the battle, it was beaten in some runs, as it was once in
// four hunted only every four seconds. The e2e, driven, holds six game
// seconds and hunts about every half second.
INSTANTIATE_TEST_SUITE_P(Map01, HuntingPlayer,
                         ::testing::ValuesIn(Paces("map01", {3.0f, 4.0f, 6.0f, 9.0f, 12.0f}, {0.5f, 1.0f, 2.0f, 3.0f})),
                         [](const auto& info) { return NameOf(info.param); });
// 1813_1's army stands while the two groups set off and come onto it, and
// falls on them as soon as they are there or once they have worn it down.
INSTANTIATE_TEST_SUITE_P(Map14, HuntingPlayer,
                         ::testing::ValuesIn(Paces("map14", {6.0f, 10.0f, 15.0f, 20.0f, 25.0f}, {1.0f, 2.0f, 3.0f})),
                         [](const auto& info) { return NameOf(info.param); });

}  // namespace
}  // namespace campaign_test
