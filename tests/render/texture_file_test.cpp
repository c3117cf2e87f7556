// The texture file reader: the three codes read top row first, and every
// damaged file refused before a texel is read.
#include <gtest/gtest.h>

#include "core/components/CoreLinkTable.h"
#include "render/TextureFile.h"
#include "tools/texture/TextureWriter.h"

namespace {

// Pixels are 0xRRGGBB, top row first: red grows by 40 with each column, green by 40 with each row,
// and blue is fixed. Pixel (3, 2) is 0x785080, so swapped axes or channels show up.
tools::Picture Gradient(int w, int h) {
  tools::Picture p{w, h, {}};
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) p.pixels.push_back(uint32_t(x * 40) << 16 | uint32_t(y * 40) << 8 | 0x80);
  return p;
}

TEST(TextureFile, PaletteFileReadsRowsTopFirstAndBlueFirstEntries) {
  tools::Palette palette{};
  palette[1] = 0x112233;
  palette[2] = 0xAABBCC;
  // Row 0 (top) is all index 1, row 1 all index 2.
  const auto file = tools::WritePaletteTexture(3, 2, {1, 1, 1, 2, 2, 2}, palette);
  // The palette is counted in the header size. The six bytes after it are one index for each of 3
  // * 2 texels, and the rows of three carry no padding.
  ASSERT_EQ(file.size(), texfile::kHeaderSize + 6);
  // The file keeps the bottom row first and entries as blue, green, red.
  EXPECT_EQ(file[texfile::kHeaderSize], 2);
  // Entries take three bytes, so entry 1 starts at 3: its blue 0x33 comes first and its red 0x11
  // last, at 5.
  EXPECT_EQ(file[texfile::kPaletteOffset + 3], 0x33);
  EXPECT_EQ(file[texfile::kPaletteOffset + 5], 0x11);

  texfile::TextureImage image;
  std::string error;
  ASSERT_TRUE(texfile::ReadTextureFile(file.data(), file.size(), image, error)) << error;
  EXPECT_EQ(image.format, kTexturePalette);
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.height, 2);
  // The reader turns the rows over: the file starts with a 2, the image with the top row's 1.
  EXPECT_EQ(image.indices[0], 1);
  EXPECT_EQ(image.indices[5], 2);
  EXPECT_EQ(texfile::TexelArgb(image, 0, 0), 0xFF112233u);
  EXPECT_EQ(texfile::TexelArgb(image, 2, 1), 0xFFAABBCCu);
}

TEST(TextureFile, SixteenBitFilesKeepTheWidthInBytes) {
  for (int32_t format : {kTexture555, kTexture565}) {
    const auto file = tools::WriteTexture(format, Gradient(4, 3));
    // The header field is two bytes, low byte first. Four texels of two bytes make 8, which the
    // reader halves again to a width of 4.
    EXPECT_EQ(file[2] | file[3] << 8, 8) << "row length in bytes";
    texfile::TextureImage image;
    std::string error;
    ASSERT_TRUE(texfile::ReadTextureFile(file.data(), file.size(), image, error)) << error;
    EXPECT_EQ(image.width, 4);
    EXPECT_EQ(image.height, 3);
    // Pixel (3, 2): red 120, green 80, blue 128, within the precision of the format.
    const uint32_t argb = texfile::TexelArgb(image, 3, 2);
    EXPECT_NEAR(int((argb >> 16) & 255), 120, 8);
    // Green has six bits in 5-6-5, so its steps are about 4 apart; the five-bit channels step by
    // about 8.
    EXPECT_NEAR(int((argb >> 8) & 255), 80, format == kTexture565 ? 4 : 8);
    EXPECT_NEAR(int(argb & 255), 128, 8);
  }
}

TEST(TextureFile, ConversionsWidenAndKeyBlack) {
  // A full channel must widen to 255: shifting five bits up by three would stop at 248 and turn
  // white into grey.
  EXPECT_EQ(texfile::TexelColor(kTexture565, 0xFFFF), 0xFFFFFFu);
  EXPECT_EQ(texfile::TexelColor(kTexture565, 0xF800), 0xFF0000u);
  EXPECT_EQ(texfile::TexelColor(kTexture555, 0x7C00), 0xFF0000u);
  EXPECT_EQ(texfile::TexelColor(kTexture555, 0x03E0), 0x00FF00u);
  EXPECT_EQ(texfile::TexelColor(kTexture555, 0x8000), 0u) << "the top bit of 5-5-5 is no colour";
  EXPECT_EQ(texfile::KeyedArgb(0), 0u);
  // Only exact black turns transparent; the darkest red beside it stays opaque.
  EXPECT_EQ(texfile::KeyedArgb(0x010000), 0xFF010000u);
  EXPECT_EQ(tools::Pack565(0xFF0000), 0xF800);
  EXPECT_EQ(tools::Pack555(0x00FF00), 0x03E0);
}

// A file the reader must refuse; reason is a part of the message expected, so the rest of its
// wording may change.
struct Damaged {
  const char* what;
  std::vector<uint8_t> file;
  const char* reason;
};

TEST(TextureFile, DamagedFilesAreRefusedWithTheirReason) {
  // 8192 bytes, more than an 8 by 8 image needs, so the cases that use it are refused for their
  // header fields and not for missing rows.
  const std::vector<uint8_t> body(64 * 64 * 2, 7);
  // The last case is one byte short: a 774-byte header and 64 rows of 128 bytes make 8966. Its
  // width counts bytes, as the code is a 16-bit one.
  const std::vector<Damaged> cases = {
      {"ten bytes", std::vector<uint8_t>(10, 0), "10 bytes, shorter than the 774-byte header"},
      {"header cut", std::vector<uint8_t>(773, 0), "shorter than the 774-byte header"},
      {"unknown code", tools::WriteRawTexture(4, 8, 8, body), "unknown format code 4"},
      {"code 0", tools::WriteRawTexture(0, 8, 8, body), "unknown format code 0"},
      {"zero width", tools::WriteRawTexture(1, 0, 8, body), "size 0 by 8"},
      {"negative height", tools::WriteRawTexture(1, 8, -3, body), "size 8 by -3"},
      {"odd 16-bit row", tools::WriteRawTexture(3, 7, 8, body), "odd row length 7"},
      {"too wide", tools::WriteRawTexture(1, 5000, 1, std::vector<uint8_t>(5000)), "above 4096"},
      {"short rows", tools::WriteRawTexture(2, 128, 64, std::vector<uint8_t>(128 * 64 - 1)),
       "fewer than the 8966 its header states"},
  };
  for (const Damaged& c : cases) {
    // Made anew for each case, so a message left by the one before cannot pass for this one's.
    texfile::TextureImage image;
    std::string error;
    EXPECT_FALSE(texfile::ReadTextureFile(c.file.data(), c.file.size(), image, error)) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
  texfile::TextureImage image;
  std::string error;
  // The length is above the header's 774 bytes, so it is the null pointer that is refused and not
  // a short file.
  EXPECT_FALSE(texfile::ReadTextureFile(nullptr, 1000, image, error));
}

TEST(TextureFile, TrailingBytesAreAllowed) {
  auto file = tools::WriteTexture(kTexturePalette, Gradient(2, 2));
  // The length in the header is a lower bound: ten bytes past the four indices do no harm.
  file.resize(file.size() + 10, 0xEE);
  texfile::TextureImage image;
  std::string error;
  EXPECT_TRUE(texfile::ReadTextureFile(file.data(), file.size(), image, error)) << error;
}

// Each level halves both sides of the one before, 8x4 to 4x2 to 2x1, and each is a complete file
// the reader takes by itself.
TEST(TextureWriter, MipSetHalvesTwice) {
  const auto set = tools::WriteMipSet(kTexture565, Gradient(8, 4));
  texfile::TextureImage a, b, c;
  std::string error;
  ASSERT_TRUE(texfile::ReadTextureFile(set.full.data(), set.full.size(), a, error));
  ASSERT_TRUE(texfile::ReadTextureFile(set.half.data(), set.half.size(), b, error));
  ASSERT_TRUE(texfile::ReadTextureFile(set.quarter.data(), set.quarter.size(), c, error));
  EXPECT_EQ(b.width, 4);
  EXPECT_EQ(b.height, 2);
  EXPECT_EQ(c.width, 2);
  EXPECT_EQ(c.height, 1);
}

TEST(TextureWriter, ManyColoursFallBackToTheFixedPalette) {
  tools::Picture p{32, 32, {}};
  // The multiplier is odd, so the products stay distinct when cut to 24 bits: 1024 different
  // colours, four times what a palette of 256 can hold.
  for (uint32_t i = 0; i < 32 * 32; ++i) p.pixels.push_back(i * 0x010203u & 0xFFFFFF);
  const auto file = tools::WriteTexture(kTexturePalette, p);
  texfile::TextureImage image;
  std::string error;
  ASSERT_TRUE(texfile::ReadTextureFile(file.data(), file.size(), image, error));
  // The last entry of the fixed palette is white, which tells it from a palette gathered from the
  // picture.
  EXPECT_EQ(texfile::PaletteColor(image, 255), 0xFFFFFFu);
}

}  // namespace
