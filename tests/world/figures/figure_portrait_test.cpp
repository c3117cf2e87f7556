// A figure drawn small for a button: boxes of plain swatches seen from the
// figure's right and a little above, fitted to the picture, standing on its
// bottom, the nearer face in front, the figure's front to the right, a dark
// edge round the whole and the key colour elsewhere.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "tools/world/FigurePortrait.h"

namespace {

using S = tools::Swatch;
constexpr uint32_t kKey = 0;
constexpr int32_t kWidth = 40, kHeight = 30;

struct Block {
  Vec3 low, high;
  int32_t swatch;
};

tools::ModelSpec Blocks(const std::vector<Block>& blocks) {
  tools::ModelSpec spec;
  tools::LevelSpec level = tools::FigureLevel(0.0f);
  tools::FrameSpec frame;
  tools::PartSpec part;
  Matrix4 still;
  MatrixIdentity(still);
  for (const Block& b : blocks) tools::AddBox(part.mesh, b.low, b.high, b.swatch, still);
  frame.parts.push_back(std::move(part));
  level.records.push_back(std::move(frame));
  spec.levels.push_back(std::move(level));
  return spec;
}

// The columns and rows a colour covers: left, right, top, bottom (right < left: nowhere).
struct Span {
  int left = kWidth, right = -1, top = kHeight, bottom = -1;
};
Span SpanOf(const tools::Picture& p, uint32_t rgb) {
  Span s;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x)
      if (p.At(x, y) == rgb)
        s.left = std::min(s.left, x), s.right = std::max(s.right, x), s.top = std::min(s.top, y),
        s.bottom = std::max(s.bottom, y);
  return s;
}

tools::Picture Portrait(const tools::ModelSpec& model) {
  return tools::FigurePortrait({{&model, {}}}, kWidth, kHeight, kKey);
}

TEST(FigurePortraitTest, ABlockFillsThePictureStandingOnItsBottomInItsSwatchWithAnEdgeRoundIt) {
  // Taller than wide: it reaches the picture's height first.
  const tools::ModelSpec model = Blocks({{{-2, -2, 0}, {2, 2, 20}, S::RedCoat}});
  const tools::Picture p = Portrait(model);
  const Span red = SpanOf(p, tools::SwatchColour(S::RedCoat)), edge = SpanOf(p, tools::kPortraitEdge);
  ASSERT_GE(red.right, red.left) << "the block's swatch";
  EXPECT_EQ(red.top, 1) << "its top under the edge's row";
  EXPECT_EQ(red.bottom, kHeight - 2) << "its foot on the row above the edge's";
  EXPECT_LE(std::abs(red.left - (kWidth - 1 - red.right)), 1) << "in the middle of the columns";
  EXPECT_EQ(edge.top, 0);
  EXPECT_EQ(edge.bottom, kHeight - 1);
  EXPECT_EQ(edge.left, red.left - 1);
  EXPECT_EQ(edge.right, red.right + 1);
  std::set<uint32_t> colours(p.pixels.begin(), p.pixels.end());
  EXPECT_EQ(colours, (std::set<uint32_t>{kKey, tools::kPortraitEdge, tools::SwatchColour(S::RedCoat)}));
}

TEST(FigurePortraitTest, TheFiguresFrontIsToTheRightAndTheNearerFaceInFront) {
  struct Case {
    const char* name;
    std::vector<Block> blocks;
    int32_t left, right;  // the swatch seen in the lower half's left and right quarter
  };
  const Case cases[] = {
      // Its front, +x, to the right.
      {"a red back and a blue front", {{{-10, -2, 0}, {0, 2, 10}, S::RedCoat}, {{0, -2, 0}, {10, 2, 10}, S::BlueCoat}},
       S::RedCoat, S::BlueCoat},
      // The eye on the figure's right (-y): of two blocks one behind the
      // other, the one at the lower y is seen over the whole lower half.
      {"the red one nearer", {{{-10, -6, 0}, {10, -2, 10}, S::RedCoat}, {{-10, 2, 0}, {10, 6, 10}, S::BlueCoat}},
       S::RedCoat, S::RedCoat},
      {"the blue one nearer", {{{-10, 2, 0}, {10, 6, 10}, S::RedCoat}, {{-10, -6, 0}, {10, -2, 10}, S::BlueCoat}},
       S::BlueCoat, S::BlueCoat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const tools::ModelSpec model = Blocks(c.blocks);
    const tools::Picture p = Portrait(model);
    const Span all = SpanOf(p, tools::kPortraitEdge);
    ASSERT_GT(all.right, all.left);
    const int y = (all.top + 3 * all.bottom) / 4, width = all.right - all.left;
    EXPECT_EQ(p.At(all.left + width / 4, y), tools::SwatchColour(c.left));
    EXPECT_EQ(p.At(all.right - width / 4, y), tools::SwatchColour(c.right));
  }
}

TEST(FigurePortraitTest, ModelsPlacedApartAreDrawnSideBySideAndNoFacesDrawNothing) {
  const tools::ModelSpec man = Blocks({{{-2, -2, 0}, {2, 2, 20}, S::RedCoat}});
  const tools::Picture one = Portrait(man);
  const tools::Picture two = tools::FigurePortrait({{&man, {}}, {&man, {12, 0, 0}}}, kWidth, kHeight, kKey);
  const uint32_t red = tools::SwatchColour(S::RedCoat);
  // The second man beside the first: the pair spans four times one's width.
  const Span a = SpanOf(one, red), b = SpanOf(two, red);
  EXPECT_NEAR(b.right - b.left + 1, 4 * (a.right - a.left + 1), 2);
  EXPECT_EQ(two.At((b.left + b.right) / 2, kHeight / 2), kKey) << "the gap between them";

  const tools::ModelSpec empty = Blocks({});
  const tools::Picture none = Portrait(empty);
  EXPECT_EQ(std::set<uint32_t>(none.pixels.begin(), none.pixels.end()), std::set<uint32_t>{kKey});
}

}  // namespace
