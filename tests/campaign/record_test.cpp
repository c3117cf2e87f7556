// The observer's record of a run ends with a look at the run's last
// moment, however soon after the look before it that comes: what ends a
// mission between two looks (a blow that cuts down a lone officer and
// ends it at once) is in the record, and the first man hurt with it.
#include <gtest/gtest.h>

#include "tests/campaign/MissionPlay.h"

namespace campaign_test {
namespace {

// A run's bound that falls between two of the observer's looks.
constexpr float kBetweenLooks = 5.5f * kLookSeconds;
constexpr float kNoTurns = 1e9f;

class RunRecord : public CampaignMissionTest {};

TEST_F(RunRecord, EndsWithALookAtTheRunsLastMoment) {
  Play(tools::content::DemoMissions().front());
  RunMission(kBetweenLooks, kNoTurns, nullptr);
  ASSERT_FALSE(record().Looks().empty());
  EXPECT_FLOAT_EQ(record().Looks().back().time, GameTime);
}

}  // namespace
}  // namespace campaign_test
