// The bounds a context keeps of what it drew: every pixel that any drawing
// call changed lies inside them, they stay on the surface, they add up over
// calls, and they follow what was really written, not the surface, until its
// pixels are handed out.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

// Runs drawing calls on a small surface and compares the bounds the context reports through
// Drawn() with the rectangle Canvas::Changed() finds by scanning for pixels that differ from the
// background. The helpers select a pen, brush or font, draw, then put the old object back, so a
// case can nest them. The first test gives each kind of drawing its own canvas; the second keeps
// one canvas over a series of calls, where every step builds on the bounds left by the last.
// Colours drawn must differ from kBackground, or the scan misses them.
constexpr int kWidth = 40, kHeight = 30;

// The union equals outer just when inner adds nothing to it. An empty inner passes whatever outer
// is, so callers that need something drawn must check that first.
bool Inside(const RECT& inner, const RECT& outer) {
  return IsRectEmpty(inner) || SameRect(UnionRects(inner, outer), outer);
}

// A 3 x 2 picture of 24-bit pixels, none of them the background.
struct SmallPicture {
  BITMAPINFO info{};
  std::vector<uint8_t> bits;
  SmallPicture() {
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = 3;
    info.bmiHeader.biHeight = 2;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    // Three pixels take 9 bytes, padded to a stride of 12, so two rows make 24 bytes. Every pixel
    // is (200, 200, 200).
    bits.assign(static_cast<size_t>(DibStride(3, 24)) * 2, 0xC8);
  }
  // The source is the whole picture, so any size other than 3 by 2 stretches it.
  int Draw(HDC dc, int x, int y, int width, int height) const {
    return StretchDIBits(dc, x, y, width, height, 0, 0, 3, 2, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  }
};

void WithPen(HDC dc, int width, const std::function<void()>& draw) {
  HPEN pen = CreatePen(PS_SOLID, width, RGB(250, 0, 0));
  HGDIOBJ old = SelectObject(dc, pen);
  draw();
  // The old pen goes back before the delete, because GDI does not allow deleting an object that is
  // still selected.
  SelectObject(dc, old);
  DeleteObject(pen);
}

void WithBrush(HDC dc, const std::function<void()>& draw) {
  HBRUSH brush = CreateSolidBrush(RGB(0, 250, 0));
  HGDIOBJ old = SelectObject(dc, brush);
  draw();
  SelectObject(dc, old);
  DeleteObject(brush);
}

// The background mode and text colour stay set on the context afterwards; just the font is put
// back.
void Text(HDC dc, int x, int y, const char* text, int mode, BYTE underline = 0) {
  HFONT font = CreateFont(-14, 0, 0, 0, 0, 0, underline, 0, 0, 0, 0, 0, 0, "Arial");
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, mode);
  SetTextColor(dc, RGB(255, 255, 0));
  TextOut(dc, x, y, text, static_cast<int>(std::strlen(text)));
  SelectObject(dc, old);
  DeleteObject(font);
}

TEST(DrawnBounds, HoldEveryChangedPixelOfEveryKindOfDrawing) {
  const SmallPicture picture;
  struct Case {
    const char* what;
    std::function<void(HDC)> draw;
    bool exact;  // the bounds are exactly those of the changed pixels
  } cases[] = {
      {"fill", [](HDC dc) { RECT r{3, 4, 9, 7}; FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); },
       true},
      {"fill past the edges",
       [](HDC dc) { RECT r{-5, 20, 60, 90}; FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH))); },
       true},
      {"rectangle, thin pen", [](HDC dc) { WithPen(dc, 1, [&] { WithBrush(dc, [&] { Rectangle(dc, 5, 5, 15, 12); }); }); },
       true},
      {"rectangle, wide pen, null brush",
       [](HDC dc) {
         WithPen(dc, 3, [&] {
           // Stays selected after the case, which does no harm as the canvas ends with it.
           SelectObject(dc, GetStockObject(NULL_BRUSH));
           Rectangle(dc, 5, 5, 15, 12);
         });
       },
       true},
      {"thin line", [](HDC dc) { WithPen(dc, 1, [&] { MoveToEx(dc, 2, 3, nullptr), LineTo(dc, 17, 9); }); }, true},
      {"wide line past the edge",
       [](HDC dc) { WithPen(dc, 4, [&] { MoveToEx(dc, 30, 25, nullptr), LineTo(dc, 50, 35); }); }, true},
      {"polyline",
       [](HDC dc) {
         // The end point (10, 20) is not drawn, so exact bounds stop at {1, 1, 11, 20}.
         const POINT p[] = {{1, 1}, {10, 1}, {10, 20}};
         WithPen(dc, 1, [&] { Polyline(dc, p, 3); });
       },
       true},
      {"filled polygon",
       [](HDC dc) {
         // Exact bounds follow the filled pixels, not the corners. On row 10, with its centre at
         // 10.5, the right edge lies at about 34.2, so column 33 is the last one filled and the
         // right bound is 34, not 35.
         const POINT p[] = {{20, 2}, {35, 10}, {22, 18}};
         WithBrush(dc, [&] {
           SelectObject(dc, GetStockObject(NULL_PEN));
           Polygon(dc, p, 3);
         });
       },
       true},
      {"opaque text", [](HDC dc) { Text(dc, 4, 6, "Wg", OPAQUE); }, false},
      {"transparent text", [](HDC dc) { Text(dc, 4, 6, "Wg", TRANSPARENT); }, false},
      {"underlined text past the edge", [](HDC dc) { Text(dc, 30, 20, "Mill", TRANSPARENT, 1); }, false},
      {"text in a rectangle",
       [](HDC dc) {
         RECT r{10, 10, 30, 25};
         DrawText(dc, "ab\ncd", -1, &r, DT_CENTER);
       },
       false},
      {"picture", [&](HDC dc) { picture.Draw(dc, 7, 8, 3, 2); }, true},
      {"stretched picture past the edge", [&](HDC dc) { picture.Draw(dc, 33, -3, 12, 9); }, true},
      {"copy from a memory context",
       [](HDC dc) {
         HDC memory = CreateCompatibleDC(dc);
         HBITMAP bitmap = CreateCompatibleBitmap(memory, 6, 4);
         HGDIOBJ initial = SelectObject(memory, bitmap);
         // Columns 36 to 41 are asked for but the surface ends at 40, so the bounds must be cut to
         // {36, 2, 40, 6}.
         BitBlt(dc, 36, 2, 6, 4, memory, 0, 0, SRCCOPY);
         SelectObject(memory, initial);
         DeleteObject(bitmap);
         DeleteDC(memory);
       },
       true},
  };
  for (const Case& c : cases) {
    Canvas canvas(kWidth, kHeight);
    EXPECT_TRUE(IsRectEmpty(canvas.dc->Drawn())) << "a new context has drawn nothing";
    c.draw(*canvas);
    const RECT drawn = canvas.dc->Drawn(), changed = canvas.Changed();
    // Without this a case that drew nothing would pass the next check, since an empty rectangle is
    // inside anything.
    ASSERT_FALSE(IsRectEmpty(changed)) << c.what << ": the case must draw something";
    EXPECT_TRUE(Inside(changed, drawn)) << c.what << ": changed " << Describe(changed) << " drawn " << Describe(drawn);
    EXPECT_TRUE(Inside(drawn, canvas.surface->Bounds())) << c.what << ": " << Describe(drawn);
    if (c.exact) EXPECT_TRUE(SameRect(drawn, changed)) << c.what << ": " << Describe(drawn);
    // A text's bounds are its glyphs' and cell's boxes: never far from its ink.
    const RECT near{changed.left - 8, changed.top - 8, changed.right + 8, changed.bottom + 8};
    // Keeps a context from passing by reporting too much: for the fill {3, 4, 9, 7} the limit is
    // {-5, -4, 17, 15}, which the whole surface would exceed.
    EXPECT_TRUE(Inside(drawn, near)) << c.what << ": " << Describe(drawn) << " around " << Describe(changed);
  }
}

TEST(DrawnBounds, AddUpOverCallsAndLeaveOutWhatMissedTheSurface) {
  Canvas canvas(kWidth, kHeight);
  const HBRUSH white = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  const RECT outside{50, 50, 60, 60}, first{2, 3, 4, 5}, second{30, 20, 33, 28};
  // The fill, the line and the text all lie wholly off the 40 by 30 surface, so the bounds must
  // still be empty after them.
  FillRect(*canvas, &outside, white);
  WithPen(*canvas, 1, [&] { MoveToEx(*canvas, -10, -5, nullptr), LineTo(*canvas, -2, -9); });
  Text(*canvas, 200, 100, "far", OPAQUE);
  EXPECT_TRUE(IsRectEmpty(canvas.dc->Drawn())) << Describe(canvas.dc->Drawn());
  FillRect(*canvas, &first, white);
  FillRect(*canvas, &second, white);
  // One rectangle spans both fills, including the untouched gap between them.
  EXPECT_TRUE(SameRect(canvas.dc->Drawn(), RECT{2, 3, 33, 28})) << Describe(canvas.dc->Drawn());
  // Moved origins move what is marked with what is drawn.
  SetViewportOrgEx(*canvas, 5, 1, nullptr);
  // The origin (5, 1) puts this fill at {35, 21, 38, 29}, which stretches the right and bottom
  // bounds to 38 and 29.
  FillRect(*canvas, &second, white);
  EXPECT_TRUE(SameRect(canvas.dc->Drawn(), RECT{2, 3, 38, 29})) << Describe(canvas.dc->Drawn());
  EXPECT_TRUE(SameRect(canvas.dc->Drawn(), canvas.Changed()));
  // Pixels handed out may be written anywhere.
  canvas.dc->Target();
  // The call to Target() alone widens the bounds to {0, 0, 40, 30}, though no pixel has been
  // written through it.
  EXPECT_TRUE(SameRect(canvas.dc->Drawn(), canvas.surface->Bounds())) << Describe(canvas.dc->Drawn());
}

}  // namespace
}  // namespace gdi_test
