// The render component's textures by name: a CPU copy of every image
// (indices or 16-bit texels, top row first) and, through a TextureUploader,
// its copy on the device. Names are compared without regard to ASCII case.
// Writes change the CPU copy and upload only the rectangle they changed.
// Unload drops the device copy and keeps the texture (its format stays
// known); Reload, or the next use, uploads it again; Kill forgets it. The
// store logs every refusal with the texture's name. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/components/CoreLinkTable.h"
#include "render/TextureFile.h"

namespace render {

// A texture: level 0 and, for a mip set, the smaller levels (each half the
// one before in both sides).
struct Texture {
  std::string name;
  std::vector<texfile::TextureImage> levels;
  uint32_t device = 0;  // the uploader's handle, 0 while not uploaded
  // Whether some texel of some level is the key colour (or may be, after a
  // write): a texture without one needs no key test, which would never
  // discard a pixel of it.
  bool keyed = false;
  int32_t Format() const { return levels.front().format; }
  int32_t Width() const { return levels.front().width; }
  int32_t Height() const { return levels.front().height; }
};

// The device side (OpenGL in the render component, nothing in the recording
// render).
class TextureUploader {
 public:
  virtual ~TextureUploader() = default;
  // Uploads every level; returns the device handle, 0 on failure.
  virtual uint32_t Upload(const Texture& texture) = 0;
  // Uploads the rectangle of level 0 (x, y, width, height, row 0 at the top).
  virtual void UploadRect(const Texture& texture, int32_t x, int32_t y, int32_t width, int32_t height) = 0;
  virtual void Release(uint32_t device) = 0;
};

// 0xAARRGGBB texels of a rectangle of one level, rows top first (alpha 0
// for the key colour).
void ConvertRect(const texfile::TextureImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                 std::vector<uint32_t>& out);
// Whether a texel of the rectangle of one level is the key colour.
bool HasKeyTexels(const texfile::TextureImage& image, int32_t x, int32_t y, int32_t width, int32_t height);

class TextureStore {
 public:
  TextureStore() = default;
  ~TextureStore();
  TextureStore(const TextureStore&) = delete;
  TextureStore& operator=(const TextureStore&) = delete;

  // Null: textures stay on the CPU. The uploader must outlive its use here;
  // SetUploader(nullptr) first releases every device copy.
  void SetUploader(TextureUploader* uploader);

  // 1 loaded (a texture of that name is replaced), 0 refused.
  int32_t Load(const void* image, uint32_t size, const char* name);
  int32_t LoadMipMap(const char* name, const void* full, uint32_t fullSize, const void* image128, uint32_t size128,
                     const void* image64, uint32_t size64);
  // The format code, 0 when there is no such texture.
  int32_t Format(const char* name) const;
  // The texture, uploaded when it is not; null when there is none.
  const Texture* Use(const char* name);
  const Texture* Find(const char* name) const;

  int32_t Write(const char* name, const uint8_t* image, Rect32 rect, int32_t rowLength);
  int32_t WriteRgb(const char* name, const uint16_t* image, int32_t width, int32_t height);

  void Kill(const char* name);
  void KillAll();
  void Unload(const char* name);
  void UnloadAll();
  int32_t Reload(const char* name);
  void ReloadAll();

  size_t Count() const { return textures_.size(); }

 private:
  Texture* Lookup(const char* name);
  const Texture* Lookup(const char* name) const;
  void Store(const char* name, std::vector<texfile::TextureImage> levels);
  void Drop(Texture& texture);
  bool Upload(Texture& texture);

  std::map<std::string, Texture> textures_;  // by lower-case name
  TextureUploader* uploader_ = nullptr;
};

// The lower-case form under which a name is kept.
std::string TextureKey(const char* name);

}  // namespace render
