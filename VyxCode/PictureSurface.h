// Interface pictures as surfaces of the render. A PictureSurface is an
// off-screen surface filled once from an Image (the drawing context converts
// the pixels), drawn whole or in part onto the active surface, opaque (blit
// flags 16 or 0) or with the render's colour key (17). The BitmapCache is
// the one program-wide table of these pictures by name: the loading screen
// fills it under the pictures' lower-case archive paths, and every control,
// cursor, background and marker finds its pictures there and only points to
// them.
//
// Names are compared byte by byte, exactly as the loader added them. The
// cache owns its pictures; they live until BitmapCache::Clear, which the
// shell calls once at shutdown, before the render goes (the cache itself is
// never destroyed, so nothing is released after the render is gone). The
// cache does not keep the Image it was given. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "VyxCode/Image.h"
#include "core/components/CoreLinkTable.h"

class PictureSurface {
 public:
  PictureSurface() = default;
  explicit PictureSurface(const Image& image) { Load(image); }
  virtual ~PictureSurface() { Release(); }
  PictureSurface(const PictureSurface&) = delete;
  PictureSurface& operator=(const PictureSurface&) = delete;

  // Releases the surface; the size becomes 0.
  void Release();
  // A surface of the image's size with the image drawn into it. False when
  // the render makes no surface, or when the surface gives no drawing
  // context (the surface is then kept, with size 0).
  bool Load(const Image& image);

  // At x, y in screen pixels, or in 800 by 600 layout units when scaled.
  void Draw(int32_t x, int32_t y, bool scaled, uint32_t flags) const;
  // The picture's rectangle left, top, width, height (its own pixels) at
  // x, y (layout units when scaled).
  void DrawPart(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height, bool scaled,
                uint32_t flags) const;

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  RenderSurface* Surface() const { return surface_; }

 private:
  RenderSurface* surface_ = nullptr;
  int32_t width_ = 0, height_ = 0;
};

class BitmapCache {
 public:
  // A new picture from the image under the name. False when the name is
  // there already (the stored picture stays) or the render made no surface
  // (nothing is stored).
  static bool Add(const char* name, const Image& image);
  static bool Add(const std::string& name, const Image& image) { return Add(name.c_str(), image); }
  // The picture stored under exactly that name, or null.
  static PictureSurface* Find(const char* name);
  static PictureSurface* Find(const std::string& name);
  // Deletes every picture (releasing its surface) and empties the table.
  static void Clear();
  static size_t Count();
};
