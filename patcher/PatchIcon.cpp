/*
 * Paints the icon onto a fresh surface from back to front: a later shape covers what lies under
 * it, so the order of the calls is the picture's depth. Circle and Box only work out corner
 * points; Shape turns them into filled, outlined pixels in the drawing context.
 */
#include "patcher/PatchIcon.h"

#include <cmath>
#include <vector>

namespace patcher {
namespace {

using platform::COLORREF;
using platform::POINT;

// Colours are taken from the palette by index, which keeps every drawn pixel within it.
constexpr COLORREF kBlack = kIconPalette[0];
constexpr COLORREF kNavy = kIconPalette[4];
constexpr COLORREF kSilver = kIconPalette[7];
constexpr COLORREF kGrey = kIconPalette[8];
constexpr COLORREF kOlive = kIconPalette[3];
constexpr COLORREF kYellow = kIconPalette[11];
constexpr COLORREF kBlue = kIconPalette[12];
constexpr COLORREF kWhite = kIconPalette[15];
constexpr int kCircleCorners = 48;

// Fills the polygon with one colour and outlines it with another.
void Shape(HDC dc, const std::vector<POINT>& points, COLORREF fill, COLORREF outline) {
  platform::HBRUSH brush = platform::CreateSolidBrush(fill);
  platform::HPEN pen = platform::CreatePen(platform::PS_SOLID, 1, outline);
  // The context's former brush and pen are kept and selected back below, because a GDI object must
  // not be deleted while a context still has it selected.
  platform::HBRUSH oldBrush = platform::SelectObject(dc, brush);
  platform::HPEN oldPen = platform::SelectObject(dc, pen);
  platform::Polygon(dc, points.data(), static_cast<int>(points.size()));
  platform::SelectObject(dc, oldPen);
  platform::SelectObject(dc, oldBrush);
  platform::DeleteObject(pen);
  platform::DeleteObject(brush);
}

std::vector<POINT> Circle(int cx, int cy, int radius) {
  std::vector<POINT> points;
  for (int i = 0; i < kCircleCorners; ++i) {
    const double angle = 2 * 3.14159265358979323846 * i / kCircleCorners;
    // Rounding to the nearest pixel keeps the polygon symmetric: with centre 32 and radius 31,
    // corner 6 lies at 45 degrees, 31 * 0.7071 = 21.9, so it becomes (54, 54).
    points.push_back({cx + static_cast<int32_t>(std::lround(radius * std::cos(angle))),
                      cy + static_cast<int32_t>(std::lround(radius * std::sin(angle)))});
  }
  return points;
}

std::vector<POINT> Box(int left, int top, int right, int bottom) {
  return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

}  // namespace

std::unique_ptr<platform::Surface> DrawPatchIcon() {
  auto icon = platform::Surface::Create(kIconSize, kIconSize);
  platform::DeviceContext dc(*icon);
  // The medallion: a gold rim around a blue field with a lighter inner ring.
  Shape(&dc, Circle(32, 32, 31), kYellow, kOlive);
  Shape(&dc, Circle(32, 32, 27), kNavy, kBlack);
  Shape(&dc, Circle(32, 32, 22), kBlue, kNavy);
  // The chest the patch goes into.
  Shape(&dc, Box(16, 38, 48, 52), kSilver, kBlack);
  Shape(&dc, Box(16, 38, 48, 42), kGrey, kBlack);
  Shape(&dc, Box(29, 44, 35, 49), kYellow, kBlack);
  // The arrow going down into it.
  Shape(&dc, {{27, 8}, {37, 8}, {37, 24}, {44, 24}, {32, 37}, {20, 24}, {27, 24}}, kYellow, kBlack);
  Shape(&dc, Box(30, 11, 32, 23), kWhite, kWhite);
  return icon;
}

}  // namespace patcher
