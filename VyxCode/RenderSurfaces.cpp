/*
 * Copies surfaces to and from the render's active surface and manages the lifetime of off-screen
 * ones. Both screen blits ask the source for its size, cut the rectangle to fit and go through
 * BltFastRetrying; Capture uses the same retry in the opposite direction. The active surface is
 * fetched anew for each operation, and when there is none the operation does nothing.
 */
#include "VyxCode/RenderSurfaces.h"

#include <algorithm>

#include "VyxCode/GdiHelpers.h"
#include "core/components/EntryPoints.h"
#include "core/shell/ShellValues.h"

namespace {

RenderSurface* ActiveSurface() { return gfxGetActiveSurf ? gfxGetActiveSurf() : nullptr; }

bool SurfaceSize(RenderSurface* surface, int32_t& width, int32_t& height) {
  SurfaceDesc desc{};
  // The description's own size must be filled in before the call, as the surface interface
  // requires.
  desc.dwSize = sizeof desc;
  desc.dwFlags = kSurfaceDescHeight | kSurfaceDescWidth;
  if (surface->GetSurfaceDesc(&desc) != kSurfaceOk) return false;
  // Capped so that the cast cannot turn a huge size negative.
  width = static_cast<int32_t>(std::min<uint32_t>(desc.dwWidth, INT32_MAX));
  height = static_cast<int32_t>(std::min<uint32_t>(desc.dwHeight, INT32_MAX));
  return true;
}

int32_t ScreenPixelsWide() { return static_cast<int32_t>(ScreenWidth); }
int32_t ScreenPixelsHigh() { return static_cast<int32_t>(ScreenHeight); }

}  // namespace

int32_t BltFastRetrying(RenderSurface* destination, int32_t x, int32_t y, RenderSurface* source, const Rect32& rect,
                        uint32_t flags) {
  // Starts as still drawing so the first try runs; any other result ends the loop.
  int32_t result = kSurfaceStillDrawing;
  for (int tries = 0; tries < kMaxBlitRetries && result == kSurfaceStillDrawing; ++tries)
    result = destination->BltFast(x, y, source, &rect, flags);
  return result;
}

void BlitToScreen(RenderSurface* surface, int32_t x, int32_t y, uint32_t flags) {
  RenderSurface* screen = ActiveSurface();
  int32_t width = 0, height = 0;
  if (!surface || !screen || !SurfaceSize(surface, width, height)) return;
  // On a screen 800 wide, a 200 wide surface at x 700 keeps its left 100 columns.
  const int64_t right = std::min<int64_t>(width, int64_t{ScreenPixelsWide()} - x);
  const int64_t bottom = std::min<int64_t>(height, int64_t{ScreenPixelsHigh()} - y);
  if (right <= 0 || bottom <= 0) return;
  BltFastRetrying(screen, x, y, surface, Rect32{0, 0, static_cast<int32_t>(right), static_cast<int32_t>(bottom)},
                  flags);
}

void BlitPartToScreen(RenderSurface* surface, int32_t x, int32_t y, int32_t left, int32_t top, int32_t width,
                      int32_t height, uint32_t flags) {
  RenderSurface* screen = ActiveSurface();
  int32_t surfaceWidth = 0, surfaceHeight = 0;
  if (!surface || !screen || !SurfaceSize(surface, surfaceWidth, surfaceHeight)) return;
  x = std::clamp(x, 0, ScreenPixelsWide());
  y = std::clamp(y, 0, ScreenPixelsHigh());
  const int32_t l = std::clamp(left, 0, surfaceWidth);
  const int32_t t = std::clamp(top, 0, surfaceHeight);
  // The width counts from the clamped left edge: left 80 and width 50 on a surface 100 wide give
  // columns 80 to 99, and a negative width gives an empty cut.
  const auto r = static_cast<int32_t>(std::clamp<int64_t>(int64_t{l} + width, 0, surfaceWidth));
  const auto b = static_cast<int32_t>(std::clamp<int64_t>(int64_t{t} + height, 0, surfaceHeight));
  if (r <= l || b <= t) return;
  BltFastRetrying(screen, x, y, surface, Rect32{l, t, r, b}, flags);
}

ActiveSurfaceDC::ActiveSurfaceDC() : surface_(ActiveSurface()) {
  if (!surface_) return;
  HDC dc = nullptr;
  int32_t result = surface_->GetDC(&dc);
  if (result == kSurfaceLost && surface_->Restore() == kSurfaceOk) result = surface_->GetDC(&dc);
  // The member dc_ stays null after any failure, and the destructor then gives nothing back.
  if (result == kSurfaceOk) dc_ = dc;
}

ActiveSurfaceDC::~ActiveSurfaceDC() {
  if (dc_) surface_->ReleaseDC(dc_);
}

RenderSurfaceHolder::~RenderSurfaceHolder() {
  if (surface_) surface_->Release();
}

bool RenderSurfaceHolder::Create(int32_t width, int32_t height, bool scaled) {
  if (scaled) {
    width = ScaleX(static_cast<float>(width));
    height = ScaleY(static_cast<float>(height));
  }
  // The old surface is released before the new one is made, so a failed Create leaves the holder
  // without one.
  if (surface_) surface_->Release();
  surface_ = nullptr;
  width_ = width;
  height_ = height;
  if (gfxMakeSurf) surface_ = gfxMakeSurf(width, height);
  return surface_ != nullptr;
}

void ScreenSurface::Clear() {
  if (enabled_) BlitToScreen(surface_, 0, 0, kBltFastWait);
}

bool ScreenSurface::Capture() {
  RenderSurface* screen = ActiveSurface();
  if (!surface_ || !screen) return false;
  return BltFastRetrying(surface_, 0, 0, screen, Rect32{0, 0, ScreenPixelsWide(), ScreenPixelsHigh()},
                         kBltFastWait) == kSurfaceOk;
}
