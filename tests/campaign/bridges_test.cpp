// Every bridge the demo's battles describe, in the built mission as the game
// loads it: a Building of the bridge's kind stands on the river's line at
// the crossing, showing the bridge's model (found and loaded, so it is
// drawn) laid across the river, planked over the whole dry crossing;
// its deck is the ground men walk on over the bed, the crossing walkable from
// bank to bank along it, and the water beside the deck stays blocked.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "tests/campaign/CampaignMission.h"
#include "world/Camera.h"
#include "world/GridNavigation.h"
#include "world/ModelStore.h"

namespace campaign_test {
namespace {

constexpr float kOnTheCrossing = 10.0f;   // the bridge stands this near the crossing's point
constexpr float kAcross = 0.2f;           // the deck's axis at most this far (a cosine) from across the river
constexpr float kWalkedTop = 0.0f;        // the deck's walked-on top above the bridge's point (ModelWriter's bridge)
constexpr float kBesideTheDeck = 80.0f;   // water this far beyond the deck's side
constexpr float kProbeHeight = 500.0f;    // where a walking man's ground is looked for from
constexpr float kStep = 10.0f;
constexpr float kBelowTheDeck = 0.5f;     // ground this far under the deck's top is the bed's

// Half the width the finest level draws across the span (model y).
float DrawnHalfWidth(const Model& model) {
  float half = 0.0f;
  const ModelLevel* finest = model.Level(2);
  if (finest == nullptr) return half;
  for (const ModelFrame& frame : finest->records)
    for (const ModelPart* part : frame.parts)
      for (const ModelVertex& v : part->vertices) half = std::max(half, std::fabs(v.position.y));
  return half;
}

std::vector<const Entity*> BridgesOnTheField() {
  std::vector<const Entity*> out;
  for (int32_t i = 0; i < EntityTable.count; ++i) {
    const Entity* e = EntityTable.pairs[i].entity;
    if (e != nullptr && (e->Kind & EntityKind::Building) != 0 && e->UnitClass == tools::content::kBridgeKind)
      out.push_back(e);
  }
  return out;
}

// The unit way of the river at the point (the course segment nearest to it).
Vec3 RiverWay(const tools::content::River& r, const Vec3& p) {
  float best = 1e9f;
  Vec3 way(0.0f, 1.0f, 0.0f);
  for (size_t k = 0; k + 1 < r.course.size(); ++k) {
    const float dx = r.course[k + 1].x - r.course[k].x, dy = r.course[k + 1].y - r.course[k].y;
    const float l2 = dx * dx + dy * dy;
    const float t = std::clamp(((p.x - r.course[k].x) * dx + (p.y - r.course[k].y) * dy) / l2, 0.0f, 1.0f);
    const float d = std::hypot(p.x - (r.course[k].x + t * dx), p.y - (r.course[k].y + t * dy));
    if (d < best) best = d, way = Vec3(dx / std::sqrt(l2), dy / std::sqrt(l2), 0.0f);
  }
  return way;
}

class Bridges : public CampaignMissionTest, public ::testing::WithParamInterface<tools::content::DemoMission> {};

TEST_P(Bridges, StandOverTheirCrossingsWalkedOnWithTheWaterBesideBlocked) {
  const auto battle = tools::content::DescribedBattle(GetParam().folder);
  ASSERT_TRUE(battle.has_value());
  std::vector<std::pair<const tools::content::River*, const tools::content::Crossing*>> crossings;
  for (const tools::content::River& r : battle->rivers)
    for (const tools::content::Crossing& c : r.crossings)
      if (c.bridge) crossings.push_back({&r, &c});
  Play(GetParam());
  ASSERT_FALSE(HasFatalFailure());
  const std::vector<const Entity*> bridges = BridgesOnTheField();
  ASSERT_EQ(bridges.size(), crossings.size()) << "one bridge for each bridged crossing";
  const std::optional<tools::BridgeSize> size = tools::content::BridgeOf(*battle);
  for (const auto& [river, crossing] : crossings) {
    SCOPED_TRACE("the bridge at " + std::to_string(crossing->at.x) + ", " + std::to_string(crossing->at.y));
    const Entity* bridge = nullptr;
    for (const Entity* b : bridges)
      if (std::hypot(b->Transform.m[12] - crossing->at.x, b->Transform.m[13] - crossing->at.y) < kOnTheCrossing)
        bridge = b;
    ASSERT_NE(bridge, nullptr) << "no bridge stands on the crossing";
    ASSERT_TRUE(size.has_value());
    EXPECT_STREQ(bridge->ModelName, "builds\\build_26.mdl");
    const Model* model = FindEntityModel(*bridge);
    ASSERT_NE(model, nullptr) << "the bridge's model is not loaded";
    // No bare sand of the crossing beside the deck, where men would be seen walking over the river.
    EXPECT_GE(DrawnHalfWidth(*model), 0.5f * size->width) << "the deck is narrower than the dry crossing";
    const Vec3 at = EntityPosition(*bridge);
    const Vec3 span(bridge->Transform.m[0], bridge->Transform.m[1], 0.0f);
    const Vec3 side(-span.y, span.x, 0.0f);
    const Vec3 way = RiverWay(*river, at);
    EXPECT_LT(std::fabs(span.x * way.x + span.y * way.y), kAcross) << "the deck runs along the river";

    // Over the bed the deck is the walked-on ground, and every step across it is free.
    const Vec3 middle(at.x, at.y, kProbeHeight);
    EXPECT_NEAR(GroundHeightAt(middle, -1), at.z + kWalkedTop, 0.05f) << "men walk on the deck";
    EXPECT_GE(GroundHeightAt(middle, -1), TheEarth->HeightAt(at.x, at.y) - 0.05f) << "the deck lies under the ground";
    // Where the deck's edge reaches over the bed beyond the dry crossing,
    // men still stand on the deck, not down on the bed.
    int32_t overTheBed = 0;
    for (float d = -river->halfWidth; d <= river->halfWidth; d += kStep)
      for (float w = 0.0f; w < 0.5f * size->width; w += kStep)
        for (float s : {-1.0f, 1.0f}) {
          const Vec3 p(at.x + span.x * d + side.x * s * w, at.y + span.y * d + side.y * s * w, kProbeHeight);
          if (TheEarth->HeightAt(p.x, p.y) > at.z + kWalkedTop - kBelowTheDeck) continue;
          ++overTheBed;
          EXPECT_NEAR(GroundHeightAt(p, -1), at.z + kWalkedTop, 0.05f) << "a man falls through the deck at " << d << ", " << s * w;
        }
    EXPECT_GT(overTheBed, 0) << "the deck reaches over none of the bed";
    for (float d = -river->halfWidth; d <= river->halfWidth; d += kStep) {
      const Vec3 p(at.x + span.x * d, at.y + span.y * d, at.z);
      EXPECT_FALSE(IsBlockedCell(p)) << "the deck is blocked " << d << " along it";
    }
    // Beside the deck, over the bed, the river's water stays blocked.
    for (float s : {-1.0f, 1.0f}) {
      const float out = s * (0.5f * size->width + kBesideTheDeck);
      const Vec3 p(at.x + side.x * out, at.y + side.y * out, at.z);
      EXPECT_TRUE(IsBlockedCell(p)) << "the water " << s * kBesideTheDeck << " beside the deck is free";
    }
  }
}

std::vector<tools::content::DemoMission> BridgedMissions() {
  std::vector<tools::content::DemoMission> out;
  for (const tools::content::DemoMission& m : tools::content::DemoMissions()) {
    const auto battle = tools::content::DescribedBattle(m.folder);
    if (battle && tools::content::BridgeOf(*battle)) out.push_back(m);
  }
  return out;
}

INSTANTIATE_TEST_SUITE_P(Demo, Bridges, ::testing::ValuesIn(BridgedMissions()),
                         [](const auto& info) { return info.param.folder; });

}  // namespace
}  // namespace campaign_test
