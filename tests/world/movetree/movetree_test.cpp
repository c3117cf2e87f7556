#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/services/Log.h"
#include "core/services/Memory.h"
#include "tests/support/GameFolder.h"
#include "tools/world/MoveTreeWriter.h"
#include "world/MoveTree.h"

namespace {

// Loads a body as the mission reader does; frees the tree and the route
// states afterwards and checks that every node was freed.
class MoveTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    blocks_ = CurrentBlocks;
  }
  void TearDown() override {
    MoveTreeFree(root);
    FreeGroupRouteState();
    EXPECT_EQ(CurrentBlocks, blocks_);
  }
  void Load(const std::vector<uint8_t>& body) {
    MoveTreeFree(root);
    root = LoadMoveTreeChunk(body.data(), body.size());
    ASSERT_NE(root, nullptr);
  }
  int32_t StateAt(float x, float y) const { return MoveTreeFindLeaf(root, Vec3(x, y, 0))->state; }

  MoveTreeNode* root = nullptr;
  test_support::LogCapture log_;

 private:
  int32_t blocks_ = 0;
};

// A root over 0..400 whose four leaves carry the states 10, 11, 12, 13, so a
// look-up tells which child it reached.
std::vector<uint8_t> FourLeaves() {
  tools::MoveTreeWriter w;
  w.Node(0, 0, 400, 400, MoveTreeState::Divided, true);
  w.Node(0, 0, 200, 200, 10, false);
  w.Node(0, 200, 200, 400, 11, false);
  w.Node(200, 0, 400, 200, 12, false);
  w.Node(200, 200, 400, 400, 13, false);
  w.Waypoints({});
  return w.Body();
}

TEST_F(MoveTreeTest, LeafLookupOnTheDividingLines) {
  Load(FourLeaves());
  struct Case {
    float x, y;
    int32_t leaf;
  } cases[] = {
      {200, 200, 10},     // the centre belongs to child 0
      {200, 300, 11},     {300, 200, 12},  {200.01f, 200.01f, 13}, {199.99f, 200.01f, 11},
      {0, 0, 10},         {400, 400, 13},  {-100, 50, 10},         {1000, -1000, 12},
  };
  for (const Case& c : cases) EXPECT_EQ(StateAt(c.x, c.y), c.leaf) << c.x << ", " << c.y;
  EXPECT_EQ(root->children[0]->children[0], nullptr);
  EXPECT_EQ(MoveTreeFindLeaf(nullptr, Vec3(1, 1, 0)), nullptr);
}

TEST_F(MoveTreeTest, ASingleLeafAnswersForEveryPoint) {
  tools::MoveTreeWriter w;
  w.Node(0, 0, 100, 100, MoveTreeState::Free, false);
  w.Waypoints({});
  Load(w.Body());
  for (const Vec3& p : {Vec3(50, 50, 0), Vec3(-1e6f, 3, 0), Vec3(1e9f, 1e9f, 0)}) {
    EXPECT_EQ(MoveTreeFindLeaf(root, p), root);
  }
}

TEST_F(MoveTreeTest, APointBeyondTheHighXEdgeStaysOnTheHighSide) {
  // Two levels: child 2 of the root is divided again.
  tools::MoveTreeWriter w;
  w.Node(0, 0, 400, 400, MoveTreeState::Divided, true);
  w.Node(0, 0, 200, 200, 10, false);
  w.Node(0, 200, 200, 400, 11, false);
  w.Node(200, 0, 400, 200, MoveTreeState::Divided, true);
  w.Node(200, 0, 300, 100, 20, false);
  w.Node(200, 100, 300, 200, 21, false);
  w.Node(300, 0, 400, 100, 22, false);
  w.Node(300, 100, 400, 200, 23, false);
  w.Node(200, 200, 400, 400, 13, false);
  w.Waypoints({});
  Load(w.Body());
  EXPECT_EQ(StateAt(900, 50), 22);
  EXPECT_EQ(StateAt(900, 150), 23);
  EXPECT_EQ(StateAt(900, 350), 13);
  EXPECT_EQ(StateAt(300, 100), 20);  // the inner centre belongs to its child 0
}

TEST_F(MoveTreeTest, WaypointsAreReadInIndexOrder) {
  tools::MoveTreeWriter w;
  w.Node(0, 0, 100, 100, MoveTreeState::Free, false);
  std::vector<Waypoint> points(3);
  for (int i = 0; i < 3; ++i) {
    points[i] = Waypoint{{i + 1, -1, -1, -1}, {10 * i, kNoWaypointCost, kNoWaypointCost, kNoWaypointCost}, 0,
                         10.0f * i, 20.0f * i};
  }
  w.Waypoints(points);
  Load(w.Body());
  ASSERT_EQ(WaypointCount, 3);
  EXPECT_EQ(Waypoints[2].neighbour[0], 3);
  EXPECT_EQ(Waypoints[2].cost[0], 20);
  EXPECT_EQ(Waypoints[2].cost[1], kNoWaypointCost);
  EXPECT_EQ(Waypoints[2].x, 20.0f);
  EXPECT_EQ(Waypoints[2].y, 40.0f);
}

TEST_F(MoveTreeTest, EveryRouteStateIsMinusOneAfterLoading) {
  Load(FourLeaves());
  ASSERT_NE(GroupRouteState, nullptr);
  for (int32_t g = 0; g < 40; ++g) EXPECT_EQ(GroupRouteOf(g), kGroupRouteNone) << g;
  EXPECT_TRUE(SetGroupRoute(3, kGroupRouteReady));  // an order to squad 3
  EXPECT_EQ(GroupRouteOf(3), 0);
  EXPECT_EQ(GroupRouteOf(4), -1);
  // Squad numbers outside 0 to 39 are refused and read as 0.
  EXPECT_FALSE(SetGroupRoute(40, kGroupRouteReady));
  EXPECT_FALSE(SetGroupRoute(-1, kGroupRouteReady));
  EXPECT_EQ(GroupRouteOf(40), 0);
  // Loading again sets every squad back to -1.
  Load(FourLeaves());
  EXPECT_EQ(GroupRouteOf(3), -1);
  // Without a table every squad reads as 0 and nothing is written.
  FreeGroupRouteState();
  EXPECT_EQ(GroupRouteState, nullptr);
  EXPECT_EQ(GroupRouteOf(3), 0);
  EXPECT_FALSE(SetGroupRoute(3, -1));
}

TEST_F(MoveTreeTest, ABodyCutInsideTheTreeLeavesTheRestBlocked) {
  std::vector<uint8_t> body = FourLeaves();
  // Cut inside the third child's node: the third and fourth are unknown.
  body.resize(44 * 3 + 20);
  Load(body);
  EXPECT_EQ(StateAt(10, 10), 10);
  EXPECT_EQ(StateAt(10, 300), 11);
  EXPECT_EQ(StateAt(300, 10), MoveTreeState::Blocked);
  EXPECT_EQ(StateAt(300, 300), MoveTreeState::Blocked);
  EXPECT_EQ(WaypointCount, 0);
  EXPECT_NE(log_.All().find("cut short"), std::string::npos) << log_.All();
  EXPECT_NE(log_.All().find("Loading MoveTree...\n"), std::string::npos);
}

TEST_F(MoveTreeTest, AMissingHasChildrenWordMakesALeaf) {
  tools::MoveTreeWriter w;
  w.Node(0, 0, 100, 100, MoveTreeState::Free, true);
  std::vector<uint8_t> body = w.Body();
  body.resize(body.size() - 2);  // the word is cut
  Load(body);
  EXPECT_EQ(root->children[0], nullptr);
  EXPECT_EQ(root->state, MoveTreeState::Free);
  EXPECT_EQ(root->x1, 100.0f);
}

TEST_F(MoveTreeTest, AnEmptyBodyGivesABlockedLeafAndNoWaypoints) {
  Load({});
  EXPECT_EQ(root->children[0], nullptr);
  EXPECT_EQ(root->state, MoveTreeState::Blocked);
  EXPECT_EQ(WaypointCount, 0);
  EXPECT_NE(GroupRouteState, nullptr);
  MoveTreeFree(root);
  root = LoadMoveTreeChunk(nullptr, 100);
  EXPECT_EQ(root->state, MoveTreeState::Blocked);
}

// A chain of divided nodes, each child 0 divided again, then waypoints.
std::vector<uint8_t> DeepChain(int levels, int32_t waypoints) {
  tools::MoveTreeWriter w;
  float size = 1 << 20;
  for (int level = 0; level < levels; ++level) {
    w.Node(0, 0, size, size, MoveTreeState::Divided, true);
    size /= 2;
  }
  // The deepest node's four children, then the other three children of
  // every divided node, innermost first (pre-order).
  for (int i = 0; i < 4; ++i) w.Node(0, 0, size, size, MoveTreeState::Free, false);
  for (int level = 0; level < levels - 1; ++level) {
    for (int i = 0; i < 3; ++i) w.Node(0, 0, 1, 1, MoveTreeState::Free, false);
  }
  w.Waypoints(std::vector<Waypoint>(static_cast<size_t>(waypoints), Waypoint{{-1, -1, -1, -1}, {}, 0, 7.0f, 8.0f}));
  return w.Body();
}

int Depth(const MoveTreeNode* node) {
  int depth = 0;
  while (node->children[0] != nullptr) {
    node = node->children[0];
    ++depth;
  }
  return depth;
}

TEST_F(MoveTreeTest, TheDepthIsBoundedAndTheWaypointsStillFound) {
  Load(DeepChain(10, 2));
  EXPECT_EQ(Depth(root), 10);
  EXPECT_EQ(WaypointCount, 2);
  EXPECT_TRUE(log_.All().find("deeper") == std::string::npos);

  Load(DeepChain(40, 3));
  EXPECT_EQ(Depth(root), kMoveTreeMaxDepth);
  // The node at the bound is a leaf that is not free.
  const MoveTreeNode* deepest = MoveTreeFindLeaf(root, Vec3(0, 0, 0));
  EXPECT_EQ(deepest->state, MoveTreeState::Divided);
  EXPECT_EQ(WaypointCount, 3);  // the skipped subtrees were passed over
  EXPECT_EQ(Waypoints[2].y, 8.0f);
  EXPECT_NE(log_.All().find("deeper than 24 levels"), std::string::npos) << log_.All();
}

TEST_F(MoveTreeTest, TheWaypointCountIsClampedToTheBodyAndTheTable) {
  struct Case {
    int32_t announced, present, read;
  } cases[] = {
      {5, 5, 5}, {10, 4, 4}, {-3, 2, 0}, {3, 0, 0}, {70000, 65536, kMaxWaypoints},
  };
  for (const Case& c : cases) {
    tools::MoveTreeWriter w;
    w.Node(0, 0, 100, 100, MoveTreeState::Free, false);
    w.Int32(c.announced);
    const Waypoint record{{-1, -1, -1, -1}, {}, 0, 1.0f, 2.0f};
    for (int32_t i = 0; i < c.present; ++i) w.Bytes(&record, sizeof record);
    w.Bytes("xyz", 3);  // a partial record is never read
    log_.Clear();
    Load(w.Body());
    EXPECT_EQ(WaypointCount, c.read) << c.announced << "/" << c.present;
    if (c.read != c.announced) {
      EXPECT_NE(log_.All().find("LoadWaypoints()"), std::string::npos) << c.announced;
    }
  }
}

}  // namespace
