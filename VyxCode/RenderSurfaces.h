// The interface's way to the screen: the blits of surfaces onto the render's
// active surface, clipped at the right and bottom edges of the screen; the
// holder of one off-screen surface of the render (RenderSurfaceHolder: the
// name RenderSurface is the render's surface interface itself); the
// ScreenSurface, a snapshot of the screen that menus over the running game
// draw as their background; and ActiveSurfaceDC, the drawing context of the
// active surface for the length of one drawing.
//
// Every blit repeats BltFast while the render reports it is still drawing
// (at most kMaxBlitRetries times) and drops the blit on a lost surface or
// any other error: the next frame draws again. Nothing here reports. The
// holders own their surfaces and release them once; the active surface is
// never released. Positions are screen pixels. Main thread only.
#pragma once

#include <cstdint>

#include "core/components/CoreLinkTable.h"
#include "platform/gdi.h"

inline constexpr int kMaxBlitRetries = 10000;

// BltFast repeated while still drawing; its last result.
int32_t BltFastRetrying(RenderSurface* destination, int32_t x, int32_t y, RenderSurface* source, const Rect32& rect,
                        uint32_t flags);

// The whole surface at x, y of the active surface, cut to what lies left of
// and above the screen's right and bottom edges; a surface placed at or past
// one of them draws nothing.
void BlitToScreen(RenderSurface* surface, int32_t x, int32_t y, uint32_t flags);
// The rectangle left, top, width, height of the surface at x, y (both first
// held inside the screen), the rectangle cut to the surface.
void BlitPartToScreen(RenderSurface* surface, int32_t x, int32_t y, int32_t left, int32_t top, int32_t width,
                      int32_t height, uint32_t flags);

// The drawing context of the active surface while the object lives; a lost
// surface is restored and asked once more. Usable when it converts to true.
class ActiveSurfaceDC {
 public:
  ActiveSurfaceDC();
  ~ActiveSurfaceDC();
  ActiveSurfaceDC(const ActiveSurfaceDC&) = delete;
  ActiveSurfaceDC& operator=(const ActiveSurfaceDC&) = delete;

  explicit operator bool() const { return dc_ != nullptr; }
  HDC Get() const { return dc_; }

 private:
  RenderSurface* surface_ = nullptr;
  HDC dc_ = nullptr;
};

// One off-screen surface of the render and the size asked for it.
class RenderSurfaceHolder {
 public:
  RenderSurfaceHolder() = default;
  virtual ~RenderSurfaceHolder();
  RenderSurfaceHolder(const RenderSurfaceHolder&) = delete;
  RenderSurfaceHolder& operator=(const RenderSurfaceHolder&) = delete;

  // A new surface of that size (scaled: in 800 by 600 layout units), in
  // place of the one held; false when the render gives none.
  bool Create(int32_t width, int32_t height, bool scaled);

  RenderSurface* Surface() const { return surface_; }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }

 protected:
  int32_t width_ = 0, height_ = 0;
  RenderSurface* surface_ = nullptr;
};

// The snapshot of the screen: Capture copies the composited screen into it,
// and while enabled Clear covers the screen with it.
class ScreenSurface : public RenderSurfaceHolder {
 public:
  ScreenSurface() = default;
  ~ScreenSurface() override = default;

  void SetEnabled(int32_t flag) { enabled_ = flag; }
  int32_t Enabled() const { return enabled_; }
  // When enabled, the snapshot at 0, 0, opaque.
  void Clear();
  // False without a surface or when the copy fails.
  bool Capture();

 private:
  int32_t enabled_ = 0;
};
