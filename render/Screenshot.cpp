/*
 * Builds the complete file image in memory, headers first and then the pixel rows, and passes it
 * to a single atomic write.
 */
#include "render/Screenshot.h"

#include <cerrno>
#include <cstring>

#include "platform/atomic_file.h"

namespace render {

namespace {

// Appends the low bytes of value, least significant first as BMP requires, whatever the host's
// byte order: 0x1234 in 2 bytes becomes 34 12.
void Put(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

constexpr uint32_t kFileHeaderSize = 14, kInfoHeaderSize = 40;

}  // namespace

std::string EncodeBmp(const platform::Surface& frame) {
  const uint32_t width = frame.Width(), height = frame.Height();
  // Rounds the row up to a multiple of 4: a width of 5 has 15 bytes of pixels and a stride of 16,
  // so one zero byte is appended per row below.
  const uint32_t stride = (width * 3 + 3) & ~3u;
  const uint32_t imageSize = stride * height;
  std::string out;
  out.reserve(kFileHeaderSize + kInfoHeaderSize + imageSize);
  out += "BM";
  Put(out, kFileHeaderSize + kInfoHeaderSize + imageSize, 4);
  Put(out, 0, 4);
  Put(out, kFileHeaderSize + kInfoHeaderSize, 4);
  Put(out, kInfoHeaderSize, 4);
  Put(out, width, 4);
  Put(out, height, 4);  // positive: bottom row first
  Put(out, 1, 2);
  Put(out, 24, 2);
  Put(out, 0, 4);  // no compression
  Put(out, imageSize, 4);
  Put(out, 2835, 4);  // 72 dots per inch
  Put(out, 2835, 4);
  Put(out, 0, 4);
  Put(out, 0, 4);
  for (uint32_t row = 0; row < height; ++row) {
    const uint32_t* pixels = frame.Row(static_cast<int>(height - 1 - row));
    for (uint32_t x = 0; x < width; ++x) Put(out, pixels[x] & 0xFFFFFFu, 3);  // blue, green, red
    out.append(stride - width * 3, '\0');
  }
  return out;
}

bool WriteBmp(const platform::Surface& frame, const char* path, std::string& error) {
  if (!path || !*path) {
    error = "no file name";
    return false;
  }
  if (platform::WriteFileAtomically(path, EncodeBmp(frame))) return true;
  // Read straight after the failed write, since a later library call could overwrite errno.
  error = std::strerror(errno);
  return false;
}

}  // namespace render
