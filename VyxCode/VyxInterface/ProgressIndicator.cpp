/*
 * Paints the loading display with GDI on the render's active surface. DrawFrame and DrawText each
 * borrow a device context from that surface, paint the background through DrawBackground and give
 * the context back before flipping. The picture's position is worked out at the first background
 * drawing, while the font and the bar strip wait for the first DrawText, because making them takes
 * a context.
 */
#include "VyxCode/VyxInterface/ProgressIndicator.h"

#include <cstring>

#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"

using namespace platform;

namespace {

constexpr int kMaxDcTries = 10000;

int32_t ScreenPixelsWide() { return static_cast<int32_t>(ScreenWidth); }
int32_t ScreenPixelsHigh() { return static_cast<int32_t>(ScreenHeight); }

// The centred coordinate of a size on a screen side, 0 when it does not fit.
int32_t Centred(float side, int32_t size) {
  // On a side of 800 a size of 640 gives 80; a size of 1024 gives -112, which becomes 0 so the
  // left or top edge stays on screen.
  const auto at = static_cast<int32_t>((side - static_cast<float>(size)) / 2);
  return at < 0 ? 0 : at;
}

}  // namespace

ProgressIndicator::ProgressIndicator(const char* picture, const char* barPicture) {
  Reset();
  picture_.ReadResource(picture);
  if (barPicture) barPicture_ = barPicture;
}

ProgressIndicator::~ProgressIndicator() { DeleteFont(); }

void ProgressIndicator::Reset() {
  fontPending_ = true;
  layoutPending_ = true;
  font_ = nullptr;
}

void ProgressIndicator::DeleteFont() {
  if (font_) DeleteObject(font_);
  font_ = nullptr;
}

void ProgressIndicator::Layout() {
  const int32_t width = picture_.Loaded() ? picture_.Width() : 0;
  const int32_t height = picture_.Loaded() ? picture_.Height() : 0;
  pictureX_ = Centred(ScreenWidth, width);
  pictureY_ = Centred(ScreenHeight, height);
  layoutPending_ = false;
}

void ProgressIndicator::DrawBackground(HDC dc) {
  if (layoutPending_) Layout();
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Rectangle outlines with the pen and leaves out its right and bottom edge, so the pen must be
  // black too and the full screen size reaches the last pixel.
  Rectangle(dc, 0, 0, ScreenPixelsWide(), ScreenPixelsHigh());
  picture_.Draw(dc, pictureX_, pictureY_, SRCCOPY);
}

void ProgressIndicator::DrawFrame(bool flip) {
  if (layoutPending_) Layout();
  RenderSurface* surface = gfxGetActiveSurf ? gfxGetActiveSurf() : nullptr;
  HDC dc = nullptr;
  if (!surface || surface->GetDC(&dc) != kSurfaceOk) return;
  DrawBackground(dc);
  surface->ReleaseDC(dc);
  if (flip) gfxFlip();
}

void ProgressIndicator::PrepareBar(HDC dc) {
  BitmapFile bar;
  stripWidth_ = ScreenPixelsWide() - 2;
  if (!bar.ReadResource(barPicture_.c_str()) || bar.Width() <= 0) {
    // A new memory context starts white: the plain bar.
    strip_.Create(dc, stripWidth_, kPlainBarHeight);
    barHeight_ = kPlainBarHeight;
    return;
  }
  barHeight_ = bar.Height();
  if (!strip_.Create(dc, stripWidth_, barHeight_)) return;
  // A strip of 798 with tiles 100 wide gives 8.98, so 8 tiles cover 800 pixels; the added 1 makes
  // up for the fraction cut off.
  const int32_t tiles = static_cast<int32_t>(static_cast<float>(stripWidth_) / bar.Width() + 1);
  for (int32_t k = 0; k < tiles; ++k) bar.Draw(strip_.Context(), k * bar.Width(), 0, SRCCOPY);
}

void ProgressIndicator::DrawText(const char* text, int32_t progress) {
  RenderSurface* surface = gfxGetActiveSurf ? gfxGetActiveSurf() : nullptr;
  if (!surface) return;
  HDC dc = nullptr;
  int32_t result = kSurfaceStillDrawing;
  // Starting from "still drawing" guarantees a first try; if the surface stays busy for all tries,
  // the call returns without drawing.
  for (int tries = 0; tries < kMaxDcTries && result == kSurfaceStillDrawing; ++tries) result = surface->GetDC(&dc);
  if (result == kSurfaceLost) {
    // The next call draws again.
    surface->Restore();
    return;
  }
  if (result != kSurfaceOk) return;
  // Done once even if the font cannot be made; the stock fixed font then stands in on every later
  // call.
  if (fontPending_) {
    font_ = CreateDeciPointFont(dc, kProgressFontFace, kProgressFontDeciPoints, 0, 0, true);
    PrepareBar(dc);
    fontPending_ = false;
  }
  DrawBackground(dc);
  SelectObject(dc, font_ ? HGDIOBJ{font_} : GetStockObject(SYSTEM_FIXED_FONT));
  if (!text) text = "";
  const int length = static_cast<int>(std::strlen(text));
  SIZE extent{};
  GetTextExtentPoint32(dc, text, length, &extent);
  const auto textX = Centred(ScreenWidth, static_cast<int32_t>(extent.cx));
  const auto textY = static_cast<int32_t>(ScreenHeight - static_cast<float>(extent.cy) - kProgressTextAboveBottom);
  // Centres the bar on the text line: with text 16 high at 554 and a bar 20 high, the bar starts
  // at 552.
  const int32_t barY = textY + (static_cast<int32_t>(extent.cy) - barHeight_) / 2;
  SelectObject(dc, GetStockObject(WHITE_PEN));
  SetTextColor(dc, kProgressTextColor);
  SetBkMode(dc, TRANSPARENT);
  // On a screen 800 wide, progress 5000 gives 399 pixels; progress 0 gives -1, and no bar is
  // drawn.
  const auto barWidth = static_cast<int32_t>(double{ScreenWidth} / kProgressFull * progress - 1);
  if (barWidth >= 1) strip_.Blit(dc, 1, barY, barWidth, barHeight_, 0, 0);
  TextOut(dc, textX, textY, text, length);
  // GDI does not delete a font still selected into a context, so font_ is swapped out before the
  // release.
  SelectObject(dc, GetStockObject(SYSTEM_FIXED_FONT));
  surface->ReleaseDC(dc);
  gfxFlip();
}
