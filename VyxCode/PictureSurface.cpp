/*
 * Keeps interface pictures as render surfaces and finds them by name. BitmapCache::Add turns an
 * Image into a PictureSurface through Load, the shared map owns it from then on, and Find hands
 * out plain pointers, which Clear leaves dangling. Drawing converts layout units to screen pixels
 * when asked and passes the surface to the blit helpers.
 */
#include "VyxCode/PictureSurface.h"

#include <map>
#include <memory>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/RenderSurfaces.h"
#include "core/components/EntryPoints.h"

void PictureSurface::Release() {
  if (surface_) surface_->Release();
  surface_ = nullptr;
  width_ = height_ = 0;
}

bool PictureSurface::Load(const Image& image) {
  // The old surface goes first, so a failed Load leaves no earlier picture behind.
  Release();
  const int32_t width = image.Width();
  // A height of -480 gives a surface 480 high.
  const int32_t height = image.Height() < 0 ? -image.Height() : image.Height();
  if (width > 0 && height > 0 && gfxMakeSurf) surface_ = gfxMakeSurf(width, height);
  if (!surface_) return false;
  HDC dc = nullptr;
  if (surface_->GetDC(&dc) != kSurfaceOk) return false;
  image.Draw(dc, 0, 0, platform::SRCCOPY);
  // The context must be given back before the surface can be blitted.
  surface_->ReleaseDC(dc);
  width_ = width;
  height_ = height;
  return true;
}

void PictureSurface::Draw(int32_t x, int32_t y, bool scaled, uint32_t flags) const {
  if (!surface_) return;
  if (scaled) {
    x = ScaleX(static_cast<float>(x));
    y = ScaleY(static_cast<float>(y));
  }
  BlitToScreen(surface_, x, y, flags);
}

void PictureSurface::DrawPart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height,
                              bool scaled, uint32_t flags) const {
  if (!surface_) return;
  if (scaled) {
    x = ScaleX(static_cast<float>(x));
    y = ScaleY(static_cast<float>(y));
  }
  BlitPartToScreen(surface_, x, y, left, top, width, height, flags);
}

namespace {

using Pictures = std::map<std::string, std::unique_ptr<PictureSurface>>;

// Never destroyed: pictures must not be released after the render is gone.
Pictures& ThePictures() {
  static auto* pictures = new Pictures;
  return *pictures;
}

}  // namespace

bool BitmapCache::Add(const char* name, const Image& image) {
  if (!name) return false;
  Pictures& pictures = ThePictures();
  // Checked before the picture is built, so a duplicate name costs no surface.
  if (pictures.count(name)) return false;
  // The constructor drops Load's result, so the surface pointer tells whether the render made one.
  auto picture = std::make_unique<PictureSurface>(image);
  if (!picture->Surface()) return false;
  pictures.emplace(name, std::move(picture));
  return true;
}

PictureSurface* BitmapCache::Find(const char* name) { return name ? Find(std::string(name)) : nullptr; }

PictureSurface* BitmapCache::Find(const std::string& name) {
  Pictures& pictures = ThePictures();
  const auto it = pictures.find(name);
  return it == pictures.end() ? nullptr : it->second.get();
}

void BitmapCache::Clear() { ThePictures().clear(); }
size_t BitmapCache::Count() { return ThePictures().size(); }
