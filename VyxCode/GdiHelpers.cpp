/*
 * Turns layout units and tenths of points into pixels, and wraps the drawing objects built from
 * them. The font code changes the caller's context only between SaveDC and RestoreDC. MemoryDC
 * pairs Create with Release, which also cleans up after a Create that failed halfway. ScaleX and
 * ScaleY both round through RoundToInt, so all scaled positions share one rounding rule.
 */
#include "VyxCode/GdiHelpers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "core/shell/ShellValues.h"

using namespace platform;

int32_t WrapCounter::Step() {
  // The ends are found by equality, so current must already lie within minimum to maximum. With 0
  // to 4, ascending from 4 gives 0 and descending from 0 gives 4.
  if (ascending)
    current = current == maximum ? minimum : current + 1;
  else
    current = current == minimum ? maximum : current - 1;
  return current;
}

namespace {

constexpr double kPointsPerInch = 72.0;
constexpr double kMillimetresPerInch = 25.4;

// The context's resolution in pixels per inch, horizontally and vertically.
void Resolution(HDC dc, bool logical, double& x, double& y) {
  if (logical) {
    x = GetDeviceCaps(dc, LOGPIXELSX);
    y = GetDeviceCaps(dc, LOGPIXELSY);
    return;
  }
  const int width = GetDeviceCaps(dc, HORZSIZE), height = GetDeviceCaps(dc, VERTSIZE);
  // Pixels divided by millimetres, times 25.4: 1920 pixels over 508 mm give 96 per inch. A device
  // that reports no size gives 0 instead of a division by zero.
  x = width ? kMillimetresPerInch * GetDeviceCaps(dc, HORZRES) / width : 0;
  y = height ? kMillimetresPerInch * GetDeviceCaps(dc, VERTRES) / height : 0;
}

}  // namespace

HFONT CreateDeciPointFont(HDC dc, const char* face, int32_t height, int32_t width, uint32_t attributes,
                          bool logicalResolution) {
  const int saved = SaveDC(dc);
  if (!saved) return nullptr;
  // World transforms can be changed only in advanced graphics mode. Identity and zero origins keep
  // the caller's own transform and offsets out of the DPtoLP conversion below.
  SetGraphicsMode(dc, GM_ADVANCED);
  XFORM identity{1, 0, 0, 1, 0, 0};
  ModifyWorldTransform(dc, &identity, MWT_IDENTITY);
  SetViewportOrgEx(dc, 0, 0, nullptr);
  SetWindowOrgEx(dc, 0, 0, nullptr);

  double resolutionX = 0, resolutionY = 0;
  Resolution(dc, logicalResolution, resolutionX, resolutionY);
  POINT size{static_cast<LONG>(width * resolutionX / kPointsPerInch),
             static_cast<LONG>(height * resolutionY / kPointsPerInch)};
  DPtoLP(dc, &size, 1);

  LOGFONT logical{};
  // The size is still in tenths, so it is divided by 10 and rounded: 100 at 96 pixels per inch
  // gives 133, then 13. The minus sign asks for character height without internal leading, not
  // cell height.
  logical.lfHeight = -static_cast<LONG>(std::abs(size.y) / 10.0 + 0.5);
  logical.lfWeight = (attributes & kFontBold) ? FW_BOLD : 0;
  logical.lfItalic = (attributes & kFontItalic) ? 1 : 0;
  logical.lfUnderline = (attributes & kFontUnderline) ? 1 : 0;
  logical.lfStrikeOut = (attributes & kFontStrikeOut) ? 1 : 0;
  if (face) std::strncpy(logical.lfFaceName, face, kFaceNameSize - 1);
  HFONT font = CreateFontIndirect(&logical);

  // A width asked for scales the face's average character width by the
  // proportion of the two sizes.
  if (font && width != 0 && size.y != 0) {
    HFONT previous = SelectObject(dc, font);
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    // The font must be out of the context before it can be deleted and made again with a width.
    SelectObject(dc, previous);
    DeleteObject(font);
    logical.lfWidth = static_cast<LONG>(metrics.tmAveCharWidth * static_cast<double>(std::abs(size.x)) /
                                            std::abs(size.y) +
                                        0.5);
    font = CreateFontIndirect(&logical);
  }
  RestoreDC(dc, saved);
  return font;
}

bool MemoryDC::Create(HDC dc, int32_t width, int32_t height) {
  Release();
  context_ = CreateCompatibleDC(dc);
  // The bitmap is made from dc because a new memory context holds a monochrome bitmap, and one
  // compatible with that would be monochrome too.
  bitmap_ = context_ ? CreateCompatibleBitmap(dc ? dc : context_, width, height) : nullptr;
  if (!bitmap_) {
    Release();
    return false;
  }
  previous_ = SelectObject(context_, bitmap_);
  SelectObject(context_, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  // Rectangle draws its outline with the pen, so a white brush alone would leave a dark border.
  SelectObject(context_, static_cast<HPEN>(GetStockObject(WHITE_PEN)));
  Rectangle(context_, 0, 0, width, height);
  return true;
}

void MemoryDC::Release() {
  // A bitmap cannot be deleted while it is selected, so the previous one goes back first.
  if (context_ && previous_) SelectObject(context_, previous_);
  if (bitmap_) DeleteObject(bitmap_);
  if (context_) DeleteDC(context_);
  context_ = nullptr;
  bitmap_ = nullptr;
  previous_ = nullptr;
}

bool MemoryDC::Blit(HDC target, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                    int32_t sourceY) const {
  return context_ && BitBlt(target, x, y, width, height, context_, sourceX, sourceY, SRCCOPY);
}

int32_t RoundToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return INT32_MAX;
  if (value <= -2147483648.0f) return INT32_MIN;
  const int32_t truncated = static_cast<int32_t>(value);
  // 2.5 leaves 0.5 and gives 3; -2.5 leaves -0.5 and stays at -2.
  return value - static_cast<float>(truncated) >= 0.5f ? truncated + 1 : truncated;
}

int32_t ScaleX(float value) { return RoundToInt(value * ScreenWidth / kLayoutWidth); }
int32_t ScaleY(float value) { return RoundToInt(value * ScreenHeight / kLayoutHeight); }
