/*
 * Holds a bitmap as two owned blocks, header and pixels, and moves it between memory, BMP data,
 * raw records and a drawing context. Create and BitmapFile::Read both check the shape first, then
 * pass a header block to AdoptHeader, which derives the sizes and allocates the pixels. loaded_ is
 * set only after that has succeeded. ReadOpenFile, ReadMemory and ReadResource differ just in
 * where the bytes come from, and all end in Read.
 */
#include "VyxCode/Image.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/DataMgr/MemFile.h"
#include "Common/DataMgr/ResourcePaks.h"
#include "core/services/Memory.h"
#include "platform/files.h"
#include "platform/write_file.h"

using namespace platform;

namespace {

// The value is put together byte by byte, lowest first, so neither the alignment of the buffer nor
// the machine's byte order matters.
uint32_t Get32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} | (uint32_t{bytes[1]} << 8) | (uint32_t{bytes[2]} << 16) | (uint32_t{bytes[3]} << 24);
}

void Put32(std::string& out, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(value >> shift));
}

// At least one byte is requested, so a null result means a failed allocation and not an empty
// block.
uint8_t* Allocate(uint32_t size) { return static_cast<uint8_t*>(MemAlloc(size ? size : 1)); }

// Bytes of the colour table that a header needs behind its biSize bytes.
uint64_t ColorTableBytes(const BITMAPINFOHEADER& header) { return uint64_t{DibColorCount(header)} * 4; }

// The whole colour table the header's bit count asks for lies in the block.
bool ColorTableFits(const BITMAPINFOHEADER& header, uint64_t headerSize) {
  // The sum is made in 64 bits, so a huge biSize from a file cannot wrap round and seem to fit.
  // With 256 colours and a 40-byte header the block needs 1064 bytes.
  return uint64_t{header.biSize} + ColorTableBytes(header) <= headerSize;
}

}  // namespace

bool IsImageShape(int64_t width, int64_t height, int64_t bitCount) {
  const bool bits = bitCount == 1 || bitCount == 4 || bitCount == 8 || bitCount == 16 || bitCount == 24 || bitCount == 32;
  // A negative height, which marks a top-down picture, fails here too.
  return bits && width >= 1 && width <= kMaxImageSide && height >= 1 && height <= kMaxImageSide;
}

void Image::Clear() {
  loaded_ = 0;
  header_ = nullptr;
  pixels_ = nullptr;
  colorTable_ = nullptr;
  imageSize_ = 0;
  headerSize_ = 0;
  stride_ = 0;
}

void Image::Free() {
  // The colour table is not freed on its own because it points into the header block.
  MemFree(header_);
  MemFree(pixels_);
  Clear();
}

void Image::ComputeStride() {
  if (!header_) {
    stride_ = imageSize_ = 0;
    colorTable_ = nullptr;
    return;
  }
  const BITMAPINFOHEADER& h = *Header();
  stride_ = DibStride(h.biWidth, h.biBitCount);
  // Rows are padded to 4 bytes: 5 pixels of 24 bits take 15 bytes, stored as 16, so 3 rows give an
  // image size of 48.
  imageSize_ = stride_ * static_cast<uint32_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
  colorTable_ = headerSize_ > h.biSize ? header_ + h.biSize : nullptr;
}

bool Image::AdoptHeader(uint8_t* header, uint32_t headerSize) {
  // Ownership passes here, before anything can fail. On failure Free releases the header as well,
  // so callers must not free it again, and on success they still have to set loaded_.
  header_ = header;
  headerSize_ = headerSize;
  ComputeStride();
  pixels_ = Allocate(imageSize_);
  if (!pixels_) {
    Free();
    return false;
  }
  return true;
}

bool Image::Create(int32_t width, int32_t height, int32_t bitCount) {
  // The old picture goes first, so a refused shape also leaves the image empty.
  Free();
  if (!IsImageShape(width, height, bitCount)) return false;
  uint8_t* header = Allocate(kBmpInfoHeaderSize);
  if (!header) return false;
  BITMAPINFOHEADER h{};
  h.biSize = kBmpInfoHeaderSize;
  h.biWidth = width;
  h.biHeight = height;
  h.biPlanes = 1;
  h.biBitCount = static_cast<WORD>(bitCount);
  h.biCompression = BI_RGB;
  std::memcpy(header, &h, sizeof h);
  if (!AdoptHeader(header, kBmpInfoHeaderSize)) return false;
  loaded_ = 1;
  return true;
}

bool Image::Create(int32_t width, int32_t height, int32_t bitCount, const void* pixels) {
  if (!Create(width, height, bitCount)) return false;
  // Copies the full image size, so the source must have rows padded to 4 bytes. It must not be
  // this image's own pixel block, which the call above has already freed.
  if (pixels) std::memcpy(pixels_, pixels, imageSize_);
  return true;
}

bool Image::CopyFrom(const Image* other) {
  if (!other) return false;
  // Must come before Free, which would otherwise destroy the source of the copy.
  if (other == this) return true;
  Free();
  if (!other->loaded_ || !other->header_ || !other->pixels_) return true;
  uint8_t* header = Allocate(other->headerSize_);
  uint8_t* pixels = Allocate(other->imageSize_);
  // Running out of memory still returns true with an empty image, so a caller that needs the
  // picture has to ask Loaded.
  if (!header || !pixels) {
    MemFree(header);
    MemFree(pixels);
    return true;
  }
  std::memcpy(header, other->header_, other->headerSize_);
  std::memcpy(pixels, other->pixels_, other->imageSize_);
  header_ = header;
  pixels_ = pixels;
  headerSize_ = other->headerSize_;
  imageSize_ = other->imageSize_;
  stride_ = other->stride_;
  // The table pointer is moved to the same offset in the new header block; copying it as it is
  // would leave it pointing into the other image's memory.
  colorTable_ = other->colorTable_ ? header_ + (other->colorTable_ - other->header_) : nullptr;
  loaded_ = 1;
  return true;
}

bool Image::Draw(HDC dc, int32_t x, int32_t y, uint32_t rop) const {
  if (!loaded_) return false;
  const int32_t width = Width(), height = Height() < 0 ? -Height() : Height();
  return StretchDraw(dc, x, y, width, height, 0, 0, width, height, rop);
}

bool Image::StretchDraw(HDC dc, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                        int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, uint32_t rop) const {
  if (!pixels_ || !header_) return false;
  // The drawing context reads the whole colour table the bit count asks for.
  if (!ColorTableFits(*Header(), headerSize_)) return false;
  StretchDIBits(dc, x, y, width, height, sourceX, sourceY, sourceWidth, sourceHeight, pixels_,
                reinterpret_cast<const BITMAPINFO*>(header_), DIB_RGB_COLORS, rop);
  return true;
}

bool Image::SaveBmp(const char* fileName) const {
  if (!loaded_ || !header_ || !fileName) return false;
  // A palette picture without its colour table (made by Create or read from
  // a raw dump) would give a file that no reader takes.
  if (!ColorTableFits(*Header(), headerSize_)) return false;
  const std::optional<std::string> path = ResolveGamePath(fileName);
  if (!path) return false;
  // The colour table goes with the header: without it a palette picture
  // could not be read back.
  const uint32_t tableBytes = colorTable_ ? headerSize_ - Header()->biSize : 0;
  std::string head;
  head.reserve(kBmpMinimumPixelOffset);
  head += "BM";
  Put32(head, 0);  // file size
  Put32(head, 0);  // two reserved words
  // The pixels start after both headers and the table: 54 for a picture without one, 54 + 1024 =
  // 1078 with 256 colours.
  Put32(head, kBmpMinimumPixelOffset + tableBytes);
  // Only the first 40 bytes of a longer info header are written, so the
  // copy says 40.
  BITMAPINFOHEADER info = *Header();
  info.biSize = kBmpInfoHeaderSize;
  head.append(reinterpret_cast<const char*>(&info), kBmpInfoHeaderSize);
  // The blocks are written as they are, never gathered into one copy: a
  // picture may be 64 MB.
  FileReplacement file(*path);
  // The chain stops at the first failed write, so Commit is reached only when every part has been
  // written.
  return file.Write(head.data(), head.size()) && file.Write(colorTable_, tableBytes) &&
         file.Write(pixels_, imageSize_) && file.Commit();
}

bool Image::WriteRaw(FILE* file) const {
  if (!file) return false;
  std::string head;
  Put32(head, static_cast<uint32_t>(Width()));
  Put32(head, static_cast<uint32_t>(Height()));
  Put32(head, static_cast<uint32_t>(BitCount()));
  Put32(head, pixels_ ? imageSize_ : 0);
  if (std::fwrite(head.data(), 1, head.size(), file) != head.size()) return false;
  return !pixels_ || std::fwrite(pixels_, 1, imageSize_, file) == imageSize_;
}

bool Image::ReadRaw(FILE* file) {
  Free();
  uint8_t record[kRawRecordHeaderSize];
  if (!file || std::fread(record, 1, sizeof record, file) != sizeof record) return false;
  const auto width = static_cast<int32_t>(Get32(record)), height = static_cast<int32_t>(Get32(record + 4));
  const auto bitCount = static_cast<int32_t>(Get32(record + 8));
  const uint32_t byteCount = Get32(record + 12);
  if (!Create(width, height, bitCount)) {
    // Past the refused record, so that the next one can still be read.
    if (byteCount) std::fseek(file, static_cast<long>(byteCount), SEEK_CUR);
    return false;
  }
  // For an image of 48 bytes, a record of 100 reads 48 and skips 52, while a record of 20 reads 20
  // and zeroes the other 28.
  const uint32_t fits = byteCount < imageSize_ ? byteCount : imageSize_;
  if (std::fread(pixels_, 1, fits, file) != fits) {
    Free();
    return false;
  }
  std::memset(pixels_ + fits, 0, imageSize_ - fits);
  if (byteCount > fits && std::fseek(file, static_cast<long>(byteCount - fits), SEEK_CUR) != 0) {
    Free();
    return false;
  }
  return true;
}

bool BitmapFile::ReadOpenFile(FILE* file) {
  if (!file || std::fseek(file, 0, SEEK_END) != 0) return false;
  const long length = std::ftell(file);
  // The length must fit in 32 bits because ReadMemory takes its size as uint32_t.
  if (length <= 0 || static_cast<unsigned long>(length) > UINT32_MAX || std::fseek(file, 0, SEEK_SET) != 0)
    return false;
  auto* buffer = static_cast<uint8_t*>(MemAlloc(static_cast<size_t>(length)));
  if (!buffer) return false;
  const bool read = std::fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) &&
                    ReadMemory(buffer, static_cast<uint32_t>(length));
  // The buffer can go now, since Read copies header and pixels into blocks of the image's own.
  MemFree(buffer);
  return read;
}

bool BitmapFile::ReadMemory(const void* buffer, uint32_t size) {
  MemFile file(buffer, size, nullptr);
  return Read(file);
}

bool BitmapFile::Read(MemFile& file) {
  Free();
  file.Rewind();
  uint8_t fileHeader[kBmpFileHeaderSize] = {};
  // Data shorter than 14 bytes may pass this line, but it fails below: the offset has to be at
  // least 54 and no larger than the data.
  if (file.Read(fileHeader, sizeof fileHeader) == 0) return false;
  if ((fileHeader[0] | (fileHeader[1] << 8)) != kBmpMagic) return false;
  const uint32_t offset = Get32(fileHeader + 10);
  if (offset < kBmpMinimumPixelOffset || offset > file.size) return false;

  // Everything between the file header and the pixels is kept as one block, so a colour table
  // comes along: offset 1078 gives 1064 bytes. The minimum offset guarantees at least 40, enough
  // for the copy into h below.
  const uint32_t headerSize = offset - kBmpFileHeaderSize;
  uint8_t* header = Allocate(headerSize);
  if (!header) return false;
  if (file.Read(header, headerSize) != headerSize) {
    MemFree(header);
    return false;
  }
  BITMAPINFOHEADER h;
  std::memcpy(&h, header, sizeof h);
  const bool refused = h.biSize < kBmpInfoHeaderSize || h.biSize > headerSize || h.biCompression != BI_RGB ||
                       !IsImageShape(h.biWidth, h.biHeight, h.biBitCount) ||
                       !ColorTableFits(h, headerSize);
  // Until AdoptHeader takes it, the header block belongs to this function, so each earlier exit
  // frees it.
  if (refused) {
    MemFree(header);
    return false;
  }
  if (!AdoptHeader(header, headerSize)) return false;
  const uint32_t read = file.Read(pixels_, imageSize_);
  if (read == 0) {
    Free();
    return false;
  }
  // Rows are stored bottom-up, so data cut short leaves the upper part of the picture zero.
  std::memset(pixels_ + read, 0, imageSize_ - read);
  loaded_ = 1;
  return true;
}

bool BitmapFile::ReadResource(const char* name) {
  Free();
  if (!name) return false;
  MemFile* file = OpenResource(name, kResourceLooseFirst);
  const bool read = file && Read(*file);
  // The image keeps no pointer into the resource, so it can be closed as soon as Read returns.
  CloseResource(name);
  return read;
}
