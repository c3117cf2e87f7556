// Pens, brushes, rectangles, lines and polygons, checked pixel by pixel.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <utility>

#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

constexpr COLORREF kPenColour = RGB(250, 10, 10);
constexpr COLORREF kBrushColour = RGB(10, 250, 10);
const uint32_t kPen = PixelOf(kPenColour), kBrush = PixelOf(kBrushColour);

// Draws with a pen and a brush of the test colours (either may be null).
struct Tools {
  HPEN pen;
  HBRUSH brush;
  Tools(HDC dc, int penWidth, bool withPen, bool withBrush)
      : pen(CreatePen(withPen ? PS_SOLID : PS_NULL, penWidth, kPenColour)), brush(CreateSolidBrush(kBrushColour)) {
    SelectObject(dc, pen);
    SelectObject(dc, withBrush ? HGDIOBJ{brush} : GetStockObject(NULL_BRUSH));
  }
  ~Tools() {
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

// Every pixel of the canvas is what the rule says.
void ExpectPixels(const Canvas& canvas, const std::function<uint32_t(int, int)>& rule) {
  for (int y = 0; y < canvas.surface->Height(); ++y)
    for (int x = 0; x < canvas.surface->Width(); ++x) ASSERT_EQ(canvas.At(x, y), rule(x, y)) << "at " << x << "," << y;
}

TEST(Rectangle, ThinPenDrawsTheBorderOnTheEdgesAndLeavesRightAndBottomOut) {
  struct Case {
    int left, top, right, bottom;
  } cases[] = {{2, 1, 8, 6}, {8, 6, 2, 1}, {8, 1, 2, 6}};  // corners in any order
  for (const Case& c : cases) {
    Canvas canvas(12, 9);
    Tools tools(*canvas, 1, true, true);
    ASSERT_TRUE(Rectangle(*canvas, c.left, c.top, c.right, c.bottom));
    ExpectPixels(canvas, [](int x, int y) {
      if (x < 2 || x > 7 || y < 1 || y > 5) return kBackground;
      if (x == 2 || x == 7 || y == 1 || y == 5) return kPen;
      return kBrush;
    });
  }
}

TEST(Rectangle, NullBrushOrNullPen) {
  Canvas outline(10, 8);
  {
    Tools tools(*outline, 1, true, false);
    Rectangle(*outline, 1, 1, 6, 5);
  }
  ExpectPixels(outline, [](int x, int y) {
    if (x < 1 || x > 5 || y < 1 || y > 4) return kBackground;
    return (x == 1 || x == 5 || y == 1 || y == 4) ? kPen : kBackground;
  });

  Canvas filled(10, 8);
  {
    Tools tools(*filled, 1, false, true);
    Rectangle(*filled, 1, 1, 6, 5);
  }
  ExpectPixels(filled, [](int x, int y) { return (x >= 1 && x < 6 && y >= 1 && y < 5) ? kBrush : kBackground; });

  Canvas empty(10, 8);
  {
    Tools tools(*empty, 1, true, true);
    Rectangle(*empty, 3, 3, 3, 7);  // no width: nothing
  }
  EXPECT_TRUE(IsRectEmpty(empty.Changed()));
}

TEST(Rectangle, WidePenCentresASquareTipOnTheBorder) {
  // The edit field's caret: a 2-pixel white pen, no brush, corners
  // (x + 2, y + 2) and (x, y + h).
  constexpr int x = 10, y = 5, h = 12;
  Canvas canvas(30, 25);
  HPEN caret = CreatePen(PS_SOLID, 2, RGB(255, 255, 255));
  SelectObject(*canvas, caret);
  SelectObject(*canvas, GetStockObject(NULL_BRUSH));
  Rectangle(*canvas, x + 2, y + 2, x, y + h);
  SelectObject(*canvas, GetStockObject(BLACK_PEN));
  DeleteObject(caret);
  // Border points at columns x and x + 1, rows y + 2 to y + h - 1, each a
  // 2 by 2 square reaching one pixel up and left: a bar three pixels wide.
  const uint32_t white = MakePixel(255, 255, 255);
  ExpectPixels(canvas, [&](int px, int py) {
    return (px >= x - 1 && px <= x + 1 && py >= y + 1 && py <= y + h - 1) ? white : kBackground;
  });
}

TEST(FillRect, FillsWithTheGivenBrushOnly) {
  Canvas canvas(8, 6);
  Tools tools(*canvas, 1, true, false);
  HBRUSH blue = CreateSolidBrush(RGB(0, 0, 200));
  RECT r{1, 2, 5, 4};
  EXPECT_TRUE(FillRect(*canvas, &r, blue));
  ExpectPixels(canvas,
               [](int x, int y) { return (x >= 1 && x < 5 && y >= 2 && y < 4) ? MakePixel(0, 0, 200) : kBackground; });

  Canvas untouched(8, 6);
  RECT reversed{5, 4, 1, 2};
  EXPECT_TRUE(FillRect(*untouched, &reversed, blue));
  EXPECT_TRUE(FillRect(*untouched, &r, static_cast<HBRUSH>(GetStockObject(NULL_BRUSH))));
  EXPECT_FALSE(FillRect(*untouched, &r, nullptr));
  EXPECT_TRUE(IsRectEmpty(untouched.Changed()));
  DeleteObject(blue);
}

// The pixels of a thin line from a to b, as LineTo draws them.
std::set<std::pair<int, int>> LinePixels(POINT a, POINT b) {
  Canvas canvas(20, 20);
  Tools tools(*canvas, 1, true, false);
  MoveToEx(*canvas, a.x, a.y, nullptr);
  LineTo(*canvas, b.x, b.y);
  std::set<std::pair<int, int>> pixels;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x)
      if (canvas.At(x, y) == kPen) pixels.insert({x, y});
  return pixels;
}

TEST(Lines, ThinLinesLeaveOutTheirLastPixel) {
  using Pixels = std::set<std::pair<int, int>>;
  EXPECT_EQ(LinePixels({2, 5}, {8, 5}), (Pixels{{2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 5}}));
  EXPECT_EQ(LinePixels({8, 5}, {2, 5}), (Pixels{{8, 5}, {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}}));
  EXPECT_EQ(LinePixels({0, 0}, {4, 4}), (Pixels{{0, 0}, {1, 1}, {2, 2}, {3, 3}}));
  EXPECT_EQ(LinePixels({3, 3}, {3, 3}), Pixels{}) << "a line to its own start draws nothing";
  // A steep line touches each row once, stepping one column at the half-way row.
  EXPECT_EQ(LinePixels({1, 1}, {2, 5}), (Pixels{{1, 1}, {1, 2}, {2, 3}, {2, 4}}));
}

TEST(Lines, PolylineDrawsEachJoinOnceAndMovesNoPen) {
  Canvas canvas(10, 10);
  Tools tools(*canvas, 1, true, false);
  MoveToEx(*canvas, 9, 9, nullptr);
  const POINT corner[] = {{1, 1}, {5, 1}, {5, 4}};
  ASSERT_TRUE(Polyline(*canvas, corner, 3));
  EXPECT_EQ(canvas.Count(kPen), 7);
  EXPECT_EQ(canvas.At(5, 1), kPen);
  EXPECT_EQ(canvas.At(5, 4), kBackground) << "the last point is left out";
  EXPECT_FALSE(Polyline(*canvas, corner, 1));
  LineTo(*canvas, 9, 5);
  EXPECT_EQ(canvas.At(9, 8), kPen) << "the current position stayed where MoveToEx put it";
}

TEST(Polygon, FillsPixelCentresInsideAndLeavesRightAndBottomEdgesOut) {
  Canvas box(12, 10);
  {
    Tools tools(*box, 1, false, true);
    const POINT corners[] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    ASSERT_TRUE(Polygon(*box, corners, 4));
  }
  ExpectPixels(box, [](int x, int y) { return (x >= 2 && x < 8 && y >= 2 && y < 6) ? kBrush : kBackground; });

  Canvas triangle(12, 12);
  {
    Tools tools(*triangle, 1, false, true);
    const POINT corners[] = {{0, 0}, {10, 0}, {0, 10}};
    Polygon(*triangle, corners, 3);
  }
  // A centre (x + 0.5, y + 0.5) is inside when x + y + 1 < 10.
  ExpectPixels(triangle, [](int x, int y) { return x + y <= 8 ? kBrush : kBackground; });
}

TEST(Polygon, MapArrowIsATwoPixelOutlineWithNoFill) {
  // The map panel's view arrow: nine points, a two-pixel pen, the null brush.
  constexpr int sx = 40, sy = 30;
  const POINT shape[9] = {{0, 0}, {0, -8}, {12, -3}, {10, -10}, {24, 0}, {10, 10}, {12, 3}, {0, 8}, {0, 0}};
  POINT points[9];
  for (int i = 0; i < 9; ++i) points[i] = POINT{sx + shape[i].x, sy + shape[i].y};

  Canvas outline(80, 60);
  {
    Tools tools(*outline, 2, true, false);
    ASSERT_TRUE(Polygon(*outline, points, 9));
  }
  for (const POINT& p : points) EXPECT_EQ(outline.At(p.x, p.y), kPen) << "every corner is drawn";
  EXPECT_EQ(outline.At(sx + 5, sy), kBackground) << "the inside stays as it was";
  EXPECT_EQ(outline.Count(kBrush), 0);
  EXPECT_TRUE(SameRect(outline.Changed(), RECT{sx - 1, sy - 11, sx + 25, sy + 11})) << Describe(outline.Changed());

  Canvas filled(80, 60);
  {
    Tools tools(*filled, 2, true, true);
    Polygon(*filled, points, 9);
  }
  EXPECT_EQ(filled.At(sx + 5, sy), kBrush);
  EXPECT_EQ(filled.At(sx + 20, sy), kBrush) << "the head is inside too";
  EXPECT_EQ(filled.At(sx + 5, sy - 9), kBackground) << "outside the shaft";
}

TEST(Clipping, ShapesPastEveryEdgeDrawOnlyWhatIsOnTheSurface) {
  Canvas canvas(10, 10);
  Tools tools(*canvas, 1, true, true);
  Rectangle(*canvas, -5, -5, 3, 3);  // top-left corner
  Rectangle(*canvas, 8, 8, 20, 20);  // bottom-right corner
  ExpectPixels(canvas, [](int x, int y) {
    if (x <= 2 && y <= 2) return (x == 2 || y == 2) ? kPen : kBrush;
    if (x >= 8 && y >= 8) return (x == 8 || y == 8) ? kPen : kBrush;
    return kBackground;
  });

  // Far coordinates end at once and still land on the right pixels.
  Canvas far(10, 10);
  Tools farTools(*far, 1, false, true);
  const POINT huge[] = {{-1000000000, -1000000000}, {1000000000, -1000000000}, {0, 1000000000}};
  Polygon(*far, huge, 3);
  EXPECT_EQ(far.Count(kBrush), 100) << "a triangle around the surface covers it";

  Canvas lines(10, 10);
  Tools lineTools(*lines, 3, true, false);
  MoveToEx(*lines, -2000000000, 5, nullptr);
  LineTo(*lines, 2000000000, 5);
  ExpectPixels(lines, [](int, int y) { return (y >= 4 && y <= 6) ? kPen : kBackground; });
}

}  // namespace
}  // namespace gdi_test
