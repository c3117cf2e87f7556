/*
 * Keeps textures in a map under their lower-case names, each with its CPU levels and a device
 * handle that is 0 while nothing is uploaded. Load and LoadMipMap read and check all their images
 * before Store replaces an entry, so a refused load leaves the earlier texture in place. Write and
 * WriteRgb change level 0 on the CPU, then pass the same rectangle to the uploader if a device
 * copy exists. Device handles are made only in Upload and given back only in Drop, which the other
 * methods go through.
 */
#include "render/TextureStore.h"

#include <algorithm>
#include <cctype>

#include "render/RenderLog.h"

namespace render {

namespace {

// For the log lines: a null pointer must not reach a %s.
const char* Shown(const char* name) { return name ? name : "(null)"; }

bool ReadLevel(const char* caller, const char* name, const void* data, uint32_t size, texfile::TextureImage& image) {
  std::string error;
  if (texfile::ReadTextureFile(data, size, image, error)) return true;
  Log("%s: texture \"%s\" refused: %s\n", caller, Shown(name), error.c_str());
  return false;
}

}  // namespace

// The cast to unsigned char is needed because tolower is undefined for negative values other than
// EOF, which a plain char above 127 can be. A null name gives an empty key, which Lookup never
// searches for.
std::string TextureKey(const char* name) {
  std::string key = name ? name : "";
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

// The rectangle must lie inside the image, since nothing is clipped here. The output is packed:
// its rows are width texels apart, whatever the image's own width.
void ConvertRect(const texfile::TextureImage& image, int32_t x, int32_t y, int32_t width, int32_t height,
                 std::vector<uint32_t>& out) {
  out.resize(static_cast<size_t>(width) * height);
  if (image.format == kTexturePalette) {
    // The 256 entries are converted once, so each texel costs one table lookup.
    uint32_t palette[texfile::kPaletteEntries];
    for (size_t i = 0; i < texfile::kPaletteEntries; ++i)
      palette[i] = texfile::KeyedArgb(texfile::PaletteColor(image, static_cast<uint8_t>(i)));
    for (int32_t row = 0; row < height; ++row) {
      const uint8_t* in = &image.indices[static_cast<size_t>(y + row) * image.width + x];
      uint32_t* to = &out[static_cast<size_t>(row) * width];
      for (int32_t i = 0; i < width; ++i) to[i] = palette[in[i]];
    }
    return;
  }
  for (int32_t row = 0; row < height; ++row) {
    const uint16_t* in = &image.texels[static_cast<size_t>(y + row) * image.width + x];
    uint32_t* to = &out[static_cast<size_t>(row) * width];
    for (int32_t i = 0; i < width; ++i) to[i] = texfile::KeyedArgb(texfile::TexelColor(image.format, in[i]));
  }
}

// Tests through KeyedArgb, as ConvertRect does, so the answer agrees with the alpha that
// ConvertRect writes. Like there, the rectangle must lie inside the image.
bool HasKeyTexels(const texfile::TextureImage& image, int32_t x, int32_t y, int32_t width, int32_t height) {
  const auto keyed = [](uint32_t rgb) { return (texfile::KeyedArgb(rgb) >> 24) == 0; };
  if (image.format == kTexturePalette) {
    // A key-coloured palette entry alone does not count; some texel of the rectangle has to use
    // it.
    bool keyedEntry[texfile::kPaletteEntries];
    for (size_t i = 0; i < texfile::kPaletteEntries; ++i)
      keyedEntry[i] = keyed(texfile::PaletteColor(image, static_cast<uint8_t>(i)));
    for (int32_t row = 0; row < height; ++row) {
      const uint8_t* in = &image.indices[static_cast<size_t>(y + row) * image.width + x];
      for (int32_t i = 0; i < width; ++i)
        if (keyedEntry[in[i]]) return true;
    }
    return false;
  }
  for (int32_t row = 0; row < height; ++row) {
    const uint16_t* in = &image.texels[static_cast<size_t>(y + row) * image.width + x];
    for (int32_t i = 0; i < width; ++i)
      if (keyed(texfile::TexelColor(image.format, in[i]))) return true;
  }
  return false;
}

TextureStore::~TextureStore() { KillAll(); }

// The handles belong to the old uploader, so they are released before the pointer changes. Nothing
// is uploaded to the new one here; that waits for Use, Reload, ReloadAll or a new load.
void TextureStore::SetUploader(TextureUploader* uploader) {
  UnloadAll();
  uploader_ = uploader;
}

Texture* TextureStore::Lookup(const char* name) {
  if (!name || !*name) return nullptr;
  const auto found = textures_.find(TextureKey(name));
  return found == textures_.end() ? nullptr : &found->second;
}

const Texture* TextureStore::Lookup(const char* name) const { return const_cast<TextureStore*>(this)->Lookup(name); }

// Clears the handle even when there is no uploader, so a second Drop does nothing and a later
// Upload starts afresh.
void TextureStore::Drop(Texture& texture) {
  if (texture.device && uploader_) uploader_->Release(texture.device);
  texture.device = 0;
}

// True means there is nothing left to do, which includes having no uploader at all. After a
// failure the handle stays 0, so the next call tries again.
bool TextureStore::Upload(Texture& texture) {
  if (texture.device || !uploader_) return true;
  texture.device = uploader_->Upload(texture);
  if (texture.device) return true;
  Log("render: texture \"%s\" could not be uploaded\n", texture.name.c_str());
  return false;
}

// Replaces the texture inside its map entry, so pointers to that entry stay valid. The old device
// copy goes first, because Upload returns early while a handle is set. The key flag is worked out
// over all levels before the upload, so the uploader sees a complete texture. A failed upload is
// logged but does not undo the load.
void TextureStore::Store(const char* name, std::vector<texfile::TextureImage> levels) {
  Texture& texture = textures_[TextureKey(name)];
  Drop(texture);
  texture.name = name;
  texture.levels = std::move(levels);
  texture.keyed = false;
  for (const texfile::TextureImage& level : texture.levels)
    texture.keyed = texture.keyed || HasKeyTexels(level, 0, 0, level.width, level.height);
  Upload(texture);
}

int32_t TextureStore::Load(const void* image, uint32_t size, const char* name) {
  if (!name || !*name) {
    Log("gfxLoadTexture: a texture without a name refused\n");
    return 0;
  }
  std::vector<texfile::TextureImage> levels(1);
  if (!ReadLevel("gfxLoadTexture", name, image, size, levels[0])) return 0;
  Store(name, std::move(levels));
  return 1;
}

// All three images are read into a local vector, and the first one refused ends the call before
// the map is touched.
int32_t TextureStore::LoadMipMap(const char* name, const void* full, uint32_t fullSize, const void* image128,
                                 uint32_t size128, const void* image64, uint32_t size64) {
  if (!name || !*name) {
    Log("gfxLoadMipMap: a mip set without a name refused\n");
    return 0;
  }
  std::vector<texfile::TextureImage> levels(3);
  if (!ReadLevel("gfxLoadMipMap", name, full, fullSize, levels[0]) ||
      !ReadLevel("gfxLoadMipMap", name, image128, size128, levels[1]) ||
      !ReadLevel("gfxLoadMipMap", name, image64, size64, levels[2]))
    return 0;
  for (size_t k = 1; k < levels.size(); ++k) {
    const auto& big = levels[k - 1];
    const auto& small = levels[k];
    // Doubling the smaller side avoids the rounding of a division: 128 fits under 256, but not
    // under 257, although 257 / 2 is also 128 in integers.
    if (small.format != big.format || small.width * 2 != big.width || small.height * 2 != big.height) {
      Log("gfxLoadMipMap: texture \"%s\" refused: image %zu is %dx%d of format %d, not half of %dx%d of format %d\n",
          name, k, small.width, small.height, small.format, big.width, big.height, big.format);
      return 0;
    }
  }
  Store(name, std::move(levels));
  return 1;
}

int32_t TextureStore::Format(const char* name) const {
  const Texture* texture = Lookup(name);
  return texture ? texture->Format() : kTextureNone;
}

const Texture* TextureStore::Find(const char* name) const { return Lookup(name); }

// Returns the texture even when its upload fails; device is then 0 and the next use tries again.
const Texture* TextureStore::Use(const char* name) {
  Texture* texture = Lookup(name);
  if (!texture) return nullptr;
  Upload(*texture);
  return texture;
}

// Copies palette indices into level 0; the palette itself stays as it is. The image covers the
// whole rectangle, with rowLength bytes from one row to the next.
int32_t TextureStore::Write(const char* name, const uint8_t* image, Rect32 rect, int32_t rowLength) {
  Texture* texture = Lookup(name);
  if (!texture || !image) {
    Log("gfxWriteTexture: no texture \"%s\" or no image\n", Shown(name));
    return 0;
  }
  if (texture->Format() != kTexturePalette) {
    Log("gfxWriteTexture: texture \"%s\" has no palette (format %d)\n", texture->name.c_str(), texture->Format());
    return 0;
  }
  // Taken in 64 bits because the difference of two int32 coordinates can overflow.
  const int64_t width = int64_t{rect.right} - rect.left;
  const int64_t height = int64_t{rect.bottom} - rect.top;
  if (width <= 0 || height <= 0 || rowLength < width) {
    Log("gfxWriteTexture: texture \"%s\": rectangle {%d, %d, %d, %d} with rows of %d refused\n", texture->name.c_str(),
        rect.left, rect.top, rect.right, rect.bottom, rowLength);
    return 0;
  }
  // Only the part of the rectangle that lies on the texture is written.
  texfile::TextureImage& level = texture->levels.front();
  const int32_t left = std::max<int32_t>(rect.left, 0), top = std::max<int32_t>(rect.top, 0);
  const int32_t right = static_cast<int32_t>(std::min<int64_t>(rect.right, level.width));
  const int32_t bottom = static_cast<int32_t>(std::min<int64_t>(rect.bottom, level.height));
  if (right <= left || bottom <= top) {
    Log("gfxWriteTexture: texture \"%s\": rectangle {%d, %d, %d, %d} lies off its %dx%d texels\n",
        texture->name.c_str(), rect.left, rect.top, rect.right, rect.bottom, level.width, level.height);
    return 0;
  }
  for (int32_t y = top; y < bottom; ++y) {
    // The source is addressed from the unclipped corner: for a rectangle starting at left -2,
    // column 0 of the texture takes byte 2 of each image row.
    const uint8_t* in = image + static_cast<size_t>(y - rect.top) * rowLength + (left - rect.left);
    std::copy(in, in + (right - left), &level.indices[static_cast<size_t>(y) * level.width + left]);
  }
  // Texels written over the last key texel leave the texture keyed: a key
  // test that never discards changes nothing.
  texture->keyed = texture->keyed || HasKeyTexels(level, left, top, right - left, bottom - top);
  // Without a device copy nothing is sent; the next full upload carries the new texels.
  if (texture->device && uploader_) uploader_->UploadRect(*texture, left, top, right - left, bottom - top);
  return 1;
}

// Copies the texels unconverted, so they must already be in the texture's own 16-bit layout. The
// image goes to the top left corner of level 0.
int32_t TextureStore::WriteRgb(const char* name, const uint16_t* image, int32_t width, int32_t height) {
  Texture* texture = Lookup(name);
  if (!texture || !image) {
    Log("gfxWriteTextureRGB: no texture \"%s\" or no image\n", Shown(name));
    return 0;
  }
  if (texture->Format() != kTexture555 && texture->Format() != kTexture565) {
    Log("gfxWriteTextureRGB: texture \"%s\" is not 16-bit (format %d)\n", texture->name.c_str(), texture->Format());
    return 0;
  }
  if (width <= 0 || height <= 0) {
    Log("gfxWriteTextureRGB: texture \"%s\": image of %dx%d refused\n", texture->name.c_str(), width, height);
    return 0;
  }
  texfile::TextureImage& level = texture->levels.front();
  const int32_t w = std::min(width, level.width), h = std::min(height, level.height);
  // Source rows stay width texels apart even when clipped: a 100-wide image on a 64-wide texture
  // gives the first 64 texels of each row and skips 36.
  for (int32_t y = 0; y < h; ++y)
    std::copy(image + static_cast<size_t>(y) * width, image + static_cast<size_t>(y) * width + w,
              &level.texels[static_cast<size_t>(y) * level.width]);
  texture->keyed = texture->keyed || HasKeyTexels(level, 0, 0, w, h);
  if (texture->device && uploader_) uploader_->UploadRect(*texture, 0, 0, w, h);
  return 1;
}

void TextureStore::Kill(const char* name) {
  Texture* texture = Lookup(name);
  if (!texture) return;
  // Dropped before the erase, which would lose the handle without releasing it.
  Drop(*texture);
  textures_.erase(TextureKey(name));
}

void TextureStore::KillAll() {
  for (auto& [key, texture] : textures_) Drop(texture);
  textures_.clear();
}

void TextureStore::Unload(const char* name) {
  if (Texture* texture = Lookup(name)) Drop(*texture);
}

void TextureStore::UnloadAll() {
  for (auto& [key, texture] : textures_) Drop(texture);
}

// Gives 1 also when the texture is already uploaded or there is no uploader, and 0 when there is
// no such texture or the upload fails.
int32_t TextureStore::Reload(const char* name) {
  Texture* texture = Lookup(name);
  return texture && Upload(*texture) ? 1 : 0;
}

// Textures that still have a device copy are skipped by Upload, and one failure does not stop the
// rest.
void TextureStore::ReloadAll() {
  for (auto& [key, texture] : textures_) Upload(texture);
}

}  // namespace render
