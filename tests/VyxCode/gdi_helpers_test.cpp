// The drawing helpers: the wrapping counter, layout rounding and scaling,
// fonts in tenths of a point, the memory context that starts white, the
// rectangle's hit test and the tables' decimal cells.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/TableValues.h"
#include "core/shell/ShellValues.h"

namespace {

using namespace platform;

// One step of a counter: where it stands, its range, the direction, and where it must stand
// afterwards.
struct StepCase {
  int32_t current, minimum, maximum;
  bool ascending;
  int32_t expected;
};

TEST(WrapCounterTest, StepsAndWrapsAtBothEnds) {
  // The counter goes one up or down and passes from one end of the range to the other: 3 in 0..3
  // goes up to 0, and 0 goes down to 3. The range 2..5 shows that the wrap goes to the minimum and
  // not to zero, and in 0..0 both directions stay on the single value.
  const StepCase cases[] = {
      {3, 0, 3, true, 0}, {0, 0, 3, false, 3}, {0, 0, 0, true, 0}, {0, 0, 0, false, 0},
      {1, 0, 3, true, 2}, {2, 0, 3, false, 1}, {5, 2, 5, true, 2}, {2, 2, 5, false, 5},
  };
  for (const StepCase& c : cases) {
    WrapCounter counter(c.current, c.minimum, c.maximum);
    EXPECT_EQ(counter.ascending, 1) << "ascending after construction";
    // The constructor takes no direction, so a descending counter has to be switched after it is
    // made and before the first Step.
    counter.ascending = c.ascending;
    EXPECT_EQ(counter.Step(), c.expected) << c.current << " in " << c.minimum << ".." << c.maximum;
    // Step returns the new position and also stores it, so the next call goes on from there.
    EXPECT_EQ(counter.current, c.expected);
  }
}

TEST(RoundToIntTest, HalvesUpNegativesTowardZeroEndsHeld) {
  // The rule is to add a half and cut toward zero: -1.7 becomes -1.2 and then -1. The value
  // 0.49999997 is the largest float below a half; adding 0.5 in float precision would give exactly
  // 1.0, so the expected 0 rules out that short way. Values outside the range, and not-a-number,
  // need their own answers because C++ leaves their conversion to an integer undefined.
  const struct {
    float value;
    int32_t expected;
  } cases[] = {
      {2.5f, 3},         {2.49f, 2},          {-0.5f, 0},   {-1.7f, -1},         {0.0f, 0},
      {0.49999997f, 0},  {599.5f, 600},       {1.0f, 1},    {1e10f, INT32_MAX},  {-3e9f, INT32_MIN},
      {std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(RoundToInt(c.value), c.expected) << c.value;
}

TEST(RoundToIntTest, LayoutUnitsScaleByTheScreen) {
  // Layout positions are in units of an 800 by 600 screen, so 400 on a width of 1024 is 400 x 1024
  // / 800 = 512. The results are rounded, not cut: 1917.6 gives 1918.
  const struct {
    float width, height, x, y;
    int32_t screenX, screenY;
  } cases[] = {
      {1024, 768, 400, 300, 512, 384},
      {800, 600, 123, 45, 123, 45},
      {1366, 768, 1, 1, 2, 1},  // 1.7075 and 1.28
      {1920, 1080, 799, 599, 1918, 1078},  // 1917.6 and 1078.2
  };
  for (const auto& c : cases) {
    ScreenWidth = c.width;
    ScreenHeight = c.height;
    EXPECT_EQ(ScaleX(c.x), c.screenX) << c.width;
    EXPECT_EQ(ScaleY(c.y), c.screenY) << c.height;
  }
  // The screen size is global state that outlives this test. It goes back to the layout's own
  // size, where the scale is 1, so that later tests don't inherit 1920 by 1080.
  ScreenWidth = 800;
  ScreenHeight = 600;
}

class ContextTest : public ::testing::Test {
 protected:
  // The order of these members matters: the context draws on the surface, so the surface has to be
  // made before it and destroyed after it.
  std::unique_ptr<Surface> surface = Surface::Create(800, 600);
  DeviceContext context{*surface};
  HDC dc = &context;

  static LOGFONT Logical(HFONT font) {
    LOGFONT logical{};
    // An EXPECT, because gtest's ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(GetObject(font, sizeof logical, &logical), static_cast<int>(sizeof logical));
    return logical;
  }
};

TEST_F(ContextTest, DeciPointFontsTakeTheirHeightFromTheResolution) {
  // Heights are tenths of a point, and the result is rounded to whole pixels: 133 tenths give 13,
  // 266 give 27 and 106 give 11. The sign is negative because GDI reads a negative height as that
  // of the characters, without the internal leading. Zero stays zero, which leaves the height to
  // the font mapper.
  const struct {
    int32_t height;
    bool logical;
    LONG expected;
  } cases[] = {
      {100, true, -13},   // 100 x 96 / 72 = 133 tenths of a pixel
      {100, false, -13},  // 25.4 x 800 / 212 = 95.8 pixels per inch
      {200, true, -27},   // 266 tenths
      {80, true, -11},    // 106 tenths
      {0, true, 0},
  };
  for (const auto& c : cases) {
    HFONT font = CreateDeciPointFont(dc, "Courier", c.height, 0, 0, c.logical);
    ASSERT_NE(font, nullptr) << c.height;
    const LOGFONT logical = Logical(font);
    EXPECT_EQ(logical.lfHeight, c.expected) << c.height << (c.logical ? " logical" : " physical");
    EXPECT_EQ(logical.lfWidth, 0);
    EXPECT_STREQ(logical.lfFaceName, "Courier");
    DeleteObject(font);
  }
}

TEST_F(ContextTest, DeciPointFontAttributesAndWidth) {
  HFONT plain = CreateDeciPointFont(dc, "Courier", 100, 0, 0, true);
  HFONT styled = CreateDeciPointFont(dc, "Courier", 100, 0, kFontBold | kFontItalic | kFontUnderline | kFontStrikeOut,
                                     true);
  const LOGFONT p = Logical(plain), s = Logical(styled);
  // A weight of 0 is GDI's "don't care", so a font without the bold flag does not ask for
  // FW_NORMAL.
  EXPECT_EQ(p.lfWeight, 0);
  EXPECT_EQ(p.lfItalic + p.lfUnderline + p.lfStrikeOut, 0);
  EXPECT_EQ(s.lfWeight, FW_BOLD);
  EXPECT_EQ(s.lfItalic, 1);
  EXPECT_EQ(s.lfUnderline, 1);
  EXPECT_EQ(s.lfStrikeOut, 1);

  // A width equal to the height keeps the face's own average width; twice
  // the height doubles it.
  SelectObject(dc, plain);
  // The plain font was made with width 0, so this average width is the face's natural one, from
  // which the expected widths below are worked out.
  TEXTMETRIC metrics{};
  ASSERT_TRUE(GetTextMetrics(dc, &metrics));
  // Another font is selected first, because a font should not be deleted while a context still
  // holds it.
  SelectObject(dc, static_cast<HFONT>(GetStockObject(SYSTEM_FONT)));
  ASSERT_GT(metrics.tmAveCharWidth, 0);
  HFONT same = CreateDeciPointFont(dc, "Courier", 100, 100, 0, true);
  HFONT wide = CreateDeciPointFont(dc, "Courier", 100, 200, 0, true);
  EXPECT_EQ(Logical(same).lfWidth, metrics.tmAveCharWidth);
  // The heights in tenths of a pixel are 266 and 133, so the factor is 2. With an average width of
  // 8 the sum is 16.5, which the cast cuts to 16.
  EXPECT_EQ(Logical(wide).lfWidth, LONG(metrics.tmAveCharWidth * 266.0 / 133.0 + 0.5));
  EXPECT_EQ(Logical(wide).lfHeight, -13);
  for (HFONT f : {plain, styled, same, wide}) DeleteObject(f);
  // The context's state is restored.
  EXPECT_EQ(SetGraphicsMode(dc, GM_COMPATIBLE), GM_COMPATIBLE);
}

TEST_F(ContextTest, MemoryContextStartsWhiteAndCopiesOut) {
  MemoryDC memory;
  EXPECT_FALSE(memory.Blit(dc, 0, 0, 4, 4, 0, 0)) << "an empty memory context copies nothing";
  ASSERT_TRUE(memory.Create(dc, 6, 4));
  // The surface gets its own colour only now, so white found on it can come only from the memory
  // context.
  surface->Fill(MakePixel(1, 2, 3));
  ASSERT_TRUE(memory.Blit(dc, 10, 20, 6, 4, 0, 0));
  // The copy covers x 10 to 15 and y 20 to 23. The checks take its first and last pixel, then the
  // neighbours one step to the right and one step below, which must keep the fill colour.
  EXPECT_EQ(surface->PixelAt(10, 20), MakePixel(255, 255, 255));
  EXPECT_EQ(surface->PixelAt(15, 23), MakePixel(255, 255, 255));
  EXPECT_EQ(surface->PixelAt(16, 23), MakePixel(1, 2, 3));
  EXPECT_EQ(surface->PixelAt(15, 24), MakePixel(1, 2, 3));

  // Drawn into, then a part copied from a source position.
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // FillRect leaves out the right and bottom edges, so this paints x 4 and 5, y 2 and 3: the lower
  // right corner of the 6 by 4 bitmap.
  RECT corner{4, 2, 6, 4};
  FillRect(memory.Context(), &corner, red);
  DeleteObject(red);
  ASSERT_TRUE(memory.Blit(dc, 0, 0, 2, 2, 4, 2));
  EXPECT_EQ(surface->PixelAt(0, 0), MakePixel(255, 0, 0));
  EXPECT_EQ(surface->PixelAt(1, 1), MakePixel(255, 0, 0));

  EXPECT_FALSE(memory.Create(dc, 0, 4)) << "a bitmap of no size";
  // A refused Create also gives up the earlier bitmap; the old 6 by 4 context is not kept.
  EXPECT_EQ(memory.Context(), nullptr);
  EXPECT_TRUE(memory.Create(nullptr, 2, 2)) << "without a context to match";
}

TEST(ScreenRectTest, ContainsLeavesOutTheRightAndBottomEdges) {
  const ScreenRect rect(10, 20, 30, 40);
  // The left and top edges belong to the rectangle and the right and bottom ones don't: 29, 39 is
  // the last point inside. Rectangles that share an edge therefore never both claim a point.
  const struct {
    int32_t x, y;
    bool inside;
  } cases[] = {{10, 20, true}, {29, 39, true}, {30, 20, false}, {10, 40, false},
               {9, 25, false}, {15, 19, false}, {30, 40, false}, {20, 30, true}};
  for (const auto& c : cases) EXPECT_EQ(rect.Contains(c.x, c.y), c.inside) << c.x << ", " << c.y;
  EXPECT_FALSE(ScreenRect().Contains(0, 0)) << "an empty rectangle holds nothing";
}

TEST(DecimalValueTest, LeadingDigitsWithSign) {
  // White space before the number is skipped, one sign is taken, and reading stops at the first
  // character that is no digit. Leading zeros don't mean octal: "0040" is 40. Numbers too large
  // for 32 bits are held at the nearer end instead of wrapping.
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"12", 12},       {" -20", -20},   {"+7x", 7},           {"abc", 0},
               {"", 0},          {"  ", 0},        {"-", 0},             {"0040", 40},
               {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}, {"-2147483648", INT32_MIN},
               {"\t5\r", 5}};
  for (const auto& c : cases) EXPECT_EQ(DecimalValue(c.text), c.value) << '"' << c.text << '"';
  EXPECT_EQ(DecimalValue(static_cast<const char*>(nullptr)), 0);
}

}  // namespace
