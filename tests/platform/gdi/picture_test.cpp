// Pictures drawn through the context: 8-bit palette and 24-bit bottom-up
// pictures first, the other depths, source rectangles, stretching, clipping
// at every edge and refused pictures.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

// A picture in memory as the interface keeps it: the header block (header and
// colour table) and the padded rows, bottom row first unless top-down.
struct TestPicture {
  // Kept as bytes so that a colour table of any length can follow the header directly.
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
  // The height stays positive for top-down pictures too; just the header carries the minus sign.
  int width, height, bitCount;
  bool topDown;

  // Zero colours leaves biClrUsed at 0, which in a DIB header means the full table for a palette
  // depth, such as 16 entries at 4 bits.
  TestPicture(int w, int h, int bits, int colours = 0, bool topDownRows = false)
      : width(w), height(h), bitCount(bits), topDown(topDownRows) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = w;
    header.biHeight = topDown ? -h : h;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(bits);
    header.biClrUsed = static_cast<DWORD>(colours);
    // Resizing fills the table with zeros, so entries a test does not set are black.
    info.resize(sizeof header + 4 * DibColorCount(header));
    std::memcpy(info.data(), &header, sizeof header);
    // The parameter hides the member of the same name, hence this->. Rows are rounded up to the
    // stride, so 3 pixels at 8 bits take 4 bytes.
    this->bits.assign(static_cast<size_t>(DibStride(w, bits)) * h, 0xEE);  // padding that must not show
  }
  const BITMAPINFO* Info() const { return reinterpret_cast<const BITMAPINFO*>(info.data()); }
  // The index is not checked; it must be below the number of entries the constructor made room
  // for.
  void SetColour(int index, uint8_t r, uint8_t g, uint8_t b) {
    uint8_t* entry = info.data() + sizeof(BITMAPINFOHEADER) + 4 * index;
    // Colour table entries are stored blue first, with an unused fourth byte.
    entry[0] = b, entry[1] = g, entry[2] = r, entry[3] = 0;
  }
  // The bytes of the row shown at y (0 at the top).
  uint8_t* RowShownAt(int y) {
    // In a bottom-up picture of height 2, shown row 0 is stored row 1, so its bytes start one
    // stride in.
    const int stored = topDown ? y : height - 1 - y;
    return bits.data() + static_cast<size_t>(stored) * DibStride(width, bitCount);
  }
};

int Draw(const Canvas& canvas, const TestPicture& p, int x, int y) {
  return StretchDIBits(*canvas, x, y, p.width, p.height, 0, 0, p.width, p.height, p.bits.data(), p.Info(),
                       DIB_RGB_COLORS, SRCCOPY);
}

// A 24-bit picture whose pixel at column x, shown row y, is (x * 40, y * 40, 7).
TestPicture Gradient(int w, int h, bool topDown = false) {
  TestPicture p(w, h, 24, 0, topDown);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint8_t* px = p.RowShownAt(y) + 3 * x;
      // Stored blue, green, red. The products fit a byte up to 6 (240); at 7 they wrap to 24, so
      // larger pictures would still have distinct neighbours but no longer plain multiples. The
      // constant blue of 7 keeps every pixel unlike the background.
      px[0] = 7, px[1] = static_cast<uint8_t>(y * 40), px[2] = static_cast<uint8_t>(x * 40);
    }
  return p;
}
uint32_t GradientAt(int x, int y) { return MakePixel(static_cast<uint8_t>(x * 40), static_cast<uint8_t>(y * 40), 7); }

// The assertion stops at the first wrong pixel, which avoids a flood of messages, but it leaves
// just this function: the calling test goes on.
void ExpectPixels(const Canvas& canvas, const std::function<uint32_t(int, int)>& rule) {
  for (int y = 0; y < canvas.surface->Height(); ++y)
    for (int x = 0; x < canvas.surface->Width(); ++x) ASSERT_EQ(canvas.At(x, y), rule(x, y)) << "at " << x << "," << y;
}

TEST(Pictures, EightBitPaletteBottomUpLandsTheRightWayUp) {
  TestPicture p(3, 2, 8, 4);  // stride 4: one byte of padding per row
  p.SetColour(0, 255, 0, 0);
  p.SetColour(1, 0, 255, 0);
  p.SetColour(2, 0, 0, 255);
  p.SetColour(3, 255, 255, 255);
  const uint8_t top[] = {0, 1, 2}, bottom[] = {3, 3, 0};
  std::memcpy(p.RowShownAt(0), top, 3);
  std::memcpy(p.RowShownAt(1), bottom, 3);
  ASSERT_EQ(p.bits.size(), 8u);

  // The canvas is larger than the picture on all sides, so stray writes, such as padding drawn as
  // a fourth column, show up.
  Canvas canvas(6, 4);
  EXPECT_EQ(Draw(canvas, p, 1, 1), 2) << "the rows drawn";
  const uint32_t colour[] = {MakePixel(255, 0, 0), MakePixel(0, 255, 0), MakePixel(0, 0, 255),
                             MakePixel(255, 255, 255)};
  ExpectPixels(canvas, [&](int x, int y) {
    if (x < 1 || x > 3 || y < 1 || y > 2) return kBackground;
    return colour[(y == 1 ? top : bottom)[x - 1]];
  });
}

TEST(Pictures, TwentyFourBitBottomUpWithPaddedRows) {
  const TestPicture p = Gradient(3, 2);  // 9 bytes of pixels and 3 of padding per row
  ASSERT_EQ(DibStride(3, 24), 12u);
  Canvas canvas(5, 4);
  Draw(canvas, p, 0, 1);
  ExpectPixels(canvas, [](int x, int y) { return (x < 3 && y >= 1 && y < 3) ? GradientAt(x, y - 1) : kBackground; });
}

TEST(Pictures, TopDownRowsWithANegativeHeight) {
  // The header holds a height of -3 while p.height is 3, so Draw still passes positive sizes.
  const TestPicture p = Gradient(4, 3, true);
  Canvas canvas(4, 3);
  Draw(canvas, p, 0, 0);
  ExpectPixels(canvas, GradientAt);
}

TEST(Pictures, EveryUncompressedDepth) {
  // A 2 by 2 picture of red, green / blue, white in each depth.
  const uint32_t expected[2][2] = {{MakePixel(255, 0, 0), MakePixel(0, 255, 0)},
                                   {MakePixel(0, 0, 255), MakePixel(255, 255, 255)}};
  struct Case {
    int bits;
    // Leftmost pixels sit in the highest bits: 0x01 at 4 bits is index 0, then 1. The 16-bit
    // values are little-endian with five bits per colour, so 0x00, 0x7C is 0x7C00, full red, and
    // must widen to 255.
    std::vector<uint8_t> top, bottom;  // shown rows, unpadded
  } cases[] = {
      {1, {0x40}, {0x00}},  // palette: 0 red, 1 green for the top row; bottom uses a second picture
      {4, {0x01}, {0x23}},
      {8, {0, 1}, {2, 3}},
      {16, {0x00, 0x7C, 0xE0, 0x03}, {0x1F, 0x00, 0xFF, 0x7F}},
      {24, {0, 0, 255, 0, 255, 0}, {255, 0, 0, 255, 255, 255}},
      {32, {0, 0, 255, 0, 0, 255, 0, 0}, {255, 0, 0, 0, 255, 255, 255, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bits);
    TestPicture p(2, 2, c.bits);
    if (c.bits <= 8) {
      p.SetColour(0, 255, 0, 0);
      p.SetColour(1, 0, 255, 0);
      // A 1-bit picture has a table of two entries, so setting 2 and 3 would write past the end of
      // info.
      if (c.bits > 1) p.SetColour(2, 0, 0, 255), p.SetColour(3, 255, 255, 255);
    }
    // Copies just the pixel bytes; the rest of the stride keeps its 0xEE filler.
    std::memcpy(p.RowShownAt(0), c.top.data(), c.top.size());
    std::memcpy(p.RowShownAt(1), c.bottom.data(), c.bottom.size());
    Canvas canvas(2, 2);
    ASSERT_EQ(Draw(canvas, p, 0, 0), 2);
    EXPECT_EQ(canvas.At(0, 0), expected[0][0]);
    EXPECT_EQ(canvas.At(1, 0), expected[0][1]);
    if (c.bits == 1) {
      EXPECT_EQ(canvas.At(0, 1), expected[0][0]);  // two colours only: both red
      continue;
    }
    EXPECT_EQ(canvas.At(0, 1), expected[1][0]);
    EXPECT_EQ(canvas.At(1, 1), expected[1][1]);
  }
}

TEST(Pictures, SourceRectangleCountsFromTheLowerLeftOfABottomUpPicture) {
  const TestPicture p = Gradient(4, 4);
  Canvas canvas(2, 2);
  // Source x 1, y 1, 2 by 2 from the bottom: shown rows 1 and 2, columns 1 and 2.
  StretchDIBits(*canvas, 0, 0, 2, 2, 1, 1, 2, 2, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY);
  // The first shown row is height - y - source height = 4 - 1 - 2 = 1, hence y + 1.
  ExpectPixels(canvas, [](int x, int y) { return GradientAt(x + 1, y + 1); });

  const TestPicture q = Gradient(4, 4, true);
  Canvas topDown(2, 2);
  // Here y counts from the top, so source y 0 gives shown rows 0 and 1; counted from the bottom it
  // would give rows 2 and 3.
  StretchDIBits(*topDown, 0, 0, 2, 2, 1, 0, 2, 2, q.bits.data(), q.Info(), DIB_RGB_COLORS, SRCCOPY);
  ExpectPixels(topDown, [](int x, int y) { return GradientAt(x + 1, y); });
}

TEST(Pictures, ClippedAtEveryEdge) {
  const TestPicture p = Gradient(4, 3);
  struct Case {
    // The last two positions miss the 10 by 6 canvas altogether and must leave it unchanged.
    int x, y;
  } cases[] = {{-2, 1}, {1, -2}, {8, 1}, {1, 5}, {-3, -2}, {7, 4}, {-10, 0}, {0, 9}};
  for (const Case& c : cases) {
    Canvas canvas(10, 6);
    Draw(canvas, p, c.x, c.y);
    ExpectPixels(canvas, [&](int x, int y) {
      // Clipping must skip source pixels, not shift the picture: drawn at x -2, canvas column 0
      // shows picture column 2.
      const int sx = x - c.x, sy = y - c.y;
      return (sx >= 0 && sx < 4 && sy >= 0 && sy < 3) ? GradientAt(sx, sy) : kBackground;
    });
  }
  // The picture on a memory context's bitmap, as pictures are loaded.
  Canvas screen(4, 4);
  HDC memory = CreateCompatibleDC(*screen);
  HBITMAP bitmap = CreateCompatibleBitmap(memory, 3, 3);
  HBITMAP initial = SelectObject(memory, bitmap);
  // Placed at (1, 1) on a 3 by 3 bitmap, just the upper left 2 by 2 pixels of the picture fit.
  StretchDIBits(memory, 1, 1, 4, 3, 0, 0, 4, 3, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY);
  // Refers to the bitmap's own pixels, so it must be read before the bitmap is deleted below.
  const Surface& pixels = *BitmapSurface(bitmap);
  EXPECT_EQ(pixels.PixelAt(1, 1), GradientAt(0, 0));
  EXPECT_EQ(pixels.PixelAt(2, 2), GradientAt(1, 1));
  EXPECT_EQ(pixels.PixelAt(0, 0), MakePixel(0, 0, 0));
  SelectObject(memory, initial);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

TEST(Pictures, AnotherDestinationSizeStretchesToTheNearestPixel) {
  const TestPicture p = Gradient(2, 2);
  Canvas canvas(4, 4);
  StretchDIBits(*canvas, 0, 0, 4, 4, 0, 0, 2, 2, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY);
  // Every source pixel covers a 2 by 2 block: columns 0 and 1 show source column 0, columns 2 and
  // 3 source column 1.
  ExpectPixels(canvas, [](int x, int y) { return GradientAt(x / 2, y / 2); });
  Canvas shrunk(2, 1);
  StretchDIBits(*shrunk, 0, 0, 2, 1, 0, 0, 2, 2, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY);
  // Two rows shrink to one, and the upper is expected to survive: (40, 0, 7), where the lower
  // would give (40, 40, 7).
  EXPECT_EQ(shrunk.At(1, 0), GradientAt(1, 0));
}

TEST(Pictures, ColoursBeyondTheTableAreBlack) {
  // The table has one entry, so index 200 points far past the end of info and must not be looked
  // up there.
  TestPicture p(2, 1, 8, 1);
  p.SetColour(0, 9, 9, 9);
  const uint8_t row[] = {0, 200};
  std::memcpy(p.RowShownAt(0), row, 2);
  Canvas canvas(2, 1);
  Draw(canvas, p, 0, 0);
  EXPECT_EQ(canvas.At(0, 0), MakePixel(9, 9, 9));
  EXPECT_EQ(canvas.At(1, 0), MakePixel(0, 0, 0));
}

TEST(Pictures, BadPicturesAreRefusedAndReported) {
  ReportCatcher reports;
  struct Case {
    const char* what;
    // Spoils one header field of an otherwise valid picture, so a refusal can be put down to that
    // field.
    std::function<void(BITMAPINFOHEADER&)> damage;
  } cases[] = {
      {"run-length compressed", [](BITMAPINFOHEADER& h) { h.biCompression = 1; }},
      {"two bits per pixel", [](BITMAPINFOHEADER& h) { h.biBitCount = 2; }},
      {"a short header", [](BITMAPINFOHEADER& h) { h.biSize = 12; }},
      {"no width", [](BITMAPINFOHEADER& h) { h.biWidth = 0; }},
      {"no height", [](BITMAPINFOHEADER& h) { h.biHeight = 0; }},
      {"an absurd width", [](BITMAPINFOHEADER& h) { h.biWidth = 0x40000000; }},
  };
  for (const Case& c : cases) {
    TestPicture p = Gradient(2, 2);
    BITMAPINFOHEADER header;
    // Copying the header out and back avoids treating the raw bytes as a header object.
    std::memcpy(&header, p.info.data(), sizeof header);
    c.damage(header);
    std::memcpy(p.info.data(), &header, sizeof header);
    Canvas canvas(4, 4);
    // The collected lines are shared and static, so they are emptied before each call for the
    // count of one to hold.
    reports.lines().clear();
    EXPECT_EQ(StretchDIBits(*canvas, 0, 0, 2, 2, 0, 0, 2, 2, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY), 0)
        << c.what;
    EXPECT_TRUE(IsRectEmpty(canvas.Changed())) << c.what;
    ASSERT_EQ(reports.lines().size(), 1u) << c.what;
    EXPECT_NE(reports.lines()[0].find("picture refused"), std::string::npos) << reports.lines()[0];
  }
  const TestPicture p = Gradient(2, 2);
  Canvas canvas(4, 4);
  // Null pixels, a null header, a zero destination width and a colour usage other than
  // DIB_RGB_COLORS each return 0. They share one canvas, so the final check covers all four.
  EXPECT_EQ(StretchDIBits(*canvas, 0, 0, 2, 2, 0, 0, 2, 2, nullptr, p.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(*canvas, 0, 0, 2, 2, 0, 0, 2, 2, p.bits.data(), nullptr, DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(*canvas, 0, 0, 0, 2, 0, 0, 2, 2, p.bits.data(), p.Info(), DIB_RGB_COLORS, SRCCOPY), 0);
  EXPECT_EQ(StretchDIBits(*canvas, 0, 0, 2, 2, 0, 0, 2, 2, p.bits.data(), p.Info(), 1, SRCCOPY), 0);
  EXPECT_TRUE(IsRectEmpty(canvas.Changed()));
}

}  // namespace
}  // namespace gdi_test
