/*
 * Exercises the pixel surface at the level of raw 32-bit values: creation limits, memory layout,
 * clipped fills, blits and the colour key. Each test makes its own surfaces, so none depends on
 * another. The blit tests fill a source with position-coded pixels and then compare the
 * destination pixel by pixel, which catches a shifted copy as well as a missing one. They lean on
 * a new surface being all zero and on PixelAt answering 0 outside the surface, both of which are
 * checked here too.
 */
#include "platform/surface.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "tests/platform/gdi/gdi_fixture.h"

namespace gdi_test {
namespace {

TEST(Surface, IsMadeOnlyInItsSizeRange) {
  struct Case {
    int width, height;
    bool made;
  } cases[] = {
      {1, 1, true},
      {800, 600, true},
      {kMaxSurfaceSide, 1, true},
      {0, 5, false},
      {5, 0, false},
      {-1, 5, false},
      {kMaxSurfaceSide + 1, 1, false},
      {kMaxSurfaceSide, kMaxSurfaceSide, false},  // more pixels than allowed
  };
  for (const Case& c : cases) {
    auto surface = Surface::Create(c.width, c.height);
    EXPECT_EQ(surface != nullptr, c.made) << c.width << " x " << c.height;
    // A refused size yields null, so there is nothing further to measure.
    if (!surface) continue;
    EXPECT_EQ(surface->Width(), c.width);
    EXPECT_EQ(surface->Height(), c.height);
    EXPECT_EQ(surface->Pitch(), c.width * 4);
    EXPECT_EQ(surface->PixelAt(c.width - 1, c.height - 1), 0u) << "a new surface is transparent black";
  }
}

TEST(Surface, RowsArePitchBytesApart) {
  auto surface = Surface::Create(7, 3);
  surface->Row(2)[5] = 0x12345678;
  const auto* bytes = reinterpret_cast<const uint8_t*>(surface->Pixels());
  uint32_t pixel;
  // With 7 pixels to a row the pitch is 28 bytes, so pixel (5, 2) starts at byte 2 * 28 + 5 * 4 =
  // 76. Copying the bytes out avoids reading a pixel through a byte pointer cast.
  std::memcpy(&pixel, bytes + 2 * surface->Pitch() + 5 * 4, 4);
  EXPECT_EQ(pixel, 0x12345678u);
  EXPECT_EQ(surface->PixelAt(5, 2), 0x12345678u);
  // Reads beside the row give 0 instead of the neighbouring row's memory; x = 7 is the first
  // column past the end.
  EXPECT_EQ(surface->PixelAt(-1, 0), 0u);
  EXPECT_EQ(surface->PixelAt(7, 0), 0u);
}

TEST(Surface, FillRectStaysOnTheSurface) {
  auto surface = Surface::Create(6, 4);
  // Clipping leaves columns 0 to 1 and rows 2 to 3, four pixels in all, since right and bottom are
  // exclusive.
  surface->FillRect(RECT{-3, 2, 2, 10}, 7);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 6; ++x) EXPECT_EQ(surface->PixelAt(x, y), (x < 2 && y >= 2) ? 7u : 0u) << x << "," << y;
}

// A source whose every pixel tells where it came from.
std::unique_ptr<Surface> NumberedSource(int width, int height) {
  auto source = Surface::Create(width, height);
  // Pixel (3, 2) holds alpha plus 1203. The numbers stay distinct while the width is at most 100,
  // and none is 0, so a copied pixel can't be mistaken for an untouched one.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) source->Row(y)[x] = kPixelAlpha | (1000 + y * 100 + x);
  return source;
}

TEST(Surface, BlitsAreClippedOnEveryEdge) {
  struct Case {
    const char* what;
    int x, y, sourceWidth, sourceHeight;
    RECT sourceRect, written;
  } cases[] = {
      {"inside", 2, 1, 4, 3, {0, 0, 4, 3}, {2, 1, 6, 4}},
      {"past the left edge", -2, 1, 4, 3, {0, 0, 4, 3}, {0, 1, 2, 4}},
      {"past the top edge", 2, -2, 4, 3, {0, 0, 4, 3}, {2, 0, 6, 1}},
      {"past the right edge", 8, 1, 4, 3, {0, 0, 4, 3}, {8, 1, 10, 4}},
      {"past the bottom edge", 2, 6, 4, 3, {0, 0, 4, 3}, {2, 6, 6, 8}},
      {"over all four edges", -1, -1, 12, 10, {0, 0, 12, 10}, {0, 0, 10, 8}},
      {"part of the source", 3, 3, 4, 3, {1, 1, 3, 3}, {3, 3, 5, 5}},
      {"source rectangle past the source's left and top", 3, 3, 4, 3, {-2, -1, 2, 2}, {5, 4, 7, 6}},
      {"source rectangle past the source's right and bottom", 0, 0, 4, 3, {2, 1, 9, 9}, {0, 0, 2, 2}},
      {"source rectangle outside the source", 0, 0, 4, 3, {5, 0, 9, 3}, {}},
      {"entirely left of the surface", -4, 0, 4, 3, {0, 0, 4, 3}, {}},
      {"entirely below the surface", 0, 8, 4, 3, {0, 0, 4, 3}, {}},
      {"far outside", INT_MIN, INT_MAX, 4, 3, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto dest = Surface::Create(10, 8);
    auto source = NumberedSource(c.sourceWidth, c.sourceHeight);
    // Blit returns the destination rectangle it really wrote, after clipping against both
    // surfaces.
    const RECT written = dest->Blit(c.x, c.y, *source, c.sourceRect, false);
    EXPECT_TRUE(SameRect(written, c.written)) << Describe(written);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 10; ++x) {
        // For the source rectangle starting at (-2, -1) and drawn at (3, 3), destination (5, 4)
        // must hold source (0, 0): clipping moves the start and doesn't slide the picture. An
        // empty rectangle contains no point, so the INT_MIN case never reaches the subtraction,
        // which would overflow.
        const bool inside = PtInRect(c.written, POINT{x, y});
        // Every pixel that arrives sits where the whole rectangle would put it.
        const uint32_t expected =
            inside ? source->PixelAt(x - c.x + c.sourceRect.left, y - c.y + c.sourceRect.top) : 0u;
        ASSERT_EQ(dest->PixelAt(x, y), expected) << x << "," << y;
      }
  }
}

TEST(Surface, ColourKeySkipsKeyedSourcePixelsWhenAskedFor) {
  auto source = Surface::Create(3, 1);
  source->Row(0)[0] = MakePixel(255, 0, 255);
  source->Row(0)[1] = 0x00FF00FF;  // the key colour with alpha 0: alpha is not compared
  source->Row(0)[2] = MakePixel(1, 2, 3);
  source->SetColorKey(MakePixel(255, 0, 255));
  EXPECT_EQ(source->ColorKey(), 0x00FF00FFu);

  auto keyed = Surface::Create(3, 1);
  // A non-zero fill lets a skipped pixel show as 7, distinct from a copied one.
  keyed->Fill(7);
  keyed->Blit(0, 0, *source, RECT{0, 0, 3, 1}, true);
  EXPECT_EQ(keyed->PixelAt(0, 0), 7u);
  EXPECT_EQ(keyed->PixelAt(1, 0), 7u);
  EXPECT_EQ(keyed->PixelAt(2, 0), MakePixel(1, 2, 3));

  auto plain = Surface::Create(3, 1);
  plain->Blit(0, 0, *source, RECT{0, 0, 3, 1}, false);
  EXPECT_EQ(plain->PixelAt(0, 0), MakePixel(255, 0, 255)) << "without the flag the key colour is copied";

  source->ClearColorKey();
  auto unkeyed = Surface::Create(3, 1);
  unkeyed->Blit(0, 0, *source, RECT{0, 0, 3, 1}, true);
  EXPECT_EQ(unkeyed->PixelAt(1, 0), 0x00FF00FFu) << "a surface without a key copies everything";
}

TEST(Surface, OverlappingBlitWithinOneSurfaceReadsTheOriginal) {
  auto surface = NumberedSource(6, 2);
  // The surface is changed by its own blit, so the expected values come from a second, identical
  // copy.
  const auto original = NumberedSource(6, 2);
  // Source and destination overlap, shifted one pixel right. A plain left-to-right copy would read
  // pixels it had just written and smear 1000, the first pixel's number, along the whole top row.
  surface->Blit(1, 0, *surface, RECT{0, 0, 5, 2}, false);
  for (int y = 0; y < 2; ++y) {
    EXPECT_EQ(surface->PixelAt(0, y), original->PixelAt(0, y));
    for (int x = 1; x < 6; ++x) EXPECT_EQ(surface->PixelAt(x, y), original->PixelAt(x - 1, y)) << x << "," << y;
  }
}

}  // namespace
}  // namespace gdi_test
