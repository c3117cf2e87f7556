// The render component's surfaces: CPU pixel buffers (platform/surface.h)
// behind the RenderSurface interface of the link table. SurfaceSet owns the
// active surface, the overlay that the interface draws each frame into and
// that the component composites over its 3D frame; gfxMakeSurf's surfaces
// belong to their callers, who release them once (they stay usable after
// the set is gone). Every surface has the key colour as its source colour
// key. A blit whose source is the active surface reads the composited frame:
// the 3D frame from the FrameSource, the overlay over it. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "platform/surface.h"

namespace render {

// Gives the 3D frame under the overlay (opaque pixels, the active surface's
// size); false when there is none to give.
class FrameSource {
 public:
  virtual ~FrameSource() = default;
  virtual bool ReadFrame(platform::Surface& frame) = 0;
};

class SurfaceSet;
struct SurfaceShared;

// The overlay composited over a frame: out = overlay + (1 - overlay alpha) x
// frame per channel (the overlay holds opaque or premultiplied pixels); the
// result is opaque.
void ComposeOverlay(const platform::Surface& overlay, platform::Surface& frame);
// The same over count pixels of one row, the frame's row composed in place.
void ComposeOverlayRow(const uint32_t* overlay, uint32_t* frame, int32_t count);

class SurfaceSet {
 public:
  // The active surface starts at the given size, cleared.
  SurfaceSet(int32_t width, int32_t height);
  ~SurfaceSet();
  SurfaceSet(const SurfaceSet&) = delete;
  SurfaceSet& operator=(const SurfaceSet&) = delete;

  RenderSurface* Active();
  // A new surface of exactly that size, cleared; null for a side of 0 or less
  // or above kMaxMadeSurfaceSide.
  RenderSurface* Make(int32_t width, int32_t height);

  // A new size for the active surface (its contents are cleared); false while
  // its device context is out or for a size the surfaces refuse.
  bool Resize(int32_t width, int32_t height);
  void SetFrameSource(FrameSource* source);

  platform::Surface& Overlay();
  // Clears what was written since the last clear (the rest is 0 already).
  void ClearOverlay();
  // Whether anything was written into the overlay since it was last cleared,
  // and the bounds of what was (of a device context, what it drew).
  bool OverlayTouched() const;
  platform::RECT OverlayDirty() const;
  void ForgetDirty();  // after the overlay was uploaded
  // The bounds of what was written since the last clear (outside them the
  // overlay is 0), and of what may differ from the copy last uploaded (what
  // was written, and cleared, since); ForgetStale after an upload.
  platform::RECT OverlayContent() const;
  platform::RECT OverlayStale() const;
  // The stale part as a few rectangles within those bounds, apart where what
  // was written lies apart.
  const std::vector<platform::RECT>& OverlayStaleParts() const;
  void ForgetStale();

  // The composited frame into out (resized to the active surface's size).
  void Compose(std::unique_ptr<platform::Surface>& out);

  // The pixels of a surface of this component; null for anything else.
  static platform::Surface* PixelsOf(RenderSurface* surface);

 private:
  std::shared_ptr<SurfaceShared> shared_;
};

}  // namespace render
