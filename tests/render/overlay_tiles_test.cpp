// The overlay's filled tiles: a tile is filled while any pixel of it is not
// 0 (alpha 0 with a colour too), tiles cut by the right and bottom edges
// count their own pixels only, an update looks again at every tile the
// changed rectangle meets (and only those), and the spans of a rectangle
// join neighbouring filled tiles of a row, cut to the rectangle.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <vector>

#include "render/OverlayTiles.h"

namespace platform {

// For the comparisons and messages of the tests (found by argument lookup).
bool operator==(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

}  // namespace platform

namespace {

using platform::RECT;
using render::kOverlayTileSide;
using render::OverlayTiles;

constexpr int32_t kWidth = 200, kHeight = 140;  // 4 x 3 tiles, the last column and row cut

class OverlayTilesTest : public ::testing::Test {
 protected:
  void SetUp() override { tiles.Reset(kWidth, kHeight); }
  void Set(int32_t x, int32_t y, uint32_t pixel) { pixels[static_cast<size_t>(y) * kWidth + x] = pixel; }
  void Update(const RECT& changed) { tiles.Update(pixels.data(), kWidth, changed); }
  std::vector<std::pair<int32_t, int32_t>> FilledTiles() const {
    std::vector<std::pair<int32_t, int32_t>> filled;
    for (int32_t row = 0; row < tiles.Rows(); ++row)
      for (int32_t column = 0; column < tiles.Columns(); ++column)
        if (tiles.Filled(column, row)) filled.push_back({column, row});
    return filled;
  }

  std::vector<uint32_t> pixels = std::vector<uint32_t>(size_t{kWidth} * kHeight, 0);
  OverlayTiles tiles;
};

TEST_F(OverlayTilesTest, ATileIsFilledByAnyPixelThatIsNotZero) {
  ASSERT_EQ(kOverlayTileSide, 64);
  ASSERT_EQ(tiles.Columns(), 4);
  ASSERT_EQ(tiles.Rows(), 3);
  struct Case {
    int32_t x, y;
    uint32_t pixel;
    std::pair<int32_t, int32_t> tile;
  } cases[] = {
      {0, 0, 0xFF000000u, {0, 0}},    {63, 63, 0x00000001u, {0, 0}},   // a colour at alpha 0
      {64, 0, 0x01000000u, {1, 0}},   {127, 64, 0x80808080u, {1, 1}},  // both sides of the borders
      {199, 0, 0xFFFFFFFFu, {3, 0}},  {192, 139, 0x00010000u, {3, 2}}, // the cut tiles
      {0, 128, 0x00000100u, {0, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    tiles.Reset(kWidth, kHeight);
    std::fill(pixels.begin(), pixels.end(), 0u);
    Set(c.x, c.y, c.pixel);
    Update({0, 0, kWidth, kHeight});
    EXPECT_EQ(FilledTiles(), (std::vector<std::pair<int32_t, int32_t>>{c.tile}));
  }
}

TEST_F(OverlayTilesTest, AnUpdateLooksAgainAtTheTilesTheChangeMeetsAndNoOthers) {
  Set(10, 10, 0xFF00FF00u);
  Set(100, 100, 0xFF00FF00u);
  Update({100, 100, 101, 101});  // meets tile 1, 1 only
  EXPECT_EQ(FilledTiles(), (std::vector<std::pair<int32_t, int32_t>>{{1, 1}}));
  Update({63, 63, 65, 65});  // meets four tiles, among them 0, 0
  EXPECT_EQ(FilledTiles(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {1, 1}}));
  Set(100, 100, 0);
  Update({90, 90, 91, 91});  // the same tile, elsewhere in it: it is empty now
  EXPECT_EQ(FilledTiles(), (std::vector<std::pair<int32_t, int32_t>>{{0, 0}}));
  Set(10, 10, 0);
  Update({-50, -50, 5000, 5000});  // cut to the pixels
  EXPECT_TRUE(FilledTiles().empty());
  Set(199, 139, 1);
  Update({199, 139, 200, 140});
  EXPECT_EQ(FilledTiles(), (std::vector<std::pair<int32_t, int32_t>>{{3, 2}}));
  tiles.Reset(kWidth, kHeight);
  EXPECT_TRUE(FilledTiles().empty()) << "a reset starts empty";
}

TEST_F(OverlayTilesTest, SpansJoinNeighboursOfARowAndAreCutToTheRectangle) {
  for (auto [x, y] : {std::pair{0, 0}, {70, 0}, {199, 0}, {130, 70}, {150, 130}}) Set(x, y, 0xFF000000u);
  Update({0, 0, kWidth, kHeight});
  EXPECT_EQ(tiles.Spans({0, 0, kWidth, kHeight}),
            (std::vector<RECT>{{0, 0, 128, 64}, {192, 0, 200, 64}, {128, 64, 192, 128}, {128, 128, 192, 140}}));
  EXPECT_EQ(tiles.Spans({30, 20, 140, 100}), (std::vector<RECT>{{30, 20, 128, 64}, {128, 64, 140, 100}}));
  EXPECT_EQ(tiles.Spans({-10, -10, 400, 10}), (std::vector<RECT>{{0, 0, 128, 10}, {192, 0, 200, 10}}));
  EXPECT_TRUE(tiles.Spans({0, 64, 128, 140}).empty()) << "no filled tile there";
  EXPECT_TRUE(tiles.Spans({50, 50, 50, 60}).empty()) << "an empty rectangle";
}

TEST(OverlayTiles, NoPixelsNoTiles) {
  OverlayTiles tiles;
  tiles.Reset(0, -5);
  EXPECT_EQ(tiles.Columns(), 0);
  const uint32_t pixel = 1;
  tiles.Update(&pixel, 1, {0, 0, 1, 1});
  EXPECT_TRUE(tiles.Spans({0, 0, 1, 1}).empty());
}

}  // namespace
