// The demo battles' rivers as the running mission's water flow leaves them:
// every crossing the descriptions name (a bridge's deck, a ford's bar) stays
// dry in its middle while the flow spreads the written water for a long while, so the
// squads that must cross can still find a way over it, and the beds keep
// their water.
#include <gtest/gtest.h>

#include <cmath>

#include "tools/content/BattleKit.h"
#include "tools/content/Missions.h"
#include "tools/world/TerrainWriter.h"
#include "world/Earth.h"

namespace campaign_test {
namespace {

constexpr int32_t kFlowSteps = 400;   // far more than a mission's first minutes run

const TerrainCell& CellAt(const Earth& earth, float x, float y) {
  return *earth.ClampedCell(static_cast<int32_t>(std::floor(x / earth.CellSizeX)),
                            static_cast<int32_t>(std::floor(y / earth.CellSizeY)));
}

class Crossings : public ::testing::TestWithParam<tools::content::DemoMission> {};

TEST_P(Crossings, StayDryWhileTheWaterFlows) {
  const auto battle = tools::content::DescribedBattle(GetParam().folder);
  if (!battle || battle->rivers.empty()) return;  // nothing to cross
  Earth earth;
  ASSERT_TRUE(tools::MakeTerrain(earth, tools::content::BattleGround(*battle)));
  int32_t wet = 0;
  for (int32_t n = 0; n < earth.CellsX * earth.CellsY; ++n) wet += earth.Cells[n].Water > 0 ? 1 : 0;
  ASSERT_GT(wet, 0) << "the rivers hold no water";
  for (int32_t step = 0; step < kFlowSteps; ++step) earth.FlowStep();
  int32_t still = 0;
  for (int32_t n = 0; n < earth.CellsX * earth.CellsY; ++n) still += earth.Cells[n].Water > 0 ? 1 : 0;
  EXPECT_GT(still, wet / 2) << "the beds ran dry";
  for (const tools::content::River& r : battle->rivers)
    for (const tools::content::Crossing& c : r.crossings)
      EXPECT_LE(CellAt(earth, c.at.x, c.at.y).Water, 0)
          << (c.bridge ? "bridge" : "ford") << " at " << c.at.x << ", " << c.at.y << " flooded";
}

INSTANTIATE_TEST_SUITE_P(Demo, Crossings, ::testing::ValuesIn(tools::content::DemoMissions()),
                         [](const auto& info) { return info.param.folder; });

}  // namespace
}  // namespace campaign_test
