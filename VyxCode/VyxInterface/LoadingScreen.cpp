/*
 * Preloads a folder's bitmaps into BitmapCache at screen size and keeps the scaled pixels in a
 * store on disk, so that later runs can skip the archives and the scaling. PreloadGraphics tries
 * LoadFromCache first; when the store does not open or holds no matching screen size, RebuildCache
 * reads every picture anew. Both advance the LoadingIndicator before each picture and take it down
 * at the end. OpenCacheStore must have succeeded before a record is put or fetched; otherwise
 * GraphicsCacheOpen turns those calls into no-ops and the pictures come from the archives.
 */
#include "VyxCode/VyxInterface/LoadingScreen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "VyxCode/GdiHelpers.h"
#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "VyxCode/VyxInterface/ProgressIndicator.h"
#include "core/services/Memory.h"
#include "core/shell/ShellValues.h"
#include "platform/events.h"
#include "platform/files.h"

MappedStore GraphicsCache;
bool GraphicsCacheOpen = false;
ProgressIndicator* LoadingIndicator = nullptr;

namespace {

constexpr int kBytesPerPixel = 3;
constexpr int32_t kResampledBits = 24;
constexpr int32_t kSmallestStoredBits = 16;  // below this a picture needs its colour table

// Words are joined byte by byte, lowest first, so the records do not depend on the machine's byte
// order: the bytes 04 03 02 01 give 0x01020304.
uint32_t ReadWord(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

void PutWord(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// The bitmap pictures of the listing: files whose extension is ".bmp".
std::vector<ResourceEntry> Pictures(const char* folder) {
  std::vector<ResourceEntry> all, pictures;
  ListResources(folder, all);
  // The extension is compared exactly, and an entry marked as a folder is passed over even when
  // its name ends like a picture's.
  for (ResourceEntry& e : all)
    if (!e.folder && e.extension == ".bmp") pictures.push_back(std::move(e));
  return pictures;
}

void ProgressStep(size_t i, size_t n) {
  if (!LoadingIndicator) return;
  LoadingIndicator->DrawFrame(false);
  LoadingIndicator->DrawText(LoadingStepText(i, n).c_str(), LoadingStepProgress(i, n));
}

// The design size scaled to the screen: truncated, plus one from a half up.
int32_t Scaled(int32_t size, float screen, float layout) {
  return RoundToInt(static_cast<float>(size) * screen / layout);
}

// A picture so small that a side rounds to 0 is refused by ResampleImage and stays as it was read.
bool ResampleToScreen(Image& image) {
  return ResampleImage(image, Scaled(image.Width(), ScreenWidth, kLayoutWidth),
                       Scaled(image.Height(), ScreenHeight, kLayoutHeight));
}

bool Storable(const Image& image) { return image.BitCount() >= kSmallestStoredBits; }

// The picture from the archives, resampled when it is a 24-bit one; false
// when it cannot be read.
bool ReadScaled(const std::string& path, BitmapFile& image) {
  if (!image.ReadResource(path.c_str())) return false;
  // The result is not looked at: a picture that cannot be resampled, such as one that is not
  // 24-bit, is still used at its own size.
  if (ScreenWidth != kLayoutWidth || ScreenHeight != kLayoutHeight) ResampleToScreen(image);
  return true;
}

void Register(const std::string& path, const Image& image) {
  BitmapCache::Add(path, image);
  // A picture below 16 bits goes into BitmapCache only, because the stored record has no place for
  // a colour table. Its lookup in the store then misses, and LoadFromCache reads it from the
  // archives.
  if (Storable(image)) PutCachedImage(path, image);
}

void RemoveFile(const std::string& name) {
  if (auto path = platform::ResolveGamePath(name)) {
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
  }
}

}  // namespace

std::string CacheFileName(const char* folder) {
  std::string name = folder ? folder : "";
  std::replace(name.begin(), name.end(), '/', '_');
  std::replace(name.begin(), name.end(), '\\', '_');
  // The last character gives way to the dot, which suits a folder name ending in a slash:
  // "ui/menu/" becomes "ui_menu_" and then "ui_menu.bpk". A null or empty folder gives plain
  // "bpk".
  if (!name.empty()) name.back() = '.';
  return std::string(kCacheFolder) + "/" + name + "bpk";
}

std::string LoadingStepText(size_t i, size_t n) {
  // Needs n above 0. Step 1 of 50 is 1 / 0.5 = 2 and shows as "02%", since the format pads to two
  // digits; step 1 of 3 is cut to "33%".
  const auto percent = static_cast<int>(static_cast<double>(i) / (static_cast<double>(n) / 100.0));
  char text[64];
  std::snprintf(text, sizeof text, "%s%.2d%%", kLoadingGraphicsText, percent);
  return text;
}

int32_t LoadingStepProgress(size_t i, size_t n) {
  return static_cast<int32_t>(static_cast<double>(i) * kProgressFull / static_cast<double>(n));
}

void ShowLoadingScreen(const char* picture) {
  // The global pointer owns the indicator, so one still up is deleted before it is replaced.
  delete LoadingIndicator;
  LoadingIndicator = new ProgressIndicator(picture, kProgressBarPicture);
}

// The loading reads no input, so what was typed meanwhile waits; it was
// typed on the loading screen and goes with it, as a film eats its keys.
void HideLoadingScreen() {
  delete LoadingIndicator;
  // Back to null, so a later ProgressStep draws nothing and a second hide deletes nothing.
  LoadingIndicator = nullptr;
  platform::DiscardTypedKeys();
}

void OpenCacheStore(const char* folder) {
  const std::string file = CacheFileName(folder);
  GraphicsCacheOpen = false;
  if (GraphicsCache.Open(file.c_str())) {
    GraphicsCacheOpen = true;
    return;
  }
  // The first failure may only mean that the cache folder is missing, so it is made before the
  // second try. Errors here are ignored because the next Open shows whether it helped.
  if (auto path = platform::ResolveGamePath(kCacheFolder)) {
    std::error_code ignored;
    std::filesystem::create_directory(*path, ignored);
  }
  if (GraphicsCache.Open(file.c_str())) {
    GraphicsCacheOpen = true;
    return;
  }
  // A store that does not open is damaged: it is only a cache.
  RemoveFile(file);
  GraphicsCacheOpen = GraphicsCache.Open(file.c_str());
}

void PutScreenSizeKey() {
  if (!GraphicsCacheOpen) return;
  uint8_t value[8];
  uint32_t width, height;
  // The raw bits of the two floats are stored, not rounded numbers, so LoadFromCache can compare
  // them exactly.
  std::memcpy(&width, &ScreenWidth, 4);
  std::memcpy(&height, &ScreenHeight, 4);
  PutWord(value, width);
  PutWord(value + 4, height);
  GraphicsCache.Put(&kScreenSizeKey, 1, value, sizeof value);
}

void PutCachedImage(const std::string& path, const Image& image) {
  if (!GraphicsCacheOpen || !image.Loaded()) return;
  // The record is a head with width, height and bit count, one word each from offset 0, followed
  // by the pixel rows as they lie in memory. GetCachedImage relies on this layout.
  std::vector<uint8_t> record(kCachedImageHeadSize + image.ImageSize());
  PutWord(record.data(), static_cast<uint32_t>(image.Width()));
  PutWord(record.data() + 4, static_cast<uint32_t>(image.Height()));
  PutWord(record.data() + 8, static_cast<uint32_t>(image.BitCount()));
  std::memcpy(record.data() + kCachedImageHeadSize, image.Pixels(), image.ImageSize());
  GraphicsCache.Put(path.data(), static_cast<uint32_t>(path.size()), record.data(),
                    static_cast<uint32_t>(record.size()));
}

bool GetCachedImage(const std::string& path, Image& image) {
  if (!GraphicsCacheOpen) return false;
  void* value = nullptr;
  uint32_t length = 0;
  if (!GraphicsCache.Get(path.data(), static_cast<uint32_t>(path.size()), value, length)) return false;
  const auto* bytes = static_cast<const uint8_t*>(value);
  bool made = false;
  if (length >= kCachedImageHeadSize) {
    // Read into 64 bits so that a large damaged word stays a large positive number instead of
    // turning negative.
    const int64_t width = ReadWord(bytes), height = ReadWord(bytes + 4), bits = ReadWord(bytes + 8);
    // A record of another shape or length is damaged: the picture is read again.
    if (IsImageShape(width, height, bits)) {
      // Rows are padded to whole 4-byte words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 =
      // 4 words, 16 bytes. Only a record of exactly head plus rows is accepted, so Create finds
      // all the pixels it is given.
      const uint64_t rowSize = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
      if (rowSize * static_cast<uint64_t>(height) + kCachedImageHeadSize == length)
        made = image.Create(static_cast<int32_t>(width), static_cast<int32_t>(height), static_cast<int32_t>(bits),
                            bytes + kCachedImageHeadSize);
    }
  }
  // The store hands out a block that the caller frees; the damaged cases above fall through to
  // here for that reason.
  MemFree(value);
  return made;
}

bool LoadFromCache(const char* folder, const std::vector<ResourceEntry>& list) {
  OpenCacheStore(folder);
  if (!GraphicsCacheOpen) return false;
  void* value = nullptr;
  uint32_t length = 0;
  // Every false return comes before the loading screen is shown and before a picture is added, so
  // RebuildCache can start from nothing.
  if (!GraphicsCache.Get(&kScreenSizeKey, 1, value, length)) return false;
  float width = 0, height = 0;
  if (length == 8) {
    const uint32_t w = ReadWord(static_cast<uint8_t*>(value)), h = ReadWord(static_cast<uint8_t*>(value) + 4);
    std::memcpy(&width, &w, 4);
    std::memcpy(&height, &h, 4);
  }
  MemFree(value);
  if (length != 8 || width != ScreenWidth || height != ScreenHeight) return false;

  ShowLoadingScreen(kCachedLoadingPicture);
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    ProgressStep(i, n);
    const std::string& path = list[i].name;
    Image cached;
    // A missing or damaged record costs only this one picture a reading from the archives, and
    // Register stores it again if it can. A picture that cannot be read there either is skipped
    // without failing the load.
    if (GetCachedImage(path, cached)) {
      BitmapCache::Add(path, cached);
      continue;
    }
    BitmapFile image;
    if (ReadScaled(path, image)) Register(path, image);
  }
  // The loop reports each step before its work, so the finished state needs a call of its own. An
  // empty list must not get here, as the percentage divides by n.
  if (n > 0) ProgressStep(n, n);
  HideLoadingScreen();
  return true;
}

void RebuildCache(const char* folder, const std::vector<ResourceEntry>& list) {
  // A store left open by LoadFromCache is used as it is. If none opens, the pictures still reach
  // BitmapCache and the Put calls do nothing.
  if (!GraphicsCacheOpen) OpenCacheStore(folder);
  ShowLoadingScreen(kRebuildLoadingPicture);
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i) {
    ProgressStep(i, n);
    BitmapFile image;
    if (ReadScaled(list[i].name, image)) Register(list[i].name, image);
  }
  if (n > 0) ProgressStep(n, n);
  HideLoadingScreen();
  // The size goes in after the pictures: a new store whose filling was cut short has no size
  // record, so LoadFromCache turns it down and it is built again.
  PutScreenSizeKey();
  GraphicsCacheOpen = false;
}

void PreloadGraphics(const char* folder) {
  if (!folder) return;
  const std::vector<ResourceEntry> list = Pictures(folder);
  if (!LoadFromCache(folder, list)) RebuildCache(folder, list);
}

// Resamples one line of bytes by area: each output value is the mean of the stretch of input it
// covers, blended between neighbours. The strides let the same loop walk a row or a column of one
// colour channel. Values 10, 30 stretched to four come out as 10, 20, 30, 30.
void ResampleLine(const uint8_t* in, size_t count, size_t inStride, uint8_t* out, size_t outCount,
                  size_t outStride) {
  if (count == 0 || outCount == 0) return;
  const double scale = static_cast<double>(outCount) / static_cast<double>(count);
  const double step = 1.0 / scale;
  // Here need is the input length the current output value still lacks, and left is what remains
  // of input value i. For two values stretched to four, step is 0.5, so each input value serves
  // two outputs.
  double need = step, left = 1.0, sum = 0.0;
  // A line of one value blends toward itself.
  double value = in[0];
  size_t i = 0, j = 0;
  while (j < outCount) {
    // Rounding in the running subtractions can carry i past the end before the last output is
    // written; the index is held at the last value.
    const double a = in[std::min(i, count - 1) * inStride];
    if (i + 1 < count) value = a * left + (1.0 - left) * in[(i + 1) * inStride];
    if (left < need) {
      // The input value runs out first: its remainder is added and the next one begins, while the
      // output value stays open.
      sum += value * left;
      need -= left;
      left = 1.0;
      ++i;
    } else {
      sum += value * need;
      // The sum covers step input values, so multiplying by scale, which is 1 / step, makes it a
      // mean. The clamp keeps the conversion to a byte in range.
      const double v = std::trunc(sum * scale);
      out[j * outStride] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
      sum = 0.0;
      left -= need;
      need = step;
      ++j;
    }
  }
}

bool ResampleImage(Image& image, int32_t width, int32_t height) {
  if (!image.Loaded() || image.BitCount() != kResampledBits || width < 1 || height < 1 ||
      !IsImageShape(width, height, kResampledBits))
    return false;
  const int32_t w1 = image.Width(), h1 = image.Height();
  // Two passes, heights first: columns has the old width and the new height, and result is made
  // from its rows. The image itself is untouched until the final copy, so an earlier failure
  // leaves it whole.
  Image columns, result;
  if (!columns.Create(w1, height, kResampledBits) || !result.Create(width, height, kResampledBits)) return false;
  const uint8_t* source = image.Pixels();
  // The three bytes of a pixel are resampled as separate channels, with c as the offset into the
  // pixel. Down a column the step is the row stride, so row padding is never mixed in.
  for (int c = 0; c < kBytesPerPixel; ++c)
    for (int32_t x = 0; x < w1; ++x)
      ResampleLine(source + x * kBytesPerPixel + c, static_cast<size_t>(h1), image.Stride(),
                   columns.Pixels() + x * kBytesPerPixel + c, static_cast<size_t>(height), columns.Stride());
  for (int c = 0; c < kBytesPerPixel; ++c)
    for (int32_t y = 0; y < height; ++y)
      ResampleLine(columns.Pixels() + static_cast<size_t>(y) * columns.Stride() + c, static_cast<size_t>(w1),
                   kBytesPerPixel, result.Pixels() + static_cast<size_t>(y) * result.Stride() + c,
                   static_cast<size_t>(width), kBytesPerPixel);
  return image.CopyFrom(&result);
}
