// Interface pictures: BMP data read from any bytes (from memory and from an
// open file), or the records of a raw dump read one after another. What is
// read is copied, written out again as BMP and as a raw record and read back
// alike, and made into a surface of the render, which converts every pixel
// through the picture's colour table (up to a size, below). The first byte
// chooses the reader.
#include <cstdio>
#include <cstring>

#include "VyxCode/Image.h"
#include "VyxCode/PictureSurface.h"
#include "fuzz/FuzzTarget.h"
#include "tests/support/RecordingEntryPoints.h"

namespace {

constexpr int kMaxRawRecords = 8;
// The round trips below copy a picture some ten times over (a copy, a raw
// record written and read, a BMP file written and read, a surface); their
// paths are the same at every size while their cost grows with it, and a
// 16-byte record may ask for a picture of 64 MB. A larger picture is read
// and its shape checked, and goes no further. Sides up to the largest still
// pass, on narrow pictures.
constexpr int64_t kMostRoundTripPixels = 1 << 18;

void CheckShape(const Image& image) {
  if (!IsImageShape(image.Width(), image.Height(), image.BitCount()) || image.Pixels() == nullptr) __builtin_trap();
  if (uint64_t{image.Stride()} * static_cast<uint64_t>(image.Height()) > image.ImageSize()) __builtin_trap();
}

bool SameImage(const Image& a, const Image& b) {
  return a.Width() == b.Width() && a.Height() == b.Height() && a.BitCount() == b.BitCount() &&
         a.ImageSize() == b.ImageSize() && std::memcmp(a.Pixels(), b.Pixels(), a.ImageSize()) == 0;
}

void Use(const Image& image) {
  CheckShape(image);
  if (int64_t{image.Width()} * image.Height() > kMostRoundTripPixels) return;
  Image copy;
  if (!copy.CopyFrom(&image) || !SameImage(copy, image)) __builtin_trap();
  // The raw record of the image reads back as the same image.
  const std::string raw = fuzz::Folder() + "/back.raw";
  if (FILE* out = std::fopen(raw.c_str(), "wb")) {
    const bool written = image.WriteRaw(out);
    std::fclose(out);
    FILE* in = std::fopen(raw.c_str(), "rb");
    Image again;
    if (written && in != nullptr && (!again.ReadRaw(in) || !SameImage(again, image))) __builtin_trap();
    if (in != nullptr) std::fclose(in);
  }
  if (image.SaveBmp("back.bmp")) {
    FILE* in = std::fopen((fuzz::Folder() + "/back.bmp").c_str(), "rb");
    BitmapFile again;
    if (in == nullptr || !again.ReadOpenFile(in) || !SameImage(again, image)) __builtin_trap();
    std::fclose(in);
  }
  PictureSurface surface(image);
  surface.Draw(0, 0, false, 0);
}

void ReadRawRecords(const uint8_t* data, size_t size) {
  const std::string path = fuzz::WriteFile("dump.raw", data, size);
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return;
  for (int n = 0; n < kMaxRawRecords; ++n) {
    Image image;
    if (!fuzz::Verdict(image.ReadRaw(file))) {
      if (image.Loaded() || image.Pixels() != nullptr) __builtin_trap();  // refused records keep nothing
      if (std::feof(file)) break;
      continue;
    }
    Use(image);
  }
  std::fclose(file);
}

void ReadBmp(const uint8_t* data, size_t size) {
  BitmapFile image;
  const bool read = fuzz::Verdict(image.ReadMemory(data, static_cast<uint32_t>(size)));
  if (read != image.Loaded()) __builtin_trap();
  // The same bytes through an open file give the same answer.
  FILE* file = std::fopen(fuzz::WriteFile("picture.bmp", data, size).c_str(), "rb");
  BitmapFile fromFile;
  if (file != nullptr && fromFile.ReadOpenFile(file) != read) __builtin_trap();
  if (file != nullptr) std::fclose(file);
  if (read) Use(image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool installed = (recording_render::Install(), recording_render::SetResolution(64, 64), true);
  (void)installed;
  fuzz::Choices choices(data, size);
  if (choices.Byte() & 1) ReadRawRecords(choices.data(), choices.size());
  else ReadBmp(choices.data(), choices.size());
  recording_render::ClearCalls();
  return 0;
}
