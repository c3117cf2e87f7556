// Image: a device-independent bitmap in memory, the form in which the
// interface reads, copies, resamples and saves its pictures: a header block
// (a 40-byte BITMAPINFOHEADER and, for 1, 4 and 8 bits, its colour table)
// and a pixel block of bottom-up rows, each padded to a multiple of 4 bytes.
// BitmapFile is an Image read from BMP data (a loose file or an archive
// entry through the resource layer, or an open C file).
//
// Both blocks are the image's own (tracked allocator) and are freed by Free
// or the destructor. Every image holds a shape that the render can make a
// surface of: sides 1 to kMaxImageSide and 1, 4, 8, 16, 24 or 32 bits per
// pixel; BMP data outside that is refused, never half read. Failures return
// false and leave the image not loaded; nothing is logged here (the callers
// know what the picture was for). Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>

#include "core/components/CoreLinkTable.h"
#include "platform/gdi.h"

class MemFile;

// The largest side of an image: the largest surface the render makes.
inline constexpr int32_t kMaxImageSide = kMaxMadeSurfaceSide;
inline constexpr uint32_t kBmpMagic = 0x4D42;  // "BM"
inline constexpr uint32_t kBmpFileHeaderSize = 14;
inline constexpr uint32_t kBmpInfoHeaderSize = 40;
inline constexpr uint32_t kBmpMinimumPixelOffset = kBmpFileHeaderSize + kBmpInfoHeaderSize;
inline constexpr uint32_t kRawRecordHeaderSize = 16;  // width, height, bit count, byte count

// True for a shape an image may hold.
bool IsImageShape(int64_t width, int64_t height, int64_t bitCount);

class Image {
 public:
  Image() { Clear(); }
  virtual ~Image() { Free(); }
  Image(const Image&) = delete;
  Image& operator=(const Image&) = delete;

  // The raw dump: width, height, bit count and byte count (four int32), then
  // the pixel block. An image without pixels writes zeros and no block.
  virtual bool WriteRaw(FILE* file) const;
  // A BMP file of the image (a data name under the game folder), written
  // whole or not at all; false, and no file, when the image is not loaded
  // or lacks the colour table its bit count needs (a file no reader takes).
  virtual bool SaveBmp(const char* fileName) const;
  // Reads one raw dump record into a new image of its shape: a byte count
  // other than the image's size reads what fits and zero-fills the rest
  // (extra bytes are skipped). False for a refused shape or a cut record.
  virtual bool ReadRaw(FILE* file);
  // Forgets both blocks without freeing them.
  virtual void Clear();
  // Stride, image size and colour table from the header block.
  virtual void ComputeStride();
  // Frees both blocks, then Clear.
  virtual void Free();

  // A new image of that shape: a zeroed 40-byte header (no colour table)
  // and a pixel block of image-size bytes, uninitialised or copied from
  // pixels.
  bool Create(int32_t width, int32_t height, int32_t bitCount);
  bool Create(int32_t width, int32_t height, int32_t bitCount, const void* pixels);
  // A copy of the other image's blocks (empty when the other is); false only
  // for no other image.
  bool CopyFrom(const Image* other);

  // At x, y at its own size; false when not loaded.
  bool Draw(HDC dc, int32_t x, int32_t y, uint32_t rop) const;
  // The source rectangle (in the picture's own coordinates, from its lower
  // left corner) stretched onto the destination rectangle. False without
  // pixels, or when a colour table the bit count needs is missing.
  bool StretchDraw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                   int32_t sourceWidth, int32_t sourceHeight, uint32_t rop) const;

  bool Loaded() const { return loaded_ != 0; }
  // The header, or null for an image without one.
  const platform::BITMAPINFOHEADER* Header() const {
    return reinterpret_cast<const platform::BITMAPINFOHEADER*>(header_);
  }
  int32_t Width() const { return header_ ? Header()->biWidth : 0; }
  int32_t Height() const { return header_ ? Header()->biHeight : 0; }
  int32_t BitCount() const { return header_ ? Header()->biBitCount : 0; }
  const uint8_t* HeaderBlock() const { return header_; }
  const uint8_t* ColorTable() const { return colorTable_; }
  uint8_t* Pixels() { return pixels_; }
  const uint8_t* Pixels() const { return pixels_; }
  uint32_t ImageSize() const { return imageSize_; }
  uint32_t HeaderSize() const { return headerSize_; }
  uint32_t Stride() const { return stride_; }

 protected:
  // Takes a header block of headerSize bytes (already checked) and makes a
  // pixel block for it; false when that allocation fails.
  bool AdoptHeader(uint8_t* header, uint32_t headerSize);

  int32_t loaded_;
  uint8_t* header_;
  uint8_t* pixels_;
  uint8_t* colorTable_;  // into the header block, after biSize bytes; null when none
  uint32_t imageSize_;
  uint32_t headerSize_;
  uint32_t stride_;
};

class BitmapFile : public Image {
 public:
  BitmapFile() = default;
  ~BitmapFile() override = default;

  // The whole open file, from its start, read as BMP data.
  bool ReadOpenFile(FILE* file);
  bool ReadMemory(const void* buffer, uint32_t size);
  // A BMP file: the file header ("BM", the pixel offset), the header block
  // up to the pixel offset, then the pixels. Refused: another magic, an
  // offset below 54 or past the data, an info header under 40 bytes or
  // larger than the block, compression, a shape IsImageShape refuses or a
  // top-down picture, a colour table that does not fit in the block, and no
  // pixel bytes at all. Pixel data cut short is zero-filled.
  bool Read(MemFile& file);
  // The interface picture of that name: a loose file first, then the
  // graphics archives (the resource is closed again).
  bool ReadResource(const char* name);
};
