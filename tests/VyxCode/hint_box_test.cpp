// The hint box: lines measured in the hint font, the box rendered with its
// frame and ground, and placed below the pointer inside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "ToolkitFixture.h"
#include "VyxCode/GdiHelpers.h"
#include "VyxCode/RenderSurfaces.h"

namespace {

using namespace toolkit_test;
using namespace platform;

// HintBox is used through static calls, so its font, lines and visibility are shared state and not
// part of a test object. SetUp makes the font after the base fixture's own set-up, since making it
// needs a drawing context.
class HintBoxTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    HintBox::CreateFont();
    ASSERT_TRUE(HintBox::HasFont());
  }
  // The extent of a text in the hint font, as the box measures it.
  static SIZE Extent(const char* text) {
    ActiveSurfaceDC dc;
    HFONT font = CreateDeciPointFont(dc.Get(), kHintFace, kHintFontDeciPoints, 0, 0, true);
    SelectObject(dc.Get(), font);
    SIZE size{};
    GetTextExtentPoint32(dc.Get(), text, static_cast<int>(std::strlen(text)), &size);
    // The stock font takes the hint font's place in the context, so that the font is no longer
    // selected when it is deleted.
    SelectObject(dc.Get(), static_cast<HFONT>(GetStockObject(SYSTEM_FIXED_FONT)));
    DeleteObject(font);
    return size;
  }
  // Where the box lands for a pointer at x, y.
  static RECT Placed(int32_t x, int32_t y) {
    // The screen is cleared before each drawing; otherwise an earlier box would widen the bounds
    // that are read back.
    Screen().Fill(0);
    HintBox::Draw(x, y);
    return DrawnBounds();
  }
};

TEST_F(HintBoxTest, LinesAreMeasuredInTheHintFontPlusTwoAndTheMargins) {
  // The narrow line comes first, so the box has to grow when the wider one is added.
  HintBox::SetText("A");
  HintBox::AddLine("ABCD");
  ASSERT_EQ(HintBox::LineCount(), 2u);
  EXPECT_EQ(HintBox::Line(0), "A");
  EXPECT_EQ(HintBox::Line(1), "ABCD");
  const SIZE one = Extent("A"), four = Extent("ABCD");
  ASSERT_GT(four.cx, one.cx);
  // Widths are not summed: the widest line counts once, with its 2 extra pixels and a margin on
  // both sides.
  EXPECT_EQ(HintBox::BoxWidth(), four.cx + 2 + 2 * kHintPaddingX) << "as wide as the wider line";
  EXPECT_EQ(HintBox::BoxHeight(), one.cy + 2 + four.cy + 2 + 2 * kHintPaddingY) << "as high as both lines";

  HintBox::SetText("Кол-во: 12");
  EXPECT_EQ(HintBox::LineCount(), 1u) << "SetText replaces every line";
  EXPECT_EQ(HintBox::BoxWidth(), Extent("Кол-во: 12").cx + 2 + 2 * kHintPaddingX);
}

// Capitals with marks above them and the ends of the lines keep their
// distance from the frame on every side.
TEST_F(HintBoxTest, TheTextKeepsClearOfTheFrame) {
  HintBox::SetText("ЁЙ 1-й мушкетёрский полк");
  HintBox::AddLine("Мораль: средняя");
  HintBox::Show(true);
  const RECT box = Placed(100, 100);
  const Surface& s = Screen();
  // The rectangle starts inside out, with left at the box's right edge and so on, so the first
  // text pixel found sets all four sides. If none is found, left stays greater than right and the
  // ASSERT below stops the test.
  RECT ink{box.right, box.bottom, box.left, box.top};
  // The loops leave out the one-pixel frame, whose black would otherwise count as text.
  for (int y = box.top + 1; y < box.bottom - 1; ++y)
    for (int x = box.left + 1; x < box.right - 1; ++x)
      if (s.PixelAt(x, y) != MakePixel(170, 221, 204)) {
        ink.left = std::min<LONG>(ink.left, x);
        ink.top = std::min<LONG>(ink.top, y);
        // One is added so that right and bottom lie just past the last pixel, as in any RECT.
        ink.right = std::max<LONG>(ink.right, x + 1);
        ink.bottom = std::max<LONG>(ink.bottom, y + 1);
      }
  ASSERT_LT(ink.left, ink.right) << "the text is drawn";
  // The first column inside the frame is box.left + 1. Ink that starts at box.left + 4 leaves
  // exactly three columns of ground.
  EXPECT_GE(ink.left - (box.left + 1), 3) << "room on the left";
  EXPECT_GE(ink.top - (box.top + 1), 2) << "room above the marks of the first line";
  EXPECT_GE((box.right - 1) - ink.right, 3) << "room on the right";
  EXPECT_GE((box.bottom - 1) - ink.bottom, 2) << "room below the last line";
}

TEST_F(HintBoxTest, StandsBelowThePointerInsideTheScreen) {
  HintBox::SetText("Легкая пехота: 120");
  HintBox::AddLine("Боевой дух: 95%");
  HintBox::Show(true);
  // The size depends on the font's metrics, so the expected places are worked out from the
  // measured box and not written as fixed numbers.
  const int32_t w = HintBox::BoxWidth(), h = HintBox::BoxHeight();
  ASSERT_GT(w, 40);
  // The box goes to x and y + 20, then is held so that its right and bottom edges don't pass 800
  // and 600, and its left edge not below 0. In the last case it fits exactly: y + 20 is 600 - h,
  // and nothing has to move.
  const struct {
    int32_t x, y, left, top;
  } cases[] = {
      {10, 100, 10, 120},                  // 20 pixels below, left-aligned
      {790, 100, 800 - w, 120},            // pushed back from the right edge
      {10, 590, 10, 600 - h},              // and from the bottom edge
      {799, 599, 800 - w, 600 - h},
      {-30, 0, 0, 20},                     // never left of the screen
      {800 - w, 600 - h - 20, 800 - w, 600 - h},
  };
  for (const auto& c : cases) {
    const RECT r = Placed(c.x, c.y);
    EXPECT_EQ(r.left, c.left) << c.x << ", " << c.y;
    EXPECT_EQ(r.top, c.top) << c.x << ", " << c.y;
    EXPECT_EQ(r.right - r.left, w);
    EXPECT_EQ(r.bottom - r.top, h);
  }
}

TEST_F(HintBoxTest, FrameGroundAndText) {
  HintBox::SetText("WWW");
  HintBox::Show(true);
  const RECT r = Placed(100, 100);
  const Surface& s = Screen();
  EXPECT_EQ(s.PixelAt(r.left, r.top), MakePixel(0, 0, 0)) << "a one-pixel black frame";
  EXPECT_EQ(s.PixelAt(r.right - 1, r.bottom - 1), MakePixel(0, 0, 0));
  // This point lies in the margin just inside the frame's lower left corner, where no letter
  // reaches.
  EXPECT_EQ(s.PixelAt(r.left + 1, r.bottom - 2), MakePixel(170, 221, 204)) << "the light green-blue ground";
  // All three channels of the ground are above 0x40, so ground pixels never pass the comparison,
  // and the frame is outside the loops. Only the dark pixels of the letters are counted.
  int dark = 0;
  for (int y = r.top + 1; y < r.bottom - 1; ++y)
    for (int x = r.left + 1; x < r.right - 1; ++x) dark += Rgb(s.PixelAt(x, y)) < 0x404040;
  EXPECT_GT(dark, 10) << "the text is drawn in black";
}

TEST_F(HintBoxTest, DrawnOnlyWhenVisibleAndNotEmpty) {
  // No line has been set yet, so the box is visible but empty. A right edge of 0 means that
  // nothing was drawn.
  HintBox::Show(true);
  EXPECT_EQ(Placed(100, 100).right, 0) << "no lines: never drawn, even visible";
  HintBox::SetText("Отряд");
  HintBox::Show(false);
  EXPECT_EQ(Placed(100, 100).right, 0) << "hidden";
  HintBox::Show(true);
  EXPECT_GT(Placed(100, 100).right, 0) << "hiding kept the lines";
  // There is no Show(false) before this check: taking the lines away is enough to stop the
  // drawing.
  HintBox::Clear();
  EXPECT_EQ(Placed(100, 100).right, 0);
}

TEST_F(HintBoxTest, WithoutADrawingContextNothingChanges) {
  HintBox::SetText("one");
  // From here on every request for a drawing context fails. A line can't be measured without one,
  // so AddLine has to give up before it stores the text.
  recording_render::SetResult("GetDC", kSurfaceInvalid);
  HintBox::AddLine("two");
  EXPECT_EQ(HintBox::LineCount(), 1u) << "not even the line list";
  // The font from SetUp goes first, so HasFont can only report on the attempt that follows.
  HintBox::DeleteFont();
  HintBox::CreateFont();
  EXPECT_FALSE(HintBox::HasFont());
  // The calls recorded so far are dropped, so the count below covers Draw alone. A context that
  // was never obtained must not be released.
  recording_render::ClearCalls();
  HintBox::Show(true);
  HintBox::Draw(10, 10);
  EXPECT_EQ(recording_render::CountOf("ReleaseDC"), 0u);
}

TEST_F(HintBoxTest, WithoutTheFontLinesUseTheContextsDefault) {
  HintBox::DeleteFont();
  EXPECT_FALSE(HintBox::HasFont());
  // A missing font doesn't stop the text from being stored and measured; the font already selected
  // in the context serves for both measuring and drawing.
  HintBox::SetText("ABCD");
  EXPECT_GT(HintBox::BoxWidth(), 2);
  HintBox::Show(true);
  EXPECT_GT(Placed(0, 0).right, 0);
}

}  // namespace
