// The rectangle lists of the overlay's written and stale parts: every pixel
// of every rectangle added stays held, rectangles apart stay apart (up to the
// limit), one inside another adds nothing, one around others takes their
// place, and past the limit the merge that grows least is the one made.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "render/RectList.h"

namespace {

using platform::RECT;
using render::kMaxListRects;
using render::RectList;

bool Same(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool HeldBy(const RectList& list, int x, int y) {
  for (const RECT& r : list.Rects())
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

int64_t Area(const RectList& list) {
  int64_t area = 0;
  for (const RECT& r : list.Rects()) area += int64_t{r.right - r.left} * (r.bottom - r.top);
  return area;
}

TEST(RectList, KeepsRectanglesApartAndDropsThoseHeldByOthers) {
  RectList list;
  EXPECT_TRUE(list.Empty());
  EXPECT_TRUE(platform::IsRectEmpty(list.Bounds()));
  list.Add(RECT{5, 5, 5, 9});  // empty
  EXPECT_TRUE(list.Empty());
  list.Add(RECT{0, 0, 10, 10});
  list.Add(RECT{100, 200, 110, 230});
  list.Add(RECT{2, 2, 8, 8});  // inside the first
  ASSERT_EQ(list.Rects().size(), 2u);
  EXPECT_EQ(Area(list), 100 + 300) << "the two apart, nothing between them";
  EXPECT_TRUE(Same(list.Bounds(), RECT{0, 0, 110, 230}));
  list.Add(RECT{90, 190, 120, 240});  // around the second
  ASSERT_EQ(list.Rects().size(), 2u);
  EXPECT_TRUE(Same(list.Rects()[1], RECT{90, 190, 120, 240}));
  list.Clear();
  EXPECT_TRUE(list.Empty());
}

// Many small rectangles along two rows far apart: whatever is merged, every
// pixel added stays held, the list keeps its limit, and the merges join
// neighbours of a row rather than the rows.
TEST(RectList, PastTheLimitMergesNeighboursAndHoldsEverything) {
  RectList list;
  std::vector<RECT> added;
  for (int k = 0; k < 20; ++k) {
    added.push_back(RECT{k * 30, 0, k * 30 + 10, 10});
    added.push_back(RECT{k * 30 + 5, 500, k * 30 + 15, 512});
  }
  for (const RECT& r : added) {
    list.Add(r);
    EXPECT_LE(list.Rects().size(), kMaxListRects);
  }
  for (const RECT& r : added)
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) ASSERT_TRUE(HeldBy(list, x, y)) << x << ", " << y;
  for (const RECT& r : list.Rects()) EXPECT_TRUE(r.bottom <= 10 || r.top >= 500) << "a merge across the rows";
  EXPECT_FALSE(HeldBy(list, 300, 250));
}

// A merge may come to hold rectangles of the list: they go.
TEST(RectList, AMergedRectangleTakesThePlaceOfThoseItHolds) {
  RectList list;
  for (size_t k = 0; k < kMaxListRects; ++k) {
    const int x = static_cast<int>(k) * 100;
    list.Add(RECT{x, 0, x + 10, 10});
  }
  list.Add(RECT{5, 0, 15, 10});  // inside neither: joined to the first, which grows least
  ASSERT_EQ(list.Rects().size(), kMaxListRects);
  EXPECT_TRUE(HeldBy(list, 14, 5));
  list.Add(RECT{0, 0, 310, 10});  // holds the first four
  EXPECT_EQ(list.Rects().size(), kMaxListRects - 3);
  EXPECT_EQ(Area(list), 3100 + 100 * int64_t{kMaxListRects - 4});
}

}  // namespace
