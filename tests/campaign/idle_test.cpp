// Every demo mission left to a player who gives no order at all: how long
// the opponent leaves him alone (the first man of his hurt, the first one
// lost) and whether the mission comes to its end (Exit) or stands still.
// Each line it prints is one mission's; a mission fails when its first man
// is hurt within a minute of the player's time at the fastest speed (the
// game time runs ten times slower than the clock there) or before its
// play's quiet time, when the opponent has not come at him (no man hurt)
// by the play's upon time, when a squad of his is destroyed before the
// play's unbroken time, or no end comes
// within the bound, or the end is not the one its play names (lost, or
// won where the mission's rules make it so). The whole table takes many
// minutes, so it runs by hand:
//   campaign_test --gtest_filter='Idle/IdlePlayer.*'
// with OSTREL_IDLE_SECONDS for another bound than five minutes of game time
// (50 of the player's); the missions that pass it have a ctest entry each
// (campaign_idle_<folder>, tests/campaign/CMakeLists.txt).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

constexpr float kIdleBound = 300.0f;  // game seconds an idle run may take
constexpr float kLeftAlone = 6.0f;    // the least game time before a man of the idle player is hurt
constexpr float kNoTurns = 1e9f;

float Bound() {
  const char* text = std::getenv("OSTREL_IDLE_SECONDS");
  const float seconds = text != nullptr ? std::strtof(text, nullptr) : 0.0f;
  return seconds > 0.0f ? seconds : kIdleBound;
}

std::string Seconds(const std::optional<float>& t, float start) {
  if (!t) return "never";
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", *t - start);
  return text;
}

class IdlePlayer : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {};

TEST_P(IdlePlayer, IsLeftAloneAWhileAndTheMissionEnds) {
  const tools::content::DemoMission& mission = GetParam();
  Play(mission);
  const float start = GameTime;
  const int32_t exit = RunMission(Bound(), kNoTurns, nullptr);
  const std::optional<float> hurt = record().PlayerHurt(), lost = record().PlayerLoss();
  const std::optional<float> squadLost = record().PlayerSquadLost();
  std::printf("idle %s %s: first hurt %s s, first lost %s s, first squad lost %s s, exit %d at %.1f s\n",
              mission.folder.c_str(), mission.name.c_str(), Seconds(hurt, start).c_str(),
              Seconds(lost, start).c_str(), Seconds(squadLost, start).c_str(), exit, GameTime - start);
  // OSTREL_CAMPAIGN_TRACE=2: where the flags stood every second.
  if (const char* trace = std::getenv("OSTREL_CAMPAIGN_TRACE"); trace != nullptr && std::string(trace) == "2")
    std::printf("%s", record().Field(1.0f).c_str());
  EXPECT_NE(exit, 0) << "the mission stood still for " << Bound() << " s\n" << record().Timeline(30.0f);
  const MissionPlay* play = PlayOf(mission.folder);
  ASSERT_NE(play, nullptr) << mission.folder << " has no play";
  // The play's quiet time holds here as in its losing run, which is this
  // idle player until then.
  if (hurt) EXPECT_GE(*hurt - start, std::max(kLeftAlone, play->quiet)) << record().Timeline();
  if (play->upon > 0.0f)
    EXPECT_TRUE(hurt && *hurt - start <= play->upon)
        << "the opponent did not come at the idle player within " << play->upon << " s\n" << record().Timeline(1.0f);
  if (squadLost && play->unbroken > 0.0f)
    EXPECT_GE(*squadLost - start, play->unbroken) << "a squad of the idle player's was destroyed too soon\n"
                                                  << record().Timeline(1.0f);
  if (exit != 0) EXPECT_EQ(exit, play->idleExit) << "the idle run ended otherwise\n" << record().Timeline(30.0f);
}

INSTANTIATE_TEST_SUITE_P(Idle, IdlePlayer, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.folder; });

}  // namespace
}  // namespace campaign_test
